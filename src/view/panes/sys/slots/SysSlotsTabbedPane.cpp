#include "view/panes/sys/slots/SysSlotsTabbedPane.h"

#include <QThread>
#include <functional>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "controller/ZVKEventRegistration.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/HandOver.h"
#include "utils/Log.h"
#include "utils/widgets/DisplayMessage.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/slots/SysSlotsIPLinesPage.h"
#include "view/panes/sys/slots/SysSlotsPage.h"
#include "view/panes/sys/slots/SysSlotsSmallPortsPage.h"
#include "view/panes/sys/slots/SysSlotsVoIPPage.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysSlotsTabbedPane")

const QString& SysSlotsTabbedPane::groupName() {
  static const QString name = QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSSLOTS);
  return name;
}

const QString& SysSlotsTabbedPane::autoIdGroupName() {
  static const QString name = QString::fromLatin1(PageCatalogue::PROG_GROUP_SLOTS1200);
  return name;
}

const QString& SysSlotsTabbedPane::swapNotSavedText() {
  static const QString text = QStringLiteral("The port swap could not be saved.  No port was changed.");
  return text;
}

const QString& SysSlotsTabbedPane::swapRefusedText() {
  static const QString text =
      QStringLiteral("Only ports of station and line cards can be swapped.  No port was changed.");
  return text;
}

SysSlotsTabbedPane::SysSlotsTabbedPane(ZVKConfigurationArea* area)
    : ZVKTabbedPane(area, PageCatalogue::PROG_GROUP_SYSSLOTS) {
  m_app = area ? area->getZVKAdminApp() : nullptr;
  // The port registry learns each slot's ports from its page, and the pages reach into it
  // for each other: every page is built with the set when it is shown, but for the
  // ZVK-80/160 slot pages, which read their ports into the registry unbuilt and are built
  // when first shown. A set only prepared for another group leaves them until then, or
  // until the Swap dialog consults the registry (slotsPortOwnerOf). What changes cards or
  // ports on every page at once (the automatic identification, Init) builds them all.
}

SysSlotsTabbedPane::~SysSlotsTabbedPane() { watchAutoIdAnswers(false); }

SysSlotsTabbedPane* slotsTabSetOf(ZVKConfigurationArea* area) {
  ConfigTabbedPanel* panel = area ? area->getTabbedPanel() : nullptr;
  return panel ? qobject_cast<SysSlotsTabbedPane*>(panel->getTabSet(SysSlotsTabbedPane::groupName())) : nullptr;
}

SysSlotsTabbedPane* slotsPortOwnerOf(ZVKConfigurationArea* area) {
  SysSlotsTabbedPane* set = slotsTabSetOf(area);
  if (set) set->buildLeftPages();
  return set;
}

// ---------------------------------------------------------------- pages

void SysSlotsTabbedPane::createPages() {
  m_systemType = m_app ? m_app->getSystemType() : QString();
  if (m_systemType == QLatin1String("ZVK-80/160")) {
    m_slotCount = 8;
    for (int slot = 1; slot <= 8; ++slot)
      addPage(new SysSlotsPage(slot, area(), this), QStringLiteral("Slot %1").arg(slot));
  } else {
    m_slotCount = 3;
    addPage(new SysSlotsSmallPortsPage(SysSlotsSmallPortsPage::stationsLayout(), area(), this),
            QStringLiteral("Stations"));
    addPage(new SysSlotsSmallPortsPage(SysSlotsSmallPortsPage::linesLayout(), area(), this), QStringLiteral("Lines"));
  }
  addPage(new SysSlotsVoIPPage(area(), this), QStringLiteral("SIP Stations"));
  addPage(new SysSlotsIPLinesPage(area(), this), QStringLiteral("SIP Lines"));
  watchAutoIdAnswers(true);
  // Software up to 3.2.FFF knows no SIP lines; an unknown version (0) may.
  const int version = m_app ? m_app->getSystemVersionInt() : 0;
  m_sipLines = version <= 0 || version > 0x32FFF;
}

void SysSlotsTabbedPane::leftPagesMade() {
  // Pages built after the set was prepared follow the application state from now: the watch
  // hears it after them again, as when the pages are built with the set.
  ZVKAppState* state = m_app ? m_app->getZVKAppState() : nullptr;
  if (!m_watching || !state) return;
  state->removeChangeListener(&m_autoIdWatch);
  state->addChangeListener(&m_autoIdWatch);
}

QList<ISlotsCardPage*> SysSlotsTabbedPane::cardPages() const {
  QList<ISlotsCardPage*> cards;
  for (ZVKPage* page : pages())
    if (auto* card = dynamic_cast<ISlotsCardPage*>(page)) cards << card;
  return cards;
}

void SysSlotsTabbedPane::enablePages(bool enable) {
  ZVKTabbedPane::enablePages(enable);
  const int sip = sipLinesTab();
  if (!m_sipLines && sip < count()) {
    setTabEnabled(sip, false);
    if (ZVKPage* page = pageAt(sip)) page->enablePage(false);
  }
}

void SysSlotsTabbedPane::clearPages() {
  watchAutoIdAnswers(false);
  ZVKTabbedPane::clearPages();
  m_registry.clear();
}

void SysSlotsTabbedPane::releaseTabs() {
  ZVKTabbedPane::releaseTabs();
  m_systemType.clear();
  m_slotCount = -1;
  m_registry = SysSlotsPortRegistry();
}

// ---------------------------------------------------------------- port documents

QString SysSlotsTabbedPane::findStationPortOfField(const QString& fieldLabel) const {
  return m_registry.getStationPortByField(fieldLabel).value_or(QString());
}
void SysSlotsTabbedPane::releaseStationPort(const QString& port) { m_registry.releaseStnPort(port); }
QString SysSlotsTabbedPane::assignStationPort(const QString& port, const QString& fieldLabel) {
  return m_registry.assignStationPortToField(port, fieldLabel);
}
QString SysSlotsTabbedPane::findLinePortOfField(const QString& fieldLabel) const {
  return m_registry.getLinePortByField(fieldLabel).value_or(QString());
}
void SysSlotsTabbedPane::releaseLinePort(const QString& port) { m_registry.releaseLinePort(port); }
QString SysSlotsTabbedPane::assignLinePort(const QString& port, const QString& fieldLabel) {
  return m_registry.assignLinePortToField(port, fieldLabel);
}
QString SysSlotsTabbedPane::stationPortType(const QString& port) const {
  return m_registry.getFieldByStationPort(port).value_or(QString());
}
QString SysSlotsTabbedPane::linePortType(const QString& port) const {
  return m_registry.getFieldByLinePort(port).value_or(QString());
}

// ---------------------------------------------------------------- commands

void SysSlotsTabbedPane::runCommand(const QString& command, ZVKPage* page) {
  if (command == QLatin1String("DefaultBtn")) {
    if (confirmLoadDefaults()) {
      page->stopTableEditing();
      page->loadDefaults();
    }
  } else if (command == QLatin1String("AutoIdBtn")) {
    autoIDSlots();
  } else if (command == QLatin1String("InitBtn")) {
    initSlots();
  } else {
    ZVKTabbedPane::runCommand(command, page);
  }
}

void SysSlotsTabbedPane::releaseAllPortAssignments() {
  LOG4CXX_DEBUG(logger(), "Slots - releaseAllPortAssignments");
  m_registry.clear();
  for (ISlotsCardPage* card : cardPages()) card->clearPortFields();
}

void SysSlotsTabbedPane::autoIDSlots() {
  if (!m_app) return;
  // Every page takes the card its slot reports, so every page has its controls first.
  buildLeftPages();
  m_app->setCheckCount(m_slotCount);
  m_app->clearEntriesInGroup(autoIdGroupName());
  m_autoIdAsked = true;
  m_autoIdRetrieving = false;
  if (!m_app->retrieveGroupNext(autoIdGroupName(), false)) {
    LOG4CXX_ERROR(logger(), "retrieve failed: prog 1200");
    // No answer will come: a later load of 1200 must not change card types unasked.
    m_app->setCheckCount(0);
    m_autoIdAsked = false;
    return;
  }
  // A session already retrieving other groups stays so until this one is in too.
  const int state = m_app->getZVKAppState() ? m_app->getZVKAppState()->getAppState() : 0;
  m_autoIdRetrieving =
      state == ZVKAppState::APP_ONLINE_WAITING_PART || state == ZVKAppState::APP_ONLINE_WAITING_ALL;
}

bool SysSlotsTabbedPane::autoIdPending() const {
  if (!m_app || m_app->getCheckCount() <= 0) return false;
  if (!m_app->isConnected()) {
    // The session ended before the answer: the count is stale.
    m_app->setCheckCount(0);
    return false;
  }
  return true;
}

void SysSlotsTabbedPane::autoIdEntryExamined() {
  if (m_app && m_app->getCheckCount() > 0) m_app->setCheckCount(m_app->getCheckCount() - 1);
}

void SysSlotsTabbedPane::watchAutoIdAnswers(bool watch) {
  ZVKEventRegistration* registry = m_app ? m_app->getEventRegistration() : nullptr;
  ZVKAppState* state = m_app ? m_app->getZVKAppState() : nullptr;
  if (!registry || watch == m_watching) return;
  if (watch) {
    registry->registerPageEvents(&m_autoIdWatch, QStringLiteral("1200"));
    // After the pages, which follow the state from their build (addPage): a state change
    // queues their loads before this watch's work.
    if (state) state->addChangeListener(&m_autoIdWatch);
  } else {
    registry->unregisterEvents(&m_autoIdWatch, QStringLiteral("1200"));
    if (state) state->removeChangeListener(&m_autoIdWatch);
  }
  m_watching = watch;
}

void SysSlotsTabbedPane::AutoIdWatch::stateChanged(const ChangeEvent& event) {
  if (!m_set) return;
  std::function<void(SysSlotsTabbedPane*)> work;
  if (auto* state = dynamic_cast<ZVKAppState*>(event.getSource())) {
    const int now = state->getAppState();
    work = [now](SysSlotsTabbedPane* set) { set->autoIdSessionState(now); };
  } else if (auto* item = dynamic_cast<ZVKProgItem*>(event.getSource()); item && item->getNumProgEntries() > 0) {
    // From the session's thread the pages' loads are only being queued while this runs, so
    // nothing here can come after them: there the end of the retrieve (the state above)
    // decides. On this thread the pages have taken the item before the work below runs.
    if (QThread::currentThread() != m_set->thread()) return;
    work = [](SysSlotsTabbedPane* set) { set->autoIdAnswerDelivered(); };
  } else {
    return;
  }
  // Queued twice: the pages' own loads of the item, queued or run at once, come first.
  QPointer<SysSlotsTabbedPane> set = m_set;
  postToThreadOf(set, [set, work]() {
    postToThreadOf(set, [set, work]() {
      if (set) work(set);
    });
  });
}

void SysSlotsTabbedPane::autoIdSessionState(int state) {
  switch (state) {
    case ZVKAppState::APP_ONLINE_WAITING_PART:
    case ZVKAppState::APP_ONLINE_WAITING_ALL:
      if (m_autoIdAsked) m_autoIdRetrieving = true;
      return;
    case ZVKAppState::APP_ONLINE_ALLDATA:
    case ZVKAppState::APP_ONLINE_PARTDATA:
      // The retrieve is over; an answer that came has reached every page by now.
      if (!m_autoIdRetrieving) return;
      break;
    case ZVKAppState::APP_NOACTIVE:
    case ZVKAppState::APP_OFFLINE:
    case ZVKAppState::APP_CONNECTING_NODATA:
    case ZVKAppState::APP_CONNECTING_WDATA:
      break;
    default:
      return;
  }
  m_autoIdAsked = m_autoIdRetrieving = false;
  if (!m_app || m_app->getCheckCount() <= 0) return;
  LOG4CXX_DEBUG(logger(), "Auto-Id ended without its answer in state " << state << "; count reset from "
                                                                        << m_app->getCheckCount());
  m_app->setCheckCount(0);
}

void SysSlotsTabbedPane::autoIdAnswerDelivered() {
  m_autoIdAsked = m_autoIdRetrieving = false;
  if (!m_app || m_app->getCheckCount() <= 0) return;
  LOG4CXX_DEBUG(logger(), "Auto-Id answer delivered; count reset from " << m_app->getCheckCount());
  m_app->setCheckCount(0);
}

void SysSlotsTabbedPane::initSlots() {
  buildLeftPages();
  releaseAllPortAssignments();
  for (ISlotsCardPage* card : cardPages()) card->initPagePorts();
  if (m_app && m_app->isConnected()) autoIDSlots();
}

int SysSlotsTabbedPane::swapPorts(int kind, int sourcePort, int destinationPort) {
  const int result = m_registry.swapPorts(
      kind, sourcePort, destinationPort, isSmallSystem(),
      [this](const QStringList& programs, const QByteArray& fragment) {
        return area() && area()->updateProgItem(programs, fragment);
      });
  if (result == SysSlotsPortRegistry::SWAP_NOT_SAVED)
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Error"), swapNotSavedText());
  else if (result == SysSlotsPortRegistry::SWAP_NOT_SWAPPABLE)
    DisplayMessage::showError(frame() ? frame() : this, QStringLiteral("Error"), swapRefusedText());
  return result;
}

}  // namespace zvk

// ---------------------------------------------------------------- the controller's hook

namespace zvk {

int AppUi::swapPorts(int mode, int sourcePort, int destinationPort) {
  auto* gui = qobject_cast<ZVK_GUI*>(mainFrame());
  SysSlotsTabbedPane* slotSet = gui ? slotsPortOwnerOf(gui->getConfigArea()) : nullptr;
  return slotSet ? slotSet->swapPorts(mode, sourcePort, destinationPort) : SysSlotsPortRegistry::SWAP_STATIONS_UNMAPPED;
}

}  // namespace zvk
