#include "view/panes/sys/options/SysOptionsTabbedPane.h"

#include "view/panes/sys/options/SysOptionsRingOverPage.h"
#include "view/panes/sys/options/SysOptionsSetupPage.h"

namespace zvk {

SysOptionsTabbedPane::SysOptionsTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Options"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

void SysOptionsTabbedPane::createPages() {
  addPage(new SysOptionsSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new SysOptionsRingOverPage(area(), this), QStringLiteral("Ring Over Page"));
}

}  // namespace zvk
