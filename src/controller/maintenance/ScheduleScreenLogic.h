#pragma once
// The part the system reset and remote update screens share: a pair of check boxes of which
// at most one is selected ("now" or "scheduled") and the schedule fields they refresh.
#include <QDateTime>
#include <functional>

#include "controller/maintenance/MaintScreenLogic.h"
#include "controller/maintenance/ScheduleDate.h"

namespace zvk {

class ScheduleScreenLogic : public MaintScreenLogic {
 public:
  ScheduleScreenLogic(IMaintenanceRequests& app, QString statusPrefix, std::function<QDateTime()> now);

  bool immediate() const { return m_immediate; }
  bool scheduled() const { return m_scheduled; }
  bool fieldsEnabled() const { return m_view.inputsEnabled && m_scheduled; }
  // The schedule fields; the widget writes what the user typed here and calls fieldEdited.
  ScheduleFields& fields() { return m_fields; }
  const ScheduleFields& fields() const { return m_fields; }
  // The current year by this screen's clock: the middle of the years a schedule accepts.
  int currentYear() const { return m_now().date().year(); }

  void setImmediate(bool checked);
  void setScheduled(bool checked);
  // A field's text changed, Enter was pressed or a field gained the focus.
  void fieldEdited(bool showReady);

 protected:
  // Panel enabled, the fields refilled with the defaults when refresh, the button set.
  virtual void updateDataFields(bool refresh) = 0;
  void refreshFields(bool refresh);
  void clearBoxes() { m_immediate = m_scheduled = false; }

  ScheduleFields m_fields;

 private:
  std::function<QDateTime()> m_now;
  bool m_immediate = false;
  bool m_scheduled = false;
};

}  // namespace zvk
