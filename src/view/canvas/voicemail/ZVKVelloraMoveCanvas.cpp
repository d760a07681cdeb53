/*
 * Runs copy, move, erase and initialise jobs on a voice mailbox, with one button that starts a job
 * and cancels a running copy. create() picks the mode from the system version, start() turns the
 * inputs into two mailbox numbers and an option mask, and one timer then drives either path. In
 * the maintenance path the tick polls for a result code. In the copy-only path the transfer's
 * events report the backup, and a later tick starts the restore from the temporary file. m_timer
 * and m_vrbProcessingDlg together tell whether a job still runs.
 */
#include "view/canvas/voicemail/ZVKVelloraMoveCanvas.h"

#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <utility>

#include "controller/ZVKVelloraHost.h"
#include "model/IZVKAppState.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"
#include "view/panes/fields/TextFieldDocument.h"
#include "view/panes/fields/TextFieldInputVerifier.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKVelloraMoveCanvas")

void ZVKVelloraMoveCanvas::sweepTempFiles(const QString& documentsFolder) {
  // An empty path would make QDir stand for the working directory, and the loop would then delete
  // matching files there.
  if (documentsFolder.isEmpty()) return;
  QDir dir(documentsFolder);
  // The pattern repeats the prefix and ending that startBackupPhase() gives its files, so both
  // must change together. It would also match the file of a copy still running, which is why the
  // sweep belongs to start-up.
  for (const QString& name : dir.entryList({tempPrefix() + QStringLiteral("*.vrb")}, QDir::Files | QDir::Hidden)) {
    const bool removed = dir.remove(name);
    LOG4CXX_DEBUG(logger(), "Removed left-over copy backup " << name << ": " << (removed ? "true" : "false"));
  }
}

// The input widgets stay null until the first create() builds them, so enableSelection() and
// setPanelEnabled() must not be called before it.
ZVKVelloraMoveCanvas::ZVKVelloraMoveCanvas(const VelloraContext& context, QWidget* parent)
    : VelloraScreen(context, QStringLiteral("Vellora Mailbox Maintenance:  "), QStringLiteral("/VelloraMaintenance.png"),
                    parent) {
  setObjectName(QStringLiteral("VelloraMove"));
}

ZVKVelloraMoveCanvas::~ZVKVelloraMoveCanvas() {
  // The transfer is told to close before its file is removed. Without the removal, the backup
  // would stay on disk until the next sweep.
  if (m_vrbProcessingDlg) m_vrbProcessingDlg->closeDlg();
  removeTempFile();
}

// Builds the three input groups once and then connects their signals. The boxes need no delete
// here, since the layouts hand them to content, which has the screen as its parent.
void ZVKVelloraMoveCanvas::createForegroundBox() {
  auto* content = new QWidget(this);
  auto* column = new QVBoxLayout(content);
  QGroupBox* fnBox = titledBox(QStringLiteral("Maintenance Function"));
  auto* fnRow = new QHBoxLayout(fnBox);
  auto* fnGroup = new QButtonGroup(this);
  m_copyBtn = new QRadioButton(QStringLiteral(" Copy Mailbox "), fnBox);
  m_moveBtn = new QRadioButton(QStringLiteral(" Move Mailbox "), fnBox);
  m_eraseBtn = new QRadioButton(QStringLiteral(" Erase Mailbox "), fnBox);
  m_initializeBtn = new QRadioButton(QStringLiteral(" Initialize Mailbox "), fnBox);
  for (QRadioButton* b : {m_copyBtn, m_moveBtn, m_eraseBtn, m_initializeBtn}) {
    fnGroup->addButton(b);
    fnRow->addWidget(b);
  }
  column->addWidget(fnBox);
  QGroupBox* msgBox = titledBox(QStringLiteral("Message Selection"));
  auto* msgColumn = new QVBoxLayout(msgBox);
  m_outgoingMsgsChkBox = new QCheckBox(QStringLiteral("Outgoing Messages (Names, Greetings, Instructions)"), msgBox);
  m_subscriberMsgsChkBox = new QCheckBox(QStringLiteral("Incoming Messages"), msgBox);
  m_passwordChkBox = new QCheckBox(QStringLiteral("Security Code"), msgBox);
  for (QCheckBox* c : {m_outgoingMsgsChkBox, m_subscriberMsgsChkBox, m_passwordChkBox}) msgColumn->addWidget(c);
  column->addWidget(msgBox);
  QGroupBox* mbBox = titledBox(QStringLiteral("Mailbox Selection"));
  auto* grid = new QGridLayout(mbBox);
  m_srcExtFld = new QLineEdit(mbBox);
  m_destExtFld = new QLineEdit(mbBox);
  grid->addWidget(new QLabel(QStringLiteral("Source Mailbox "), mbBox), 0, 0);
  grid->addWidget(m_srcExtFld, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Destination Mailbox "), mbBox), 1, 0);
  grid->addWidget(m_destExtFld, 1, 1);
  m_cleanChkBox = new QCheckBox(QStringLiteral("Erase Destination Mailbox before Move/Copy"), mbBox);
  grid->addWidget(m_cleanChkBox, 2, 0, 1, 2);
  column->addWidget(mbBox);
  buildScreen(content);

  for (QLineEdit* f : {m_srcExtFld, m_destExtFld}) {
    installMailboxRule(f);
    connect(f, &QLineEdit::returnPressed, this, [this] {
      setStatusString(QStringLiteral("Ready"));
      enableSelection();
    });
    // textEdited follows typing only, not clear() or setText(). resetInputs() therefore does not
    // trigger it, and create() has to call enableSelection() itself.
    connect(f, &QLineEdit::textEdited, this, [this] { enableSelection(); });
    f->installEventFilter(this);
  }
  // clicked is not sent by setChecked(). enableSelection() ticks buttons itself, so with toggled
  // in its place it would be entered again from inside its own work.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{m_copyBtn, m_moveBtn, m_eraseBtn, m_initializeBtn,
                                                                     m_outgoingMsgsChkBox, m_subscriberMsgsChkBox,
                                                                     m_passwordChkBox, m_cleanChkBox})
    connect(b, &QAbstractButton::clicked, this, [this] {
      setStatusString(QStringLiteral("Ready"));
      enableSelection();
    });
  connect(m_cancelBtn, &QPushButton::clicked, this, &ZVKVelloraMoveCanvas::actionButtonPressed);
}

void ZVKVelloraMoveCanvas::resetInputs() {
  // The starting point is a copy of all three message kinds with both mailboxes empty. create()
  // calls this only when nothing runs, because it also clears the progress shown.
  m_copyBtn->setChecked(true);
  for (QCheckBox* c : {m_outgoingMsgsChkBox, m_subscriberMsgsChkBox, m_passwordChkBox}) c->setChecked(true);
  m_cleanChkBox->setChecked(false);
  m_srcExtFld->clear();
  m_destExtFld->clear();
  resetTotalProgressBar();
  resetTotalProgressCnt();
}

void ZVKVelloraMoveCanvas::create() {
  // Not while a transfer (this screen's copy or another screen's) holds the link: the read
  // would go out in the middle of its stream. The extensions already read serve until then.
  if (!linkInTransfer()) app().getNumberingPlan();
  if (mapping()) mapping()->refresh();
  m_bCancelled = false;
  if (!isBuilt()) createForegroundBox();
  // A run still going on (a copy's transfer, a request's wait) keeps its controls as they are.
  if (!m_timer && !m_vrbProcessingDlg) {
    stopClearTimer();
    resetInputs();
  }
  const int version = app().getSystemVersionInt();
  // An unknown version (0) counts as an old system. For example, 0x30A00 is below kMaintVersion
  // (0x31000) and gives copy-only, while 0x31000 itself allows the maintenance functions.
  m_copyOnly = !(version > 0 && version >= kMaintVersion);
  const bool idle = !m_timer && !m_vrbProcessingDlg;
  if (idle) enableSelection();
  setConnectionString();
  // A run still going on keeps saying what it waits for.
  if (idle) setStatusString(QStringLiteral("Ready"));
}

void ZVKVelloraMoveCanvas::setPanelEnabled(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{m_copyBtn, m_moveBtn, m_eraseBtn, m_outgoingMsgsChkBox,
                                                     m_subscriberMsgsChkBox, m_passwordChkBox, m_srcExtFld, m_destExtFld,
                                                     m_cleanChkBox})
    w->setEnabled(on);
  // Initialise needs a newer system than the other functions: version 0x34000 offers move and
  // erase but not this, and 0x34205 is the first that does.
  m_initializeBtn->setEnabled(on && app().getSystemVersionInt() >= kInitializeVersion);
}

void ZVKVelloraMoveCanvas::enableSelection() {
  // Everything is enabled first and then narrowed by the chosen function, so that controls locked
  // for an earlier choice come free again. Narrowing before this call would be undone by it.
  setPanelEnabled(true);
  bool allowed = false;
  if (m_eraseBtn->isChecked() || m_initializeBtn->isChecked()) {
    // Erase and initialise work on the destination field alone, so the source is locked and left
    // out of the test for Start below.
    m_srcExtFld->setEnabled(false);
    m_cleanChkBox->setEnabled(false);
    if (m_initializeBtn->isChecked()) {
      // Initialise covers all three kinds, so the boxes are ticked and locked. They stay ticked
      // when the user goes back to another function.
      for (QCheckBox* c : {m_outgoingMsgsChkBox, m_subscriberMsgsChkBox, m_passwordChkBox}) {
        c->setChecked(true);
        c->setEnabled(false);
      }
    }
  } else {
    m_cleanChkBox->setEnabled(!m_destExtFld->text().isEmpty());
  }
  const bool kind =
      m_outgoingMsgsChkBox->isChecked() || m_subscriberMsgsChkBox->isChecked() || m_passwordChkBox->isChecked();
  if (m_eraseBtn->isChecked() || m_initializeBtn->isChecked())
    allowed = kind && !m_destExtFld->text().isEmpty();
  else
    allowed = kind && !m_destExtFld->text().isEmpty() && !m_srcExtFld->text().isEmpty();
  // This comes last because it overrides the function choice above. The security code box is
  // locked in the state it has, and resetInputs() ticks it, so a copy on an old system keeps that
  // bit in the option mask.
  if (m_copyOnly) {
    m_copyBtn->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{m_moveBtn, m_eraseBtn, m_initializeBtn, m_passwordChkBox})
      w->setEnabled(false);
    m_srcExtFld->setEnabled(true);
    allowed = kind && !m_destExtFld->text().isEmpty() && !m_srcExtFld->text().isEmpty();
  }
  m_cancelBtn->setText(QStringLiteral("Start"));
  m_cancelBtn->setEnabled(allowed);
}

bool ZVKVelloraMoveCanvas::eventFilter(QObject* watched, QEvent* event) {
  // Entering a mailbox field drops the last outcome text and works out the controls afresh. The
  // event is passed on in both cases, so the field still handles its own focus.
  if (event->type() == QEvent::FocusIn) {
    setStatusString(QStringLiteral("Ready"));
    enableSelection();
  } else if (event->type() == QEvent::FocusOut) {
    setStatusString(QStringLiteral("Ready"));
  }
  return VelloraScreen::eventFilter(watched, event);
}

void ZVKVelloraMoveCanvas::actionButtonPressed() {
  // The same button starts and cancels, and what it does at the moment decides the branch.
  if (!actionIsCancel()) {
    start();
    return;
  }
  m_cancelBtn->setEnabled(false);
  // The flag is set before the transfer is closed because transferEvent() reads it at the
  // transfer's end to keep a cancelled backup from leading to a restore.
  m_bCancelled = true;
  if (app().getVRBProcessDlg()) {
    setStatusString(QStringLiteral("Copy Cancelled"));
    app().getVRBProcessDlg()->closeDlg();
  }
}

std::optional<QString> ZVKVelloraMoveCanvas::mailboxOf(QLineEdit* field) {
  const QString text = field->text();
  // An empty field and an extension without a port both give no value. start() turns that into an
  // empty string and reports an invalid mailbox.
  if (text.isEmpty()) return std::nullopt;
  const vellora::ExtensionCheck check =
      vellora::checkExtension(text, {QStringLiteral("1311"), QStringLiteral("1315"), QStringLiteral("1317")},
                              mapping(), this, QStringLiteral("Source Mailbox "));
  if (!check.port) return std::nullopt;
  return vellora::hex4(*check.port);
}

void ZVKVelloraMoveCanvas::start() {
  m_startExtMB.clear();
  m_endExtMB.clear();
  m_bCancelled = false;
  setPanelEnabled(false);
  beginRequest();
  m_optionsMask = QByteArray(2, '\0');
  // Byte 0 has 0x02 set in every request and adds 0x01 to erase the destination first. Byte 1
  // holds the kinds: outgoing 0x01, incoming 0x02, security code 0x04. All three kinds with the
  // erase box ticked give 03 07, and incoming messages alone without it give 02 02.
  m_optionsMask[0] = static_cast<char>(0x02 | (m_cleanChkBox->isChecked() ? 0x01 : 0));
  m_optionsMask[1] = static_cast<char>((m_outgoingMsgsChkBox->isChecked() ? 0x01 : 0) |
                                       (m_subscriberMsgsChkBox->isChecked() ? 0x02 : 0) |
                                       (m_passwordChkBox->isChecked() ? 0x04 : 0));
  m_bCleanBox = m_cleanChkBox->isChecked();
  // Erase and initialise have no source, so a fixed "ffff" fills its place and passes the test for
  // an empty mailbox below. A copy-only system always reads the source field.
  const bool noSource = !m_copyOnly && (m_eraseBtn->isChecked() || m_initializeBtn->isChecked());
  if (noSource) m_startExtMB = QStringLiteral("ffff");
  else m_startExtMB = mailboxOf(m_srcExtFld).value_or(QString());
  m_endExtMB = mailboxOf(m_destExtFld).value_or(QString());
  if (m_startExtMB.isEmpty() || m_endExtMB.isEmpty()) {
    setStatusString(QStringLiteral("Failed (Invalid Mailbox)"));
    // The panel was disabled at the start of this method. Each failure has to start the clear
    // timer, since clearTimerDone() is what enables the inputs again.
    startClearTimer();
    return;
  }
  // The resolved hexadecimal numbers are compared, not the typed texts.
  if (m_startExtMB.compare(m_endExtMB, Qt::CaseInsensitive) == 0) {
    setStatusString(QStringLiteral("Failed (Source and Destination Must be Different)"));
    startClearTimer();
    return;
  }
  if (m_copyOnly) startBackupPhase();
  else startMaintenance();
}

void ZVKVelloraMoveCanvas::startMaintenance() {
  setStatusString(QStringLiteral("Ready"));
  // Copy is the fallback when none of the other three buttons is checked. m_opType keeps its
  // trailing space because the status texts are appended straight to it.
  QString code;
  if (m_moveBtn->isChecked()) {
    code = QStringLiteral("0001");
    m_opType = QStringLiteral("Move ");
  } else if (m_eraseBtn->isChecked()) {
    code = QStringLiteral("0002");
    m_opType = QStringLiteral("Erase ");
  } else if (m_initializeBtn->isChecked()) {
    code = QStringLiteral("0003");
    m_opType = QStringLiteral("Initialize ");
  } else {
    code = QStringLiteral("0000");
    m_opType = QStringLiteral("Copy ");
  }
  // The initialise screen waits for its format's result: this request would reset it, and
  // either screen would take the other's result for its own.
  if (resultAwaitedElsewhere()) {
    LOG4CXX_ERROR(logger(), m_statusPrefix << m_opType << "Failed: another request waits for its result");
    setStatusString(m_opType + QStringLiteral("Failed (") + VelloraProcessing::busyText() + u')');
    startClearTimer();
    return;
  }
  if (m_initializeBtn->isChecked()) app().closeZVKDataOnly();
  if (app().maintVellora(code, m_startExtMB, m_endExtMB, m_optionsMask)) {
    // The bar counts ticks here, not data: its full length is the timeout, so with m_timeout at 20
    // the fifth tick shows a quarter.
    m_totalProgressBar->setMaximum(m_timeout);
    resetTotalProgressBar();
    setStatusString(m_opType + QStringLiteral("Mailbox in Progress"));
    // Other screens must see that a result is awaited for as long as the timer runs.
    // stopMainTimer() takes this back, so the timer should be ended only through it.
    awaitResult(true);
    m_timerCnt = 0;
    m_timer = makeTimer([this] { mainTick(); });
    return;
  }
  // The request was refused at once. The code tells why, and an empty code means that no reason is
  // known.
  const QString rc = app().getOperationResultCode();
  if (rc.isEmpty()) {
    setStatusString(m_opType + QStringLiteral("Failed (Unknown)"));
  } else if (vellora::sameCode(rc, "00")) {
    setStatusString(m_opType + QStringLiteral("Failed (Vellora Not Installed)"));
  } else if (vellora::sameCode(rc, "0F")) {
    setStatusString(m_opType + QStringLiteral("Failed (Invalid Mailbox)"));
  } else {
    setStatusString(m_opType + QStringLiteral("Failed (Rescode = ") + rc + QStringLiteral(" )"));
    LOG4CXX_ERROR(logger(), m_statusString);
  }
  startClearTimer();
}

void ZVKVelloraMoveCanvas::stopMainTimer() {
  dropTimer(m_timer);
  awaitResult(false);
}

void ZVKVelloraMoveCanvas::mainTick() {
  if (m_copyOnly) copyTick();
  else maintTick();
}

void ZVKVelloraMoveCanvas::maintTick() {
  ++m_timerCnt;
  // QProgressBar ignores values above its maximum, so the count is capped to keep the bar full.
  m_totalProgressBar->setValue(std::min(m_timerCnt, m_totalProgressBar->maximum()));
  const QString rc = app().getOperationResultCode();
  const QString connectRc = app().getConnectResCode();
  const bool connected = app().isConnected();
  // A lost connection is looked for before the result, so that it is not reported as a timeout or
  // an unknown failure.
  if (vellora::sameCode(connectRc, "FF")) {
    stopMainTimer();
    setStatusString(m_opType + QStringLiteral("Failed (Connection Lost)"));
    startClearTimer();
    return;
  }
  // No code yet on a live connection means keep waiting. The job is given up on the tick where the
  // count reaches m_timeout. A dropped connection falls through and is reported below.
  if (rc.isEmpty() && connected) {
    if (m_timerCnt < m_timeout) return;
    stopMainTimer();
    setStatusString(m_opType + QStringLiteral("Failed (Timed Out)"));
    app().stopParsing();
    startClearTimer();
    return;
  }
  stopMainTimer();
  QString text;
  // Each failure has three codes that share their second digit, such as 12, 22 and 32 for a full
  // destination. Lower case lets "FF" and "ff" both match.
  const QString c = rc.toLower();
  if (!connected) text = QStringLiteral("Failed (Connection Lost)");
  else if (c == u"11" || c == u"21" || c == u"31") text = QStringLiteral("Failed (File System Error)");
  else if (c == u"12" || c == u"22" || c == u"32") text = QStringLiteral("Failed (Destination Full)");
  else if (c == u"1e" || c == u"2e" || c == u"3e") text = QStringLiteral("Failed (Mailbox Currently in Use)");
  else if (c == u"1f" || c == u"2f" || c == u"3f") text = QStringLiteral("Failed (Vellora Timed Out)");
  else if (c == u"ff") text = QStringLiteral("Complete");
  else text = QStringLiteral("Failed (Unknown)");
  setStatusString(m_opType + text);
  // The connection is tested again because a code of ff on a dropped connection was reported as a
  // failure above, and the bar must not show full then.
  if (c == u"ff" && connected) setTotalProgressBarToMax();
  startClearTimer();
}

// The temporary backup of the source mailbox holds messages and security codes: it gets a
// name of its own, readable by this user only, in the documents folder, and goes in every
// outcome.
void ZVKVelloraMoveCanvas::startBackupPhase() {
  setStatusString(QStringLiteral("Ready"));
  const QString folder = app().getAppDataDir();
  QString tempPath;
  if (!folder.isEmpty() && QDir(folder).exists()) {
    QTemporaryFile temp(QDir(folder).filePath(tempPrefix() + QStringLiteral("XXXXXX.vrb")));
    // The file must outlive this object, which only reserves the unique name. It is closed at the
    // end of the block, before the backup starts.
    temp.setAutoRemove(false);
    if (temp.open()) {
      temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      tempPath = temp.fileName();
    }
  }
  if (tempPath.isEmpty()) {
    LOG4CXX_ERROR(logger(), "No temporary backup file in the documents folder " << folder);
    setStatusString(QStringLiteral("Backup Failed (File Error)"));
    startClearTimer();
    return;
  }
  // From here on the file belongs to this run, and removeTempFile() can find it. Each way out
  // below must either remove it or leave it to the restore.
  m_tmpFileName = tempPath;
  m_backupTimedOut = false;
  // The source mailbox is passed as both ends, because the destination plays no part until the
  // restore.
  if (!app().backupVellora(m_startExtMB, m_startExtMB, m_optionsMask)) {
    removeTempFile();
    const QString rc = app().getOperationResultCode();
    if (rc.isEmpty()) setStatusString(QStringLiteral("Backup Failed (Unknown)"));
    else if (vellora::sameCode(rc, "00")) setStatusString(QStringLiteral("Backup Failed (Vellora Not Installed)"));
    else if (vellora::sameCode(rc, "0F")) setStatusString(QStringLiteral("Backup Failed (Invalid Source Mailbox)"));
    else {
      setStatusString(QStringLiteral("Backup Failed (Rescode = ") + rc + QStringLiteral(" )"));
      LOG4CXX_ERROR(logger(), m_statusString);
    }
    startClearTimer();
    return;
  }
  resetTotalProgressCnt();
  resetTotalProgressBar();
  setStatusString(QStringLiteral("Backing Up Source Mailbox"));
  m_restorePhase = false;
  beginTransfer(VelloraProcessing::makeBackup(app().transferHost(), m_tmpFileName));
  // Cancel is offered only when a transfer object exists for it to close.
  if (m_vrbProcessingDlg) m_cancelBtn->setEnabled(true);
  m_timerCnt = 0;
  m_timer = makeTimer([this] { mainTick(); });
}

void ZVKVelloraMoveCanvas::copyTick() {
  ++m_timerCnt;
  // This copy keeps the transfer alive until the method ends, even if closing it clears the
  // member.
  const std::shared_ptr<VelloraProcessing> backup = m_vrbProcessingDlg;
  if (backup && backup->isBackupThreadRunning()) {
    // transferEvent() sets the count back to 0 whenever backup data arrives, so m_timeout limits
    // the silence and not the whole length of a backup.
    if (m_timerCnt < m_timeout) return;
    stopMainTimer();
    setStatusString(QStringLiteral("Backup Error (Timed Out)"));
    app().stopParsing();
    // The flag must be set before closeDlg(), because the end event that follows reads it to show
    // the timeout as the reason. That event also removes the temporary file.
    m_backupTimedOut = true;
    backup->closeDlg();
    m_cancelBtn->setEnabled(false);
    startClearTimer();
    return;
  }
  // The backup's end event has not been handled yet: wait for it.
  if (backup) return;
  if (m_restorePhase) return;
  stopMainTimer();
  // A failed end has already stopped the timer in transferEvent(). This branch covers a backup
  // that left no end event, for example when beginTransfer() produced no transfer.
  if (!m_backupSucceeded) {
    removeTempFile();
    return;
  }
  startRestorePhase();
}

void ZVKVelloraMoveCanvas::startRestorePhase() {
  // Without this the backup's clear timer could run out and reset the progress bar and controls
  // while the restore is being set up.
  stopClearTimer();
  // A transfer started on another screen between the two halves holds the link: the restore
  // request would go out in the middle of its stream, and this restore would take the
  // system's answers from it.
  if (linkInTransfer()) {
    removeTempFile();
    LOG4CXX_ERROR(logger(), "Vellora Mailbox Maintenance:  Restore Failed: a transfer holds the link");
    setStatusString(QStringLiteral("Restore Failed (") + VelloraProcessing::busyText() + u')');
    m_cancelBtn->setEnabled(false);
    startClearTimer();
    return;
  }
  // Every refusal from here on removes the backup file, since no transfer exists whose end event
  // would do it.
  if (!app().restoreVellora(m_startExtMB, m_endExtMB, m_optionsMask)) {
    removeTempFile();
    const QString rc = app().getOperationResultCode();
    if (rc.isEmpty()) setStatusString(QStringLiteral("Restore Failed (Unknown)"));
    else if (vellora::sameCode(rc, "00")) setStatusString(QStringLiteral("Restore Failed (Vellora Not Installed)"));
    else if (vellora::sameCode(rc, "0F")) setStatusString(QStringLiteral("Restore Failed (Invalid Destination Mailbox)"));
    else {
      setStatusString(QStringLiteral("Restore Failed (Rescode = ") + rc + QStringLiteral(" )"));
      LOG4CXX_ERROR(logger(), m_statusString);
    }
    m_cancelBtn->setEnabled(false);
    startClearTimer();
    return;
  }
  resetTotalProgressCnt();
  resetTotalProgressBar();
  setStatusString(QStringLiteral("Restoring Destination Mailbox"));
  m_restorePhase = true;
  beginTransfer(VelloraProcessing::makeRestore(app().transferHost(), {m_tmpFileName}, m_startExtMB, m_endExtMB,
                                               m_optionsMask));
}

void ZVKVelloraMoveCanvas::removeTempFile() {
  // A second call does nothing, so each outcome may call this without checking. The name is
  // forgotten even if the removal fails, and the file is then left for sweepTempFiles().
  if (m_tmpFileName.isEmpty()) return;
  if (QFile::exists(m_tmpFileName) && !QFile::remove(m_tmpFileName))
    LOG4CXX_ERROR(logger(), "Could not remove the temporary backup " << m_tmpFileName);
  m_tmpFileName.clear();
}

void ZVKVelloraMoveCanvas::appStateEvent(int state) {
  // Only copies pass state changes on to the base class. In the maintenance path the tick reads
  // the connection and result code itself.
  if (m_copyOnly) VelloraScreen::appStateEvent(state);
}

void ZVKVelloraMoveCanvas::transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) {
  // Transfers of other screens arrive here too and must not touch this screen's file or timer.
  if (transfer != m_vrbProcessingDlg) return;
  const bool backupPhase = transfer->getOpString().compare(QLatin1String("Backup"), Qt::CaseInsensitive) == 0;
  takeProgress(*transfer, !backupPhase);
  if (backupPhase && m_totalRetrieveCnt > 0) {
    m_timerCnt = 0;
    // The amount can exceed the expected total, so the bar starts over instead of sticking at its
    // end. With a total of 1000, 800 shows 800, 1000 shows 1000 and 2500 shows 500.
    m_backupCnt = m_totalItemsCnt > m_totalRetrieveCnt ? m_totalItemsCnt % m_totalRetrieveCnt : m_totalItemsCnt;
    m_totalProgressBar->setValue(std::min(m_backupCnt, m_totalProgressBar->maximum()));
    if (m_totalItemsCnt / 1024 >= 1)
      setStatusString(QStringLiteral("In Progress (Bytes Received = ") + vellora::kilobytes(m_totalItemsCnt) +
                      QStringLiteral("K)"));
  }
  if (!transfer->isVRBOpComplete()) return;
  // The flag is kept in a local because it is reset for the next run before the decision below is
  // made.
  const bool cancelled = m_bCancelled;
  const bool success = showOutcome(
      *transfer, backupPhase ? QStringLiteral("Backup Source Complete") : QStringLiteral("Restore Destination Complete"),
      backupPhase ? QStringLiteral("Backup Source Failed") : QStringLiteral("Restore Destination Failed"),
      !backupPhase);
  m_bCancelled = false;
  // The screen gave the backup up for its silence: the stopped backup's end says why it failed.
  const bool timedOut = backupPhase && std::exchange(m_backupTimedOut, false);
  if (timedOut) setStatusString(QStringLiteral("Backup Error (Timed Out)"));
  // A cancelled, failed or timed-out backup never leads to a restore.
  m_backupSucceeded = backupPhase && success && !cancelled && !timedOut;
  // This also covers every end of a restore, since m_backupSucceeded is then false, so the file
  // goes after a successful copy as well. After a good backup neither the file nor the timer is
  // touched, and copyTick() goes on to the restore once the transfer is gone.
  if (!m_backupSucceeded) {
    stopMainTimer();
    removeTempFile();
    m_restorePhase = false;
  }
}

void ZVKVelloraMoveCanvas::clearTimerDone() {
  // The restore phase takes over from the backup's clear timer.
  if (m_timer || m_vrbProcessingDlg) return;
  resetTotalProgressBar();
  enableSelection();
}

}  // namespace zvk
