/*
 * Sends a system reset at once with a date, or after a countdown without one. SettleTimer serves
 * both as the countdown and as the time an outcome stays on show, and m_resetNow tells onTick
 * which of the two has run out.
 */
#include "controller/maintenance/SystemResetLogic.h"

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKSystemResetCanvas")

SystemResetLogic::SystemResetLogic(IMaintenanceRequests& app, std::function<QDateTime()> now)
    : ScheduleScreenLogic(app, QStringLiteral("System Reset:  "), std::move(now)) {
  setBar(0, kTimeoutTicks, QString());
}

void SystemResetLogic::create() {
  // Showing the screen again drops a countdown still running, and with it the reset not yet sent.
  stopTimer(SettleTimer);
  clearBoxes();
  setInputsEnabled(false);
  setButton(QStringLiteral("Start"), false);
  m_resetNow = false;
  updateDataFields(true);
  setStatus(QStringLiteral("Ready"));
  setBar(0, kTimeoutTicks, QString());
  notify();
}

void SystemResetLogic::updateDataFields(bool refresh) {
  refreshFields(refresh);
  // An immediate reset needs valid schedule fields too, although its request carries no date.
  setButton(QStringLiteral("Start"), (immediate() || scheduled()) && m_fields.buildDateStr().has_value());
}

void SystemResetLogic::resetFailed(const char* what) {
  const QString rc = codeText(m_app.getOperationResultCode());
  LOG4CXX_ERROR(logger(), "System Reset:  " << what << ",  resCode = " << rc);
  setStatus(QStringLiteral("Reset Failed (resCode = ") + rc + QStringLiteral(")"));
}

void SystemResetLogic::start() {
  if (!m_view.buttonEnabled) return;
  setStatus(QStringLiteral("Ready"));
  setBar(0, kTimeoutTicks, QString());
  const std::optional<QString> d = m_fields.buildDateStr();
  if (!d) {
    notify();
    return;
  }
  m_resetNow = false;
  setInputsEnabled(false);
  setButton(QStringLiteral("Cancel"), false);
  if (scheduled()) {
    // A refused schedule is shown as such; the system will not reset.
    if (m_app.resetSystemWithDate(*d, 0))
      setStatus(QStringLiteral("The System Will Reset at the Scheduled Time"));
    else
      resetFailed("Scheduled Reset Failed");
  } else {
    setStatus(QStringLiteral("The System Will Now Reset"));
    // Nothing is sent yet: onTick calls initSystem after 10 ticks of 500 ms, 5 seconds from here.
    m_resetNow = true;
  }
  startTimer(SettleTimer);
  notify();
}

void SystemResetLogic::onTick(Timer t, int count) {
  if (t != SettleTimer || count < kTimeoutTicks) return;
  stopTimer(SettleTimer);
  if (m_resetNow) {
    if (m_app.initSystem(0)) {
      clearBoxes();
      setStatus(QStringLiteral("The System Will Now Reset"));
      m_app.disconnectZVK(false);
    } else {
      resetFailed("Reset Failed");
    }
    m_resetNow = false;
    // The second run shows the outcome for 10 more ticks. With m_resetNow now false, its end gives
    // the controls back.
    startTimer(SettleTimer);
    return;
  }
  setBar(0, kTimeoutTicks, QString());
  clearBoxes();
  updateDataFields(true);
}

}  // namespace zvk
