#include "view/panes/sys/slots/SysSlotsTabbedPane.h"

namespace zvk {

SysSlotsTabbedPane::SysSlotsTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Slots"));
  setCommands({QStringLiteral("DefaultBtn"), QStringLiteral("AutoIdBtn"), QStringLiteral("InitBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysSlotsTabbedPane::createPages() {}

}  // namespace zvk
