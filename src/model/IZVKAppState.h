#pragma once
// What the model needs of the application state machine. The controller's state machine
// implements it; its change notifications come through the ChangeNotifier base (the
// configuration database listens to it).
#include "model/tree/ChangeListener.h"

namespace zvk {

class IZVKAppState : public ChangeNotifier {
 public:
  // States the model compares with.
  static constexpr int APP_OFFLINE = 5;
  static constexpr int APP_ONLINE_WAITING_PART = 9;
  static constexpr int APP_ONLINE_WAITING_ALL = 10;
  static constexpr int APP_ONLINE_SENDING = 12;
  static constexpr int APP_ONLINE_TAR = 20;

  // Actions the model raises.
  static constexpr int ACTION_RETRIEVE = 26;
  static constexpr int ACTION_CONNECT = 30;
  static constexpr int ACTION_DISCONNECT = 31;
  static constexpr int ACTION_RETRIEVE_COMPLETE = 32;
  static constexpr int ACTION_FILEIMPORT = 35;
  static constexpr int ACTION_SEND = 36;
  static constexpr int ACTION_SEND_COMPLETE = 37;
  static constexpr int ACTION_SERIALERR = 38;
  static constexpr int ACTION_TAR_START = 47;
  static constexpr int ACTION_TAR_COMPLETE = 48;
  static constexpr int ACTION_PROGRAM = 56;
  static constexpr int ACTION_DATA_CLEARED = 57;

  // Applies the transition for the action and notifies the state listeners on the calling
  // thread; false when the action is not valid in the current state.
  virtual bool updateState(int action) = 0;
  // After a communication error: disconnects without the terminate message and shows the
  // serial error text on the user-interface thread.
  virtual void displaySerialErrorMsg() = 0;
  virtual int getAppState() const = 0;
  virtual void setAllDataState(bool allData) = 0;
  virtual void setUpdateConnect(bool updateConnect) = 0;
  virtual bool isEditOnline() const = 0;
};

}  // namespace zvk
