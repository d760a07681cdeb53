#include "view/UiQueue.h"

#include <QThread>

#include "utils/HandOver.h"

namespace zvk {

void UiQueue::post(std::function<void()> work) {
  QObject* owner = m_owner.data();
  if (!owner) return;
  const bool onUiThread = QThread::currentThread() == owner->thread();
  {
    std::unique_lock lock(m_mutex);
    m_pending.push_back(std::move(work));
    // On the user-interface thread, outside other work of this queue: run now, after what
    // is already waiting. Elsewhere (or nested): run when the event loop comes round.
    if (!onUiThread || m_running) {
      if (!m_scheduled) {
        m_scheduled = true;
        lock.unlock();
        postToThreadOf(owner, [this]() { drain(); });
      }
      return;
    }
  }
  drain();
}

void UiQueue::drain() {
  if (m_running) return;
  m_running = true;
  for (;;) {
    std::function<void()> next;
    {
      std::lock_guard lock(m_mutex);
      if (m_pending.empty()) {
        m_scheduled = false;
        break;
      }
      next = std::move(m_pending.front());
      m_pending.pop_front();
    }
    next();
  }
  m_running = false;
}

}  // namespace zvk
