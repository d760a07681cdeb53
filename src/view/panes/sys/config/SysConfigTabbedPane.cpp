#include "view/panes/sys/config/SysConfigTabbedPane.h"

namespace zvk {

SysConfigTabbedPane::SysConfigTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Config"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysConfigTabbedPane::createPages() {}

}  // namespace zvk
