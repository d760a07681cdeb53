/*
 * Brings the application up and takes it down again, and turns the installation settings file into
 * member values. The constructor runs in a fixed order: folders first, then settings and logging,
 * the address book, the database and state machine, the window, and last the command line's file.
 * Each stage uses what the earlier ones stored. Problems with a file on the way do not stop the
 * start: they gather in m_damagedFiles through noteDamaged, and tellDamagedFiles shows them
 * together once the window exists. An EarlyRead, when given, replaces the folder lookup and the
 * settings read. The destructor ends the background work before it frees the database.
 */
#include "controller/ZVKAdminApp.h"

#include "controller/TemplateReadAhead.h"

#include <QDir>
#include <QFileInfo>
#include <iostream>

#include "controller/IAppUi.h"
#include "controller/ZVKEventRegistration.h"
#include "controller/maintenance/UpdateThreadFactory.h"
#include "model/ZVKData.h"
#include "model/addressbook/AddressBookData.h"
#include "model/files/TemplateSnapshot.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVK1104Mask.h"
#include "platform/FindInstallDir.h"
#include "platform/ProgramStamp.h"
#include "platform/ThreadPriority.h"
#include "utils/Latin1.h"
#include "utils/Log.h"
#include "utils/LoggingSetup.h"
#include "utils/StartupTrace.h"

ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")

namespace zvk {

namespace {
const QString kMyDocumentsSuffix = QStringLiteral("\\My Documents\\Harlune\\ZVK System Administrator 3\\");
const QString kDocumentsSuffix = QStringLiteral("\\Documents\\Harlune\\ZVK System Administrator 3\\");
const QString kPrefsFile = QStringLiteral("ZVKEditPrefs.properties");
const QString kNumberKeys[] = {QStringLiteral("ZVKCommPause"),          QStringLiteral("ZVKCommRetryCount"),
                               QStringLiteral("ZVKUSBPacing"),          QStringLiteral("ZVKHeartBeatRetryCount"),
                               QStringLiteral("UpgradeTimeoutMinutes"), QStringLiteral("SyncTimeServerTimeout")};
}  // namespace

// The blank put before the first argument is trimmed off again, so {"C:\My", "File.zvt"} first
// gives " C:\My File.zvt" and then "C:\My File.zvt". An unquoted path with single blanks is thus
// put together again. No arguments give an empty text, which the constructor takes as no file to
// open.
QString ZVKAdminApp::joinArguments(const QStringList& args) {
  QString text;
  for (const QString& a : args) text += u' ' + a;
  return text::trimControl(text);
}

// The table has two uses: loadInstallSettings lays it under the settings file, and numberSetting
// searches it when a value is bad. Each key in kNumberKeys therefore needs an entry here that is a
// plain decimal number; without one the fallback text is empty and the setting becomes 0. It is
// built on the first call and shared after that.
const std::vector<std::pair<QString, QString>>& ZVKAdminApp::installDefaults() {
  static const std::vector<std::pair<QString, QString>> defaults = {
      {QStringLiteral("Log4jPropertyFile"), QStringLiteral("log4j.properties")},
      {QStringLiteral("ZVK40TemplateFile"), QStringLiteral("ZVK40Template.zvt")},
      {QStringLiteral("ZVK180TemplateFile"), QStringLiteral("ZVKDefaultTemplate.zvt")},
      {QStringLiteral("ZVKCommPause"), QStringLiteral("5")},
      {QStringLiteral("ZVKCommRetryCount"), QStringLiteral("1400")},
      {QStringLiteral("ZVKUSBPacing"), QStringLiteral("20")},
      {QStringLiteral("ZVKHeartBeatRetryCount"), QStringLiteral("1")},
      {QStringLiteral("UpgradeTimeoutMinutes"), QStringLiteral("6")},
      {QStringLiteral("SyncTimeServerTimeout"), QStringLiteral("4")},
      {QStringLiteral("Lang1"), QStringLiteral("English (Legacy)")},
      {QStringLiteral("Lang2"), QStringLiteral("English")},
      {QStringLiteral("Lang3"), QStringLiteral("French")},
      {QStringLiteral("Lang4"), QStringLiteral("Spanish")},
      {QStringLiteral("Lang1File"), QStringLiteral("US_English_(Legacy)_")},
      {QStringLiteral("Lang2File"), QStringLiteral("US_English_")},
      {QStringLiteral("Lang3File"), QStringLiteral("French_(Canadian)_")},
      {QStringLiteral("Lang4File"), QStringLiteral("Spanish_(Mexican)_")},
      {QStringLiteral("Lang1Ver"), QStringLiteral("1.40")},
      {QStringLiteral("Lang2Ver"), QStringLiteral("2.20")},
      {QStringLiteral("Lang3Ver"), QStringLiteral("2.20")},
      {QStringLiteral("Lang4Ver"), QStringLiteral("2.20")},
      {QString::fromLatin1(ZVK1104Mask::PROPERTY), QString::fromLatin1(ZVK1104Mask::DEFAULT_TEXT)},
  };
  return defaults;
}

std::optional<ZVKAdminApp::Locations> ZVKAdminApp::locate(bool quiet) {
  const auto installDir = FindInstallDir::findInstallDir(quiet);
  if (!installDir) return std::nullopt;
  // File names are appended to the folders directly, so both folder texts have to end in a
  // separator already.
  Locations where;
  where.installDir = *installDir;
  where.propFileName = where.installDir + QStringLiteral("ZVKSysAdmin.properties");
  where.appDataDir = FindInstallDir::findAppDataDir(kMyDocumentsSuffix, quiet);
  where.prefsFileName = where.appDataDir + kPrefsFile;
  // The preferences file decides which documents folder is used. If it is not under the first
  // suffix, the second folder is taken without a further look, so a user with no preferences yet
  // gets the second one.
  if (!QFileInfo::exists(where.prefsFileName)) {
    where.appDataDir = FindInstallDir::findAppDataDir(kDocumentsSuffix, quiet);
    where.prefsFileName = where.appDataDir + kPrefsFile;
  }
  return where;
}

// Without a documents folder nothing is set and the result is empty. The caller stores the result
// because the destructor hands the same folder back to releaseFolder.
QString ZVKAdminApp::keepTemplateTrees(const Locations& where) {
  if (where.appDataDir.isEmpty()) return QString();
  const QString folder = QDir(where.appDataDir).filePath(QStringLiteral("template-trees"));
  templatesnapshot::setFolder(folder, platform::programStamp());
  return folder;
}

// The body has to ask m_early and not the parameter, which the move in the initializer list leaves
// empty.
ZVKAdminApp::ZVKAdminApp(const QString& commandLine, IAppUi* ui, std::shared_ptr<EarlyRead> early)
    : m_ui(ui), m_commandLine(commandLine), m_early(std::move(early)) {
  // The folders are looked up once: a read started before the toolkit found them already.
  const std::optional<Locations> where = m_early ? std::optional<Locations>(m_early->where) : locate(false);
  if (!where) {
    // Nothing else is built: no settings, no logging configuration, no window.
    if (m_ui) {
      m_ui->showErrorBox(QStringLiteral("Installation Error"),
                         QStringLiteral("Registry entry for Install directory is missing.\n"
                                        "Please reinstall ZVK System Administrator."),
                         false);
    }
    LOG4CXX_DEBUG(logger(), "ZVKAdminApp constructor complete");
    // The object exists from here on with its owned pointers null and m_installDir empty, which is
    // what isInstalled reports. Callers must ask that before using the database, the state machine
    // or the address book, and the destructor checks for the missing database too.
    return;
  }
  m_installDir = where->installDir;
  m_propFileName = where->propFileName;
  m_appDataDir = where->appDataDir;
  m_prefsFileName = where->prefsFileName;
  m_keptTreesFolder = keepTemplateTrees(*where);

  // The address book lives in the folder the user's SystemDirectory preference names, or in the
  // documents folder when there is none. The path must be set before the address book is loaded
  // further down.
  setAddressBookFilename(getAllPrefsProperties().getProperty(QStringLiteral("SystemDirectory"), m_appDataDir));

  readInstallSettings();

  // Noted after readInstallSettings has noted its own files, so the start-up message names the
  // logging and settings files before this one.
  if (m_prefsReadFailed.load())
    noteDamaged(m_prefsFileName, QStringLiteral("The default preferences stand for what could not be read; the file "
                                                "is kept as a .bak copy when the preferences are next saved."));

  m_addressBookData = std::make_unique<AddressBookData>(50, 10, nullptr);
  m_addressBookData->loadEntries(getAllAddressBookProperties());
  // Damage can show at two stages: while the file is read into properties, or while the entries
  // are made from them. Either one counts, here as in addressBookDamageText.
  if (m_addrReadFailed || m_addressBookData->loadFailed()) noteDamaged(m_addrFileName, addressBookInstead());

  m_zvkData = std::make_unique<ZVKData>(this);
  installSysUpdateThreadFactory(*m_zvkData);
  m_eventRegistration = std::make_unique<ZVKEventRegistration>(m_zvkData.get());
  // stateChanged passes added items on to the event registry, so the registry has to exist before
  // this object starts listening.
  m_zvkData->addChangeListener(this);
  m_fileState = std::make_unique<ZVKFileState>();
  m_appState = std::make_unique<ZVKAppState>(this);
  startup::mark("settings read");
  // Started before the window is built so that the two overlap, and after the settings, which name
  // the templates the file is loaded over. The fileOpen further down takes the result.
  startCommandLineParse();
  // The window raises ACTION_DATA_CLOSED once shown; without one the program is ready now.
  if (m_ui)
    m_ui->createMainWindow(*this);
  else
    m_appState->updateState(ZVKAppState::ACTION_DATA_CLOSED);
  startup::mark("window built");
  tellDamagedFiles();
  m_zvkData->setAppState(m_appState.get());
  // readInstallSettings put the ZVK-40 template here, so the name is set while the window is built
  // and emptied before the command line's file is opened.
  m_templateFileName.clear();

  if (!m_commandLine.isEmpty()) {
    if (fileOpen(m_commandLine)) {
      LOG4CXX_DEBUG(logger(), "fileopen of arg1 = " << m_commandLine << " success.");
      // As the menu's own Open does: the menu bar was built before the file named the
      // system type, so its ZVK-40 or ZVK-80/160 submenus follow the file now.
      updateMenus();
    } else if (m_ui) {
      m_ui->showErrorBox(QStringLiteral("File/Open Error"),
                         fileFailureText(QStringLiteral("Open failed for file: "), m_commandLine), true);
    }
  }

  LOG4CXX_DEBUG(logger(), "ZVKAdminApp constructor complete");
}

ZVKAdminApp::~ZVKAdminApp() {
  // Raised before the wait below, so that closing the program does not wait on a thread still
  // running at low priority.
  if (m_commandLinePriority) m_commandLinePriority->raise();
  // The read works on the database, which must not go while it runs. An open that took the result
  // leaves the future invalid, and waiting on an invalid future is undefined, hence the test.
  if (m_commandLineParse.valid()) m_commandLineParse.wait();
  // It builds into the database's template cache.
  m_templateReadAhead.reset();
  // Another application of this process (a test's next) keeps its trees where it says.
  templatesnapshot::releaseFolder(m_keptTreesFolder);
  if (m_ui) m_ui->applicationClosing();
  // The flag goes up before the join so that the worker can stop early. The join is needed even
  // when the check has already finished: destroying a std::thread that is still joinable ends the
  // process.
  m_stopHardwareCheck.store(true);
  if (m_hardwareCheck.joinable()) m_hardwareCheck.join();
  if (m_zvkData) {
    stopSendThread();
    {
      std::lock_guard lock(m_valuesMutex);
      if (m_sendThread) m_sendThread->waitForEnd(10000);
    }
    // Detached first, so that changes the database reports while it ends do not reach
    // stateChanged.
    m_zvkData->removeChangeListener(this);
    // The database ends an open session as it goes, raising actions on the state machine,
    // so it goes first.
    m_zvkData.reset();
  }
}

namespace {
// The values a number setting may take. A pause or retry count of zero or less would make
// every wait end at once (every login then fails as if another session held the system).
struct NumberRange {
  const char* key;
  int low, high;
};
// Both ends are allowed: a ZVKCommPause of 1 or 10000 stands, while 0 or 10001 is replaced by the
// default of 5. A key without a row here is only required to be an integer.
constexpr NumberRange kNumberRanges[] = {
    {"ZVKCommPause", 1, 10000},
    {"ZVKCommRetryCount", 1, 10000000},
};
}  // namespace

// One entry is kept per file, in the order the files were first noted. Two bad numbers in the
// settings file give one entry with two notes, and the same note given twice is kept once.
void ZVKAdminApp::noteDamaged(const QString& path, const QString& instead) {
  for (auto& [file, notes] : m_damagedFiles) {
    if (file == path) {
      if (!notes.contains(instead)) notes << instead;
      return;
    }
  }
  m_damagedFiles.push_back({path, {instead}});
}

// Each file becomes its path followed by its notes, one to a line, with an empty line between
// files.
QString ZVKAdminApp::damagedFilesText(const std::vector<std::pair<QString, QStringList>>& files) {
  QStringList parts;
  for (const auto& [file, notes] : files) parts << file + QStringLiteral("\n") + notes.join(QStringLiteral("\n"));
  return QStringLiteral("These files could not be read whole:\n\n") + parts.join(QStringLiteral("\n\n"));
}

const QString& ZVKAdminApp::addressBookInstead() {
  static const QString text = QStringLiteral(
      "The address book holds the entries that could be read; the file is kept as a .bak copy when the address "
      "book is next saved.");
  return text;
}

QString ZVKAdminApp::addressBookDamageText() const {
  const bool whole = !m_addrReadFailed && !(m_addressBookData && m_addressBookData->loadFailed());
  return whole ? QString() : damagedFilesText({{m_addrFileName, {addressBookInstead()}}});
}

// The list is emptied once told, so a second call says nothing unless something new was noted.
// Without a window the text goes to the log alone.
void ZVKAdminApp::tellDamagedFiles() {
  if (m_damagedFiles.empty()) return;
  const QString text = damagedFilesText(m_damagedFiles);
  LOG4CXX_WARN(logger(), text);
  if (m_ui) m_ui->showErrorBox(QStringLiteral("Settings Not Read"), text, true);
  m_damagedFiles.clear();
}

// A key absent from the file already yields its default through the settings' own defaults, so the
// fallback below is for values that are present but unusable. For example, ZVKCommRetryCount=0
// parses, fails its range, and returns 1400 with a log line and a note for the start-up message.
// Text such as "5x", an empty value or a number too large for an int fails in toInt and goes the
// same way.
int ZVKAdminApp::numberSetting(const JavaProperties& settings, const QString& key) {
  const QString value = settings.getProperty(key, QString());
  LOG4CXX_DEBUG(logger(), key << " property = " << value);
  bool ok = false;
  const int n = value.toInt(&ok, 10);
  for (const NumberRange& r : kNumberRanges)
    if (ok && key == QLatin1String(r.key) && (n < r.low || n > r.high)) ok = false;
  if (ok) return n;
  // A bad number must not stop the program: the key's default stands instead.
  QString fallback;
  for (const auto& [k, v] : installDefaults()) {
    if (k == key) fallback = v;
  }
  LOG4CXX_ERROR(logger(), "Invalid number for " << key << " in " << m_propFileName << ": \"" << value
                                                << "\"; using the default " << fallback);
  noteDamaged(m_propFileName, key + QStringLiteral(" \"") + value + QStringLiteral("\" is no valid value: the default ") +
                                  fallback + QStringLiteral(" stands instead."));
  return fallback.toInt();
}

// Nothing is logged here, because logging is itself configured from these settings; the caller
// gets the reasons through `error` and `lineErrors`. When the file cannot be read, the result
// still answers with the defaults.
JavaProperties ZVKAdminApp::loadInstallSettings(const QString& propFileName, QString* error,
                                               QStringList* lineErrors) {
  auto defaults = std::make_shared<JavaProperties>();
  for (const auto& [k, v] : installDefaults()) defaults->setProperty(k, v);
  JavaProperties settings(defaults);
  settings.loadFile(propFileName, error, lineErrors);
  return settings;
}

void ZVKAdminApp::readInstallSettings() {
  QString error;
  QStringList lineErrors;
  // Read once: before the toolkit, when the command line's file was read early.
  const JavaProperties settings =
      m_early ? m_early->settings : loadInstallSettings(m_propFileName, &error, &lineErrors);
  // The early read's errors are copied into the same variables, so everything below reports them
  // alike whichever way the settings came.
  if (m_early) {
    error = m_early->settingsError;
    lineErrors = m_early->settingsLineErrors;
  }
  // Written to the error stream as well as to the log further down, since logging may not be
  // configured yet at this point.
  if (!error.isEmpty()) {
    std::cerr << "Cannot read " << error.toStdString() << "; using the default settings" << std::endl;
  }

  const QString logPath = m_installDir + settings.getProperty(QStringLiteral("Log4jPropertyFile"), QString());
  // A read started before the toolkit configured logging from these settings already; a
  // second configuration would only drop and reopen the appenders while that read logs.
  QString logError, logFallback;
  if (m_early && m_early->logConfigured) {
    logError = m_early->logError;
    logFallback = m_early->logFallback;
  } else {
    // An empty logFallback after a failure means that no replacement log file was opened either,
    // so the error stream is the place left to say so.
    if (!log::configureOrDefault(logPath, m_appDataDir, &logError, &logFallback) && logFallback.isEmpty())
      std::cerr << "Cannot read the logging configuration " << logError.toStdString() << std::endl;
  }
  if (!logFallback.isEmpty()) {
    LOG4CXX_ERROR(logger(), "The logging configuration " << logError << "; the log goes to " << logFallback);
    noteDamaged(logPath, QStringLiteral("It gives no log: the log is written to ") + logFallback + QStringLiteral(" instead."));
  }
  LOG4CXX_DEBUG(logger(), "Log4jPropertyFile property = " << logPath);
  // Reported once logging is configured, so the reason reaches the log file.
  if (!error.isEmpty()) LOG4CXX_ERROR(logger(), "Cannot read " << error << "; using the default settings");
  for (const QString& e : lineErrors) LOG4CXX_ERROR(logger(), m_propFileName << ": " << e);
  // The program never writes this file, so it stays as it is for whoever repairs it.
  if (!lineErrors.isEmpty()) {
    LOG4CXX_ERROR(logger(), "The settings in " << m_propFileName
                                               << " could not be read whole; the defaults stand for what they lack");
  }
  // A settings file that is not there is no damage: the defaults are what it would hold.
  if (!error.isEmpty() && QFileInfo::exists(m_propFileName))
    noteDamaged(m_propFileName, QStringLiteral("The default settings stand instead."));
  else if (!lineErrors.isEmpty())
    noteDamaged(m_propFileName, QStringLiteral("The default settings stand for the lines that could not be read."));

  m_def40TemplateFileName = m_installDir + settings.getProperty(QStringLiteral("ZVK40TemplateFile"), QString());
  LOG4CXX_DEBUG(logger(), "ZVK40TemplateFile property = " << m_def40TemplateFileName);
  m_def180TemplateFileName = m_installDir + settings.getProperty(QStringLiteral("ZVK180TemplateFile"), QString());
  LOG4CXX_DEBUG(logger(), "ZVK180TemplateFile property = " << m_def180TemplateFileName);
  setTemplateFileName(m_def40TemplateFileName);

  // Matched with kNumberKeys by position: both lists must keep the same order and length as the
  // loop's count of 6. Swapping two entries in one of them would store a value in the wrong member
  // without any error.
  int* const numbers[] = {&m_zvkCommPause,           &m_zvkCommRetryCount,  &m_zvkUSBPacing,
                          &m_zvkHeartBeatRetryCount, &m_upgradeTimeoutMins, &m_syncTimeServerTimeout};
  for (int i = 0; i < 6; ++i) *numbers[i] = numberSetting(settings, kNumberKeys[i]);

  // The outer loop picks the kind of value and the inner one the language: l = 1 and i = 0 give
  // the key "Lang1File", stored in m_langFiles[0]. The assignment by index relies on the header
  // filling each list with LANG_CNT empty strings, because indexing does not make a QStringList
  // longer.
  QStringList* const lists[] = {&m_langNames, &m_langFiles, &m_langVersions};
  const QString suffixes[] = {QString(), QStringLiteral("File"), QStringLiteral("Ver")};
  for (int l = 0; l < 3; ++l) {
    for (int i = 0; i < LANG_CNT; ++i) {
      const QString key = QStringLiteral("Lang%1").arg(i + 1) + suffixes[l];
      const QString value = settings.getProperty(key, QString());
      LOG4CXX_DEBUG(logger(), key << " property = " << value);
      (*lists[l])[i] = value;
    }
  }

  // The 1104 mask is shared with the telephone system: its value never reaches the log.
  const QString maskKey = QString::fromLatin1(ZVK1104Mask::PROPERTY);
  const QString mask = settings.getProperty(maskKey, QString());
  // One asterisk is logged for each character, so the log tells a set mask from an empty one
  // without showing it.
  LOG4CXX_DEBUG(logger(), maskKey << " property = " << QString(mask.size(), u'*'));
  ZVK1104Mask::setFromSetting(mask);
}

}  // namespace zvk
