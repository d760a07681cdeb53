#pragma once
// The application state machine: which phase the program is in (no session, a file off
// line, connecting, on line with none, part or all of the configuration, sending, updating,
// a voice-mail operation, saving) and the transitions the program's parts raise. Every
// accepted change is logged and told to the change listeners, synchronously, on the thread
// that raised the action.
//
// Locking: one re-entrant lock guards the state, the saved state and the all-data flag;
// listeners run under it. The error routine (which disconnects and so waits for the
// communication engine) never runs under it: a transition only notes it, and it runs once
// the lock is released, so a worker raising an action meanwhile is never shut out while
// someone waits for that worker.
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "model/IZVKAppState.h"

namespace zvk {

// What the state machine needs of the controller and the main window.
class IAppStateHost {
 public:
  virtual ~IAppStateHost() = default;
  virtual int getZVKCommPause() const = 0;
  virtual QString getSerialErrorMsg() const = 0;
  virtual bool disconnectZVKNoTerminate() = 0;
  virtual void stopSendThread() = 0;
  // The configuration database's all-data flag.
  virtual void setAllDataState(bool allData) = 0;
  virtual void setCanvasState(bool reset, bool busy, const QString& screenName) = 0;
  // True when the configuration area reports every page group retrieved.
  virtual bool isAllGroupsRetrieved() = 0;
  // The modal "Error" box over the main frame; called on the user-interface thread.
  virtual void showSerialErrorBox(const QString& text) = 0;
};

class ZVKAppState : public IZVKAppState {
 public:
  // States.
  static constexpr int APP_START = 3;
  static constexpr int APP_NOACTIVE = 4;
  // APP_OFFLINE (5) comes from the model's interface.
  static constexpr int APP_CONNECTING_NODATA = 6;
  static constexpr int APP_CONNECTING_WDATA = 7;
  static constexpr int APP_ONLINE_NODATA = 8;
  // APP_ONLINE_WAITING_PART (9), APP_ONLINE_WAITING_ALL (10) from the model's interface.
  static constexpr int APP_ONLINE_ALLDATA = 11;
  // APP_ONLINE_SENDING (12) from the model's interface.
  static constexpr int APP_ONLINE_NOACTIVE = 13;
  static constexpr int APP_XFER_INPROGRESS = 14;
  static constexpr int APP_XFER_COMPLETE = 15;
  static constexpr int APP_XFER_FAILED = 16;
  static constexpr int APP_UPDATE_CONNECT_FAILED = 17;
  static constexpr int APP_XFER_PARTIAL = 18;
  static constexpr int APP_ONLINE_PARTDATA = 19;
  // APP_ONLINE_TAR (20) from the model's interface.
  static constexpr int APP_CONNECT_START = 21;
  static constexpr int APP_ADDRBOOK = 22;
  static constexpr int APP_FILE_SAVING = 23;

  // Actions (those the model raises come from its interface).
  static constexpr int ACTION_FILENEW = 24;
  static constexpr int ACTION_FILEOPEN = 25;
  static constexpr int ACTION_FORCERETRIEVE = 27;
  static constexpr int ACTION_FILECLOSE = 28;
  static constexpr int ACTION_FILEEXIT = 29;
  static constexpr int ACTION_CONNECT_COMPLETE = 33;
  static constexpr int ACTION_STARTSUBMSG = 34;
  static constexpr int ACTION_DATA_CLOSED = 39;
  static constexpr int ACTION_UPDATE_CONNECT = 40;
  static constexpr int ACTION_XFER = 41;
  static constexpr int ACTION_XFER_COMPLETE = 42;
  static constexpr int ACTION_UPDATE_CONNECT_FAILED = 43;
  static constexpr int ACTION_UPDATE_DISCONNECT = 44;
  static constexpr int ACTION_XFER_FAILED = 45;
  static constexpr int ACTION_XFER_PART_COMPLETE = 46;
  static constexpr int ACTION_TAR_START = 47;
  static constexpr int ACTION_TAR_COMPLETE = 48;
  static constexpr int ACTION_EDIT = 49;
  static constexpr int ACTION_EDIT_CLOSE = 50;
  static constexpr int ACTION_ADDRBOOK_OPEN = 51;
  static constexpr int ACTION_ADDRBOOK_CLOSE = 52;
  static constexpr int ACTION_CONNECT_OPEN = 53;
  static constexpr int ACTION_FILE_SAVE = 54;
  static constexpr int ACTION_FILE_SAVE_COMPLETE = 55;

  static constexpr int FIRST_STATE = 3;
  static constexpr int LAST_STATE = 23;
  static constexpr int FIRST_ACTION = 24;
  static constexpr int LAST_ACTION = 57;

  explicit ZVKAppState(IAppStateHost* host);

  // True when the action was applied or ignored, false when the state refuses it.
  bool updateState(int action) override;
  // The error routine of the model's interface: disconnect first, then the box.
  void displaySerialErrorMsg() override { displaySerialErrorMsg(true); }
  // Shows the last communication error (disconnecting first when asked). On the
  // user-interface thread it runs at once, elsewhere it is posted there.
  void displaySerialErrorMsg(bool disconnectFirst);

  int getAppState() const override { return m_currentAppState.load(); }
  bool isAllDataState() const;
  void setAllDataState(bool allData) override;
  bool isEditOnline() const override { return m_bEditOnline.load(); }
  void setEditOnline(bool on);
  bool isUpdateConnect() const { return m_bUpdateConnect.load(); }
  void setUpdateConnect(bool on) override { m_bUpdateConnect.store(on); }
  void removeAppStateListener(ChangeListener* listener) { removeChangeListener(listener); }

  // The effects a transition may name, in the order they are performed.
  enum Effect : unsigned {
    kEditOff = 1u << 0,
    kEditOn = 1u << 1,
    kAllDataOff = 1u << 2,
    kAllDataOn = 1u << 3,
    kSave = 1u << 4,
    kErrorBox = 1u << 5,
    kDisconnectErrorBox = 1u << 6,
    kConnectScreenReset = 1u << 7,  // the connect screen restores its controls
    kDataAllData = 1u << 8,         // the database's all-data flag on
    kStopSendThenPause = 1u << 9,
    kSendingRetrieve = 1u << 10,    // the saved state follows a retrieve raised while sending
    kSendingSubMsg = 1u << 11,      // ... or a sub-message start
    kAllDataIfComplete = 1u << 12,  // to all-data when every group is in, else part-data
    kSendingRetrieveComplete = 1u << 13,  // the saved state follows a retrieve that ends while sending
  };
  // A cell of the transition table: refused, ignored, or applied (with a new state, the
  // saved state, or none: the state stays).
  struct Transition {
    enum Kind : std::uint8_t { Refused, Ignored, Applied } kind = Refused;
    int newState = 0;  // 0: stays; -1: the saved state
    unsigned effects = 0;
  };
  static Transition transition(int state, int action);

 private:
  // The state a transition leads to: its own, or for one that asks, all data when every
  // group is in (setting the all-data flag) and part data otherwise. Called under m_mutex.
  int targetOf(const Transition& t);
  void applyEffects(unsigned effects, std::optional<bool>* errorRoutine);
  void runErrorRoutine(bool disconnectFirst);

  IAppStateHost* const m_host;
  mutable std::recursive_mutex m_mutex;
  std::atomic<int> m_currentAppState{APP_START};
  int m_prevState = APP_START;  // guarded by m_mutex
  bool m_bAllData = false;      // guarded by m_mutex
  std::atomic<bool> m_bEditOnline{false};
  std::atomic<bool> m_bPrevEditOnline{false};
  std::atomic<bool> m_bUpdateConnect{false};
  // The error routine noted by a nested updateState, run by the outermost one once it has
  // let go of the lock (a set flag: disconnect first).
  std::optional<bool> m_pendingError;  // guarded by m_mutex
  int m_depth = 0;                     // guarded by m_mutex
  // Lets an error routine posted to the user-interface thread see that this object is gone.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zvk
