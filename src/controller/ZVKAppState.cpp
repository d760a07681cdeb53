/*
 * Runs the application's state machine: a constant table gives, for each state and action, whether
 * the action is refused, ignored or applied, and with which next state and side effects. An action
 * enters through updateState, which looks up the cell, settles the target, applies the effects,
 * stores the new state and notifies listeners, in that order and under one mutex. A saved previous
 * state lets an interrupting step such as a send, a connect or a file save return to where it
 * began, and is adjusted when retrieves start or end during a send. Listeners may send further
 * actions from inside a notification, so nesting is counted. Serial error handling is only noted
 * under the lock and runs after the outermost call has released it, on the application's thread.
 */
#include "controller/ZVKAppState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <array>
#include <chrono>
#include <initializer_list>
#include <thread>

#include "utils/HandOver.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ZVKAppState")

namespace zvk {

namespace {

using T = ZVKAppState::Transition;
using S = ZVKAppState;

// Both bounds are inclusive, hence the + 1. The counts size the table, and cells are found by
// subtracting the first value, so new states and actions must lie between the FIRST and LAST
// constants.
constexpr int kStates = S::LAST_STATE - S::FIRST_STATE + 1;
constexpr int kActions = S::LAST_ACTION - S::FIRST_ACTION + 1;
// These two markers share the newState field with real states, so no state may have the value -1
// or 0. kPrevious means the state saved in m_prevState; kStays keeps the current state and
// notifies nobody, though the effects still run.
constexpr int kPrevious = -1;
constexpr int kStays = 0;

// One applied transition of a state: effects is a bit set that applyEffects carries out before
// newState is stored.
struct Row {
  int action;
  int newState;
  unsigned effects;
};

// The rules for one state. An ignored action is accepted without doing anything, while an action
// in neither list is refused, which makes updateState return false.
struct StateRows {
  int state;
  std::initializer_list<Row> applied;
  std::initializer_list<int> ignored;
  // When true, each action not in applied is ignored instead of refused.
  bool ignoreAllOthers = false;
};

constexpr unsigned kOffline = S::kEditOff | S::kAllDataOff;  // leaving a session

// The transition table. Actions a state does not list are refused.
const StateRows kTable[] = {
    {S::APP_START, {{S::ACTION_DATA_CLOSED, S::APP_NOACTIVE, S::kAllDataOff}}, {}, true},
    {S::APP_NOACTIVE,
     {{S::ACTION_FILENEW, S::APP_OFFLINE, 0},
      {S::ACTION_FILEOPEN, S::APP_OFFLINE, 0},
      {S::ACTION_CONNECT, S::APP_CONNECTING_NODATA, S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kErrorBox},
      {S::ACTION_UPDATE_CONNECT_FAILED, S::APP_UPDATE_CONNECT_FAILED, 0},
      {S::ACTION_ADDRBOOK_OPEN, S::APP_ADDRBOOK, 0},
      {S::ACTION_CONNECT_OPEN, S::APP_CONNECT_START, 0}},
     {S::ACTION_DISCONNECT, S::ACTION_UPDATE_DISCONNECT, S::ACTION_ADDRBOOK_CLOSE}},
    {S::APP_OFFLINE,
     {{S::ACTION_FILECLOSE, S::APP_NOACTIVE, S::kAllDataOff},
      {S::ACTION_CONNECT, S::APP_CONNECTING_WDATA, S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kErrorBox},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, S::kAllDataOff},
      {S::ACTION_EDIT_CLOSE, S::APP_NOACTIVE, S::kAllDataOff},
      {S::ACTION_FILE_SAVE, S::APP_FILE_SAVING, S::kSave}},
     {S::ACTION_FILEIMPORT, S::ACTION_ADDRBOOK_CLOSE}},
    {S::APP_CONNECTING_NODATA,
     {{S::ACTION_DISCONNECT, kPrevious, kOffline},
      {S::ACTION_CONNECT_COMPLETE, S::APP_ONLINE_NODATA, 0},
      {S::ACTION_SERIALERR, kStays, S::kErrorBox | S::kConnectScreenReset},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_CONNECT_FAILED, S::APP_UPDATE_CONNECT_FAILED, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, 0}},
     {}},
    {S::APP_CONNECTING_WDATA,
     {{S::ACTION_DISCONNECT, kPrevious, kOffline},
      {S::ACTION_CONNECT_COMPLETE, S::APP_ONLINE_ALLDATA, S::kAllDataOn | S::kDataAllData},
      {S::ACTION_SERIALERR, kStays, S::kErrorBox},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_CONNECT_FAILED, S::APP_UPDATE_CONNECT_FAILED, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, 0}},
     {}},
    {S::APP_ONLINE_NODATA,
     {{S::ACTION_FILEOPEN, S::APP_ONLINE_ALLDATA, S::kAllDataOn},
      {S::ACTION_RETRIEVE, S::APP_ONLINE_WAITING_ALL, 0},
      {S::ACTION_FORCERETRIEVE, S::APP_ONLINE_WAITING_ALL, 0},
      {S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_STARTSUBMSG, S::APP_ONLINE_WAITING_PART, 0},
      {S::ACTION_SEND, S::APP_ONLINE_SENDING, S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kDisconnectErrorBox},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_TAR_START, S::APP_ONLINE_TAR, S::kSave},
      {S::ACTION_EDIT, S::APP_ONLINE_WAITING_ALL, S::kEditOn}},
     {S::ACTION_FILECLOSE}},
    {S::APP_ONLINE_WAITING_PART,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_RETRIEVE_COMPLETE, S::APP_ONLINE_ALLDATA, S::kAllDataOn},
      {S::ACTION_SEND, S::APP_ONLINE_SENDING, S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kDisconnectErrorBox},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_EDIT, S::APP_ONLINE_WAITING_PART, S::kEditOn},
      {S::ACTION_EDIT_CLOSE, S::APP_ONLINE_NODATA, S::kEditOff}},
     {S::ACTION_RETRIEVE, S::ACTION_STARTSUBMSG, S::ACTION_FILEIMPORT}},
    {S::APP_ONLINE_WAITING_ALL,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_RETRIEVE_COMPLETE, S::APP_ONLINE_PARTDATA, S::kAllDataIfComplete},
      {S::ACTION_SEND, S::APP_ONLINE_SENDING, S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kDisconnectErrorBox},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_TAR_START, S::APP_ONLINE_TAR, S::kSave},
      {S::ACTION_EDIT, S::APP_ONLINE_WAITING_ALL, S::kEditOn},
      {S::ACTION_EDIT_CLOSE, S::APP_ONLINE_NODATA, S::kEditOff}},
     {S::ACTION_RETRIEVE, S::ACTION_STARTSUBMSG, S::ACTION_FILEIMPORT}},
    {S::APP_ONLINE_ALLDATA,
     {{S::ACTION_RETRIEVE, S::APP_ONLINE_WAITING_PART, 0},
      {S::ACTION_FILECLOSE, S::APP_ONLINE_NODATA, 0},
      {S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_STARTSUBMSG, S::APP_ONLINE_WAITING_PART, 0},
      {S::ACTION_SEND, S::APP_ONLINE_SENDING, S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kDisconnectErrorBox},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_TAR_START, S::APP_ONLINE_TAR, S::kSave},
      {S::ACTION_EDIT, S::APP_ONLINE_ALLDATA, S::kEditOn},
      {S::ACTION_EDIT_CLOSE, S::APP_ONLINE_ALLDATA, S::kEditOff},
      {S::ACTION_FILE_SAVE, S::APP_FILE_SAVING, S::kSave},
      {S::ACTION_PROGRAM, S::APP_ONLINE_PARTDATA, 0},
      {S::ACTION_DATA_CLEARED, S::APP_ONLINE_NODATA, 0}},
     {S::ACTION_FILEIMPORT}},
    {S::APP_ONLINE_SENDING,
     {{S::ACTION_RETRIEVE, kStays, S::kSendingRetrieve},
      {S::ACTION_RETRIEVE_COMPLETE, kStays, S::kSendingRetrieveComplete},
      {S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_STARTSUBMSG, kStays, S::kSendingSubMsg},
      {S::ACTION_SEND_COMPLETE, kPrevious, 0},
      {S::ACTION_SERIALERR, kStays, S::kStopSendThenPause | S::kDisconnectErrorBox},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_EDIT, S::APP_ONLINE_SENDING, S::kEditOn},
      {S::ACTION_EDIT_CLOSE, S::APP_ONLINE_NODATA, S::kEditOff}},
     {S::ACTION_FILEIMPORT, S::ACTION_SEND}},
    {S::APP_ONLINE_NOACTIVE,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_XFER, S::APP_XFER_INPROGRESS, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_EDIT, S::APP_ONLINE_NOACTIVE, S::kEditOn},
      {S::ACTION_EDIT_CLOSE, S::APP_ONLINE_NOACTIVE, S::kEditOff}},
     {}},
    {S::APP_XFER_INPROGRESS,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_SERIALERR, kStays, S::kErrorBox},
      {S::ACTION_XFER_COMPLETE, S::APP_XFER_COMPLETE, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_XFER_FAILED, S::APP_XFER_FAILED, 0},
      {S::ACTION_XFER_PART_COMPLETE, S::APP_XFER_PARTIAL, 0}},
     {}},
    {S::APP_XFER_COMPLETE,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline}, {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline}},
     {}},
    {S::APP_XFER_FAILED,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline}, {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline}},
     {}},
    {S::APP_UPDATE_CONNECT_FAILED,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline}, {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline}},
     {}},
    {S::APP_XFER_PARTIAL,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_XFER, S::APP_XFER_INPROGRESS, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline}},
     {}},
    {S::APP_ONLINE_PARTDATA,
     {{S::ACTION_FILEOPEN, S::APP_ONLINE_ALLDATA, S::kAllDataOn},
      {S::ACTION_RETRIEVE, S::APP_ONLINE_WAITING_ALL, 0},
      {S::ACTION_FILECLOSE, S::APP_ONLINE_NODATA, 0},
      {S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_STARTSUBMSG, S::APP_ONLINE_WAITING_PART, 0},
      {S::ACTION_SEND, S::APP_ONLINE_SENDING, S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kDisconnectErrorBox},
      {S::ACTION_UPDATE_CONNECT, S::APP_ONLINE_NOACTIVE, 0},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_TAR_START, S::APP_ONLINE_TAR, S::kSave},
      {S::ACTION_EDIT, S::APP_ONLINE_PARTDATA, S::kEditOn},
      {S::ACTION_EDIT_CLOSE, S::APP_ONLINE_PARTDATA, S::kEditOff},
      {S::ACTION_DATA_CLEARED, S::APP_ONLINE_NODATA, 0}},
     {S::ACTION_FILEIMPORT, S::ACTION_PROGRAM}},
    {S::APP_ONLINE_TAR,
     {{S::ACTION_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_SERIALERR, kStays, S::kDisconnectErrorBox},
      {S::ACTION_UPDATE_DISCONNECT, S::APP_NOACTIVE, kOffline},
      {S::ACTION_TAR_COMPLETE, kPrevious, 0}},
     {}},
    {S::APP_CONNECT_START,
     {{S::ACTION_FILENEW, S::APP_OFFLINE, 0},
      {S::ACTION_FILEOPEN, S::APP_OFFLINE, 0},
      {S::ACTION_CONNECT, S::APP_CONNECTING_NODATA, S::kAllDataOff | S::kSave},
      {S::ACTION_SERIALERR, kStays, S::kErrorBox},
      {S::ACTION_ADDRBOOK_OPEN, S::APP_ADDRBOOK, 0}},
     {S::ACTION_DISCONNECT, S::ACTION_ADDRBOOK_CLOSE}},
    {S::APP_ADDRBOOK,
     {{S::ACTION_SERIALERR, kStays, S::kDisconnectErrorBox},
      {S::ACTION_ADDRBOOK_CLOSE, S::APP_NOACTIVE, 0},
      {S::ACTION_CONNECT_OPEN, S::APP_CONNECT_START, 0}},
     {}},
    {S::APP_FILE_SAVING, {{S::ACTION_FILE_SAVE_COMPLETE, kPrevious, 0}}, {}},
};

using Table = std::array<std::array<T, kActions>, kStates>;

// Expands the compact rows into a full grid so that a lookup is plain indexing. Cells no row
// touches keep the default Transition.
Table buildTable() {
  Table table{};
  for (const StateRows& rows : kTable) {
    auto& line = table[rows.state - S::FIRST_STATE];
    // The three passes go from general to specific, since later writes win. For APP_START the
    // whole line first becomes Ignored, then ACTION_DATA_CLOSED is overwritten as Applied; the
    // other order would wipe out that transition.
    if (rows.ignoreAllOthers)
      for (T& cell : line) cell.kind = T::Ignored;
    for (int action : rows.ignored) line[action - S::FIRST_ACTION].kind = T::Ignored;
    for (const Row& r : rows.applied) line[r.action - S::FIRST_ACTION] = T{T::Applied, r.newState, r.effects};
  }
  return table;
}

// Built on first use; the language guarantees that a local static is initialised once even when
// several threads arrive together. After that the table is only read, so lookups need no lock.
const Table& table() {
  static const Table t = buildTable();
  return t;
}

// Zero or a negative time returns at once, which is what callers without a host rely on when they
// pass 0.
void sleepMs(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Without an application object there is no other thread to hand work to, so the caller counts as
// the user-interface thread and does the work itself.
bool onUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

}  // namespace

// The host may be null: each use here tests it first, and the state logic then runs without its
// callbacks. A host that is given must stay valid while this object can call it.
ZVKAppState::ZVKAppState(IAppStateHost* host) : m_host(host) {}

// Values outside the table give a default Transition instead of an out-of-range index.
ZVKAppState::Transition ZVKAppState::transition(int state, int action) {
  if (state < FIRST_STATE || state > LAST_STATE || action < FIRST_ACTION || action > LAST_ACTION) return {};
  return table()[state - FIRST_STATE][action - FIRST_ACTION];
}

bool ZVKAppState::isAllDataState() const {
  std::lock_guard lock(m_mutex);
  return m_bAllData;
}

void ZVKAppState::setAllDataState(bool allData) {
  std::lock_guard lock(m_mutex);
  m_bAllData = allData;
}

// The old value must be saved before the new one is stored. updateState compares the two to notice
// an edit switch that leaves the state number unchanged.
void ZVKAppState::setEditOnline(bool on) {
  m_bPrevEditOnline.store(m_bEditOnline.load());
  m_bEditOnline.store(on);
}

// Settles the next state when it depends on the data. With kAllDataIfComplete the row's newState
// is not used: the host's answer picks APP_ONLINE_ALLDATA or APP_ONLINE_PARTDATA, and no host
// counts as incomplete. It also sets m_bAllData when complete, so it is not a pure query and must
// be called with the lock held.
int ZVKAppState::targetOf(const Transition& t) {
  if (!(t.effects & kAllDataIfComplete)) return t.newState;
  const bool complete = m_host && m_host->isAllGroupsRetrieved();
  if (complete) m_bAllData = true;
  return complete ? APP_ONLINE_ALLDATA : APP_ONLINE_PARTDATA;
}

// Called with m_mutex held, before the new state is stored. The result may still be kPrevious,
// which updateState resolves afterwards from m_prevState.
void ZVKAppState::applyEffects(unsigned effects, std::optional<bool>* errorRoutine) {
  if (effects & kEditOff) setEditOnline(false);
  if (effects & kEditOn) setEditOnline(true);
  if (effects & kAllDataOff) m_bAllData = false;
  if (effects & kAllDataOn) m_bAllData = true;
  // m_currentAppState still holds the state being left, so that is what is saved. CONNECT from
  // APP_OFFLINE saves APP_OFFLINE, and a DISCONNECT while connecting then leads back there.
  if (effects & kSave) m_prevState = m_currentAppState.load();
  // A retrieve started during a send leaves the state at sending but moves the saved state to the
  // wait it would have led to. After a send from APP_ONLINE_PARTDATA, a RETRIEVE makes the saved
  // state APP_ONLINE_WAITING_ALL, and SEND_COMPLETE goes there. This mirrors the RETRIEVE rows of
  // those states, so change both together.
  if (effects & kSendingRetrieve) {
    if (m_prevState == APP_ONLINE_NODATA || m_prevState == APP_ONLINE_PARTDATA)
      m_prevState = APP_ONLINE_WAITING_ALL;
    else if (m_prevState == APP_ONLINE_ALLDATA)
      m_prevState = APP_ONLINE_WAITING_PART;
  }
  if (effects & kSendingRetrieveComplete) {
    // A retrieve can end between two writes of a batch; the send then returns to where
    // that retrieve's end leads from the saved state, not to a wait for a retrieve that is
    // over. A saved state that no retrieve's end leaves stays.
    const Transition end = transition(m_prevState, ACTION_RETRIEVE_COMPLETE);
    // From a saved APP_ONLINE_WAITING_PART this gives APP_ONLINE_ALLDATA and sets the flag. A
    // saved APP_ONLINE_ALLDATA refuses RETRIEVE_COMPLETE and is left alone. The markers are
    // excluded because m_prevState must hold a real state.
    if (end.kind == Transition::Applied && end.newState != kStays && end.newState != kPrevious) {
      m_prevState = targetOf(end);
      if (end.effects & kAllDataOn) m_bAllData = true;
    }
  }
  // Follows the STARTSUBMSG rows of these three states. A saved state that is already a wait is
  // kept.
  if (effects & kSendingSubMsg) {
    if (m_prevState == APP_ONLINE_NODATA || m_prevState == APP_ONLINE_ALLDATA || m_prevState == APP_ONLINE_PARTDATA)
      m_prevState = APP_ONLINE_WAITING_PART;
  }
  if (effects & kStopSendThenPause) {
    // Only a request to stop: the send thread ends at its next check, nobody waits here.
    if (m_host) m_host->stopSendThread();
    // The pause runs with m_mutex held, so no other thread can get an action through updateState
    // until it ends.
    sleepMs(m_host ? m_host->getZVKCommPause() : 0);
  }
  // The error routine disconnects, which waits for the communication engine; it is noted
  // here and run once the lock is released.
  if (effects & (kErrorBox | kDisconnectErrorBox)) {
    // Requests are combined with OR: once one of them asks for a disconnect, a later plain error
    // box does not cancel it.
    const bool disconnect = (effects & kDisconnectErrorBox) != 0;
    *errorRoutine = errorRoutine->value_or(false) || disconnect;
  }
  // The bit test binds tighter than &&, so this reads as the flag being set and a host being
  // present.
  if (effects & kConnectScreenReset && m_host) m_host->setCanvasState(true, false, QStringLiteral("SystemConnect"));
  if (effects & kDataAllData && m_host) m_host->setAllDataState(true);
}

// Returns true for applied and for ignored actions, and false for a refused action or a current
// state outside the known range. A true result therefore does not prove that the state changed.
bool ZVKAppState::updateState(int action) {
  std::optional<bool> errorRoutine;
  bool result = true;
  {
    // A listener may call back in on the same thread while this lock is held, so the mutex has to
    // allow recursive locking. Other threads wait, which means a depth above one always comes from
    // nesting.
    std::unique_lock lock(m_mutex);
    ++m_depth;
    const int current = m_currentAppState.load();
    LOG4CXX_DEBUG(logger(), "Current State: " << current << " Action: " << action);
    if (current < FIRST_STATE || current > LAST_STATE) {
      LOG4CXX_ERROR(logger(), "Unknown current AppState");
      result = false;
    } else {
      const Transition t = transition(current, action);
      if (t.kind == Transition::Refused) {
        LOG4CXX_ERROR(logger(), "Invalid action: " << action << " in state: " << current);
        result = false;
      } else if (t.kind == Transition::Applied) {
        // The order matters: applyEffects must see the old current state for kSave, and kPrevious
        // is looked up only once the effects have had their say on m_prevState.
        int newState = targetOf(t);
        applyEffects(t.effects, &errorRoutine);
        if (newState == kPrevious) newState = m_prevState;
        // A move to the same state still counts when the edit flag has just changed. EDIT in
        // APP_ONLINE_ALLDATA turns the flag from false to true and notifies; a second EDIT finds
        // both flags true and does not.
        if (newState != kStays && (newState != current || m_bEditOnline.load() != m_bPrevEditOnline.load())) {
          LOG4CXX_DEBUG(logger(), "PrevState: " << current << " changed to NewState: " << newState);
          // Stored before the notification, so a listener that reads the state or sends another
          // action starts from the new one.
          m_currentAppState.store(newState);
          fireStateChanged();
          // The pause gives the window's thread time for what the listeners handed it; the
          // window's own thread would only hold those updates up (and freeze the window).
          if (!onUiThread()) sleepMs(m_host ? m_host->getZVKCommPause() : 0);
        }
      }
    }
    --m_depth;
    if (m_depth > 0) {
      // A nested call (from a listener): the outermost call runs the routine.
      if (errorRoutine) m_pendingError = m_pendingError.value_or(false) || *errorRoutine;
      return result;
    }
    // Collects what nested calls left behind. If a listener's action asked for a disconnect and
    // this call asked for nothing, the routine runs once, with the disconnect.
    if (m_pendingError) {
      errorRoutine = errorRoutine.value_or(false) || *m_pendingError;
      m_pendingError.reset();
    }
  }
  // Outside the block, so the mutex is already released and a disconnect that waits for another
  // thread cannot block that thread's own state changes.
  if (errorRoutine) displaySerialErrorMsg(*errorRoutine);
  return result;
}

// The error text is fetched after the optional disconnect, and an empty text shows no box.
void ZVKAppState::runErrorRoutine(bool disconnectFirst) {
  if (!m_host) return;
  if (disconnectFirst) m_host->disconnectZVKNoTerminate();
  const QString text = m_host->getSerialErrorMsg();
  if (!text.isEmpty()) m_host->showSerialErrorBox(text);
}

// Runs the routine at once on the user-interface thread; from another thread it is posted and this
// call returns without waiting for it. The application object is not null on the posting path,
// because onUiThread returns true when there is none.
void ZVKAppState::displaySerialErrorMsg(bool disconnectFirst) {
  if (onUiThread()) {
    runErrorRoutine(disconnectFirst);
    return;
  }
  // The posted call holds a plain this and may run after the object is gone. The weak pointer
  // expires with m_alive, and the call then does nothing.
  std::weak_ptr<int> alive = m_alive;
  postToThreadOf(QCoreApplication::instance(), [this, alive, disconnectFirst] {
    if (alive.lock()) runErrorRoutine(disconnectFirst);
  });
}

}  // namespace zvk
