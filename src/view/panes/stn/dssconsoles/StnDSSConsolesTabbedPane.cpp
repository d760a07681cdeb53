#include "view/panes/stn/dssconsoles/StnDSSConsolesTabbedPane.h"

namespace zvk {

StnDSSConsolesTabbedPane::StnDSSConsolesTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("DSS Consoles"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

// The group's pages, in tab order: addPage(new SomePage(area(), this), "Title").
void StnDSSConsolesTabbedPane::createPages() {}

}  // namespace zvk
