/*
 * Builds the two automation pages in tab order and handles the refresh command itself, passing
 * other commands on to the base class.
 */
#include "view/panes/sys/homeauto/SysHomeAutoTabbedPane.h"

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/homeauto/SysHomeAutoKeyDefPage.h"
#include "view/panes/sys/homeauto/SysHomeAutoSetupPage.h"

namespace zvk {

SysHomeAutoTabbedPane::SysHomeAutoTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSHOMEAUTO) {}

void SysHomeAutoTabbedPane::createPages() {
  addPage(new SysHomeAutoSetupPage(area(), this), QStringLiteral("Setup"));
  addPage(new SysHomeAutoKeyDefPage(area(), this), QStringLiteral("Key Definitions"));
}

void SysHomeAutoTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command == QLatin1String("DataRefreshBtn")) {
    // The area, the application and its data may each be absent; the command then does nothing.
    ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
    // Only queues the request; its answer is not awaited.
    if (app && app->getZVKData()) app->getZVKData()->refreshHomeAutomationData();
    // Returns even when no request was queued, so the base class does not see this command.
    return;
  }
  ZVKTabbedPane::runCommand(command, page);
}

}  // namespace zvk
