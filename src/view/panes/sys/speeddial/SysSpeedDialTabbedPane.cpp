#include "view/panes/sys/speeddial/SysSpeedDialTabbedPane.h"

namespace zvk {

SysSpeedDialTabbedPane::SysSpeedDialTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Speed Dial"));
  setCommands({QStringLiteral("ClearBtn"), QStringLiteral("FileImportBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void SysSpeedDialTabbedPane::createPages() {}

}  // namespace zvk
