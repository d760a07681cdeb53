/*
 * Builds the timer pages of the tab set and remembers what it built them for. createPages reads
 * the system type from the application and decides by it whether a T1 page is made; releaseTabs
 * forgets both again.
 */
#include "view/panes/sys/timers/SysTimersTabbedPane.h"

#include "controller/ZVKAdminApp.h"
#include "model/tree/PageCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/timers/SysTimersPage.h"

namespace zvk {

SysTimersTabbedPane::SysTimersTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSTIMERS) {}

void SysTimersTabbedPane::createPages() {
  ZVKAdminApp* app = area() ? area()->getZVKAdminApp() : nullptr;
  // Without an area or application the type is empty, and no T1 tab is added.
  m_systemType = app ? app->getSystemType() : QString();
  addPage(new SysTimersFeaturePage(area(), this), QStringLiteral("Features"));
  addPage(new SysTimersCOIPage(area(), this), QStringLiteral("CO Interface Card"));
  addPage(new SysTimersSingleLineInterfaceCardPage(area(), this), QStringLiteral("Single Line Interface Card"));
  // Only the larger system takes a T1 card.
  if (m_systemType == QLatin1String("ZVK-80/160")) {
    auto* t1 = new SysTimersT1CardPage(area(), this);
    m_t1Page = t1;
    addPage(t1, QStringLiteral("T1 Card"));
  }
}

// Null when no T1 page was made or once that page is deleted, as the QPointer then reads null.
SysTimersT1CardPage* SysTimersTabbedPane::t1Page() const { return qobject_cast<SysTimersT1CardPage*>(m_t1Page.data()); }

void SysTimersTabbedPane::releaseTabs() {
  ZVKTabbedPane::releaseTabs();
  m_systemType.clear();
  m_t1Page = nullptr;
}

}  // namespace zvk
