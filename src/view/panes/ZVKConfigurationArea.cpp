/*
 * Builds the configuration area, the action bar above a scrolled panel of tab sets, and decides
 * which program groups are read from the system and when. navigate saves the page being left,
 * builds the new tab set, asks for its data, and then moves the links between bar and tab set.
 * Reads asked for while a batch is open wait in one list, and the outermost batch sends them
 * together in the order they were queued. One ordered list of groups drives the whole retrieve,
 * the load weights, the check for completeness and the clearing. Key-type tables and the dispatch
 * of tool-panel buttons to the menu complete the class.
 */
#include "view/panes/ZVKConfigurationArea.h"

#include <QVBoxLayout>
#include <utility>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/GroupRead.h"
#include "model/ZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"
#include "view/LayOutNow.h"
#include "view/mapping/StationMappingTable.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/PageStationMapping.h"
#include "view/panes/ShownPageScrollArea.h"
#include "view/panes/TabSetCatalogue.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKConfigurationArea")

namespace {

// The feature-key types: code, name, short label. Codes 12, 19 and 22 have none.
struct KeyType {
  // Codes are not row positions: with 12 missing, the row at index 12 is "Page Zone" with code 13,
  // and the last row, index 34, has code 37.
  int code;
  // Serves as the key of both lookup maps filled from the table, so two rows with the same name
  // would leave just the later one's code and label.
  const char* name;
  const char* label;
};
constexpr KeyType kKeyTypes[] = {
    {0, "Undefined", "Undefined"},
    {1, "Switched Loop", "Sw-Loop"},
    {2, "Fixed Loop", "Loop"},
    {3, "Line", "Line"},
    {4, "Park Orbit", "Park"},
    {5, "Hotline", "Hotline"},
    {6, "Call Coverage, Immediate Ring", "CCK-Ring"},
    {7, "Call Coverage, Lamp Only", "CCK-Lamp"},
    {8, "Call Coverage, Delay Ring", "CCK-Delay"},
    {9, "Group Pickup, Immediate Ring", "GPK-Ring"},
    {10, "Group Pickup, Lamp Only", "GPK-Lamp"},
    {11, "Group Pickup, Delay Ring", "GPK-Delay"},
    {13, "Page Zone", "Page"},
    {14, "Company Speed Dial", "C-Spd Dial"},
    {15, "Personal Speed Dial", "P-Spd Dial"},
    {16, "Call Timer (1=Manual, 2=Auto)", "Timer"},
    {17, "Voice Mail Record", "Record"},
    {18, "Night", "Night"},
    {20, "Split", "Split"},
    {21, "Extension Directory", "EXT Dir"},
    {23, "Reverse Voice Over", "RV-Over"},
    {24, "Message Center", "Msg Ctr"},
    {25, "Save", "Save"},
    {26, "Account Code", "AC Code"},
    {27, "Call Forward", "CFwd"},
    {28, "Headset", "Headset"},
    {29, "Intercom", "Intercom"},
    {30, "Flash", "Flash"},
    {31, "ICM Queue", "ICM Queue"},
    {32, "Schedule - Skip Ahead", "Sched Skip"},
    {33, "Schedule - Manual 1", "Sched Man1"},
    {34, "Schedule - Manual 2", "Sched Man2"},
    {35, "Schedule - Manual 3", "Sched Man3"},
    {36, "Schedule - Manual 4", "Sched Man4"},
    {37, "Automation", "Automation"},
};

}  // namespace

// Opens a batch of reads for the scope; the outermost one sends them.
class RetrieveBatch {
 public:
  // The area is held as a bare pointer and must outlive the batch, which holds here because
  // batches are locals of the area's own methods.
  explicit RetrieveBatch(ZVKConfigurationArea* area) : m_area(area) { m_area->beginRetrieves(); }
  ~RetrieveBatch() { m_area->endRetrieves(); }
  // A copy would call endRetrieves a second time for a single beginRetrieves, and the depth
  // counter would no longer match the open scopes.
  RetrieveBatch(const RetrieveBatch&) = delete;
  RetrieveBatch& operator=(const RetrieveBatch&) = delete;

 private:
  ZVKConfigurationArea* m_area;
};

QStringList ZVKConfigurationArea::prerequisiteGroups(const QString& groupName) {
  // A group missing from the tab-set table yields an empty list, the same answer as a group that
  // needs nothing built before it.
  const TabSetRow* row = tabsets::find(groupName);
  return row ? row->prerequisites : QStringList();
}

QString ZVKConfigurationArea::statusGroupOf(const QString& groupName) {
  // An empty result means the group has no status group; requestGroupData and buildGroup test for
  // exactly that before asking for a status read.
  const TabSetRow* row = tabsets::find(groupName);
  return row ? row->statusGroup : QString();
}

ZVKConfigurationArea::ZVKConfigurationArea(QWidget* frame, ZVKAdminApp* app, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_app(app) {
  setObjectName(QStringLiteral("ZVKConfigurationArea"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_undoMediator = std::make_unique<UndoMediator>();
  m_ownMapping = std::make_unique<StationMappingTable>();
  // The area starts on a table of its own, so pages have a mapping to work with before
  // setStationMappingTable supplies another.
  m_mapping = m_ownMapping.get();
  m_pageMapping = std::make_unique<PageStationMapping>(m_mapping, m_app);

  m_tabbedPanel = new ConfigTabbedPanel(this);
  m_actionArea = new ZVKActionArea(this);
  layout->addWidget(m_actionArea);
  m_pageScroll = new ShownPageScrollArea(m_tabbedPanel, this);
  // The stretch of 1 gives spare height to the page area, while the action bar keeps the height it
  // needs.
  layout->addWidget(m_pageScroll, 1);
  // The application may be null; the area then has no state either, and retrieveGroup and
  // retrieveRemainingData refuse every request.
  m_appState = m_app ? m_app->getZVKAppState() : nullptr;
  if (m_appState) m_appState->addChangeListener(m_tabbedPanel);
  m_currentPane = nullptr;
  m_menu = nullptr;
  // The group order is fixed once here; weights, completeness check, full retrieve and clearing
  // all walk this same list.
  initReceiveList(&m_receiveList);
  loadKeyTypeCodes();
  loadAbbrevKeyLabels();
}

ZVKConfigurationArea::~ZVKConfigurationArea() {
  // Pairs with addChangeListener in the constructor; the panel is deleted below, and the
  // application state would otherwise keep a pointer to it.
  if (m_appState) m_appState->removeAppStateListener(m_tabbedPanel);
  // Pages and the bar leave the event registry before anything of theirs goes.
  if (m_tabbedPanel) {
    m_tabbedPanel->unregisterPageListeners();
    for (ZVKTabbedPane* pane : m_tabbedPanel->tabSets()) unlinkActionBar(pane);
  }
  // Bar and panel are deleted by hand because Qt would delete child widgets only in the QWidget
  // destructor, after this class's own members, such as the station mapping and the undo mediator,
  // are already gone.
  delete m_actionArea;
  m_actionArea = nullptr;
  delete m_tabbedPanel;
  // Clearing the pointer lets getPane answer null and clearAllPanes do nothing if either is
  // reached during the rest of the teardown.
  m_tabbedPanel = nullptr;
}

void ZVKConfigurationArea::setStationMappingTable(StationMappingTable* table) {
  // Null switches back to the area's own table. A table passed in stays the caller's property and
  // must live as long as it is in use here.
  m_mapping = table ? table : m_ownMapping.get();
  // The adapter object is kept and only its table changes, so a pointer obtained earlier from
  // getStationMapping stays valid and follows the switch.
  m_pageMapping->setTable(m_mapping);
}

IStationMapping* ZVKConfigurationArea::getStationMapping() const { return m_pageMapping.get(); }

ZVKTabbedPane* ZVKConfigurationArea::getPane(const QString& groupName) const {
  return m_tabbedPanel ? m_tabbedPanel->getTabSet(groupName) : nullptr;
}

// ---------------------------------------------------------------- tables

bool ZVKConfigurationArea::initReceiveList(QStringList* list) {
  // Names are appended without clearing the list first, so it should arrive empty: filled twice,
  // every group would count twice in the total weight.
  if (!list) {
    LOG4CXX_ERROR(logger(), "ReceiveList vector must exist before loading.");
    return false;
  }
  // The order a whole retrieve reads the groups in: the numbering and the slots first, as
  // every other group's pages look them up.
  using PC = PageCatalogue;
  for (const char* name :
       {PC::PROG_GROUP_SYSNUMBERING, PC::PROG_GROUP_SYSSLOTS, PC::PROG_GROUP_SYSCONFIG, PC::PROG_GROUP_SLOTS1200,
        PC::PROG_GROUP_VM4200, PC::PROG_GROUP_VOIP1800, PC::PROG_GROUP_SYSOPTIONS, PC::PROG_GROUP_SYSCOS,
        PC::PROG_GROUP_SYSTIMERS, PC::PROG_GROUP_SYSSPEEDDIAL, PC::PROG_GROUP_SYSVOIP, PC::PROG_GROUP_SYSVOICEMAIL,
        PC::PROG_GROUP_SYSHOMEAUTO, PC::PROG_GROUP_STNCONFIG, PC::PROG_GROUP_STNUCDGROUPS, PC::PROG_GROUP_STNDSSCONSOLES,
        PC::PROG_GROUP_STNTEXTMSGS, PC::PROG_GROUP_LINESCONFIG, PC::PROG_GROUP_LINESGROUPS, PC::PROG_GROUP_LINESDIDTRANS,
        PC::PROG_GROUP_LINESACCESSCODES, PC::PROG_GROUP_LINESTOLLREST, PC::PROG_GROUP_LINESCALLERID,
        PC::PROG_GROUP_LINESSCHEDULE, PC::PROG_GROUP_VMCONFIG, PC::PROG_GROUP_VMROUTING, PC::PROG_GROUP_VMDIALACTIONS})
    list->append(QString::fromLatin1(name));
  return true;
}

void ZVKConfigurationArea::loadKeyTypeCodes() {
  for (const KeyType& k : kKeyTypes) {
    // The code is stored as decimal text, for example "Line" gives "3". The list of names beside
    // it keeps the table's order, which a map sorted by key would lose.
    m_keyTypeCodes.insert(QString::fromLatin1(k.name), QString::number(k.code));
    m_keyTypeNames << QString::fromLatin1(k.name);
  }
}

void ZVKConfigurationArea::loadAbbrevKeyLabels() {
  for (const KeyType& k : kKeyTypes) m_abbrevKeyLabels.insert(QString::fromLatin1(k.name), QString::fromLatin1(k.label));
}

// ---------------------------------------------------------------- navigation

void ZVKConfigurationArea::navigate(const QString& groupName, const QString& pageName) {
  LOG4CXX_DEBUG(logger(), "Navigate: groupName = " << groupName << " pageName = " << pageName);
  if (groupName.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Navigate parameters invalid");
    return;
  }
  ZVKTabbedPane* pane = getPane(groupName);
  if (!pane) {
    LOG4CXX_ERROR(logger(), "Pane requested doesn't exist:  " << groupName);
    return;
  }
  const QString shown = m_tabbedPanel->getCurrentGroup();
  // The group is already on show, so nothing is saved, built or read; at most the tab changes, and
  // only when its text differs from the page asked for.
  if (!shown.isEmpty() && shown == groupName) {
    m_currentPane = pane;
    if (!pageName.isEmpty() && pane->currentIndex() >= 0 && pane->tabText(pane->currentIndex()) != pageName)
      pane->selectPage(pageName);
    return;
  }
  ZVKTabbedPane* old = shown.isEmpty() ? nullptr : getPane(shown);
  if (old) {
    // A page that refuses to save cancels the whole move. This runs before anything of the new
    // group is touched, so the old group, its current pane and its bar links remain as they were.
    if (ZVKPage* page = old->getSelectedPage(); page && !page->saveValues()) return;
  }
  // The set, its first page and the action bar are laid out together once all are made.
  const LayOutOnce layOut;
  m_currentPane = pane;
  m_tabbedPanel->setCurrentGroup(groupName);
  {
    // The tab set builds its prerequisite groups first; its own group is read after them.
    RetrieveBatch batch(this);
    pane->buildTabs();
    // The tab asked for is chosen before the set is shown, so its page is the one made.
    if (!pageName.isEmpty()) pane->selectPage(pageName);
    // Still inside the batch, so these reads join the list behind those queued by buildTabs, and
    // all go out together when the scope closes.
    requestGroupData(groupName);
  }
  linkActionBar(pane);
  m_tabbedPanel->showCard(groupName);
  m_actionArea->setGroup(groupName);
  // The old set is cut off once the new one is shown; left linked, it would go on receiving the
  // bar's button presses along with the new set.
  if (old && old != pane) unlinkActionBar(old);
  if (!pageName.isEmpty()) pane->selectPage(pageName);
  m_pageScroll->fitShownPage();
  // Comes after setGroup, which lays out the group's buttons, and after the final page choice,
  // since the buttons are enabled to suit the page selected.
  m_actionArea->setPage(pane, pane->getSelectedPage());
  // The group, its page and the action bar as the next paint is to show them.
  layOutNow();
}

void ZVKConfigurationArea::linkActionBar(ZVKTabbedPane* pane) {
  // Each link exists once, however often the group is shown.
  pane->removeChangeListener(m_actionArea);
  // The links run both ways: the bar hears the tab set's events, and the tab set hears the bar's,
  // such as a pressed command.
  pane->addChangeListener(m_actionArea);
  m_actionArea->removeChangeListener(pane);
  m_actionArea->addChangeListener(pane);
}

void ZVKConfigurationArea::unlinkActionBar(ZVKTabbedPane* pane) {
  pane->removeChangeListener(m_actionArea);
  m_actionArea->removeChangeListener(pane);
}

void ZVKConfigurationArea::requestGroupData(const QString& groupName) {
  const QString status = statusGroupOf(groupName);
  if (!status.isEmpty()) {
    // The status is read afresh on every navigation to its group.
    retrieveGroup(status, -1, true);
    // The group itself is not forced, so data already held is kept and only the status is
    // requested again.
    retrieveGroup(groupName, -1, false);
  } else if (groupName == QLatin1String(PageCatalogue::PROG_GROUP_STNCONFIG)) {
    // Bar records count from 1 and entries from 0: station 5 on the bar asks for entry 4. Only
    // that one station is read, not the whole group.
    retrieveGroup(groupName, m_actionArea->getStnIndex() - 1, false);
  } else if (groupName == QLatin1String(PageCatalogue::PROG_GROUP_LINESCONFIG)) {
    retrieveGroup(groupName, m_actionArea->getLineIndex() - 1, false);
  } else {
    retrieveGroup(groupName, -1, false);
  }
}

bool ZVKConfigurationArea::retrieveGroup(const QString& groupName, int entry, bool force) {
  // A negative entry means the whole group, otherwise one record counted from 0. True means the
  // read was queued or sent; false covers both a refusal and data that is already present or on
  // its way, so it is not necessarily a failure.
  if (groupName.isEmpty()) {
    LOG4CXX_ERROR(logger(), "RetrieveGroup parameters invalid");
    return false;
  }
  if (!m_app || !m_appState) return false;
  const int state = m_appState->getAppState();
  LOG4CXX_DEBUG(logger(), "groupName: " << groupName << " entry: " << entry << " appState: " << state);
  // This is a range test over the state constants, so it depends on their numeric order: a state
  // added between these two would be refused as well.
  if (state >= ZVKAppState::APP_NOACTIVE && state <= ZVKAppState::APP_CONNECTING_WDATA) return false;
  // With everything read there is nothing to ask for, except a forced read such as the status on
  // navigation.
  if (state == ZVKAppState::APP_ONLINE_ALLDATA && !force) return false;

  ZVKTabbedPane* pane = getPane(groupName);
  ZVKProgGroupPtr group = m_app->getProgGroup(groupName);
  const bool wholeGroup = entry < 0;
  // Inside a batch the read is only queued and counts as accepted at once; if sending fails later,
  // endRetrieves resets the tab set's request flag. Outside a batch it goes out immediately, with
  // a count of -1 for a whole group or 1 for a single record.
  auto request = [&]() {
    if (m_retrieveDepth > 0) {
      queueRead(groupName, entry);
      return true;
    }
    const bool ok = m_app->retrieveDataNext(groupName, entry, -1, wholeGroup ? -1 : 1);
    if (m_retrieveObserver) m_retrieveObserver(groupName, entry, ok);
    return ok;
  };
  bool accepted = false;
  // While another retrieve is running, a group can be half received, so the branch for this case
  // also checks for pending reads and does not ask twice.
  const bool running = state == ZVKAppState::APP_ONLINE_WAITING_PART || state == ZVKAppState::APP_ONLINE_WAITING_ALL;
  if (!running) {
    if (!group || force) {
      accepted = request();
    } else if (wholeGroup) {
      // A marked group has been read completely, so there is nothing to send.
      if (group->isEntryMarked()) return false;
      accepted = request();
    } else {
      if (group->isEntryInAllItems(entry)) return false;
      accepted = request();
    }
  } else if (!group) {
    accepted = request();
  } else {
    LOG4CXX_DEBUG(logger(), "Groupname = " << groupName);
    bool sent = false;
    if (wholeGroup) {
      if (group->isEntryMarked()) {
        LOG4CXX_DEBUG(logger(), " is retrieved.");
      } else if (group->isReceivePending()) {
        LOG4CXX_DEBUG(logger(), " is being retrieved.");
      } else {
        sent = true;
        accepted = request();
      }
    } else {
      if (group->isReceivePending()) {
        LOG4CXX_DEBUG(logger(), " group is being retrieved - disable the pages");
        // The pages are greyed even if the wanted record turns out to be present or on its way,
        // because the rest of the group is still arriving.
        enablePagesInPane(groupName, false);
      }
      if (group->isEntryInAllItems(entry)) {
        LOG4CXX_DEBUG(logger(), " entry = " << entry << " is retrieved.");
      } else if (group->isReceiving(entry)) {
        LOG4CXX_DEBUG(logger(), " is being retrieved.");
      } else {
        sent = true;
        accepted = request();
      }
    }
    if (!sent) {
      LOG4CXX_DEBUG(logger(), "Retrieve failed");
      return false;
    }
  }
  // Reached with false only when the application turned down an immediate read; the request flag
  // and the pages are then left alone.
  if (!accepted) {
    LOG4CXX_DEBUG(logger(), "Retrieve failed");
    return false;
  }
  if (pane) pane->setDataRequested(true);
  // The pages stay grey until the splash area enables them again (off line or online with
  // data).
  enablePagesInPane(groupName, false);
  return true;
}

void ZVKConfigurationArea::buildGroup(const QString& groupName) {
  ZVKTabbedPane* pane = getPane(groupName);
  if (!pane) {
    LOG4CXX_ERROR(logger(), "Pane requested doesn't exist:  " << groupName);
    return;
  }
  // A group already being prepared further up (a loop in the prerequisites) is not again.
  if (m_groupsBeingBuilt.contains(groupName)) return;
  // The name stays on the list until the batch below has closed. If A needs B and B needs A, the
  // inner request for A finds the name and returns, which ends the loop.
  m_groupsBeingBuilt << groupName;
  {
    RetrieveBatch batch(this);
    // Building first lets the group's own prerequisites join the batch ahead of it.
    pane->prepareTabs();
    // retrieveGroup asks nothing off line, nor of a system whose data is all read.
    const QString status = statusGroupOf(groupName);
    // Unlike navigation, this does not force the status read: a status already held is good enough
    // for a group that is only being prepared.
    if (!status.isEmpty()) retrieveGroup(status, -1, false);
    retrieveGroup(groupName, -1, false);
  }
  m_groupsBeingBuilt.removeOne(groupName);
}

void ZVKConfigurationArea::queueRead(const QString& groupName, int entry) {
  // The first request keeps its place and an identical later one is dropped. Only the exact pair
  // counts as identical: a whole group (-1) and its entry 0 are two reads.
  const std::pair<QString, int> read{groupName, entry};
  if (!m_pendingReads.contains(read)) m_pendingReads << read;
}

void ZVKConfigurationArea::endRetrieves() {
  // Only the outermost batch sends. When buildGroup runs inside navigate's batch, its end takes
  // the depth from 2 to 1 and returns here, leaving its reads queued.
  if (--m_retrieveDepth > 0 || m_pendingReads.isEmpty()) return;
  // The list is emptied before sending, so a read queued as a consequence of the send or of an
  // observer starts a new list instead of changing the one being walked.
  const auto reads = std::exchange(m_pendingReads, {});
  GroupReads batch;
  for (const auto& [group, entry] : reads) batch.append(GroupRead{group, entry, -1, entry < 0 ? -1 : 1});
  const bool ok = m_app && m_app->getZVKData() && m_app->getZVKData()->receiveDataNext(batch);
  if (!ok) LOG4CXX_DEBUG(logger(), "Retrieve failed");
  for (const auto& [group, entry] : reads) {
    // Each read is reported with the result of the batch as a whole, as they succeed or fail
    // together.
    if (m_retrieveObserver) m_retrieveObserver(group, entry, ok);
    // A read that never went out leaves the tab set free to ask again.
    if (!ok)
      if (ZVKTabbedPane* pane = getPane(group)) pane->setDataRequested(false);
  }
}

void ZVKConfigurationArea::enablePagesInPane(const QString& groupName, bool enable) {
  ZVKTabbedPane* pane = getPane(groupName);
  if (!pane) {
    LOG4CXX_DEBUG(logger(), "Pane requested doesn't exist:  " << groupName);
    return;
  }
  pane->enablePages(enable);
}

void ZVKConfigurationArea::enableAllPages(bool enable) {
  for (const QString& name : m_receiveList) enablePagesInPane(name, enable);
}

// ---------------------------------------------------------------- weights and retrieval

int ZVKConfigurationArea::getGroupItemLoadWeight(const QString& groupName) {
  QStringList progs;
  QStringList titles;
  // Status groups skip the program lookup and keep an empty list, so they count with the fixed 20
  // alone.
  if (!PageCatalogue::isStatusGroup(groupName)) PageCatalogue::getGroupPrograms(&progs, &titles, groupName);
  // The 20 is added to the program count before weighting: a group of weight 2 with 5 programs
  // gives 2 * (5 + 20) = 50.
  return PageCatalogue::getGroupWeight(groupName) * (static_cast<int>(progs.size()) + 20);
}

int ZVKConfigurationArea::getTotalItemLoadWeight() const {
  // retrieveRemainingData adds up the same weights over the same list, so its result is at most
  // this total and can be measured against it.
  int total = 0;
  for (const QString& name : m_receiveList) total += getGroupItemLoadWeight(name);
  return total;
}

bool ZVKConfigurationArea::allGroupsRetrieved() const {
  if (!m_app) return false;
  for (const QString& name : m_receiveList) {
    ZVKProgGroupPtr group = m_app->getProgGroup(name);
    LOG4CXX_DEBUG(logger(), "Groupname " << name);
    bool retrieved = false;
    if (group) {
      const bool stations = name == QLatin1String(PageCatalogue::PROG_GROUP_STNCONFIG);
      if (stations || name == QLatin1String(PageCatalogue::PROG_GROUP_LINESCONFIG)) {
        // Stations and lines can be read one record at a time, so completeness is judged by how
        // many entries the group's first program holds: 128 for stations, 64 for lines. A group
        // without programs counts as not retrieved.
        const auto items = group->getProgItems();
        const int needed = stations ? 128 : 64;
        retrieved = !items.empty() && items.front()->getNumProgEntries() >= needed;
      } else {
        retrieved = group->isEntryMarked();
      }
    } else {
      // A system without the voice-mail or VoIP status sends none.
      retrieved = name == QLatin1String(PageCatalogue::PROG_GROUP_VM4200) ||
                  name == QLatin1String(PageCatalogue::PROG_GROUP_VOIP1800);
    }
    LOG4CXX_DEBUG(logger(), "retrieved = " << (retrieved ? "true" : "false"));
    // One incomplete group settles the answer, and the groups after it are not looked at.
    if (!retrieved) return false;
  }
  return true;
}

int ZVKConfigurationArea::retrieveRemainingData() {
  // The result -1 means a retrieve cannot start in this state, while 0 means it could but no group
  // was requested. Callers need to keep the two apart.
  if (!m_app || !m_appState) return -1;
  const int state = m_appState->getAppState();
  if (state != ZVKAppState::APP_ONLINE_NODATA && state != ZVKAppState::APP_ONLINE_WAITING_PART &&
      state != ZVKAppState::APP_ONLINE_WAITING_ALL && state != ZVKAppState::APP_ONLINE_PARTDATA)
    return -1;
  int total = 0;
  for (const QString& name : m_receiveList) {
    ZVKTabbedPane* pane = getPane(name);
    ZVKProgGroupPtr group = m_app->getProgGroup(name);
    if (group) {
      LOG4CXX_DEBUG(logger(), "Groupname = " << name);
      if (group->isEntryMarked()) {
        LOG4CXX_DEBUG(logger(), "Group: " << name << " already retrieved.");
        continue;
      }
      // A group already on its way is not requested again, and its weight is left out of the total
      // returned.
      if (group->isReceivePending()) {
        LOG4CXX_DEBUG(logger(), "Group: " << name << " is being retrieved.");
        continue;
      }
    }
    // A refused group adds no weight and its tab set is not flagged, so a later call tries it
    // again.
    if (!m_app->retrieveData(name, -1, -1, -1)) continue;
    total += getGroupItemLoadWeight(name);
    if (pane)
      pane->setDataRequested(true);
    else
      LOG4CXX_DEBUG(logger(), "Pane requested doesn't exist:  " << name);
  }
  return total;
}

void ZVKConfigurationArea::clearRetrieve() {
  for (const QString& name : m_receiveList) clearRetrieve(name);
}

void ZVKConfigurationArea::clearRetrieve(const QString& groupName) {
  if (ZVKTabbedPane* pane = getPane(groupName))
    pane->setDataRequested(false);
  else
    LOG4CXX_DEBUG(logger(), "Pane requested doesn't exist:  " << groupName);
  // The mark is what retrieveGroup and retrieveRemainingData test before skipping a whole group,
  // so with it cleared the group can be requested again.
  if (ZVKProgGroupPtr group = m_app ? m_app->getProgGroup(groupName) : nullptr) group->setEntryMark(-1, false);
}

// ---------------------------------------------------------------- configuration open and closed

void ZVKConfigurationArea::clearAllPanes() {
  if (m_tabbedPanel) m_tabbedPanel->clearAllPanes();
}

void ZVKConfigurationArea::registerPageEvents() {
  m_actionArea->registerItemListeners();
  m_tabbedPanel->registerPageListeners();
}

void ZVKConfigurationArea::unregisterAllPageEvents() {
  // The bar is moved to a group without a record selector before the pages leave the event
  // registry.
  m_actionArea->setGroup(QString::fromLatin1(PageCatalogue::PROG_GROUP_SYSCONFIG));
  m_tabbedPanel->unregisterPageListeners();
}

bool ZVKConfigurationArea::updateProgItem(const QStringList& progNumbers, const QByteArray& fragment) {
  const bool taken = m_app && m_app->updateProgItem(progNumbers, fragment);
  // The observer is told of every fragment, including those not taken, and only after the update
  // has been tried.
  if (m_fragmentObserver) m_fragmentObserver(progNumbers, fragment, taken);
  return taken;
}

// ---------------------------------------------------------------- tool panels

void ZVKConfigurationArea::toolButtonPressed(const QString& buttonName) {
  // The menu is null until one is set, and presses before that are ignored.
  if (buttonName.isEmpty() || !m_menu) return;
  ZVKMenu* m = m_menu;
  using Handler = std::function<void()>;
  // Names are compared character for character, so the space at the end of "New Connection " is
  // part of the key and must match the button's name. The table is built on each press and
  // captures the menu set at that moment.
  const std::pair<const char*, Handler> table[] = {
      {"System Directory", [m] { m->handlerEditAddressBook(); }},
      {"New Connection ", [m] { m->handlerSystemConnect(); }},
      {"Recent Connections", [m] { m->handlerRecentConnect(); }},
      {"New ZVK-40", [m] { m->handlerFileNew(QStringLiteral("ZVK-40")); }},
      {"New ZVK-80/160", [m] { m->handlerFileNew(QStringLiteral("ZVK-80/160")); }},
      {"Open", [m] { m->handlerFileOpen(); }},
      {"StatusSystem", [m] { m->handlerOnlineOperation(QStringLiteral("SystemStatus")); }},
      {"UpdateSys", [m] { m->handlerOnlineOperation(QStringLiteral("SystemUpdate")); }},
      {"ResetSys", [m] { m->handlerOnlineOperation(QStringLiteral("SystemReset")); }},
      {"EditDB", [m] { m->handlerStartEdit(); }},
      {"BackupDB", [m] { m->handlerOnlineOperation(QStringLiteral("DBBackup")); }},
      {"RestoreDB", [m] { m->handlerOnlineOperation(QStringLiteral("DBRestore")); }},
      {"InitDB", [m] { m->handlerOnlineOperation(QStringLiteral("DBInit")); }},
      {"BackupVRB", [m] { m->handlerBackupVellora(); }},
      {"RestoreVRB", [m] { m->handlerRestoreVellora(); }},
      {"ImportVRB", [m] { m->handlerImportVellora(); }},
      {"MoveVRB", [m] { m->handlerCopyVellora(); }},
      {"UpdateVRB", [m] { m->handlerUpdateVellora(); }},
      {"InitVRB", [m] { m->handlerInitializeVellora(); }},
      {"CF Backup", [m] { m->handlerOnlineOperation(QStringLiteral("BackupCF")); }},
      {"CF Restore", [m] { m->handlerOnlineOperation(QStringLiteral("RestoreCF")); }},
      {"Init Toll Restrictions", [m] { m->handlerOnlineOperation(QStringLiteral("InitTollRest")); }},
      {"Init CID Logs", [m] { m->handlerOnlineOperation(QStringLiteral("InitCIDLog")); }},
      {"Reset Station Port", [m] { m->handlerOnlineOperation(QStringLiteral("ResetStnPort")); }},
  };
  for (const auto& [name, handler] : table) {
    if (buttonName == QLatin1String(name)) {
      // The search stops at the first match, so each press runs one handler at most; a name not in
      // the table does nothing.
      handler();
      return;
    }
  }
}

}  // namespace zvk
