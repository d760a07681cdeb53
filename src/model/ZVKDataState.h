#pragma once
// Observable integer states: the data state of a tree node (or of the whole configuration)
// and the file state of the open configuration. Listeners are told only of real changes.
#include <atomic>

#include "model/ChangeListener.h"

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
