#include "view/panes/ConfigTabbedPanel.h"

#include <QStackedLayout>

#include "controller/ZVKAppState.h"
#include "model/tree/PageCatalogue.h"
#include "utils/Log.h"
#include "view/ViewStyle.h"
#include "view/panes/TabSetCatalogue.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ConfigTabbedPanel")

const QStringList& ConfigTabbedPanel::cardNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const TabSetRow& row : tabsets::rows()) list << QString::fromLatin1(row.group);
    return list;
  }();
  return names;
}

ConfigTabbedPanel::ConfigTabbedPanel(ZVKConfigurationArea* area) : QWidget(area), m_area(area) {
  m_cards = new QStackedLayout(this);
  for (const TabSetRow& row : tabsets::rows()) {
    ZVKTabbedPane* tabSet = row.make(area);
    tabSet->setParent(this);
    m_cards->addWidget(tabSet);
    m_tabSets.insert(QString::fromLatin1(row.group), tabSet);
  }
  m_currentGroup.clear();
  m_cards->setContentsMargins(style::EMPTY_BORDER_5);
}

void ConfigTabbedPanel::setTabSet(const QString& cardName, ZVKTabbedPane* tabSet) {
  if (!tabSet) return;
  ZVKTabbedPane* old = m_tabSets.value(cardName, nullptr);
  if (old == tabSet) return;
  const bool shown = old && m_cards->currentWidget() == old;
  if (old) tabSet->setPagesEnabled(old->isPagesEnabled());
  tabSet->setParent(this);
  m_cards->addWidget(tabSet);
  m_tabSets.insert(cardName, tabSet);
  if (shown) m_cards->setCurrentWidget(tabSet);
  if (old) {
    m_cards->removeWidget(old);
    old->unregisterPageListeners();
    delete old;
  }
}

void ConfigTabbedPanel::showCard(const QString& cardName) {
  ZVKTabbedPane* tabSet = getTabSet(cardName);
  if (!tabSet || m_cards->currentWidget() == tabSet) return;
  // The stacked layout turns the panel's updates off and on around the switch, which walks
  // every widget of every tab set twice and has each shown one repaint itself on top of the
  // repaint its showing already asks for. Nothing paints between the hide and the show here,
  // so the panel's own flag alone keeps the layout from doing it.
  const bool updatesWereOff = testAttribute(Qt::WA_UpdatesDisabled);
  setAttribute(Qt::WA_UpdatesDisabled, true);
  m_cards->setCurrentWidget(tabSet);
  setAttribute(Qt::WA_UpdatesDisabled, updatesWereOff);
}

ZVKTabbedPane* ConfigTabbedPanel::shownTabSet() const { return qobject_cast<ZVKTabbedPane*>(m_cards->currentWidget()); }

void ConfigTabbedPanel::stateChanged(const ChangeEvent& event) {
  auto* appState = dynamic_cast<ZVKAppState*>(event.getSource());
  if (!appState) return;
  const int state = appState->getAppState();
  if (state != ZVKAppState::APP_NOACTIVE) return;
  m_ui.post([this]() {
    // The address book keeps its place: it is not a configuration group.
    if (m_currentGroup != QLatin1String(PageCatalogue::ADDRESS_BOOK)) m_currentGroup.clear();
  });
}

void ConfigTabbedPanel::clearAllPanes() {
  LOG4CXX_DEBUG(logger(), "clearAllPanes");
  for (ZVKTabbedPane* tabSet : m_tabSets) {
    tabSet->clearPages();
    tabSet->releaseTabs();
  }
}

void ConfigTabbedPanel::registerPageListeners() {
  for (ZVKTabbedPane* tabSet : m_tabSets) tabSet->registerPageListeners();
}

void ConfigTabbedPanel::unregisterPageListeners() {
  for (ZVKTabbedPane* tabSet : m_tabSets) tabSet->unregisterPageListeners();
}

}  // namespace zvk
