/*
 * Builds a page for each grid through the factory in its table element, adds it as a tab, and
 * keeps hold of two pages until the tabs are released.
 */
#include "view/panes/sys/cos/SysCOSTabbedPane.h"

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/cos/SysCOSGridPage.h"

namespace zvk {

SysCOSTabbedPane::SysCOSTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSCOS) {}

void SysCOSTabbedPane::createPages() {
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  m_sysType = app ? app->getSystemType() : QString();
  for (const SysCOSGridDesc& grid : cos::grids()) {
    ZVKPage* page = grid.make(grid, area(), this);
    // The page's class picks the pointer, not its place in the table, so reordering the grids does
    // no harm here.
    if (auto* gridPage = qobject_cast<SysCOSFeaturesPage*>(page)) m_featuresPage = gridPage;
    if (auto* gridPage = qobject_cast<SysCOSSLTsPage*>(page)) m_sltsPage = gridPage;
    addPage(page, QLatin1String(grid.tabTitle));
  }
}

void SysCOSTabbedPane::releaseTabs() {
  ZVKTabbedPane::releaseTabs();
  m_sysType.clear();
  m_featuresPage = nullptr;
  m_sltsPage = nullptr;
}

}  // namespace zvk
