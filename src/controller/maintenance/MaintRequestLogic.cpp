/*
 * Runs one of six one-shot maintenance requests, with the differences between them held in a table
 * row per kind and in the switch of start(). A request either fails at once, finishes at once, or
 * starts a wait that the timer ticks carry on: the compact-flash backup is polled for its result,
 * while the database initialize and the compact-flash restore count down to the end of the
 * session. Once an outcome is known, a settling timer runs, and its end gives the controls back.
 * Button text and enabled state double as the guard against a second start, so they must be
 * changed together.
 */
#include "controller/maintenance/MaintRequestLogic.h"

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "MaintRequestLogic")

namespace {
// Indexed directly by Kind, so the rows must stay in the enum's order. The two flags say whether a
// confirmation tick or an extension is needed before Start, and the last number is the wait in
// timer ticks, which also sets the bar's first length for all but the station port reset.
constexpr MaintRequestLogic::Member kMembers[] = {
    {"DBInit", "/DatabaseInitialize.png", "Database Initialize:  ", true, false, 2},
    {"BackupCF", "/BackupCF.png", "CF Backup:  ", false, false, 60},
    {"RestoreCF", "/RestoreCF.png", "CF Restore:  ", true, false, 2},
    {"InitTollRest", "/InitTollRest.png", "Initialize Toll Restrictions:  ", false, false, 8},
    {"InitCIDLog", "/InitCallerID.png", "Initialize Caller ID Logs:  ", false, false, 8},
    {"ResetStnPort", "/ResetStnPort.png", "Reset Station Port:  ", false, true, 10},
};
constexpr int kVersionImmediateResetEnds = 0x31000;  // 3.10.00 answers the restore request
}  // namespace

const MaintRequestLogic::Member& MaintRequestLogic::member(Kind kind) { return kMembers[kind]; }

MaintRequestLogic::MaintRequestLogic(IMaintenanceRequests& app, Kind kind, ExtensionCheck checkExtension)
    : MaintScreenLogic(app, QString::fromLatin1(kMembers[kind].prefix)),
      m_kind(kind),
      m_member(kMembers[kind]),
      m_checkExtension(std::move(checkExtension)) {
  // The bar starts at the wait's length; the button of the members without an input starts
  // enabled.
  setBar(0, kind == ResetStnPort ? 1 : m_member.timeout, QString());
  setButton(QStringLiteral("Start"), !m_member.confirmation && !m_member.extension);
}

// The port goes out as at least four lower-case hex digits, padded with zeros: extension 2001
// becomes "07d1" and 101 becomes "0065".
QString MaintRequestLogic::portText(int extension) {
  return QString::number(extension, 16).toLower().rightJustified(4, QLatin1Char('0'));
}

void MaintRequestLogic::create() {
  // Shown again while its last outcome settles, the screen is idle at once: the settling
  // ends here and gives the controls back (the members without an input get their button
  // from nowhere else). A request still waiting for its outcome (the compact-flash backup's
  // polling, the second before a reset ends the session) keeps going, as it would behind
  // another screen.
  if (isTimerRunning(SettleTimer)) {
    // Stopped first, so that a late settling tick can't reset the controls again after the user
    // has begun something new.
    stopTimer(SettleTimer);
    giveControlsBack();
  }
  if (m_member.confirmation) {
    m_confirm = false;
    enableCancelBtn();
  } else if (m_member.extension) {
    m_extension.clear();
    setButton(m_view.buttonText, false);
    setInputsEnabled(true);
  }
  if (m_kind == CFRestore) {
    const int version = m_app.getSystemVersionInt();
    // A version of 0 or below counts as older software: 0 and 0x30900 give true, 0x31000 gives
    // false. The flag decides later whether a missing answer is a success and how the session is
    // closed.
    m_immReset = !(version > 0 && version >= kVersionImmediateResetEnds);
  }
  setStatus(QStringLiteral("Ready"));
  resetTotalProgressBar();
  notify();
}

void MaintRequestLogic::setConfirmChecked(bool checked) {
  if (!m_member.confirmation) return;
  m_confirm = checked;
  // A change of the tick also clears the last outcome from the status.
  setStatus(QStringLiteral("Ready"));
  enableCancelBtn();
  notify();
}

void MaintRequestLogic::setExtensionText(const QString& text) {
  if (!m_member.extension) return;
  m_extension = text;
  // The field loses the focus when a request disables it: while the request runs and its
  // outcome settles the button stays "Cancel", disabled.
  if (m_view.inputsEnabled) setButton(QStringLiteral("Start"), !m_extension.isEmpty());
  notify();
}

void MaintRequestLogic::extensionFocusChanged() {
  // Disabling the input takes its focus away, and without the second test that event would
  // overwrite the running request's status with "Ready".
  if (!m_member.extension || !m_view.inputsEnabled) return;
  setStatus(QStringLiteral("Ready"));
  notify();
}

void MaintRequestLogic::enableCancelBtn() {
  setInputsEnabled(true);
  setButton(QStringLiteral("Start"), m_confirm);
}

void MaintRequestLogic::resetTotalProgressBar() {
  // These two kinds use a bar of 6 whatever their table timeout is; the others keep the length the
  // constructor gave, such as 60 for the compact-flash backup.
  const int max = (m_kind == CFRestore || m_kind == ResetStnPort) ? 6 : m_view.barMax;
  setBar(0, max, QString());
}

void MaintRequestLogic::setTotalProgressBarToMax() { setBar(m_view.barMax, m_view.barMax, QStringLiteral("100%")); }

void MaintRequestLogic::startSettle() { startTimer(SettleTimer); }

// The status is left alone, so the last outcome stays readable. Clearing the confirmation means
// each further run needs a fresh tick.
void MaintRequestLogic::giveControlsBack() {
  resetTotalProgressBar();
  if (m_member.confirmation) {
    m_confirm = false;
    enableCancelBtn();
  } else {
    setButton(QStringLiteral("Start"), true);
    setInputsEnabled(true);
  }
}

void MaintRequestLogic::start() {
  // While a request runs or settles the button reads "Cancel", so a second call returns here.
  if (!m_view.buttonEnabled || m_view.buttonText != QLatin1String("Start")) return;
  // None of these requests can be cancelled: the button reads "Cancel" but stays disabled.
  switch (m_kind) {
    case DBInit: {
      resetTotalProgressBar();
      setInputsEnabled(false);
      setButton(QStringLiteral("Cancel"), false);
      if (m_app.initSystem(-1)) {
        setStatus(QStringLiteral("Successful (The System Will Now Reset)"));
        startTimer(WaitTimer);
      } else {
        const QString code = m_app.getOperationResultCode();
        LOG4CXX_ERROR(logger(), "Database Initialize:  Failed,  resCode = " << codeText(code));
        setStatus(QStringLiteral("Failed (resCode = ") + codeText(code) + QStringLiteral(")"));
        startSettle();
      }
      break;
    }
    case CFBackup: {
      setStatus(QStringLiteral("Ready"));
      resetTotalProgressBar();
      setButton(QStringLiteral("Cancel"), false);
      // True only starts the polling: the outcome comes later as a result code, read by
      // pollBackup() on each tick.
      if (m_app.backupSystem()) {
        setStatus(QStringLiteral("Processing"));
        startTimer(WaitTimer);
      } else {
        const QString code = m_app.getOperationResultCode();
        if (codeIs(code, "00")) {
          setStatus(QStringLiteral("Failed (Compact Flash Not Installed)"));
        } else {
          if (code.isNull())
            LOG4CXX_ERROR(logger(), "Backup to Compact Flash:  resCode missing");
          else
            LOG4CXX_ERROR(logger(), "Backup to Compact Flash:  resCode = " << code);
          setStatus(QStringLiteral("Failed"));
        }
        startSettle();
      }
      break;
    }
    case CFRestore:
      // The request goes out from the start timer, so "In Progress" shows before it blocks.
      setStatus(QStringLiteral("In Progress (The System Will Reset if Successful)"));
      setInputsEnabled(false);
      setButton(QStringLiteral("Cancel"), false);
      startTimer(StartTimer);
      break;
    case InitTollRest:
    case InitCIDLog: {
      setStatus(QStringLiteral("Ready"));
      resetTotalProgressBar();
      setButton(QStringLiteral("Cancel"), false);
      const bool ok = m_kind == InitTollRest ? m_app.initTollRest() : m_app.initCIDLog();
      if (ok) {
        // The system cleared the tables; the program's copy must be fetched again.
        if (m_kind == InitTollRest) m_app.closeZVKDataOnly();
        setStatus(QStringLiteral("Complete"));
        setTotalProgressBarToMax();
      } else {
        setStatus(QStringLiteral("Failed"));
      }
      startSettle();
      break;
    }
    case ResetStnPort: {
      setStatus(QStringLiteral("Ready"));
      resetTotalProgressBar();
      setInputsEnabled(false);
      setButton(QStringLiteral("Cancel"), false);
      const QString text = m_extension.trimmed();
      if (text.isEmpty()) break;
      QString error;
      bool number = false;
      const int ext = text.toInt(&number);
      // The text must pass the supplied check and also parse as a decimal number; with no check
      // supplied, every extension is refused.
      const bool valid = m_checkExtension && m_checkExtension(text, error) && number;
      if (valid) {
        if (m_app.resetStationPort(portText(ext))) {
          setStatus(QStringLiteral("Complete"));
          setTotalProgressBarToMax();
        } else {
          setStatus(QStringLiteral("Failed (Station Not Found)"));
        }
      } else {
        LOG4CXX_DEBUG(logger(), "Invalid input: " << error);
        setStatus(QStringLiteral("Failed (Invalid Extension)"));
      }
      startSettle();
      break;
    }
    case KindCount:
      break;
  }
  notify();
}

// Called from the start timer's tick. On older software a null code passes as success, but a code
// that did arrive, such as "01", still leads to the failure texts below.
void MaintRequestLogic::requestRestore() {
  const bool ok = m_app.restoreSystem();
  const QString code = m_app.getOperationResultCode();
  // Older software resets at once without answering: no answer is its success, once the
  // request has gone out.
  if (ok || (m_immReset && code.isNull() && !m_app.wasRequestWithdrawn())) {
    if (m_immReset)
      setTotalProgressBarToMax();
    else
      setStatus(QStringLiteral("Complete (The System Will Now Reset)"));
    startTimer(WaitTimer);
    return;
  }
  if (codeIs(code, "00")) {
    setStatus(QStringLiteral("Failed (Compact Flash not Installed)"));
  } else if (codeIs(code, "01")) {
    setStatus(QStringLiteral("Failed (System Backup Data File Not Found)"));
  } else {
    if (code.isNull())
      LOG4CXX_ERROR(logger(), "Restore from Compact Flash:  resCode missing");
    else
      LOG4CXX_ERROR(logger(), "Restore from Compact Flash:  resCode = " << code);
    setStatus(QStringLiteral("Failed"));
  }
  startSettle();
}

// The order of the tests matters, because "FF" means a lost connection as a connect code but a
// finished backup as a result code.
void MaintRequestLogic::pollBackup(int count) {
  const QString code = m_app.getOperationResultCode();
  const QString connectCode = m_app.getConnectResCode();
  const bool connected = m_app.isConnected();
  if (codeIs(connectCode, "FF")) {
    stopTimer(WaitTimer);
    setStatus(QStringLiteral("Failed (Connection Lost)"));
    startSettle();
    return;
  }
  // No result yet on a live connection: keep waiting. With a timeout of 60, tick 59 returns and
  // tick 60 gives up.
  if (code.isEmpty() && connected) {
    if (count < m_member.timeout) return;
    stopTimer(WaitTimer);
    setStatus(QStringLiteral("Failed (Timed Out)"));
    m_app.stopParsing();
    startSettle();
    return;
  }
  stopTimer(WaitTimer);
  // Tested before the result code, so a backup whose connection is gone is reported as lost even
  // if "FF" arrived.
  if (!connected) {
    setStatus(QStringLiteral("Failed (Connection Lost)"));
  } else if (codeIs(code, "FF")) {
    setStatus(QStringLiteral("Complete"));
    setTotalProgressBarToMax();
  } else {
    setStatus(QStringLiteral("Failed"));
  }
  startSettle();
}

void MaintRequestLogic::onTick(Timer t, int count) {
  switch (t) {
    case StartTimer:
      // Acts on the first tick and stops the timer before the blocking request. requestRestore()
      // then starts either the wait or the settling timer.
      stopTimer(StartTimer);
      requestRestore();
      return;
    case WaitTimer:
      setBar(count, m_view.barMax, m_view.barText);
      LOG4CXX_DEBUG(logger(), "timer incremented: " << count);
      if (m_kind == CFBackup) {
        pollBackup(count);
        return;
      }
      // Only the database initialize and the compact-flash restore get this far. Their timeout is
      // 2, so tick 1 returns and tick 2 ends the session.
      if (count < m_member.timeout) return;
      stopTimer(WaitTimer);
      setStatus(QStringLiteral("Complete"));
      // The system resets: the session ends here (older software without the terminate).
      m_app.disconnectZVK(m_kind == CFRestore && m_immReset);
      startSettle();
      return;
    case SettleTimer:
      // The outcome stays on show with the button disabled until enough ticks have passed.
      if (count < kSettleTicks) return;
      stopTimer(SettleTimer);
      giveControlsBack();
      return;
    case DownloadTimer:
    case TimerCount:
      return;
  }
}

}  // namespace zvk
