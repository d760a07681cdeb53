#include "view/panes/sys/cos/SysCOSTabbedPane.h"

namespace zvk {

SysCOSTabbedPane::SysCOSTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("Class of Service"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysCOSTabbedPane::createPages() {}

}  // namespace zvk
