#pragma once
// The "Schedules" tab set: the eight line schedules, one LinesSchedulesPage each ("Schedule 1"
// to "Schedule 8"). The action bar's Edit (New on an empty row), Clear, Move Up and Move Dn run
// on the schedule shown; Clear asks first, since it drops the undo history.
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

class LinesSchedulesPage;

class LinesSchedulesTabbedPane : public ZVKTabbedPane {
  Q_OBJECT
 public:
  static constexpr int kSchedules = 8;
  explicit LinesSchedulesTabbedPane(ZVKConfigurationArea* area);

  void stateChanged(const ChangeEvent& event) override;
  // Empties every schedule shown so far of a built tab set (the others hold no table yet).
  void clearSchedules();
  LinesSchedulesPage* schedulePage(int index) const;

 protected:
  void createPages() override;
  void runCommand(const QString& command, ZVKPage* page) override;
  void showEvent(QShowEvent* event) override;

 private:
  void selectFirstRows();
};

}  // namespace zvk
