/*
 * Sends one WAV recording from the PC into a single mailbox, using the restore request.
 * validateWavFile only tells the user about the file in the format lines, while openImportFile
 * repeats the checks as the gate before a request. getExtMBRange gives the port in hex for the
 * request, and getLogicalPortInExtensionFld gives it in decimal for the entry name that
 * makeTransfer builds. The WavHdrUtil getters take no file name, so they are read only after its
 * validateWavFile has run on the file in question.
 */
#include "view/canvas/voicemail/ZVKVelloraImportCanvas.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/WavHdrUtil.h"
#include "utils/Log.h"
#include "view/FileFilters.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraImportCanvas")

namespace {
const QString kRequirement = QStringLiteral("Requires PCM (16-bit), ULAW or ALAW, 8000.0 Hz, mono");
using Grid = VelloraImportGrid;
}  // namespace

ZVKVelloraImportCanvas::ZVKVelloraImportCanvas(const VelloraContext& context, QWidget* parent)
    : VelloraFileScreen(context, QStringLiteral("Vellora Import:  "), QStringLiteral("/VelloraImport.png"),
                        QStringLiteral("VelloraImport"), logger(), parent) {
  setObjectName(QStringLiteral("VelloraImport"));
}

void ZVKVelloraImportCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  QGroupBox* fileBox = buildFileBox(QStringLiteral(" Browse "));
  column->addWidget(fileBox);

  QGroupBox* formatBox = titledBox(QStringLiteral("WAV File Format"));
  auto* formatColumn = new QVBoxLayout(formatBox);
  // The loop variable is a reference to the pointer, so that the new labels land in m_formatLines
  // itself.
  for (QLabel*& line : m_formatLines) {
    line = new QLabel(QStringLiteral(" "), formatBox);
    // Without this, QLabel guesses the format and could treat a text that looks like markup as
    // rich text.
    line->setTextFormat(Qt::PlainText);
    line->setFont(QFont(QStringLiteral("Arial"), 11));
    formatColumn->addWidget(line);
  }
  m_formatLines[0]->setText(kRequirement);
  column->addWidget(formatBox);

  // Side by side: the message choices below take two lines more than they used to.
  QGroupBox* mediaBox = m_grid.buildMedia(QStringLiteral("Media Selection"), content, Qt::Horizontal);
  QGroupBox* targetBox = m_grid.buildTargets(QStringLiteral("Message Selection"),
                                             {QStringLiteral("Station Mailbox "), QStringLiteral("Group Mailbox "),
                                              QStringLiteral("Routing Mailbox "), QStringLiteral("System Mailbox ")},
                                             content);
  for (QGroupBox* box : {mediaBox, targetBox}) {
    box->setFont(fileBox->font());
    column->addWidget(box);
  }
  for (QLineEdit* f : m_grid.fields) installMailboxRule(f);
  buildScreen(content);

  const auto buttons = m_grid.buttons();
  connectControls({buttons.begin(), buttons.end()}, {m_grid.fields.begin(), m_grid.fields.end()});
}

bool ZVKVelloraImportCanvas::formatLineRed(int i) const {
  return m_formatLines[i]->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// Black is set explicitly, so the red of an earlier refusal does not stay on. The third line is
// blanked on each call.
void ZVKVelloraImportCanvas::setFormatLines(const QString& first, bool red, const QString& second) {
  QPalette p = m_formatLines[0]->palette();
  p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QColor(Qt::black));
  m_formatLines[0]->setPalette(p);
  m_formatLines[0]->setText(first);
  m_formatLines[1]->setText(second);
  m_formatLines[2]->setText(QStringLiteral(" "));
}

// The tests go from no file, to a missing file, to the header, and the first that applies decides
// the text. Nothing is returned and m_fileName is not changed, so this may be called whenever the
// display should be brought up to date.
void ZVKVelloraImportCanvas::validateWavFile() {
  const QString name = m_fileName;
  // A name that ends in a separator is just a folder, as openImportFile leaves it when a file has
  // gone. That counts as no choice yet, not as an error, so the line is not red.
  if (name.isEmpty() || vellora::endsWithSeparator(name)) {
    setFormatLines(QStringLiteral("No WAV File Selected"), false, kRequirement);
  } else if (!QFileInfo(name).isFile()) {
    setFormatLines(QStringLiteral("Selected WAV File Not Found"), true, kRequirement);
  } else if (WavHdrUtil::validateWavFile(name)) {
    LOG4CXX_DEBUG(logger(), "WAV format: " << WavHdrUtil::getWavFormatName().value_or(QString()));
    setFormatLines(WavHdrUtil::getWavFormatDescription().value_or(QString()), false, QStringLiteral(" "));
  } else if (const std::optional<QString> description = WavHdrUtil::getWavFormatDescription()) {
    LOG4CXX_DEBUG(logger(), "WAV format refused: " << WavHdrUtil::getWavFormatName().value_or(QString()));
    // Refused, but with a known format: the user sees in red what the file holds and below it what
    // is needed.
    setFormatLines(*description, true, kRequirement);
  } else {
    setFormatLines(QStringLiteral("Selected WAV File Not Valid"), true, kRequirement);
  }
}

// As on the backup screen, the rules come after the general switch-on, so that they decide what
// stays enabled.
void ZVKVelloraImportCanvas::setSelectionEnabled(bool on) {
  m_grid.setAllEnabled(on);
  if (on) enableMBSelection();
}

// The kind doubles as the index of its field. System is tested first because it needs no
// extension, and so it is not used as an index here.
bool ZVKVelloraImportCanvas::selectionReady() const {
  const Grid::Kind kind = m_grid.selectedKind();
  return kind == Grid::System || !m_grid.fields[kind]->text().isEmpty();
}

void ZVKVelloraImportCanvas::selectionChanged(QObject* source) {
  setStatusString(QStringLiteral("Ready"));
  resetTotalProgressBar();
  resetTotalProgressCnt();
  // Only the card, the auto attendant and the kind buttons lead to a new run of the rules. Typing
  // in a field or switching between the system choices leaves them as they are.
  if (source == m_grid.card || source == m_grid.autoAtt || std::find(m_grid.kinds.begin(), m_grid.kinds.end(), source) != m_grid.kinds.end()) {
    if (source == m_grid.card) {
      m_grid.kinds[Grid::Station]->setChecked(true);
    } else if (source == m_grid.autoAtt) {
      // The auto attendant starts out on a routing mailbox. moh is checked along with it, so a
      // later change to System begins with port 400.
      m_grid.kinds[Grid::Routing]->setChecked(true);
      m_grid.moh->setChecked(true);
    }
    enableMBSelection();
  }
  validateWavFile();
  enableCancelBtn();
}

// A folder or a missing file is refused, and m_fileFolder and m_fileName then keep their earlier
// values. The folder is stored with its trailing separator, which validateWavFile uses to tell a
// folder from a file.
bool ZVKVelloraImportCanvas::qualifyFileField(const QString& text) {
  const QString name = qualifiedName(text, m_fileFolder, ".wav", m_manualFileEntry);
  const QFileInfo info(name);
  if (name.isEmpty() || !info.isFile()) return false;
  m_fileFolder = info.absolutePath() + vellora::folderSeparator();
  m_fileName = info.absoluteFilePath();
  return true;
}

std::optional<QString> ZVKVelloraImportCanvas::chooseImportFileOpen() {
  return chooseExistingFile(m_fileFolder, WAVFileFilter.nameFilter(), ".wav",
                            {"Open WAV file selection cancelled by user.", "Chosen WAV file to open was null",
                             "Invalid WAV Backup file: wav file does not exist "});
}

void ZVKVelloraImportCanvas::fileButtonPressed() {
  resetTotalProgressBar();
  resetTotalProgressCnt();
  // The order of the two conditions matters: the path may be read only when the chooser returned
  // one. After a cancel or a refused path, the format lines below still describe the earlier file.
  if (const std::optional<QString> path = chooseImportFileOpen(); path && qualifyFileField(*path)) {
    m_manualFileEntry = false;
    m_fileFld->setText(m_fileName);
    savePrefs();
  }
  validateWavFile();
  enableMBSelection();
  setStatusString(QStringLiteral("Ready"));
  enableCancelBtn();
}

// The gate before an import: each refusal writes its own reason into the status, so the caller
// adds none. The name is taken from the field again, since it may have been typed.
bool ZVKVelloraImportCanvas::openImportFile() {
  if (!qualifyFileField(m_fileFld->text())) {
    LOG4CXX_ERROR(logger(), "Chosen file to open was null");
    setStatusString(QStringLiteral("Failed (No file selected)"));
    return false;
  }
  m_fileFld->setText(m_fileName);
  if (!QFileInfo(m_fileName).isFile()) {
    m_fileName = m_fileFolder;
    m_fileFld->setText(m_fileName);
    LOG4CXX_ERROR(logger(), "Invalid WAV file: file does not exist " << m_fileName);
    setStatusString(QStringLiteral("Failed (File not found)"));
    return false;
  }
  if (!WavHdrUtil::validateWavFile(m_fileName)) {
    LOG4CXX_DEBUG(logger(), "fformatType:  " << WavHdrUtil::getWavFormatName().value_or(QString()));
    setStatusString(QStringLiteral("Failed (Invalid Audio File Format)"));
    return false;
  }
  // The size limit concerns the built-in auto attendant alone; for the card a valid format is
  // enough.
  if (!m_grid.builtIn()) return true;
  const std::optional<vellora::WavSize> size = vellora::autoAttendantSize(m_fileName);
  if (!size) return true;
  LOG4CXX_DEBUG(logger(), "wFormatTag:  " << size->tag);
  const std::optional<int> limit = m_grid.sizeLimit();
  // A file of exactly the limit passes: with a limit of 1000, size 1000 is accepted and 1001
  // refused. Where the grid gives no limit, no size is refused.
  if (limit && size->size > *limit) {
    setStatusString(QStringLiteral("Failed (File size exceeds maximum of ") + QString::number(*limit) +
                    QStringLiteral(" bytes)"));
    return false;
  }
  return true;
}

// An import has one target, so start and end are set to the same port. System needs no lookup:
// 0190 is port 400 and 0198 is port 408.
bool ZVKVelloraImportCanvas::getExtMBRange() {
  const Grid::Kind kind = m_grid.selectedKind();
  if (kind == Grid::System) {
    m_startExtMB = m_endExtMB = m_grid.moh->isChecked() ? QStringLiteral("0190") : QStringLiteral("0198");
    return true;
  }
  const vellora::ExtensionCheck check =
      vellora::checkExtension(m_grid.fields[kind]->text(), {Grid::programOf(kind)}, mapping(), this);
  if (!check.port) return false;
  m_startExtMB = m_endExtMB = vellora::hex4(*check.port);
  // For the built-in auto attendant only routing ports 360 to 363 are accepted. The range strings
  // are already set at this point, so a refusal shows only in the return value.
  return !(kind == Grid::Routing && m_grid.builtIn() && (*check.port < 360 || *check.port > 363));
}

// Gives the port in decimal, unlike the hex of getExtMBRange: port 360 is 360 here and 0168 there.
// Without a mapping, or with no port for the extension, the result is -1. Text that is not a
// number is looked up as 0, which is what toInt() returns for it.
QString ZVKVelloraImportCanvas::getLogicalPortInExtensionFld() {
  const Grid::Kind kind = m_grid.selectedKind();
  if (kind == Grid::System) return m_grid.moh->isChecked() ? QStringLiteral("400") : QStringLiteral("408");
  const QString text = m_grid.fields[kind]->text();
  const std::optional<int> port = mapping() ? mapping()->logicalPortOfExtension(text.toInt()) : std::nullopt;
  if (!port) {
    LOG4CXX_ERROR(logger(), "Mapping not found for StartMB: " << text);
    return QStringLiteral("-1");
  }
  return QString::number(*port);
}

// The format lines are refreshed first, then the panel is switched off before the checks that can
// fail. Preferences are saved only once openImportFile has accepted the file.
bool ZVKVelloraImportCanvas::prepareStart() {
  validateWavFile();
  setPanelEnabled(false);
  beginRequest();
  if (!openImportFile()) return false;
  savePrefs();
  LOG4CXX_DEBUG(logger(), "Filename: " << m_fileName);
  return true;
}

// The same two-byte layout as on the backup screen. The second byte is fixed at 0x01, one of the
// two bits that outgoing sets there.
QByteArray ZVKVelloraImportCanvas::requestOptions() const {
  QByteArray options(2, '\0');
  options[0] = static_cast<char>(m_grid.builtIn() ? 0x80 : 0x00);
  options[1] = 0x01;
  return options;
}

bool ZVKVelloraImportCanvas::sendRequest() { return app().restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask); }

std::shared_ptr<VelloraProcessing> ZVKVelloraImportCanvas::makeTransfer() {
  // The name is the decimal port followed by the ending from the grid, so for moh under System it
  // begins with 400. It is kept in a member for getEntryName.
  m_entryName = getLogicalPortInExtensionFld() + m_grid.entryEnd();
  resetTotalProgressCnt();
  resetTotalProgressBar();
  return VelloraProcessing::makeImport(app().transferHost(), m_fileName, m_startExtMB, VelloraProcessing::FILETYPE_WAV,
                                       m_entryName);
}

// A percentage above 100 is only logged; the transfer goes on. The outcome is shown once the
// transfer reports that it is complete.
void ZVKVelloraImportCanvas::transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) {
  bool over = false;
  if (!followTransfer(transfer, true, over)) return;
  if (over) LOG4CXX_ERROR(logger(), "Percent received over 100!");
  if (transfer->isVRBOpComplete()) showOutcome(*transfer, QStringLiteral("Complete"), QStringLiteral("Failed"));
}

}  // namespace zvk
