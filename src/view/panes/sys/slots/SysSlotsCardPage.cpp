/*
 * Connects a card page with the application state and the slot report, and saves a card that an
 * automatic identification put in place of the planned one. State changes arrive through
 * stateChanged, are passed to the page's owner thread, and either load 1200 or go to
 * otherAppState. A derived page calls adoptReportedCard while it loads the report and
 * keepAutoIdChange at the end of that load. followAppState and releasePage form a pair, since
 * m_listening decides whether the listener is removed.
 */
#include "view/panes/sys/slots/SysSlotsCardPage.h"

#include <QComboBox>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/panes/OwnerThread.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysSlotsCardPage")

SysSlotsCardPage::SysSlotsCardPage(int entryIndex, ZVKConfigurationArea* area, SysSlotsTabbedPane* tabSet)
    : ZVKPage(1, entryIndex, area, tabSet), m_slots(tabSet) {}

SysSlotsCardPage::~SysSlotsCardPage() { SysSlotsCardPage::releasePage(); }

void SysSlotsCardPage::followAppState() {
  ZVKAppState* state = app() ? app()->getZVKAppState() : nullptr;
  // A second call leaves the one registration in place.
  if (!state || m_listening) return;
  state->addChangeListener(this);
  m_listening = true;
}

void SysSlotsCardPage::releasePage() {
  if (m_listening && app() && app()->getZVKAppState()) app()->getZVKAppState()->removeChangeListener(this);
  m_listening = false;
}

void SysSlotsCardPage::clearPage() {
  m_appState = 4;
  m_autoIdChanged = false;
  ZVKPage::clearPage();
}

void SysSlotsCardPage::stateChanged(const ChangeEvent& event) {
  if (auto* state = dynamic_cast<ZVKAppState*>(event.getSource())) {
    // The state is read here and captured by value, so the call works with the state at this event
    // even if it runs later.
    const int newState = state->getAppState();
    runOnOwnerThread(this, [this, newState]() { appStateChanged(newState); });
    return;
  }
  if (auto* item = dynamic_cast<ZVKProgItem*>(event.getSource())) {
    // A page built while a session already held data has seen no state change yet: the
    // state the item arrived in decides how its report is read.
    ZVKAppState* appState = app() ? app()->getZVKAppState() : nullptr;
    const int now = appState ? appState->getAppState() : m_appState;
    const QString number = item->getProgItemNumber();
    runOnOwnerThread(this, [this, now, number]() {
      LOG4CXX_DEBUG(logger(), "ProgItem changed " << number);
      m_appState = now;
    });
  }
  ZVKPage::stateChanged(event);
}

void SysSlotsCardPage::appStateChanged(int state) {
  LOG4CXX_DEBUG(logger(), "AppState changed from " << m_appState << " to new appState " << state);
  m_appState = state;
  if (!isBuilt()) return;
  switch (state) {
    case ZVKAppState::APP_ONLINE_WAITING_PART:
    case ZVKAppState::APP_ONLINE_WAITING_ALL:
    case ZVKAppState::APP_ONLINE_ALLDATA:
    case ZVKAppState::APP_ONLINE_PARTDATA:
      LOG4CXX_DEBUG(logger(), "AppState changed load #1200");
      if (ZVKProgItemPtr item = app() ? app()->getProgItem(QStringLiteral("1200")) : nullptr) invokeLoadValues(item);
      break;
    default:
      otherAppState(state);
  }
}

bool SysSlotsCardPage::autoIdPending() const { return m_slots && m_slots->autoIdPending(); }

void SysSlotsCardPage::autoIdEntryExamined() {
  if (m_slots) m_slots->autoIdEntryExamined();
}

void SysSlotsCardPage::adoptReportedCard(QComboBox* box, int reported, const std::function<void(int)>& choose) {
  // Setting the same index again is skipped, so a report that agrees with the plan takes no ports
  // and causes no save.
  if (!box || reported < 0 || reported >= box->count() || reported == box->currentIndex()) return;
  box->setCurrentIndex(reported);
  // As the user's choice: the ports follow the new card.
  setLoading(false);
  choose(reported);
  setLoading(true);
  m_autoIdChanged = true;
}

void SysSlotsCardPage::keepAutoIdChange() {
  if (!m_autoIdChanged) return;
  // Cleared before the save, so a load that the save might set off does not save again.
  m_autoIdChanged = false;
  // The card the system reports replaced the planned one: keep it at once.
  if (undoMediator()) undoMediator()->discardAllEdits();
  setLoading(false);
  // SysSlotsPage::saveValues returns at once on an unmodified page, so the page is marked first.
  setModified(true);
  saveValues();
  setLoading(true);
}

}  // namespace zvk
