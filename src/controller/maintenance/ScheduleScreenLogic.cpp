/*
 * Switches between the two check boxes and has the derived screen judge its button again through
 * updateDataFields after each change.
 */
#include "controller/maintenance/ScheduleScreenLogic.h"

namespace zvk {

ScheduleScreenLogic::ScheduleScreenLogic(IMaintenanceRequests& app, QString statusPrefix,
                                         std::function<QDateTime()> now)
    : MaintScreenLogic(app, std::move(statusPrefix)), m_now(std::move(now)) {}

void ScheduleScreenLogic::refreshFields(bool refresh) {
  setInputsEnabled(true);
  if (refresh) m_fields = ScheduleFields::defaults(m_now());
}

void ScheduleScreenLogic::setImmediate(bool checked) {
  m_immediate = checked;
  // Only ticking clears the other box, so unticking can leave both clear.
  if (checked) m_scheduled = false;
  setStatus(QStringLiteral("Ready"));
  updateDataFields(true);
  notify();
}

void ScheduleScreenLogic::setScheduled(bool checked) {
  m_scheduled = checked;
  if (checked) m_immediate = false;
  setStatus(QStringLiteral("Ready"));
  updateDataFields(true);
  notify();
}

void ScheduleScreenLogic::fieldEdited(bool showReady) {
  if (showReady) setStatus(QStringLiteral("Ready"));
  // No refresh here: the defaults would overwrite what the user has just typed.
  updateDataFields(false);
  notify();
}

}  // namespace zvk
