#include "view/panes/lines/schedules/LinesSchedulesTabbedPane.h"

namespace zvk {

LinesSchedulesTabbedPane::LinesSchedulesTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Schedules"));
  setCommands({QStringLiteral("EditBtn"), QStringLiteral("DeleteBtn"), QStringLiteral("MoveUpBtn"), QStringLiteral("MoveDownBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void LinesSchedulesTabbedPane::createPages() {}

}  // namespace zvk
