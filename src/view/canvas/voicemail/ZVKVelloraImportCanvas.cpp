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
    : VelloraScreen(context, QStringLiteral("Vellora Import:  "), QStringLiteral("/VelloraImport.png"), parent) {
  setObjectName(QStringLiteral("VelloraImport"));
}

void ZVKVelloraImportCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  QGroupBox* fileBox = titledBox(QStringLiteral("File Selection"));
  auto* fileRow = new QHBoxLayout(fileBox);
  m_fileFld = new QLineEdit(fileBox);
  installFieldRule(m_fileFld, new TextFieldDocument(FieldRule(1, 256, vellora::fileNamePattern(),
                                                              QStringLiteral(" printable characters"),
                                                              QStringLiteral("File Name ")),
                                                    m_fileFld));
  m_browseBtn = new QPushButton(QStringLiteral(" Browse "), fileBox);
  fileRow->addWidget(m_fileFld, 1);
  fileRow->addWidget(m_browseBtn);
  column->addWidget(fileBox);

  QGroupBox* formatBox = titledBox(QStringLiteral("WAV File Format"));
  auto* formatColumn = new QVBoxLayout(formatBox);
  for (QLabel*& line : m_formatLines) {
    line = new QLabel(QStringLiteral(" "), formatBox);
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
  for (QLineEdit* f : m_grid.fields) {
    installFieldRule(f, new TextFieldDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters")), f));
    connect(f, &QLineEdit::returnPressed, this, [this, f] { selectionChanged(f); });
    connect(f, &QLineEdit::textEdited, this, [this] { enableCancelBtn(); });
    f->installEventFilter(this);
  }
  buildScreen(content);

  for (QRadioButton* b : m_grid.buttons())
    connect(b, &QAbstractButton::clicked, this, [this, b] { selectionChanged(b); });
  connect(m_fileFld, &QLineEdit::textEdited, this, [this] {
    m_manualFileEntry = true;
    enableCancelBtn();
  });
  m_fileFld->installEventFilter(this);
  connect(m_browseBtn, &QPushButton::clicked, this, &ZVKVelloraImportCanvas::browse);
  connect(m_cancelBtn, &QPushButton::clicked, this, &ZVKVelloraImportCanvas::actionButtonPressed);
}

void ZVKVelloraImportCanvas::create() {
  app().getNumberingPlan();
  if (mapping()) mapping()->refresh();
  stopClearTimer();
  m_bCancelled = false;
  m_importFileName.clear();
  m_manualFileEntry = false;
  if (!isBuilt()) createForegroundBox();
  m_grid.reset();
  resetTotalProgressBar();
  resetTotalProgressCnt();
  m_importDirectory = rememberedFolder(m_appProps, QStringLiteral("VelloraImport"));
  m_importFileName = m_importDirectory;
  m_fileFld->setText(m_importFileName);
  m_fileFld->setFocus();
  enableCancelBtn();
  setConnectionString();
  setStatusString(QStringLiteral("Ready"));
  validateWavFile();
}

bool ZVKVelloraImportCanvas::formatLineRed(int i) const {
  return m_formatLines[i]->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

void ZVKVelloraImportCanvas::setFormatLines(const QString& first, bool red, const QString& second) {
  QPalette p = m_formatLines[0]->palette();
  p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QColor(Qt::black));
  m_formatLines[0]->setPalette(p);
  m_formatLines[0]->setText(first);
  m_formatLines[1]->setText(second);
  m_formatLines[2]->setText(QStringLiteral(" "));
}

void ZVKVelloraImportCanvas::validateWavFile() {
  const QString name = m_importFileName;
  if (name.isEmpty() || vellora::endsWithSeparator(name)) {
    setFormatLines(QStringLiteral("No WAV File Selected"), false, kRequirement);
  } else if (!QFileInfo(name).isFile()) {
    setFormatLines(QStringLiteral("Selected WAV File Not Found"), true, kRequirement);
  } else if (WavHdrUtil::validateWavFile(name)) {
    LOG4CXX_DEBUG(logger(), "WAV format: " << WavHdrUtil::getWavFormatName().value_or(QString()));
    setFormatLines(WavHdrUtil::getWavFormatDescription().value_or(QString()), false, QStringLiteral(" "));
  } else if (const std::optional<QString> description = WavHdrUtil::getWavFormatDescription()) {
    LOG4CXX_DEBUG(logger(), "WAV format refused: " << WavHdrUtil::getWavFormatName().value_or(QString()));
    setFormatLines(*description, true, kRequirement);
  } else {
    setFormatLines(QStringLiteral("Selected WAV File Not Valid"), true, kRequirement);
  }
}

void ZVKVelloraImportCanvas::setPanelEnabled(bool on) {
  m_fileFld->setEnabled(on);
  m_browseBtn->setEnabled(on);
  m_grid.setAllEnabled(on);
  if (on) enableMBSelection();
}

void ZVKVelloraImportCanvas::enableCancelBtn() {
  setPanelEnabled(true);
  m_importFileName = vellora::stripBlanks(m_fileFld->text());
  bool ready = !m_importFileName.isEmpty() && !vellora::endsWithSeparator(m_importFileName);
  const Grid::Kind kind = m_grid.selectedKind();
  if (kind != Grid::System) ready = ready && !m_grid.fields[kind]->text().isEmpty();
  m_cancelBtn->setText(QStringLiteral("Start"));
  m_cancelBtn->setEnabled(ready);
}

void ZVKVelloraImportCanvas::selectionChanged(QObject* source) {
  setStatusString(QStringLiteral("Ready"));
  resetTotalProgressBar();
  resetTotalProgressCnt();
  if (source == m_grid.card || source == m_grid.autoAtt || std::find(m_grid.kinds.begin(), m_grid.kinds.end(), source) != m_grid.kinds.end()) {
    if (source == m_grid.card) {
      m_grid.kinds[Grid::Station]->setChecked(true);
    } else if (source == m_grid.autoAtt) {
      m_grid.kinds[Grid::Routing]->setChecked(true);
      m_grid.moh->setChecked(true);
    }
    enableMBSelection();
  }
  validateWavFile();
  enableCancelBtn();
}

bool ZVKVelloraImportCanvas::eventFilter(QObject* watched, QEvent* event) {
  return fieldFocus(watched, event, m_fileFld, [this] { enableCancelBtn(); }, [this] {
    qualifyFileField(m_fileFld->text());
    m_fileFld->setText(m_importFileName);
    validateWavFile();
  });
}

bool ZVKVelloraImportCanvas::qualifyFileField(const QString& text) {
  const QString name = qualifiedName(text, m_importDirectory, ".wav", m_manualFileEntry);
  const QFileInfo info(name);
  if (name.isEmpty() || !info.isFile()) return false;
  m_importDirectory = info.absolutePath() + vellora::folderSeparator();
  m_importFileName = info.absoluteFilePath();
  return true;
}

std::optional<QString> ZVKVelloraImportCanvas::chooseImportFileOpen() {
  return chooseExistingFile(m_importDirectory, WAVFileFilter.nameFilter(), ".wav",
                            {"Open WAV file selection cancelled by user.", "Chosen WAV file to open was null",
                             "Invalid WAV Backup file: wav file does not exist "});
}

void ZVKVelloraImportCanvas::browse() {
  resetTotalProgressBar();
  resetTotalProgressCnt();
  if (const std::optional<QString> path = chooseImportFileOpen(); path && qualifyFileField(*path)) {
    m_manualFileEntry = false;
    m_fileFld->setText(m_importFileName);
    m_appProps.setProperty(QStringLiteral("VelloraImport"), m_importDirectory);
    app().savePreferences(m_appProps);
  }
  validateWavFile();
  enableMBSelection();
  setStatusString(QStringLiteral("Ready"));
  enableCancelBtn();
}

bool ZVKVelloraImportCanvas::openImportFile() {
  if (!qualifyFileField(m_fileFld->text())) {
    LOG4CXX_ERROR(logger(), "Chosen file to open was null");
    setStatusString(QStringLiteral("Failed (No file selected)"));
    return false;
  }
  m_fileFld->setText(m_importFileName);
  if (!QFileInfo(m_importFileName).isFile()) {
    m_importFileName = m_importDirectory;
    m_fileFld->setText(m_importFileName);
    LOG4CXX_ERROR(logger(), "Invalid WAV file: file does not exist " << m_importFileName);
    setStatusString(QStringLiteral("Failed (File not found)"));
    return false;
  }
  if (!WavHdrUtil::validateWavFile(m_importFileName)) {
    LOG4CXX_DEBUG(logger(), "fformatType:  " << WavHdrUtil::getWavFormatName().value_or(QString()));
    setStatusString(QStringLiteral("Failed (Invalid Audio File Format)"));
    return false;
  }
  if (!m_grid.builtIn()) return true;
  const std::optional<vellora::WavSize> size = vellora::autoAttendantSize(m_importFileName);
  if (!size) return true;
  LOG4CXX_DEBUG(logger(), "wFormatTag:  " << size->tag);
  const std::optional<int> limit = m_grid.sizeLimit();
  if (limit && size->size > *limit) {
    setStatusString(QStringLiteral("Failed (File size exceeds maximum of ") + QString::number(*limit) +
                    QStringLiteral(" bytes)"));
    return false;
  }
  return true;
}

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
  return !(kind == Grid::Routing && m_grid.builtIn() && (*check.port < 360 || *check.port > 363));
}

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

void ZVKVelloraImportCanvas::actionButtonPressed() {
  if (actionIsCancel()) cancelPressed();
  else start();
}

void ZVKVelloraImportCanvas::start() {
  validateWavFile();
  setPanelEnabled(false);
  beginRequest();
  if (!openImportFile()) {
    startClearTimer();
    return;
  }
  m_appProps.setProperty(QStringLiteral("VelloraImport"), m_importDirectory);
  app().savePreferences(m_appProps);
  LOG4CXX_DEBUG(logger(), "Filename: " << m_importFileName);
  m_bCancelled = false;
  m_optionsMask = QByteArray(2, '\0');
  m_optionsMask[0] = static_cast<char>(m_grid.builtIn() ? 0x80 : 0x00);
  m_optionsMask[1] = 0x01;
  if (!getExtMBRange()) {
    setStatusString(QStringLiteral("Failed (Invalid Mailbox Number)"));
    startClearTimer();
    return;
  }
  if (!app().restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask)) {
    const QString code = app().getOperationResultCode();
    if (code.isEmpty()) {
      setStatusString(QStringLiteral("Failed"));
      LOG4CXX_ERROR(logger(), "Vellora Import:  Failed");
    } else if (vellora::sameCode(code, "00")) {
      setStatusString(QStringLiteral("Failed (Vellora Card not Installed)"));
    } else if (vellora::sameCode(code, "0F")) {
      setStatusString(QStringLiteral("Failed (Invalid Mailbox Number)"));
    } else {
      setStatusString(QStringLiteral("Failed (Rescode = ") + code + u')');
      LOG4CXX_ERROR(logger(), "Vellora Import:  Failed (Rescode = " << code << ")");
    }
    startClearTimer();
    return;
  }
  m_entryName = getLogicalPortInExtensionFld() + m_grid.entryEnd();
  resetTotalProgressCnt();
  resetTotalProgressBar();
  setStatusString(QStringLiteral("In Progress"));
  beginTransfer(VelloraProcessing::makeImport(app().transferHost(), m_importFileName, m_startExtMB,
                                              VelloraProcessing::FILETYPE_WAV, m_entryName));
  if (m_vrbProcessingDlg) m_cancelBtn->setEnabled(true);
}

void ZVKVelloraImportCanvas::transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) {
  if (transfer != m_vrbProcessingDlg) return;
  LOG4CXX_DEBUG(logger(), "event from VelloraProcessing");
  takeProgress(*transfer, true);
  LOG4CXX_DEBUG(logger(), "numbytesRead = " << m_totalItemsCnt);
  if (m_totalRetrieveCnt > 0) {
    LOG4CXX_DEBUG(logger(), "TotalItemsCnt = " << m_totalItemsCnt << " total to retrieve = " << m_totalRetrieveCnt);
    if (m_totalItemsCnt > m_totalRetrieveCnt) LOG4CXX_ERROR(logger(), "Percent received over 100!");
  }
  if (transfer->isVRBOpComplete()) showOutcome(*transfer, QStringLiteral("Complete"), QStringLiteral("Failed"));
}

void ZVKVelloraImportCanvas::clearTimerDone() {
  resetTotalProgressBar();
  enableCancelBtn();
}

}  // namespace zvk
