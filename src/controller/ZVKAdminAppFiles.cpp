// The application object's configuration files: new from a model template, open over the
// template of the file's model, save, close, and the imports of whole programs, one entry or
// one field. Each runs on the user-interface thread, moves the state machine and sets the
// file state; failures are logged and reported as false, the callers show the boxes.
//
// Every file goes through the configuration reader, whose limits (size, depth, no document
// type or external entities) hold for templates, opened files and imports alike.
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <future>
#include <stdexcept>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"

#include "controller/TemplateReadAhead.h"
#include "controller/WorkAside.h"
#include "model/files/XMLData.h"
#include "model/ZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "platform/ThreadPriority.h"
#include "utils/Log.h"
#include "utils/LoggingSetup.h"
#include "utils/StartupTrace.h"

ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")

namespace zvk {

namespace {
const QString kZvk40 = QStringLiteral("ZVK-40");
const QString kSysConfig = QLatin1String(PageCatalogue::PROG_GROUP_SYSCONFIG);
const QString kSetup = QStringLiteral("Setup");

bool isZvk40(const QString& type) { return type.compare(kZvk40, Qt::CaseInsensitive) == 0; }

// The system type a data file's root element names, from the file's first bytes alone: a
// guess for work started ahead of the parse (which alone decides), so anything unexpected
// reads as the type a file without one has.
QString sniffSystemType(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return kZvk40;
  const QByteArray head = file.read(4096);
  const qsizetype root = head.indexOf("<Data-file");
  if (root < 0) return kZvk40;
  const qsizetype close = head.indexOf('>', root);
  const QByteArray tag = head.mid(root, close < 0 ? -1 : close - root);
  static const QRegularExpression sysType(QStringLiteral("\\sSysType\\s*=\\s*[\"']([^\"']*)[\"']"));
  const QRegularExpressionMatch m = sysType.match(QString::fromUtf8(tag));
  return m.hasMatch() && !m.captured(1).isEmpty() ? m.captured(1) : kZvk40;
}
}  // namespace

// ---------------------------------------------------------------- templates

QString ZVKAdminApp::getFileSystemType() const {
  std::lock_guard lock(m_valuesMutex);
  return m_fileSystemType;
}

void ZVKAdminApp::setFileSystemType(const QString& type) {
  std::lock_guard lock(m_valuesMutex);
  m_fileSystemType = type;
}

bool ZVKAdminApp::setTemplateFileNameType(const QString& systemType) {
  const bool forty = isZvk40(systemType);
  const QString candidate = forty ? m_def40TemplateFileName : m_def180TemplateFileName;
  if (candidate.isEmpty() || !QFileInfo::exists(candidate)) {
    LOG4CXX_ERROR(logger(), (forty ? "def40Template does not exist: " : "def180Template does not exist: ") << candidate);
    return false;
  }
  m_templateFileName = candidate;
  return true;
}

void ZVKAdminApp::setTemplate() {
  QString type = m_zvkData ? m_zvkData->getSystemType() : QString();
  if (type.isEmpty()) type = kZvk40;
  setTemplateFileNameType(type);
}

void ZVKAdminApp::clearTreeKeepingState() {
  // Empties the tree and forgets the file without raising the data-cleared action: used
  // where no configuration is open as far as the state machine knows.
  m_zvkData->releaseMemory();
  m_zvkData->closeXMLData();
  m_zvkData->setDataFileName(QString());
  m_zvkData->setLocalDataFileName(QString());
}

// ---------------------------------------------------------------- new and open

bool ZVKAdminApp::fileNew(const QString& templatePath) {
  LOG4CXX_DEBUG(logger(), "Template path: " << templatePath);
  if (templatePath.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a filename for fileNew");
    return false;
  }
  if (!QFileInfo::exists(templatePath)) {
    LOG4CXX_ERROR(logger(), "File does not exist: " << templatePath);
    return false;
  }
  // A template loaded over what the database still holds would mix two models' programs.
  const int fileStateBefore = m_fileState->getFileState();
  clearTreeKeepingState();
  LOG4CXX_DEBUG(logger(), "FileNew loadData from:  " << templatePath);
  m_zvkData->getSoftwareSupport().clearSystemVersion();
  const bool loaded = m_zvkData->loadData(templatePath);
  LOG4CXX_DEBUG(logger(), "FileNew loadData complete");
  if (!loaded) {
    clearTreeKeepingState();
    m_fileState->setFileState(fileStateBefore);
    return false;
  }
  if (!m_zvkData->closeXMLData()) LOG4CXX_ERROR(logger(), "Problems closing the XML Datafile: " << templatePath);
  m_zvkData->setDataFileName(QString());
  m_zvkData->setLocalDataFileName(QString());
  if (m_ui && m_ui->hasConfigArea()) {
    LOG4CXX_DEBUG(logger(), "FileNew nav to SysConfig");
    m_ui->navigateTo(kSysConfig, kSetup);
    LOG4CXX_DEBUG(logger(), "FileNew nav complete");
  }
  m_unsentAfterLinkLoss.store(false);
  m_appState->updateState(ZVKAppState::ACTION_FILENEW);
  m_fileState->setFileState(ZVKFileState::FILE_UNCHANGED);
  return true;
}

namespace {
// The template's second trunk entry must not survive when the file lacks it: an open
// removes it between the template and the file.
void dropTemplateSecondTrunk(ZVKData& data) {
  if (ZVKProgItemPtr item = data.getProgItem(QStringLiteral("1031"))) {
    if (item->getProgEntry(QStringLiteral("0002"))) item->removeProgEntry(QStringLiteral("0002"));
  }
}
}  // namespace

ZVKAdminApp::EarlyRead::~EarlyRead() {
  if (priority) priority->raise();
  if (read.valid()) read.wait();
}

ZVKAdminApp::CommandLineRead ZVKAdminApp::readCommandLine(ZVKData* data, const QString& fileName,
                                                          const QString& templatePath, bool forty) {
  // The template first: its parsed document is gone before the file's is made, so the
  // file's parse takes the memory the template's gave back rather than fresh pages. The
  // parse is the one fileOpen would make (its failure logged and recorded as fileOpen's own
  // would be). The tree is built for the model the file's first line names, and the file
  // loaded into it only when the parsed file names the same: in a tree nothing else sees,
  // which the open takes whole, or else builds its own.
  const bool withTemplate = !templatePath.isEmpty() && QFileInfo::exists(templatePath);
  CommandLineRead read;
  if (withTemplate) {
    startup::mark("template tree begins");
    data->prepareTemplate(templatePath);
    startup::mark("template tree ends");
  }
  // The file goes into that tree in pieces where its text allows, so that the parser's
  // memory serves one run of programs after another: in a new process, fresh memory for the
  // nodes of a whole document costs about as much again as its parse.
  startup::mark("file parse begins");
  read.parsed = data->importFile(fileName, withTemplate);
  startup::mark("file parse ends");
  if (withTemplate && read.parsed) {
    QString type = read.parsed->getSysType();
    if (type.isEmpty()) type = kZvk40;
    const bool sameModel = isZvk40(type) == forty;
    if (sameModel) read.loaded = data->loadAhead(templatePath, read.parsed, dropTemplateSecondTrunk);
    if (read.parsed->inPieces() && !read.loaded) {
      // The open can only take a document in pieces with its tree. Where there is none (a
      // later run did not parse, or the file is of the other model), the file is read
      // again and parsed whole: the open then meets its fault, or loads it, as ever.
      if (sameModel) data->prepareTemplate(templatePath);
      read.parsed = data->importFile(fileName);
      if (read.parsed && sameModel) read.loaded = data->loadAhead(templatePath, read.parsed, dropTemplateSecondTrunk);
    }
    startup::mark("file loaded ahead");
  }
  return read;
}

std::shared_ptr<ZVKAdminApp::EarlyRead> ZVKAdminApp::readAheadEarly(const QString& commandLine) {
  if (commandLine.isEmpty() || !QFileInfo(commandLine).isFile()) return nullptr;
  const std::optional<Locations> where = locate(true);
  if (!where) return nullptr;
  auto early = std::make_shared<EarlyRead>();
  early->where = *where;
  early->settings = loadInstallSettings(where->propFileName, &early->settingsError, &early->settingsLineErrors);
  // Before the read starts, so that what it logs goes where the program's log goes.
  const QString logPath = where->installDir + early->settings.getProperty(QStringLiteral("Log4jPropertyFile"), QString());
  early->logConfigured = log::configureOrDefault(logPath, where->appDataDir, &early->logError, &early->logFallback) ||
                         !early->logFallback.isEmpty();
  early->fileName = commandLine;
  keepTemplateTrees(*where);
  const bool forty = isZvk40(sniffSystemType(commandLine));
  const QString templatePath =
      where->installDir + early->settings.getProperty(forty ? QStringLiteral("ZVK40TemplateFile")
                                                            : QStringLiteral("ZVK180TemplateFile"),
                                                      QString());
  early->data = std::make_unique<ZVKData>(nullptr);
  early->priority = std::make_shared<platform::WaitedWorkPriority>();
  startup::mark("read-ahead started");
  early->read = std::async(std::launch::async, [data = early->data.get(), file = commandLine, templatePath,
                                                forty, priority = early->priority]() {
    return priority->run([&] { return readCommandLine(data, file, templatePath, forty); });
  });
  return early;
}

void ZVKAdminApp::startCommandLineParse() {
  if (m_commandLine.isEmpty() || !QFileInfo::exists(m_commandLine)) return;
  // Building the file's template's tree, reading the file and loading it over that tree
  // take most of an open; done on a thread of their own they overlap the building of the
  // window. One thread does them in turn, so the window's thread competes with one reader,
  // not two.
  const QString fileName = m_commandLine;
  ZVKData* data = m_zvkData.get();
  if (m_early && m_early->read.valid() && m_early->fileName == fileName) {
    // Read since before the toolkit started, of this file over the template these same
    // settings name: the open takes it as this database's own read, the template's tree
    // and what the parse recorded with it.
    m_commandLinePriority = m_early->priority;
    m_commandLineReady = [read = &m_early->read](std::chrono::milliseconds within) {
      return read->wait_for(within) == std::future_status::ready;
    };
    m_commandLineParse = std::async(std::launch::deferred, [early = std::move(m_early), data]() {
      CommandLineRead read = early->read.get();
      data->takeTemplateTreesFrom(*early->data);
      for (const QString& failed : early->data->getImportProgramFailed()) data->addImportProgramFailed(failed);
      data->setFileError(early->data->fileError());
      if (read.parsed) read.parsed->setDatabase(data);
      return read;
    });
    return;
  }
  const bool forty = isZvk40(sniffSystemType(fileName));
  const QString templatePath = forty ? m_def40TemplateFileName : m_def180TemplateFileName;
  m_commandLinePriority = std::make_shared<platform::WaitedWorkPriority>();
  m_commandLineParse = std::async(
      std::launch::async, [data, fileName, templatePath, forty, priority = m_commandLinePriority]() {
        return priority->run([&] { return readCommandLine(data, fileName, templatePath, forty); });
      });
  m_commandLineReady = [read = &m_commandLineParse](std::chrono::milliseconds within) {
    return read->wait_for(within) == std::future_status::ready;
  };
}

namespace {
QString openingText(const QString& fileName) {
  return QStringLiteral("Opening ") + QFileInfo(fileName).fileName() + QStringLiteral("...");
}
}  // namespace

void ZVKAdminApp::readTemplatesAhead() {
  if (!m_zvkData) return;
  if (!m_templateReadAhead) m_templateReadAhead = std::make_unique<TemplateReadAhead>(*m_zvkData);
  askTemplateAhead(m_def180TemplateFileName);
  askTemplateAhead(m_def40TemplateFileName);
}

bool ZVKAdminApp::isReadingTemplatesAhead() const {
  return m_templateReadAhead && !m_templateReadAhead->isIdle();
}

void ZVKAdminApp::askTemplateAhead(const QString& templatePath) {
  // Read as the next load into this database would read it.
  if (m_templateReadAhead && !templatePath.isEmpty())
    m_templateReadAhead->request(templatePath, m_zvkData->templateReadsAsForty());
}

bool ZVKAdminApp::fileOpenAside(const QString& fileName) {
  if (!m_ui || fileName.isEmpty() || !QFileInfo(fileName).isFile() || m_commandLineParse.valid())
    return fileOpen(fileName);
  // The read the command line's file gets, made on a thread of its own into a database
  // nothing else sees, while the window goes on painting; the open then takes it as its
  // own read.
  const bool forty = isZvk40(sniffSystemType(fileName));
  const QString templatePath = forty ? m_def40TemplateFileName : m_def180TemplateFileName;
  auto aside = std::make_unique<ZVKData>(nullptr);
  // A tree built ahead for the template goes to the read, which walks the file into it.
  aside->takeTemplateTreesFrom(*m_zvkData);
  CommandLineRead done =
      runAside(*m_ui, openingText(fileName), [aside = aside.get(), &fileName, &templatePath, forty] {
        return readCommandLine(aside, fileName, templatePath, forty);
      });
  ZVKData* data = m_zvkData.get();
  data->takeTemplateTreesFrom(*aside);
  for (const QString& failed : aside->getImportProgramFailed()) data->addImportProgramFailed(failed);
  data->setFileError(aside->fileError());
  if (done.parsed) done.parsed->setDatabase(data);
  m_asideRead = std::move(done);
  m_asideReadName = fileName;
  const bool opened = fileOpen(fileName);
  m_asideRead.reset();
  return opened;
}

std::optional<ZVKAdminApp::CommandLineRead> ZVKAdminApp::takeCommandLineParse(const QString& fileName) {
  if (m_asideRead && fileName == m_asideReadName) return std::exchange(m_asideRead, std::nullopt);
  if (!m_commandLineParse.valid()) return std::nullopt;
  startup::mark("open: waiting for the read-ahead");
  if (m_commandLinePriority) m_commandLinePriority->raise();
  // The window, shown already, keeps painting while the read finishes.
  if (m_ui && m_commandLineReady && fileName == m_commandLine) m_ui->waitForWork(openingText(fileName), m_commandLineReady);
  m_commandLineReady = nullptr;
  CommandLineRead read = m_commandLineParse.get();
  startup::mark("open: read-ahead in hand");
  if (fileName != m_commandLine) return std::nullopt;
  return read;
}

bool ZVKAdminApp::fileOpen(const QString& fileName) {
  if (m_zvkData) m_zvkData->getSoftwareSupport().clearSystemVersion();
  return fileOpen(fileName, std::nullopt);
}

bool ZVKAdminApp::fileOpen(const QString& fileName, const std::optional<QString>& expectedType) {
  LOG4CXX_DEBUG(logger(), "File path: " << fileName);
  // A read made ahead brought its own reason along; any other failure here has its own.
  if (!m_asideRead && !m_commandLineParse.valid()) m_zvkData->setFileError(QString());
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a filename for fileOpen");
    return false;
  }
  if (!QFileInfo::exists(fileName)) {
    LOG4CXX_ERROR(logger(), "File does not exist: " << fileName);
    m_zvkData->setFileError(QStringLiteral("No such file or directory"));
    return false;
  }
  // The file is read, parsed and checked once, whole, before the template touches the
  // database: a file that is not a configuration leaves everything as it was. Its system
  // type and its load come from that one document.
  startup::mark("open begins");
  std::optional<CommandLineRead> early = takeCommandLineParse(fileName);
  std::shared_ptr<XMLData> parsed = early ? early->parsed : m_zvkData->importFile(fileName);
  if (!parsed) return false;
  // A document read ahead in pieces is already in the tree built for it; an open that
  // cannot take that tree reads the file again, whole.
  const auto wholeDocument = [&] {
    if (parsed->inPieces()) parsed = m_zvkData->importFile(fileName);
    return parsed != nullptr;
  };
  startup::mark("open: file parsed");
  QString type = parsed->getSysType();
  if (type.isEmpty()) type = kZvk40;
  setFileSystemType(type);
  // A document of another kind, with no program, is no configuration of the other model
  // (whose type its root would give): its refusal below says what it is, and it has no type.
  const bool otherKind =
      expectedType && !parsed->isDataFile() && !(wholeDocument() && parsed->holdsPrograms());
  if (otherKind)
    setFileSystemType(QString());
  else if (expectedType && expectedType->compare(type, Qt::CaseInsensitive) != 0)
    return false;
  // An open for a restore is sent whole to the system: a document that brings no program of
  // its own (another kind of XML file, an empty configuration) would send the template's
  // defaults over the system's programming.
  if (expectedType && (otherKind || !(wholeDocument() && parsed->holdsPrograms()))) {
    LOG4CXX_ERROR(logger(), "The file holds no programs: " << fileName);
    if (m_zvkData->fileError().isEmpty()) m_zvkData->setFileError(QStringLiteral("The file holds no programs"));
    return false;
  }

  // Loading marks the file changed as items arrive; a failed open puts the state back.
  const int fileStateBefore = m_fileState->getFileState();
  const QString templatePath = isZvk40(type) ? m_def40TemplateFileName : m_def180TemplateFileName;
  bool loaded = false;
  if (templatePath.isEmpty() || !QFileInfo::exists(templatePath)) {
    LOG4CXX_ERROR(logger(),
                  (isZvk40(type) ? "def40Template does not exist: " : "def180Template does not exist: ") << templatePath);
    if (wholeDocument()) {
      dropTemplateSecondTrunk(*m_zvkData);
      loaded = m_zvkData->loadParsedData(parsed, fileName);
    }
  } else if (early && early->loaded && m_zvkData->takeLoadedAhead(*early->loaded, templatePath, fileName, &loaded)) {
    // The template, its second trunk entry dropped and the file, as loaded ahead.
    parsed->close();
    startup::mark("open: template in the tree");
    m_templateFileName = templatePath;
  } else if (wholeDocument()) {
    m_zvkData->loadTemplateData(templatePath);
    startup::mark("open: template in the tree");
    m_templateFileName = templatePath;
    dropTemplateSecondTrunk(*m_zvkData);
    loaded = m_zvkData->loadParsedData(parsed, fileName);
  }
  // A document that brought no program of its own (another kind of XML document, an empty
  // configuration, one of programs this program does not know) would leave the template
  // alone under the file's name, and the next save would write it over the file.
  if (loaded && parsed && parsed->programsWalked() == 0) {
    LOG4CXX_ERROR(logger(), "The file holds no programs: " << fileName);
    m_zvkData->setFileError(QStringLiteral("The file holds no programs"));
    loaded = false;
  }
  if (!loaded) {
    // Template data alone is no configuration: nothing of the attempt stays behind.
    clearTreeKeepingState();
    m_fileState->setFileState(fileStateBefore);
    return false;
  }
  startup::mark("open: file loaded");
  setSystemType(type);
  startup::mark("open: system type set");
  m_unsentAfterLinkLoss.store(false);
  m_appState->updateState(ZVKAppState::ACTION_FILEOPEN);
  startup::mark("open: state updated");
  m_fileState->setFileState(ZVKFileState::FILE_UNCHANGED);
  startup::mark("open: file state set");
  if (m_appState->getAppState() == ZVKAppState::APP_OFFLINE && m_ui && m_ui->hasConfigArea())
    m_ui->navigateTo(kSysConfig, kSetup);
  startup::mark("open: first page shown");
  // The next open, over this file or after File > Close, finds the template's tree ready.
  askTemplateAhead(templatePath);
  return true;
}

// ---------------------------------------------------------------- save and close

QString ZVKAdminApp::fileFailureText(const QString& head, const QString& fileName) const {
  const QString reason = m_zvkData ? m_zvkData->fileError() : QString();
  return head + fileName + (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
}

bool ZVKAdminApp::fileSave() {
  const QString name = m_zvkData->getDataFileName();
  if (name.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a filename for fileSave");
    return false;
  }
  return fileSave(name);
}

bool ZVKAdminApp::fileSave(const QString& fileName) {
  m_zvkData->setFileError(QString());
  if (fileName.isEmpty() || fileName.endsWith(u'\\') || fileName.endsWith(u'/')) {
    LOG4CXX_ERROR(logger(), "Must have a filename for fileSave with fileName");
    return false;
  }
  if (QFileInfo::exists(fileName)) LOG4CXX_DEBUG(logger(), "File already exists: " << fileName);
  m_appState->updateState(ZVKAppState::ACTION_FILE_SAVE);
  const bool result = m_zvkData->saveData(fileName);
  m_appState->updateState(ZVKAppState::ACTION_FILE_SAVE_COMPLETE);
  if (result)
    m_fileState->setFileState(ZVKFileState::FILE_UNCHANGED);
  else
    LOG4CXX_ERROR(logger(), "FileSave failed");
  return result;
}

bool ZVKAdminApp::fileClose() {
  try {
    if (m_zvkData->isConnected()) {
      m_zvkData->clearUnsentData(true);
      return true;
    }
    m_unsentAfterLinkLoss.store(false);
    m_zvkData->closeData();
    // Nothing is open any more, so nothing is left unsaved: a later Exit or Open must not
    // ask to save a configuration that is gone.
    m_fileState->setFileState(ZVKFileState::FILE_CLOSED);
    if (m_ui) {
      m_ui->releaseAllStationMappings();
      m_ui->resetConfigAreaOnClose();
    }
    // An open into the empty tree takes a tree built ahead whole, with no copy.
    askTemplateAhead(m_templateFileName);
    return true;
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "FileClose exception: " << e.what());
    return false;
  }
}

// ---------------------------------------------------------------- imports

std::shared_ptr<XMLData> ZVKAdminApp::importFile(const QString& fileName) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(logger(), "No filename given");
    return nullptr;
  }
  std::shared_ptr<XMLData> document = m_zvkData->importFile(fileName);
  if (!document) LOG4CXX_ERROR(logger(), "Invalid import file: " << fileName);
  return document;
}

std::shared_ptr<XMLData> ZVKAdminApp::importFileAside(const QString& fileName) {
  if (!m_ui || fileName.isEmpty()) return importFile(fileName);
  // Read into a database nothing else sees, as the open's read is: what the read records
  // (its failures, the reason) is taken over once it is done, on this thread.
  auto aside = std::make_unique<ZVKData>(nullptr);
  std::shared_ptr<XMLData> document =
      runAside(*m_ui, QStringLiteral("Reading ") + QFileInfo(fileName).fileName() + QStringLiteral("..."),
               [aside = aside.get(), &fileName] { return aside->importFile(fileName); });
  for (const QString& failed : aside->getImportProgramFailed()) m_zvkData->addImportProgramFailed(failed);
  m_zvkData->setFileError(aside->fileError());
  if (!document) {
    LOG4CXX_ERROR(logger(), "Invalid import file: " << fileName);
    return nullptr;
  }
  document->setDatabase(m_zvkData.get());
  return document;
}

namespace {
// Runs an import; when it fails, the file state goes back to what it was (reading the file
// and recording its failures notify the database's listeners on the way).
bool keepingFileStateOnFailure(ZVKFileState& state, const std::function<bool()>& run) {
  const int before = state.getFileState();
  const bool result = run();
  if (!result) state.setFileState(before);
  return result;
}
}  // namespace

bool ZVKAdminApp::fileImport(const QString& fileName, const QStringList& progNumbers) {
  return keepingFileStateOnFailure(*m_fileState, [&] { return importWholePrograms(fileName, progNumbers); });
}

bool ZVKAdminApp::importWholePrograms(const QString& fileName, const QStringList& progNumbers) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a filename for fileImport");
    return false;
  }
  if (progNumbers.isEmpty()) {
    LOG4CXX_DEBUG(logger(), "Nothing chosen to import");
    return true;
  }
  std::shared_ptr<XMLData> document = importFile(fileName);
  if (!document) return false;
  return importDocument(document, progNumbers);
}

bool ZVKAdminApp::fileImport(const std::shared_ptr<XMLData>& document, const QStringList& progNumbers) {
  return keepingFileStateOnFailure(*m_fileState, [&] { return importDocument(document, progNumbers); });
}

bool ZVKAdminApp::importDocument(const std::shared_ptr<XMLData>& document, const QStringList& progNumbers) {
  if (!document) {
    LOG4CXX_ERROR(logger(), "Must have a parsed dataFile for fileImport");
    return false;
  }
  if (progNumbers.isEmpty()) {
    LOG4CXX_DEBUG(logger(), "Nothing chosen to import");
    document->close();
    return true;
  }
  // The configuration the file was chosen for may have gone since (a link lost while the
  // programs were chosen closes it): programs walked into the empty tree would stand there
  // as a configuration of their own, unsaved.
  if (m_zvkData->getNumProgGroups() == 0) {
    LOG4CXX_ERROR(logger(), "No configuration to import into: " << document->getFileName());
    document->close();
    return false;
  }
  // A program the file lacks refuses the whole import before anything changes.
  if (const QStringList missing = document->missingPrograms(progNumbers); !missing.isEmpty()) {
    for (const QString& number : missing) m_zvkData->addImportProgramFailed(number);
    LOG4CXX_ERROR(logger(), "Invalid import file: " << document->getFileName());
    document->close();
    return false;
  }
  const bool result = m_zvkData->importData(document, progNumbers);
  if (result) {
    m_fileState->setFileState(ZVKFileState::FILE_CHANGED);
    m_appState->updateState(ZVKAppState::ACTION_FILEIMPORT);
  }
  return result;
}

bool ZVKAdminApp::fileImport(const QString& fileName, const QStringList& progNumbers, const QString& entry) {
  return fileImport(fileName, progNumbers, entry, std::nullopt);
}

bool ZVKAdminApp::fileImport(const QString& fileName, const QStringList& progNumbers, const QString& entry,
                             const std::optional<QString>& field) {
  return keepingFileStateOnFailure(*m_fileState, [&] { return importEntries(fileName, progNumbers, entry, field); });
}

bool ZVKAdminApp::importEntries(const QString& fileName, const QStringList& progNumbers, const QString& entry,
                                const std::optional<QString>& field) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a filename for fileImport");
    return false;
  }
  if (entry.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have an entry");
    return false;
  }
  if (!QFileInfo::exists(fileName)) {
    LOG4CXX_ERROR(logger(), "File does not exist: " << fileName);
    return false;
  }
  if (progNumbers.isEmpty()) {
    LOG4CXX_DEBUG(logger(), "Nothing chosen to import");
    return true;
  }
  const QString fieldNumber = field.value_or(QString());
  {
    std::shared_ptr<XMLData> document = importFile(fileName);
    if (!document) return false;
    const QStringList missing = document->missingPrograms(progNumbers, entry, fieldNumber);
    document->close();
    if (!missing.isEmpty()) {
      for (const QString& number : missing) m_zvkData->addImportProgramFailed(number);
      LOG4CXX_ERROR(logger(), "Invalid import file: " << fileName);
      return false;
    }
  }
  const bool result = m_zvkData->importData(fileName, progNumbers, entry, fieldNumber);
  if (result) {
    m_fileState->setFileState(ZVKFileState::FILE_CHANGED);
    m_appState->updateState(ZVKAppState::ACTION_FILEIMPORT);
  }
  return result;
}

}  // namespace zvk
