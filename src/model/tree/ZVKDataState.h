#pragma once
// Observable integer states: the data state of a tree node (or of the whole configuration)
// and the file state of the open configuration. Listeners are told only of real changes.
#include <atomic>

#include "model/tree/ChangeListener.h"

namespace zvk {

class IntStateHolder : public ChangeNotifier {
 public:
  explicit IntStateHolder(int initial = 0) : m_state(initial) {}

 protected:
  int value() const { return m_state.load(std::memory_order_acquire); }
  // Stores the value; notifies the listeners only when it differs from the stored one.
  void store(int value) {
    if (m_state.exchange(value, std::memory_order_acq_rel) != value) fireStateChanged();
  }
  // Stores the value only while the expected one is held, in one atomic step, so that a
  // change stored meanwhile by another thread is never overwritten. True when stored.
  bool compareAndStore(int expected, int value, bool notify) {
    if (!m_state.compare_exchange_strong(expected, value, std::memory_order_acq_rel)) return false;
    if (notify && expected != value) fireStateChanged();
    return true;
  }
  // Stores the value without telling the listeners; true when it differed.
  bool storeQuietly(int value) { return m_state.exchange(value, std::memory_order_acq_rel) != value; }

 private:
  std::atomic<int> m_state;
};

class ZVKDataState : public IntStateHolder {
 public:
  static constexpr int DATA_INCOMPLETE = 0;  // new, not yet in step with the system
  static constexpr int DATA_CHANGED = 1;     // changed here, not yet sent
  static constexpr int DATA_UNCHANGED = 2;   // in step with the system
  static constexpr int DATA_SENDQ = 3;       // its write request is in the send queue

  ZVKDataState() : IntStateHolder(DATA_INCOMPLETE) {}
  int getDataState() const { return value(); }
  void setDataState(int state) { store(state); }
  // Moves from one state to another only while the node still is in the first: a write
  // marked sent or a change put back never overwrites an edit made meanwhile.
  bool compareAndSet(int expected, int state) { return compareAndStore(expected, state, true); }
  // The same without telling the listeners, for a caller holding a lock; it calls
  // fireStateChanged once the lock is given back.
  bool compareAndSetQuietly(int expected, int state) { return compareAndStore(expected, state, false); }
  bool setDataStateQuietly(int state) { return storeQuietly(state); }
};

class ZVKFileState : public IntStateHolder {
 public:
  static constexpr int FILE_CLOSED = 0;
  static constexpr int FILE_CHANGED = 1;
  static constexpr int FILE_UNCHANGED = 2;

  ZVKFileState() : IntStateHolder(FILE_CLOSED) {}
  int getFileState() const { return value(); }
  void setFileState(int state) { store(state); }
};

}  // namespace zvk
