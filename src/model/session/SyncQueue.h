#pragma once
// The one hand-over between the threads of a programming session: a small, bounded,
// blocking queue whose every operation waits at most one wait time, so a consumer polling
// it in a loop always gets control back.
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "utils/SecretMask.h"

namespace zvk {

class TextQData;
class SendQData;
class ReceiveQData;
class XferQData;

// The kinds of item the session queues carry. An item names itself as one of them, so a
// consumer dispatches with std::visit and the compiler checks that every kind is handled.
using QueueItemKind = std::variant<const TextQData*, const SendQData*, const ReceiveQData*, const XferQData*>;

// Builds one visitor from several lambdas.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// Anything that travels on a SyncQueue. The queue compares items with their own equality
// (to refuse duplicates) and logs them through logText(), never through their contents.
class QueueItem {
 public:
  virtual ~QueueItem() = default;

  // Equality the queue uses to find duplicates. By default an item equals only itself.
  virtual bool equals(const QueueItem& other) const { return this == &other; }

  // The item as its own kind.
  virtual QueueItemKind kind() const = 0;

  // The item's own text form. It may hold secret bytes (a password inside a message), so
  // the queue never logs it directly: it logs logText().
  virtual QString toString() const = 0;

  // What the queue writes to the log for this item: the masked form when one was set,
  // otherwise toString(). Whoever builds an item that carries a secret sets the masked
  // form (each secret byte written as "**") before the item is pushed; the text is not
  // changed once the item is shared with a queue.
  QString logText() const { return m_logText ? *m_logText : toString(); }
  void setLogText(const QString& masked) { m_logText = masked; }
  bool hasLogText() const { return m_logText.has_value(); }

 protected:
  QueueItem() = default;
  QueueItem(const QueueItem&) = default;
  QueueItem& operator=(const QueueItem&) = default;

 private:
  std::optional<QString> m_logText;
};

using QueueItemPtr = std::shared_ptr<QueueItem>;

// A plain text on a queue: a hexadecimal message or answer text, a group name, or the
// marker "ProcessRsp". Two texts are equal when they hold the same characters.
class TextQData final : public QueueItem {
 public:
  explicit TextQData(QString text) : m_text(std::move(text)) {}

  // A shared text item; a non-null masked text becomes its log text. secret: the secret
  // byte ranges of the frame the text stands for, masked in the link's write trace.
  static std::shared_ptr<TextQData> create(QString text, const QString& maskedLogText = QString(),
                                           const SecretMask& secret = {});
  // The text of an item when it is a text item, otherwise a null QString.
  static QString textOf(const QueueItemPtr& item);

  const QString& text() const { return m_text; }
  const SecretMask& secret() const { return m_secret; }
  bool equals(const QueueItem& other) const override;
  QueueItemKind kind() const override { return this; }
  QString toString() const override { return m_text; }

 private:
  QString m_text;
  SecretMask m_secret;
};

class SyncQueue {
 public:
  static constexpr int QUEUE_CAPACITY = 500;
  static constexpr int QUEUE_TIMEOUT_MS = 5000;

  // capacity: the most items the queue accepts; waitMs: how long one operation waits, once,
  // for room or for an item.
  SyncQueue(int capacity, int waitMs);
  SyncQueue(const SyncQueue&) = delete;
  SyncQueue& operator=(const SyncQueue&) = delete;

  // Appends at the tail. Waits at most one wait time for room; a full queue drops the item
  // ("push timed out"), an equal item already queued refuses it. True when it was added.
  // A null item is refused.
  bool push(const QueueItemPtr& item);
  // Puts the item at the head; an equal item already queued is taken out and the new one
  // put at the head instead. True when the item is (or already was) at the head.
  bool pushOnTop(const QueueItemPtr& item);
  // Puts the items at the head in their order, all under one lock, so a consumer never takes
  // one of them before the rest are queued. Items already queued are moved; a full queue
  // refuses the new ones it has no room for (without waiting). True when every item is in.
  bool pushAllOnTop(const std::vector<QueueItemPtr>& items);
  // Removes and returns the head; waits at most one wait time for an item; null when none.
  QueueItemPtr pop();
  // Returns the head without removing it; same waiting as pop.
  QueueItemPtr peek();
  // Takes the head without waiting: null when the queue is empty.
  QueueItemPtr tryPop();
  // Removes every item and wakes every waiter (a waiting pop then returns what it finds).
  void clearQueue();
  // Takes this very item (not an equal one) back out of the queue. True when it was still
  // queued; false once a consumer has taken it or the queue was emptied.
  bool remove(const QueueItemPtr& item);
  // The item queued that equals the given one, or null.
  QueueItemPtr findQueued(const QueueItem& item) const;

  bool isQueueEmpty() const;
  int size() const;
  int getMaxSize() const { return m_capacity; }
  int getTimeout() const { return m_waitMs; }

  // Ends every wait now in progress: a waiting push drops its item, a waiting pop or peek
  // returns null. Used to cancel threads blocked on the queue when they are being stopped.
  void interruptWaiters();

 private:
  enum class WaitResult { Ready, StillBlocked, Interrupted };
  template <typename Blocked>
  WaitResult waitOnce(std::unique_lock<std::mutex>& lock, Blocked blocked, bool endOnClear);
  QueueItemPtr take(bool remove);
  bool isFull() const { return static_cast<int>(m_items.size()) >= m_capacity; }
  std::deque<QueueItemPtr>::iterator findEqual(const QueueItem& item);
  // An item already queued needs no room (it is refused or moved); a new one waits once for
  // room. False, with the waiters woken, when no room came or the wait was interrupted.
  bool waitForRoomUnlessQueued(std::unique_lock<std::mutex>& lock, const QueueItem& item);
  void wakeAll() { m_changed.notify_all(); }

  const int m_capacity;
  const int m_waitMs;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<QueueItemPtr> m_items;
  std::uint64_t m_clearCount = 0;      // bumped by clearQueue: ends waits for an item
  std::uint64_t m_interruptCount = 0;  // bumped by interruptWaiters: ends every wait
};

}  // namespace zvk
