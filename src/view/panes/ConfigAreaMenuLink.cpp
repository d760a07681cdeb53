/*
 * Forwards the menu's requests to the configuration area, its tabbed panel and its action bar. The
 * area is held through a QPointer, which turns null when the area is destroyed; from then on
 * commands do nothing and queries return an empty string or false.
 */
#include "view/panes/ConfigAreaMenuLink.h"

#include <QTimer>

#include "model/tree/PageCatalogue.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

ConfigAreaMenuLink::ConfigAreaMenuLink(ZVKConfigurationArea* area) : QObject(area), m_area(area) {}

void ConfigAreaMenuLink::navigate(const QString& group, const QString& page) {
  if (m_area) m_area->navigate(group, page);
}

// Returns before the Setup page is shown: the slots group is built at once and the navigation
// follows 150 ms later. The area is also the timer's context object, so destroying it cancels the
// pending call.
void ConfigAreaMenuLink::showStartPage() {
  if (!m_area) return;
  m_area->buildGroup(QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSSLOTS));
  QPointer<ZVKConfigurationArea> area = m_area;
  QTimer::singleShot(kStartPageDelayMs, area, [area]() {
    if (area) area->navigate(QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSCONFIG), QStringLiteral("Setup"));
  });
}

QString ConfigAreaMenuLink::currentGroup() const {
  return m_area ? m_area->getTabbedPanel()->getCurrentGroup() : QString();
}

QString ConfigAreaMenuLink::currentPaneTitle() const {
  if (!m_area) return {};
  ZVKTabbedPane* pane = m_area->getPane(currentGroup());
  // A tab widget without tabs has index -1, which leaves no title to read.
  if (!pane || pane->currentIndex() < 0) return {};
  return pane->tabText(pane->currentIndex());
}

void ConfigAreaMenuLink::clearCurrentGroup() {
  if (m_area) m_area->getTabbedPanel()->setCurrentGroup(QString());
}

// False also when there is no area or no pane for the current group, so true means a pane exists
// and has not requested its data.
bool ConfigAreaMenuLink::isCurrentPaneUnrequested() const {
  if (!m_area) return false;
  ZVKTabbedPane* pane = m_area->getPane(currentGroup());
  return pane && !pane->isDataRequested();
}

void ConfigAreaMenuLink::retrieveRemainingGroups() {
  if (m_area) m_area->retrieveRemainingData();
}

void ConfigAreaMenuLink::unregisterAllPageListeners() {
  if (m_area) m_area->getTabbedPanel()->unregisterPageListeners();
}

void ConfigAreaMenuLink::commitActionBarEdits() {
  if (ZVKActionArea* bar = m_area ? m_area->getActionArea() : nullptr) bar->commitTypedEmergencyNumber();
}

}  // namespace zvk
