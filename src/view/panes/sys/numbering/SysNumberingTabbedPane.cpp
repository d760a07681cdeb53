#include "view/panes/sys/numbering/SysNumberingTabbedPane.h"

namespace zvk {

SysNumberingTabbedPane::SysNumberingTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Numbering"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysNumberingTabbedPane::createPages() {}

}  // namespace zvk
