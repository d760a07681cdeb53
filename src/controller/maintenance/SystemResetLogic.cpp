#include "controller/maintenance/SystemResetLogic.h"

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKSystemResetCanvas")

SystemResetLogic::SystemResetLogic(IMaintenanceRequests& app, std::function<QDateTime()> now)
    : MaintScreenLogic(app, QStringLiteral("System Reset:  ")), m_now(std::move(now)) {
  setBar(0, kTimeoutTicks, QString());
}

void SystemResetLogic::create() {
  stopTimer(SettleTimer);
  m_immediate = m_scheduled = false;
  setInputsEnabled(false);
  setButton(QStringLiteral("Start"), false);
  m_resetNow = false;
  updateDataFields(true);
  setStatus(QStringLiteral("Ready"));
  setBar(0, kTimeoutTicks, QString());
  notify();
}

void SystemResetLogic::updateDataFields(bool refresh) {
  setInputsEnabled(true);
  if (refresh) m_fields = ScheduleFields::defaults(m_now());
  setButton(QStringLiteral("Start"), (m_immediate || m_scheduled) && m_fields.buildDateStr().has_value());
}

void SystemResetLogic::setImmediate(bool checked) {
  m_immediate = checked;
  if (checked) m_scheduled = false;
  setStatus(QStringLiteral("Ready"));
  updateDataFields(true);
  notify();
}

void SystemResetLogic::setScheduled(bool checked) {
  m_scheduled = checked;
  if (checked) m_immediate = false;
  setStatus(QStringLiteral("Ready"));
  updateDataFields(true);
  notify();
}

void SystemResetLogic::fieldEdited(bool showReady) {
  if (showReady) setStatus(QStringLiteral("Ready"));
  updateDataFields(false);
  notify();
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
  if (m_scheduled) {
    // A refused schedule is shown as such; the system will not reset.
    if (m_app.resetSystemWithDate(*d, 0))
      setStatus(QStringLiteral("The System Will Reset at the Scheduled Time"));
    else
      resetFailed("Scheduled Reset Failed");
  } else {
    setStatus(QStringLiteral("The System Will Now Reset"));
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
      m_immediate = m_scheduled = false;
      setStatus(QStringLiteral("The System Will Now Reset"));
      m_app.disconnectZVK(false);
    } else {
      resetFailed("Reset Failed");
    }
    m_resetNow = false;
    startTimer(SettleTimer);
    return;
  }
  setBar(0, kTimeoutTicks, QString());
  m_immediate = m_scheduled = false;
  updateDataFields(true);
}

}  // namespace zvk
