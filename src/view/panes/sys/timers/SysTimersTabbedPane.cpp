#include "view/panes/sys/timers/SysTimersTabbedPane.h"

namespace zvk {

SysTimersTabbedPane::SysTimersTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Timers"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysTimersTabbedPane::createPages() {}

}  // namespace zvk
