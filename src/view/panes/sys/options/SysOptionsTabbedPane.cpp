/*
 * Gives the System Options tab set its two tabs, Setup first and Ring Over Page second, each built
 * for the tab set's own configuration area.
 */
#include "view/panes/sys/options/SysOptionsTabbedPane.h"

#include "model/tree/PageCatalogue.h"
#include "view/panes/sys/options/SysOptionsRingOverPage.h"
#include "view/panes/sys/options/SysOptionsSetupPage.h"

namespace zvk {

SysOptionsTabbedPane::SysOptionsTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSOPTIONS) {}

void SysOptionsTabbedPane::createPages() {
  addPage(new SysOptionsSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new SysOptionsRingOverPage(area(), this), QStringLiteral("Ring Over Page"));
}

}  // namespace zvk
