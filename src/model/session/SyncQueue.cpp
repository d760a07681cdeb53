#include "model/session/SyncQueue.h"

#include <algorithm>
#include <chrono>

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SyncQueue")

// ---- TextQData ---------------------------------------------------------------------------

std::shared_ptr<TextQData> TextQData::create(QString text, const QString& maskedLogText, const SecretMask& secret) {
  auto item = std::make_shared<TextQData>(std::move(text));
  if (!maskedLogText.isNull()) item->setLogText(maskedLogText);
  item->m_secret = secret;
  return item;
}

QString TextQData::textOf(const QueueItemPtr& item) {
  if (!item) return QString();
  const QueueItemKind kind = item->kind();
  const auto* text = std::get_if<const TextQData*>(&kind);
  return text ? (*text)->m_text : QString();
}

bool TextQData::equals(const QueueItem& other) const {
  const QueueItemKind kind = other.kind();
  const auto* text = std::get_if<const TextQData*>(&kind);
  return text && (*text)->m_text == m_text;
}

// ---- SyncQueue ---------------------------------------------------------------------------

SyncQueue::SyncQueue(int capacity, int waitMs) : m_capacity(capacity), m_waitMs(waitMs) {}

// Waits at most one wait time while `blocked()` holds. Unlike a bare condition wait, a
// wake-up that leaves the caller blocked (a peek, a refused duplicate, another producer
// taking the room first) does not end the wait early: ending it there would drop a push or
// return an empty pop long before the wait time, for no reason. What does end it: the
// blocking condition clearing, the deadline, an interruption, and for takers a clearQueue
// (so clearing an empty queue releases a waiting pop at once).
template <typename Blocked>
SyncQueue::WaitResult SyncQueue::waitOnce(std::unique_lock<std::mutex>& lock, Blocked blocked,
                                          bool endOnClear) {
  if (!blocked()) return WaitResult::Ready;
  const std::uint64_t clears = m_clearCount;
  const std::uint64_t interrupts = m_interruptCount;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, m_waitMs));
  m_changed.wait_until(lock, deadline, [&] {
    return m_interruptCount != interrupts || (endOnClear && m_clearCount != clears) || !blocked();
  });
  if (m_interruptCount != interrupts) return WaitResult::Interrupted;
  return blocked() ? WaitResult::StillBlocked : WaitResult::Ready;
}

std::deque<QueueItemPtr>::iterator SyncQueue::findEqual(const QueueItem& item) {
  return std::find_if(m_items.begin(), m_items.end(),
                      [&item](const QueueItemPtr& queued) { return item.equals(*queued); });
}

bool SyncQueue::waitForRoomUnlessQueued(std::unique_lock<std::mutex>& lock, const QueueItem& item) {
  if (findEqual(item) != m_items.end()) return true;
  const WaitResult waited = waitOnce(lock, [this] { return isFull(); }, false);
  if (waited == WaitResult::Interrupted) {
    LOG4CXX_ERROR(logger(), "push interrupted; item dropped");
    wakeAll();
    return false;
  }
  if (waited == WaitResult::StillBlocked) {
    LOG4CXX_DEBUG(logger(), "push timed out");
    wakeAll();
    return false;
  }
  return true;
}

bool SyncQueue::push(const QueueItemPtr& item) {
  std::unique_lock lock(m_mutex);
  LOG4CXX_INFO(logger(), "Push: size is " << m_items.size());
  if (!item) {
    LOG4CXX_ERROR(logger(), "Push of no item refused");
    return false;
  }
  // An item already queued is refused at once: waiting for room first would only hold up
  // the caller for a refusal.
  if (!waitForRoomUnlessQueued(lock, *item)) return false;
  if (findEqual(*item) != m_items.end()) {
    LOG4CXX_DEBUG(logger(), "Msg/Group already in the Q: " << item->logText());
    wakeAll();
    return false;
  }
  LOG4CXX_DEBUG(logger(), "Push: " << item->logText());
  m_items.push_back(item);
  wakeAll();
  return true;
}

bool SyncQueue::pushOnTop(const QueueItemPtr& item) {
  std::unique_lock lock(m_mutex);
  if (!item) {
    LOG4CXX_ERROR(logger(), "Push of no item refused");
    return false;
  }
  // Moving an item already queued needs no room, so only a new item waits for room.
  if (!waitForRoomUnlessQueued(lock, *item)) return false;
  const auto found = findEqual(*item);  // searched again: the queue may have changed while waiting
  if (found == m_items.end()) {
    m_items.push_front(item);
  } else if (found == m_items.begin()) {
    LOG4CXX_DEBUG(logger(), "Group already on top of queue");
  } else {
    LOG4CXX_DEBUG(logger(), "found duplicate at " << (found - m_items.begin()));
    QueueItemPtr replaced = std::move(*found);
    m_items.erase(found);
    m_items.push_front(item);
    wakeAll();
    lock.unlock();  // the replaced item is released outside the lock
    return true;
  }
  wakeAll();
  return true;
}

bool SyncQueue::pushAllOnTop(const std::vector<QueueItemPtr>& items) {
  std::vector<QueueItemPtr> replaced;  // released outside the lock
  bool all = true;
  {
    std::lock_guard lock(m_mutex);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const QueueItemPtr& item = *it;
      if (!item) {
        LOG4CXX_ERROR(logger(), "Push of no item refused");
        all = false;
        continue;
      }
      const auto found = findEqual(*item);
      if (found != m_items.end()) {
        replaced.push_back(std::move(*found));
        m_items.erase(found);
      } else if (isFull()) {
        LOG4CXX_ERROR(logger(), "push timed out");
        all = false;
        continue;
      }
      m_items.push_front(item);
    }
    wakeAll();
  }
  return all;
}

QueueItemPtr SyncQueue::pop() { return take(true); }

QueueItemPtr SyncQueue::peek() { return take(false); }

QueueItemPtr SyncQueue::tryPop() {
  std::lock_guard lock(m_mutex);
  if (m_items.empty()) return {};
  QueueItemPtr head = std::move(m_items.front());
  m_items.pop_front();
  wakeAll();
  return head;
}

QueueItemPtr SyncQueue::take(bool remove) {
  std::unique_lock lock(m_mutex);
  LOG4CXX_INFO(logger(), (remove ? "Pop: size is " : "Peek: size is ") << m_items.size());
  const WaitResult waited = waitOnce(lock, [this] { return m_items.empty(); }, true);
  if (waited == WaitResult::Interrupted) {
    LOG4CXX_ERROR(logger(), (remove ? "pop interrupted" : "peek interrupted"));
    wakeAll();
    return {};
  }
  if (m_items.empty()) {
    LOG4CXX_DEBUG(logger(), (remove ? "pop timed out" : "peek timed out"));
    wakeAll();
    return {};
  }
  QueueItemPtr head = m_items.front();
  if (remove) m_items.pop_front();
  wakeAll();
  return head;
}

void SyncQueue::clearQueue() {
  std::deque<QueueItemPtr> removed;
  {
    std::lock_guard lock(m_mutex);
    if (m_items.empty()) {
      LOG4CXX_DEBUG(logger(), "queue was empty");
    } else {
      removed.swap(m_items);
    }
    ++m_clearCount;
    wakeAll();
  }
  // `removed` releases the items here, outside the lock.
}

bool SyncQueue::remove(const QueueItemPtr& item) {
  if (!item) return false;
  std::lock_guard lock(m_mutex);
  const auto found = std::find(m_items.begin(), m_items.end(), item);
  if (found == m_items.end()) return false;
  LOG4CXX_DEBUG(logger(), "Removed: " << item->logText());
  m_items.erase(found);
  wakeAll();
  return true;
}

QueueItemPtr SyncQueue::findQueued(const QueueItem& item) const {
  std::lock_guard lock(m_mutex);
  const auto found = std::find_if(m_items.begin(), m_items.end(),
                                  [&item](const QueueItemPtr& queued) { return item.equals(*queued); });
  return found == m_items.end() ? nullptr : *found;
}

bool SyncQueue::isQueueEmpty() const {
  std::lock_guard lock(m_mutex);
  return m_items.empty();
}

int SyncQueue::size() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_items.size());
}

void SyncQueue::interruptWaiters() {
  std::lock_guard lock(m_mutex);
  ++m_interruptCount;
  wakeAll();
}

}  // namespace zvk
