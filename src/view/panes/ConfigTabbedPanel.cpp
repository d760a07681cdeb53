#include "view/panes/ConfigTabbedPanel.h"

#include <QStackedLayout>
#include <functional>
#include <utility>
#include <vector>

#include "controller/ZVKAppState.h"
#include "utils/Log.h"
#include "view/ViewStyle.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesTabbedPane.h"
#include "view/panes/lines/callerid/LinesCallerIDTabbedPane.h"
#include "view/panes/lines/config/LinesConfigTabbedPane.h"
#include "view/panes/lines/did/LinesDIDTabbedPane.h"
#include "view/panes/lines/groups/LinesGroupsTabbedPane.h"
#include "view/panes/lines/schedules/LinesSchedulesTabbedPane.h"
#include "view/panes/lines/tollrestriction/LinesTollRestrictionTabbedPane.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/dssconsoles/StnDSSConsolesTabbedPane.h"
#include "view/panes/stn/textmessages/StnTextMessagesTabbedPane.h"
#include "view/panes/stn/ucdgroups/StnUCDGroupsTabbedPane.h"
#include "view/panes/sys/config/SysConfigTabbedPane.h"
#include "view/panes/sys/cos/SysCOSTabbedPane.h"
#include "view/panes/sys/homeauto/SysHomeAutoTabbedPane.h"
#include "view/panes/sys/numbering/SysNumberingTabbedPane.h"
#include "view/panes/sys/options/SysOptionsTabbedPane.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"
#include "view/panes/sys/speeddial/SysSpeedDialTabbedPane.h"
#include "view/panes/sys/timers/SysTimersTabbedPane.h"
#include "view/panes/sys/voip/SysVoIPTabbedPane.h"
#include "view/panes/voicemail/config/VoiceMailConfigTabbedPane.h"
#include "view/panes/voicemail/dialaction/VoiceMailDialActionTabbedPane.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailRoutingMailboxTabbedPane.h"
#include "view/panes/voicemail/vellora/VoiceMailVelloraTabbedPane.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ConfigTabbedPanel")

namespace {

using Factory = ZVKTabbedPane* (*)(ZVKConfigurationArea*);

template <class T>
ZVKTabbedPane* make(ZVKConfigurationArea* area) {
  return new T(area);
}

// The tab sets in the order they are made.
const std::vector<std::pair<QString, Factory>>& factories() {
  static const std::vector<std::pair<QString, Factory>> table{
      {QStringLiteral("System Config"), &make<SysConfigTabbedPane>},
      {QStringLiteral("System Options"), &make<SysOptionsTabbedPane>},
      {QStringLiteral("System Slots"), &make<SysSlotsTabbedPane>},
      {QStringLiteral("System Numbering"), &make<SysNumberingTabbedPane>},
      {QStringLiteral("Class of Service"), &make<SysCOSTabbedPane>},
      {QStringLiteral("System Timers"), &make<SysTimersTabbedPane>},
      {QStringLiteral("System Speed Dial"), &make<SysSpeedDialTabbedPane>},
      {QStringLiteral("System VoIP"), &make<SysVoIPTabbedPane>},
      {QStringLiteral("Voice Mail"), &make<VoiceMailConfigTabbedPane>},
      {QStringLiteral("Automation"), &make<SysHomeAutoTabbedPane>},
      {QStringLiteral("Station Config"), &make<StnConfigTabbedPane>},
      {QStringLiteral("Department Groups"), &make<StnUCDGroupsTabbedPane>},
      {QStringLiteral("DSS Consoles"), &make<StnDSSConsolesTabbedPane>},
      {QStringLiteral("Text Messages"), &make<StnTextMessagesTabbedPane>},
      {QStringLiteral("Line Config"), &make<LinesConfigTabbedPane>},
      {QStringLiteral("Line Groups"), &make<LinesGroupsTabbedPane>},
      {QStringLiteral("Direct Inward Dialing"), &make<LinesDIDTabbedPane>},
      {QStringLiteral("Access Codes"), &make<LinesAccessCodesTabbedPane>},
      {QStringLiteral("Toll Restriction"), &make<LinesTollRestrictionTabbedPane>},
      {QStringLiteral("Caller ID"), &make<LinesCallerIDTabbedPane>},
      {QStringLiteral("Schedules"), &make<LinesSchedulesTabbedPane>},
      {QStringLiteral("Vellora Config"), &make<VoiceMailVelloraTabbedPane>},
      {QStringLiteral("Routing Mailboxes"), &make<VoiceMailRoutingMailboxTabbedPane>},
      {QStringLiteral("Dial Actions"), &make<VoiceMailDialActionTabbedPane>},
  };
  return table;
}

}  // namespace

const QStringList& ConfigTabbedPanel::cardNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const auto& row : factories()) list << row.first;
    return list;
  }();
  return names;
}

ConfigTabbedPanel::ConfigTabbedPanel(ZVKConfigurationArea* area) : QWidget(area), m_area(area) {
  m_cards = new QStackedLayout(this);
  for (const auto& [name, factory] : factories()) {
    ZVKTabbedPane* tabSet = factory(area);
    tabSet->setParent(this);
    m_cards->addWidget(tabSet);
    m_tabSets.insert(name, tabSet);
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
    if (m_currentGroup != QLatin1String("Address Book")) m_currentGroup.clear();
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
