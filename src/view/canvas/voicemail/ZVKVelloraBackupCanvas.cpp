#include "view/canvas/voicemail/ZVKVelloraBackupCanvas.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"
#include "view/FileFilters.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

using Grid = VelloraMailboxGrid;

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraBackupCanvas")

ZVKVelloraBackupCanvas::ZVKVelloraBackupCanvas(const VelloraContext& context, bool restore, QWidget* parent)
    : VelloraScreen(context, restore ? QStringLiteral("Vellora Restore:  ") : QStringLiteral("Vellora Backup:  "),
                    restore ? QStringLiteral("/VelloraRestore.png") : QStringLiteral("/VelloraBackup.png"), parent),
      m_bRestore(restore) {
  setObjectName(restore ? QStringLiteral("VelloraRestore") : QStringLiteral("VelloraBackup"));
}

void ZVKVelloraBackupCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);

  QGroupBox* fileBox = titledBox(QStringLiteral("File Selection"));
  auto* fileRow = new QHBoxLayout(fileBox);
  m_fileFld = new QLineEdit(fileBox);
  m_fileFld->setObjectName(QStringLiteral("file"));
  installFieldRule(m_fileFld, new TextFieldDocument(FieldRule(1, 256, vellora::fileNamePattern(),
                                                              QStringLiteral(" printable characters"),
                                                              QStringLiteral("File Name ")),
                                                    m_fileFld));
  m_fileBrowseBtn = new QPushButton(m_bRestore ? QStringLiteral(" Browse ") : QStringLiteral(" Save As "), fileBox);
  fileRow->addWidget(m_fileFld, 1);
  fileRow->addWidget(m_fileBrowseBtn);
  column->addWidget(fileBox);

  auto* middle = new QHBoxLayout;
  QGroupBox* msgBox = m_mb.buildMessages(QStringLiteral("Message Selection"), content);
  QGroupBox* mediaBox = m_mb.buildMedia(QStringLiteral("Media Selection"), content);
  middle->addWidget(msgBox);
  middle->addWidget(mediaBox);
  column->addLayout(middle);
  QGroupBox* mbBox = m_mb.buildMailboxes(QStringLiteral("Mailbox Selection"), QStringLiteral("Station Mailboxes "),
                                         QStringLiteral("All Stations"), content);
  for (QGroupBox* box : {msgBox, mediaBox, mbBox}) box->setFont(boldFont());
  for (QLineEdit* f : m_mb.fields)
    installFieldRule(f, new TextFieldDocument(FieldRule(0, 3, QStringLiteral("[0-9]*"), QStringLiteral(" numeric characters")), f));
  column->addWidget(mbBox);

  buildScreen(content);

  for (QAbstractButton* b : m_mb.buttons())
    connect(b, &QAbstractButton::clicked, this, [this, b] { selectionChanged(b); });
  for (QLineEdit* f : m_mb.fields) {
    connect(f, &QLineEdit::returnPressed, this, [this, f] { selectionChanged(f); });
    connect(f, &QLineEdit::textEdited, this, [this] { enableCancelBtn(); });
    f->installEventFilter(this);
  }
  connect(m_fileFld, &QLineEdit::textEdited, this, [this] {
    m_manualFileEntry = true;
    enableCancelBtn();
  });
  m_fileFld->installEventFilter(this);
  connect(m_fileBrowseBtn, &QPushButton::clicked, this, &ZVKVelloraBackupCanvas::fileButtonPressed);
  connect(m_cancelBtn, &QPushButton::clicked, this, &ZVKVelloraBackupCanvas::actionButtonPressed);
}

// The initial selections, every time the screen is shown.
void ZVKVelloraBackupCanvas::resetInputs() {
  m_mb.reset();
  resetTotalProgressBar();
  resetTotalProgressCnt();
}

void ZVKVelloraBackupCanvas::create() {
  app().getNumberingPlan();
  if (mapping()) mapping()->refresh();
  stopClearTimer();
  m_bCancelled = false;
  m_backupFileName.clear();
  m_manualFileEntry = false;
  if (!isBuilt()) createForegroundBox();
  resetInputs();
  m_backupDirectory = rememberedFolder(m_appProps, QStringLiteral("VelloraBackup"));
  m_backupFileName = m_backupDirectory;
  m_fileFld->setText(m_backupFileName);
  m_fileFld->setFocus();
  enableCancelBtn();
  setConnectionString();
  setStatusString(QStringLiteral("Ready"));
}

void ZVKVelloraBackupCanvas::enableMBSelection() { m_mb.applyRules(); }

void ZVKVelloraBackupCanvas::setPanelEnabled(bool on) {
  m_fileFld->setEnabled(on);
  m_fileBrowseBtn->setEnabled(on);
  m_mb.setAllEnabled(on);
  if (on) enableMBSelection();
}

void ZVKVelloraBackupCanvas::enableCancelBtn() {
  setPanelEnabled(true);
  m_backupFileName = vellora::stripBlanks(m_fileFld->text());
  bool ready = !m_backupFileName.isEmpty() && !vellora::endsWithSeparator(m_backupFileName);
  if (m_mb.kinds[Grid::Station]->isChecked()) ready = ready && (m_mb.rowAll[0]->isChecked() || !m_mb.fields[0]->text().isEmpty());
  else if (m_mb.kinds[Grid::Group]->isChecked()) ready = ready && (m_mb.rowAll[1]->isChecked() || !m_mb.fields[1]->text().isEmpty());
  else if (m_mb.kinds[Grid::Routing]->isChecked()) ready = ready && (m_mb.rowAll[2]->isChecked() || !m_mb.fields[2]->text().isEmpty());
  else if (m_mb.kinds[Grid::System]->isChecked()) ready = ready && (m_mb.announce->isChecked() || m_mb.moh->isChecked());
  ready = ready && (m_mb.outgoing->isChecked() || m_mb.incoming->isChecked());
  m_cancelBtn->setText(QStringLiteral("Start"));
  m_cancelBtn->setEnabled(ready);
}

void ZVKVelloraBackupCanvas::selectionChanged(QObject* source) {
  setStatusString(QStringLiteral("Ready"));
  resetTotalProgressBar();
  resetTotalProgressCnt();
  // The two system boxes and the fields leave the rules as they are.
  const bool kindSource = dynamic_cast<QAbstractButton*>(source) && source != m_mb.announce && source != m_mb.moh;
  if (kindSource) {
    if (source == m_mb.card) m_mb.kinds[Grid::Station]->setChecked(true);
    enableMBSelection();
  }
  enableCancelBtn();
}

bool ZVKVelloraBackupCanvas::eventFilter(QObject* watched, QEvent* event) {
  return fieldFocus(watched, event, m_fileFld, [this] { enableCancelBtn(); }, [this] {
    qualifyFileField(m_fileFld->text());
    m_fileFld->setText(m_backupFileName);
  });
}

bool ZVKVelloraBackupCanvas::qualifyFileField(const QString& text) {
  const QString name = qualifiedName(text, m_backupDirectory, ".vrb", m_manualFileEntry);
  if (name.isEmpty()) return false;
  const QFileInfo info(name);
  if (info.exists()) {
    if (!info.isFile()) return false;
  } else if (m_bRestore) {
    return false;
  } else {
    QFile probe(name);
    if (!probe.open(QIODevice::WriteOnly)) {
      LOG4CXX_DEBUG(logger(), "Unable to create file: " << name);
      return false;
    }
    probe.close();
    probe.remove();
  }
  m_backupDirectory = info.absolutePath() + vellora::folderSeparator();
  m_backupFileName = info.absoluteFilePath();
  return true;
}

void ZVKVelloraBackupCanvas::savePrefs() {
  m_appProps.setProperty(QStringLiteral("VelloraBackup"), m_backupDirectory);
  app().savePreferences(m_appProps);
}

void ZVKVelloraBackupCanvas::fileButtonPressed() {
  resetTotalProgressBar();
  resetTotalProgressCnt();
  const std::optional<QString> path = m_bRestore ? chooseRestoreFileOpen() : chooseBackupFileOpen();
  if (path) {
    if (qualifyFileField(*path)) {
      m_manualFileEntry = false;
      m_fileFld->setText(m_backupFileName);
      savePrefs();
    }
    if (!path->isEmpty()) {
      m_backupFileName = *path;
      m_fileFld->setText(*path);
    }
  }
  setStatusString(QStringLiteral("Ready"));
  enableCancelBtn();
}

std::optional<QString> ZVKVelloraBackupCanvas::chooseBackupFileOpen() {
  const VelloraUi::Choice c = VelloraUi::chooseFile(frame(), true, m_backupDirectory, VRBFileFilter.nameFilter());
  if (!c.chosen) {
    LOG4CXX_DEBUG(logger(), "Save file selection cancelled by user.\n");
    return std::nullopt;
  }
  if (c.path.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Chosen file in SaveAs was null");
    return std::nullopt;
  }
  QString path = c.path;
  if (c.filterCurrent && !vellora::lastComponent(path).contains(u'.')) path += QStringLiteral(".vrb");
  LOG4CXX_DEBUG(logger(), "VRBBackup File: " << path << ".\n");
  if (QFileInfo::exists(path)) {
    LOG4CXX_DEBUG(logger(), "File already exists: " << path);
    if (VelloraUi::question(frame(), QStringLiteral("Overwrite file?"),
                            QStringLiteral("This file already exits.  Overwrite?")) != VelloraUi::Answer::Yes) {
      LOG4CXX_DEBUG(logger(), "No: don't overwrite the file on SaveAs.");
      return std::nullopt;
    }
    QFile::remove(path);
  }
  return path;
}

std::optional<QString> ZVKVelloraBackupCanvas::chooseRestoreFileOpen() {
  return chooseExistingFile(m_backupDirectory, VRBFileFilter.nameFilter(), ".vrb",
                            {"Open VRB file selection cancelled by user.", "Chosen VRB file to open was null",
                             "Invalid VRB Backup file: file does not exist "});
}

bool ZVKVelloraBackupCanvas::isFileValid() {
  if (!qualifyFileField(m_fileFld->text())) return false;
  m_fileFld->setText(m_backupFileName);
  const QFileInfo file(m_backupFileName);
  if (m_bRestore) {
    if (file.exists()) return true;
    m_backupFileName = m_backupDirectory;
    m_fileFld->setText(m_backupFileName);
    return false;
  }
  if (!file.exists()) return true;
  LOG4CXX_DEBUG(logger(), "File already exists: " << file.filePath());
  const VelloraUi::Answer answer = VelloraUi::question(frame(), QStringLiteral("Overwrite file?"),
                                                       QStringLiteral("This file already exits.  Overwrite?"));
  if (answer == VelloraUi::Answer::Yes) {
    m_backupFileName = file.absoluteFilePath();
    return true;
  }
  if (answer == VelloraUi::Answer::No) {
    m_backupFileName = m_backupDirectory;
    m_fileFld->setText(m_backupFileName);
    LOG4CXX_DEBUG(logger(), "No: don't overwrite the file on SaveAs.");
  }
  return false;
}

bool ZVKVelloraBackupCanvas::getExtMBRange() {
  if (m_mb.all->isChecked()) {
    m_startExtMB = m_endExtMB = QStringLiteral("FFFF");
    return true;
  }
  const bool builtIn = m_mb.autoAtt->isChecked();
  QLineEdit* field = nullptr;
  QString prog;
  if (m_mb.kinds[Grid::Station]->isChecked()) {
    if (m_mb.rowAll[0]->isChecked()) {
      m_startExtMB = QStringLiteral("0000");
      m_endExtMB = QStringLiteral("007f");
      return true;
    }
    field = m_mb.fields[0];
    prog = QStringLiteral("1311");
  } else if (m_mb.kinds[Grid::Group]->isChecked()) {
    if (m_mb.rowAll[1]->isChecked()) {
      m_startExtMB = QStringLiteral("0148");
      m_endExtMB = QStringLiteral("0165");
      return true;
    }
    field = m_mb.fields[1];
    prog = QStringLiteral("1315");
  } else if (m_mb.kinds[Grid::Routing]->isChecked()) {
    if (m_mb.rowAll[2]->isChecked()) {
      m_startExtMB = QStringLiteral("0168");
      m_endExtMB = builtIn ? QStringLiteral("016b") : QStringLiteral("0187");
      return true;
    }
    field = m_mb.fields[2];
    prog = QStringLiteral("1317");
  } else if (m_mb.kinds[Grid::System]->isChecked()) {
    const bool announce = m_mb.announce->isChecked();
    const bool moh = m_mb.moh->isChecked();
    if (announce || moh) {
      m_startExtMB = moh ? QStringLiteral("0190") : QStringLiteral("0198");
      m_endExtMB = announce ? QStringLiteral("0198") : QStringLiteral("0190");
    }
    return true;
  }
  if (!field) return false;
  const vellora::ExtensionCheck check = vellora::checkExtension(field->text(), {prog}, mapping(), this);
  if (!check.port) return false;
  m_startExtMB = vellora::hex4(*check.port);
  m_endExtMB = m_startExtMB;
  if (m_mb.kinds[Grid::Routing]->isChecked() && builtIn && (*check.port < 360 || *check.port > 363)) return false;
  return true;
}

void ZVKVelloraBackupCanvas::actionButtonPressed() {
  if (actionIsCancel()) cancelPressed();
  else start();
}

void ZVKVelloraBackupCanvas::start() {
  resetTotalProgressCnt();
  resetTotalProgressBar();
  setPanelEnabled(false);
  beginRequest();
  if (!isFileValid()) {
    LOG4CXX_ERROR(logger(), "Invalid backup file");
    setStatusString(QStringLiteral("Failed (File Error)"));
    startClearTimer();
    return;
  }
  savePrefs();
  m_bCancelled = false;
  m_optionsMask = QByteArray(2, '\0');
  m_optionsMask[0] = static_cast<char>(m_mb.autoAtt->isChecked() ? 0x80 : 0x00);
  m_optionsMask[1] = static_cast<char>((m_mb.outgoing->isChecked() ? 0x05 : 0) | (m_mb.incoming->isChecked() ? 0x02 : 0));
  if (!getExtMBRange()) {
    setStatusString(QStringLiteral("Failed (Invalid Mailbox Number)"));
    startClearTimer();
    return;
  }
  bool accepted = false;
  if (m_bRestore) {
    accepted = app().restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask);
  } else {
    LOG4CXX_DEBUG(logger(), "Filename: " << m_backupFileName);
    accepted = app().backupVellora(m_startExtMB, m_endExtMB, m_optionsMask);
  }
  if (!accepted) {
    showRefusal();
    startClearTimer();
    return;
  }
  setStatusString(QStringLiteral("In Progress"));
  IVelloraHost* host = app().transferHost();
  beginTransfer(m_bRestore ? VelloraProcessing::makeRestore(host, {m_backupFileName}, m_startExtMB, m_endExtMB,
                                                           m_optionsMask)
                          : VelloraProcessing::makeBackup(host, m_backupFileName));
  if (m_vrbProcessingDlg) m_cancelBtn->setEnabled(true);
}

void ZVKVelloraBackupCanvas::showRefusal() {
  const QString code = app().getOperationResultCode();
  if (code.isEmpty()) {
    setStatusString(QStringLiteral("Failed"));
    LOG4CXX_ERROR(logger(), m_statusPrefix << "Failed");
  } else if (vellora::sameCode(code, "00")) {
    setStatusString(QStringLiteral("Failed (Vellora Card not Installed)"));
  } else if (vellora::sameCode(code, "0F")) {
    setStatusString(QStringLiteral("Failed (Invalid Mailbox Number)"));
  } else {
    setStatusString(QStringLiteral("Failed (Rescode = ") + code + u')');
    LOG4CXX_ERROR(logger(), m_statusPrefix << "Failed (Rescode = " << code << ")");
  }
}

void ZVKVelloraBackupCanvas::transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) {
  if (transfer != m_vrbProcessingDlg) return;
  LOG4CXX_DEBUG(logger(), "event from VelloraProcessing");
  const bool backup = transfer->getOpString().compare(QLatin1String("Backup"), Qt::CaseInsensitive) == 0;
  takeProgress(*transfer, !backup);
  LOG4CXX_DEBUG(logger(), "numbytesRead = " << m_totalItemsCnt);
  if (m_totalRetrieveCnt > 0) {
    LOG4CXX_DEBUG(logger(), "TotalItemsCnt = " << m_totalItemsCnt << " total to retrieve = " << m_totalRetrieveCnt);
    if (m_totalItemsCnt > m_totalRetrieveCnt) LOG4CXX_DEBUG(logger(), "Percent received over 100:  " << m_totalItemsCnt);
  }
  if (backup) {
    m_backupCnt = m_totalRetrieveCnt > 0 && m_totalItemsCnt > m_totalRetrieveCnt ? m_totalItemsCnt % m_totalRetrieveCnt
                                                                                 : m_totalItemsCnt;
    m_totalProgressBar->setValue(std::min(m_backupCnt, m_totalProgressBar->maximum()));
    if (m_totalItemsCnt >= 1024)
      setStatusString(QStringLiteral("In Progress (Bytes Received = ") + vellora::kilobytes(m_totalItemsCnt) +
                      QStringLiteral("K)"));
  }
  if (!transfer->isVRBOpComplete()) return;
  QString success = QStringLiteral("Complete");
  if (!backup) {
    const int n = transfer->getTotalOutMsg() + transfer->getTotalSubMsg() + transfer->getTotalSkipOutMsg() +
                  transfer->getTotalSkipSubMsg();
    success = n == 0 ? QStringLiteral("Complete (No Messages Restored)")
                     : QStringLiteral("Complete (") + QString::number(n) + QStringLiteral(" Messages Restored)");
  }
  showOutcome(*transfer, success, QStringLiteral("Failed"));
}

void ZVKVelloraBackupCanvas::clearTimerDone() {
  resetTotalProgressBar();
  enableCancelBtn();
}

}  // namespace zvk
