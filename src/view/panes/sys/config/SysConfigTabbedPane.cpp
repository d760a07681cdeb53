#include "view/panes/sys/config/SysConfigTabbedPane.h"

#include "view/panes/sys/config/SysConfigPasswordPage.h"
#include "view/panes/sys/config/SysConfigSetupPage.h"
#include "view/panes/sys/config/SysConfigTonesPage.h"

namespace zvk {

SysConfigTabbedPane::SysConfigTabbedPane(ZVKConfigurationArea* area) : ZVKTabbedPane(area) {
  setPrevTabIndex(-1);
  setGroupName(QStringLiteral("System Config"));
  setCommands({QStringLiteral("DefaultBtn")});
  setBuilt(false);
}

void SysConfigTabbedPane::createPages() {
  addPage(new SysConfigSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new SysConfigPasswordPage(area(), this), QStringLiteral("Password"));
  addPage(new SysConfigTonesPage(area(), this), QStringLiteral("Tones"));
}

}  // namespace zvk
