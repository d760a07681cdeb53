#include "view/panes/sys/options/SysOptionsTabbedPane.h"

namespace zvk {

SysOptionsTabbedPane::SysOptionsTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Options"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysOptionsTabbedPane::createPages() {}

}  // namespace zvk
