#include "utils/HandOver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <deque>
#include <mutex>

namespace zvk {

namespace {

// Lives on the application's thread for the rest of the program. Each letter gets its own
// wake-up, so letters and other queued events keep the order they were posted in. The
// wake-up is a bare event that only Qt reads (it arrives as a custom event), so nothing of
// ours is built on one thread and read on the other outside the mailbox's lock.
class Mailbox final : public QObject {
 public:
  void post(QObject* context, std::function<void()> work) {
    {
      std::lock_guard lock(m_mutex);
      m_letters.push_back(Letter{QPointer<QObject>(context), std::move(work)});
    }
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }

 protected:
  void customEvent(QEvent*) override { deliverOne(); }

 private:
  void deliverOne() {
    Letter letter;
    {
      std::lock_guard lock(m_mutex);
      if (m_letters.empty()) return;
      letter = std::move(m_letters.front());
      m_letters.pop_front();
    }
    if (letter.context && letter.work) letter.work();
  }

  struct Letter {
    QPointer<QObject> context;
    std::function<void()> work;
  };
  std::mutex m_mutex;
  std::deque<Letter> m_letters;  // guarded by m_mutex
};

Mailbox* applicationMailbox(QCoreApplication* app) {
  static std::mutex mutex;
  static Mailbox* box = nullptr;  // never freed: queued wake-ups may reach it up to the end
  std::lock_guard lock(mutex);
  if (!box) {
    box = new Mailbox;
    if (box->thread() != app->thread()) box->moveToThread(app->thread());
  }
  return box;
}

}  // namespace

void postToThreadOf(QObject* context, std::function<void()> work) {
  if (!context || !work) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app && context->thread() == app->thread()) {
    applicationMailbox(app)->post(context, std::move(work));
    return;
  }
  QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

}  // namespace zvk
