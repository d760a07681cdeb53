#include "view/panes/sys/homeauto/SysHomeAutoTabbedPane.h"

namespace zvk {

SysHomeAutoTabbedPane::SysHomeAutoTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Automation"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("DataRefreshBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysHomeAutoTabbedPane::createPages() {}

}  // namespace zvk
