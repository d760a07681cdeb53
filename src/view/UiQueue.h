#pragma once
// Widget work of a state listener. Listeners are called on whatever thread raised the
// change (the engine's, the link parser's or the user interface's); the work they do on
// widgets runs on the user-interface thread, in the order the events arrived. On the
// user-interface thread with nothing waiting it runs at once, so start-up and tests see
// the change before the call returns.
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <mutex>

namespace zvk {

class UiQueue {
 public:
  // `owner` lives on the user-interface thread; work posted after it died is dropped.
  explicit UiQueue(QObject* owner) : m_owner(owner) {}
  UiQueue(const UiQueue&) = delete;
  UiQueue& operator=(const UiQueue&) = delete;

  void post(std::function<void()> work);
  // Runs whatever is waiting (tests, after raising events from another thread).
  void drain();

 private:
  QPointer<QObject> m_owner;
  std::mutex m_mutex;
  std::deque<std::function<void()>> m_pending;  // guarded by m_mutex
  bool m_scheduled = false;                     // guarded by m_mutex
  bool m_running = false;                       // user-interface thread only
};

}  // namespace zvk
