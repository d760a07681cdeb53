#pragma once
// The system reset screen: an immediate reset (sent after a 5-second countdown) or one
// scheduled for the date in the schedule fields (sent at once).
#include <QDateTime>
#include <functional>

#include "controller/maintenance/ScheduleScreenLogic.h"

namespace zvk {

class SystemResetLogic : public ScheduleScreenLogic {
 public:
  static constexpr int kTimeoutTicks = 10;

  // now: the clock the schedule defaults come from (tests pin it).
  explicit SystemResetLogic(IMaintenanceRequests& app, std::function<QDateTime()> now = &QDateTime::currentDateTime);

  bool isResetPending() const { return m_resetNow; }

  void create();
  void start();

 protected:
  void onTick(Timer t, int count) override;
  void updateDataFields(bool refresh) override;

 private:
  void resetFailed(const char* what);

  bool m_resetNow = false;
};

}  // namespace zvk
