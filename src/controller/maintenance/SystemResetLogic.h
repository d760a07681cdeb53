#pragma once
// The system reset screen: an immediate reset (sent after a 5-second countdown) or one
// scheduled for the date in the schedule fields (sent at once).
#include <QDateTime>
#include <functional>

#include "controller/maintenance/MaintScreenLogic.h"
#include "controller/maintenance/ScheduleDate.h"

namespace zvk {

class SystemResetLogic : public MaintScreenLogic {
 public:
  static constexpr int kTimeoutTicks = 10;

  // now: the clock the schedule defaults come from (tests pin it).
  explicit SystemResetLogic(IMaintenanceRequests& app, std::function<QDateTime()> now = &QDateTime::currentDateTime);

  bool immediate() const { return m_immediate; }
  bool scheduled() const { return m_scheduled; }
  bool fieldsEnabled() const { return m_view.inputsEnabled && m_scheduled; }
  bool isResetPending() const { return m_resetNow; }
  // The schedule fields; the widget writes what the user typed here and calls fieldEdited.
  ScheduleFields& fields() { return m_fields; }
  const ScheduleFields& fields() const { return m_fields; }

  void create();
  void setImmediate(bool checked);
  void setScheduled(bool checked);
  // A field's text changed, Enter was pressed or a field gained the focus.
  void fieldEdited(bool showReady);
  void start();

 protected:
  void onTick(Timer t, int count) override;

 private:
  void updateDataFields(bool refresh);
  void resetFailed(const char* what);

  std::function<QDateTime()> m_now;
  ScheduleFields m_fields;
  bool m_immediate = false;
  bool m_scheduled = false;
  bool m_resetNow = false;
};

}  // namespace zvk
