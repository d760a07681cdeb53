#include "model/transport/LinkDevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QIODevice>
#include <QObject>
#include <deque>
#include <thread>

#ifdef Q_OS_LINUX
#include <pthread.h>
#endif

#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "LinkDevice")

namespace zvk {

namespace {

const QEvent::Type kStepEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Bytes taken from the input per block while draining.
constexpr qsizetype kDrainBlock = 8096;
// Longest single wait of a write for the OS to take bytes; between waits the write looks
// whether the link is closing, so a close never waits for a stalled write.
constexpr int kWriteSliceMs = 100;
// A data-available event is queued at most once; other events are few (line changes). A
// queue this long means the owner stopped taking events.
constexpr std::size_t kEventQueueLimit = 256;
// The event thread looks for a stop request at least this often when it has no poll.
constexpr int kEventIdleMs = 1000;
// The input buffer is compacted once this much of its front has been read.
constexpr qsizetype kCompactAfter = 64 * 1024;

// Counts the step events posted by every link device. Qt's event queue hands an event over
// under a lock that the thread checkers do not see, so the making of a step and its use (or
// its destruction unrun, when the I/O thread ends first) would look unordered to them. The
// poster counts the event with a release once it is made; whoever looks at it or destroys
// it first loads the count with an acquire. The count itself is never used. An atomic
// rather than a lock: an event may be destroyed on any thread, even inside Qt's post.
std::atomic<unsigned> g_stepsPosted{0};

void stepMade() { g_stepsPosted.fetch_add(1, std::memory_order_release); }
void stepReceived() { (void)g_stepsPosted.load(std::memory_order_acquire); }

// A posted piece of work. Dropped unrun (for example when the I/O thread ends first), its
// step is marked dropped and its waiter woken.
class StepEvent : public QEvent {
 public:
  explicit StepEvent(std::function<void()> fn) : QEvent(kStepEvent), m_fn(std::move(fn)) {}
  // Whichever thread discards the event orders itself after its making first.
  ~StepEvent() override { stepReceived(); }
  void run() {
    if (m_fn) m_fn();
  }

 private:
  std::function<void()> m_fn;
};

}  // namespace

// ---- Step ---------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

namespace {
Clock::time_point deadlineIn(int ms) { return Clock::now() + std::chrono::milliseconds(std::max(0, ms)); }
}  // namespace

void LinkDevice::Step::finish() {
  {
    std::lock_guard lock(m_mutex);
    int running = 1;
    m_state.compare_exchange_strong(running, 2);
  }
  m_done.notify_all();
}

bool LinkDevice::Step::wait(Clock::time_point deadline) {
  std::unique_lock lock(m_mutex);
  m_done.wait_until(lock, deadline, [this] { return m_state.load() >= 2; });
  return m_state.load() == 2;
}

bool LinkDevice::Step::finished() const { return m_state.load() == 2; }

bool LinkDevice::Step::dropped() const { return m_state.load() == 3; }

bool LinkDevice::Step::claim() {
  std::lock_guard lock(m_mutex);
  int waiting = 0;
  return m_state.compare_exchange_strong(waiting, 1);
}

bool LinkDevice::Step::drop() {
  bool dropped = false;
  {
    std::lock_guard lock(m_mutex);
    int waiting = 0;
    dropped = m_state.compare_exchange_strong(waiting, 3);
  }
  m_done.notify_all();
  return dropped;
}

void LinkDevice::Step::publish() { std::lock_guard lock(m_mutex); }

// ---- I/O context and event thread ---------------------------------------------------------

// Lives on the I/O thread: the receiver of posted steps and the context of the device's
// connections. Deleting it (when the link closes) discards whatever is still posted.
class LinkDevice::IoContext : public QObject {
 public:
  bool event(QEvent* e) override {
    // Ordered after the event's making before it is looked at (see g_stepsPosted).
    stepReceived();
    if (e->type() != kStepEvent) return QObject::event(e);
    static_cast<StepEvent*>(e)->run();
    return true;
  }
};

// Delivers the owner's events one at a time, with no lock held.
class LinkDevice::EventThread {
 public:
  EventThread(LinkDevice* owner, const QString& name, int pollMs) : m_owner(owner), m_name(name), m_pollMs(pollMs) {
    m_thread = std::thread([this] { run(); });
  }
  ~EventThread() {
    if (m_thread.joinable()) m_thread.detach();
  }

  const QString& name() const { return m_name; }
  bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

  void post(const SerialPortEvent& event) {
    {
      std::lock_guard lock(m_mutex);
      if (m_stop) return;
      if (event.type == SerialPortEvent::DataAvailable) {
        for (const SerialPortEvent& queued : m_queue) {
          if (queued.type == SerialPortEvent::DataAvailable) return;
        }
      }
      if (m_queue.size() >= kEventQueueLimit) {
        if (!m_overflowLogged) LOG4CXX_ERROR(logger(), "Link event queue full; events dropped");
        m_overflowLogged = true;
        return;
      }
      m_queue.push_back(event);
    }
    m_wake.notify_all();
  }

  void requestStop() {
    {
      std::lock_guard lock(m_mutex);
      m_stop = true;
      m_queue.clear();
    }
    m_wake.notify_all();
  }

  // Joins the thread; false when it did not end within timeoutMs (it is then left to end on
  // its own and must not be destroyed).
  bool join(int timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (!m_ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; })) return false;
    lock.unlock();
    m_thread.join();
    return true;
  }

 private:
  void run() {
#ifdef Q_OS_LINUX
    pthread_setname_np(pthread_self(), m_name.left(15).toLocal8Bit().constData());
#endif
    QThread::currentThread()->setObjectName(m_name);
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
      if (m_queue.empty()) {
        const auto wait = std::chrono::milliseconds(m_pollMs > 0 ? m_pollMs : kEventIdleMs);
        const bool woken = m_wake.wait_for(lock, wait, [this] { return m_stop || !m_queue.empty(); });
        if (!woken && m_pollMs > 0) {
          lock.unlock();
          m_owner->idlePoll();
          lock.lock();
        }
        continue;
      }
      const SerialPortEvent event = m_queue.front();
      m_queue.pop_front();
      lock.unlock();
      m_owner->deliverEvent(event);
      lock.lock();
    }
    m_finished = true;
    lock.unlock();
    m_ended.notify_all();
  }

  LinkDevice* m_owner;
  const QString m_name;
  const int m_pollMs;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_ended;
  std::deque<SerialPortEvent> m_queue;
  bool m_stop = false;
  bool m_finished = false;
  bool m_overflowLogged = false;
  std::thread m_thread;  // last: started once the members above exist
};

// ---- LinkDevice ---------------------------------------------------------------------------

LinkDevice::LinkDevice(const QString& ioThreadName) : m_ioThreadName(ioThreadName) {}

LinkDevice::~LinkDevice() {
  // Subclasses end the threads in their own destructors (they deliver to the subclass);
  // this only catches a thread that is somehow still there.
  if (m_ioThread || m_events) LOG4CXX_ERROR(logger(), "LinkDevice destroyed with a running thread");
}

void LinkDevice::shutdownThreads() {
  if (!stopEventThread()) {
    // A listener is still busy: give it one longer, final chance before this object goes.
    std::unique_ptr<EventThread> thread;
    {
      std::lock_guard lock(m_eventThreadMutex);
      thread = std::move(m_events);
    }
    if (thread && !thread->join(4 * timing().joinMs)) {
      LOG4CXX_ERROR(logger(), "Link event thread did not end; left running");
      (void)thread.release();
    }
  }
  stopIoThread();
}

void LinkDevice::setTiming(const Timing& timing) {
  std::lock_guard lock(m_timingMutex);
  m_timing = timing;
}

LinkDevice::Timing LinkDevice::timing() const {
  std::lock_guard lock(m_timingMutex);
  return m_timing;
}

void LinkDevice::setError(const QString& text) {
  std::lock_guard lock(m_errorMutex);
  m_error = text;
}

QString LinkDevice::errorString() const {
  std::lock_guard lock(m_errorMutex);
  return m_error;
}

// ---- I/O thread ---------------------------------------------------------------------------

bool LinkDevice::startIoThread() {
  {
    std::lock_guard lock(m_threadMutex);
    if (m_ioThread) return true;
  }
  // Made and moved before the mutex is taken: moving sends the context an event at once.
  auto* thread = new QThread;
  thread->setObjectName(m_ioThreadName);
  auto* context = new IoContext;
  context->moveToThread(thread);
  // Set on the I/O thread once its loop has ended. QThread::wait joins inside Qt, out of
  // the sanitizers' sight; reading this after the wait orders everything the thread did
  // before whatever the closer does next (deleting the thread object among it).
  auto ended = std::make_shared<std::atomic<bool>>(false);
  QObject::connect(thread, &QThread::finished, [ended] { ended->store(true, std::memory_order_release); });
  thread->start();
  std::lock_guard lock(m_threadMutex);
  m_closing.store(false);
  m_ioThread = thread;
  m_ioThreadEnded = std::move(ended);
  m_context = context;
  return true;
}

bool LinkDevice::ioThreadRunning() const {
  std::lock_guard lock(m_threadMutex);
  return m_context != nullptr;
}

bool LinkDevice::onIoThread() const {
  std::lock_guard lock(m_threadMutex);
  return m_ioThread && QThread::currentThread() == m_ioThread;
}

QObject* LinkDevice::ioContext() const {
  std::lock_guard lock(m_threadMutex);
  return m_context;
}

void LinkDevice::post(QObject* context, std::function<void()> fn) {
  auto* event = new StepEvent(std::move(fn));
  stepMade();
  QCoreApplication::postEvent(context, event);
}

void LinkDevice::postToIoThread(std::function<void()> fn) {
  std::lock_guard lock(m_threadMutex);
  if (m_context) post(m_context, std::move(fn));
}

bool LinkDevice::runStep(const StepPtr& step, int timeoutMs, bool stall) {
  auto execute = [step] {
    if (!step->claim()) return;
    step->run(step);
    if (!step->deferred) step->finish();
  };
  if (onIoThread()) {
    execute();
    return step->finished();
  }
  step->publish();
  {
    std::lock_guard lock(m_threadMutex);
    if (!m_context) return false;
    // When the event is discarded unrun (the I/O thread ended first), the guard's
    // destruction drops the step, which wakes the waiter below at once.
    struct DropGuard {
      StepPtr step;
      ~DropGuard() {
        if (step) step->drop();
      }
    };
    auto guard = std::make_shared<DropGuard>();
    guard->step = step;
    post(m_context, [execute, guard] { execute(); });
  }
  qint64 seen = step->progress.load();
  auto deadline = deadlineIn(timeoutMs);
  bool extended = false;
  for (;;) {
    if (step->wait(deadline)) return true;
    if (step->dropped()) return false;
    if (stall && step->progress.load() != seen) {
      seen = step->progress.load();
      deadline = deadlineIn(timeoutMs);
      continue;
    }
    if (step->drop()) return false;
    if (extended) return false;
    // Already running: its own waits are bounded, so give it one more period.
    extended = true;
    deadline = deadlineIn(timeoutMs);
  }
}

void LinkDevice::attachDevice(QIODevice* device) {
  m_device = device;
  device->setParent(nullptr);
  QObject* context = ioContext();
  QObject::connect(device, &QIODevice::readyRead, context, [this] { readDevice(); });
  m_linkUp.store(true);
  std::lock_guard lock(m_errorMutex);
  m_error.clear();
}

void LinkDevice::linkLost(const QString& reason) {
  if (!m_linkUp.exchange(false)) return;
  readDevice();
  setError(reason);
  {
    std::lock_guard lock(m_inputMutex);
    m_inputOpen = false;
  }
  m_inputArrived.notify_all();
}

void LinkDevice::closeDeviceOnIoThread() {}

void LinkDevice::closeOnIoThread() {
  closeDeviceOnIoThread();
  if (m_device) {
    QObject::disconnect(m_device, nullptr, nullptr, nullptr);
    m_device->close();
    m_device->deleteLater();
    m_device = nullptr;
  }
  m_linkUp.store(false);
  {
    std::lock_guard lock(m_inputMutex);
    m_inputOpen = false;
  }
  m_inputArrived.notify_all();
  IoContext* context = nullptr;
  {
    std::lock_guard lock(m_threadMutex);
    context = m_context;
    m_context = nullptr;
  }
  // Deleted when the thread ends; whatever is still posted to it is discarded then.
  if (context) context->deleteLater();
}

bool LinkDevice::stopIoThread() {
  QThread* thread = nullptr;
  std::shared_ptr<std::atomic<bool>> threadEnded;
  {
    std::unique_lock lock(m_threadMutex);
    thread = m_ioThread;
    threadEnded = m_ioThreadEnded;
    if (!thread) return true;
    m_closing.store(true);
    if (QThread::currentThread() == thread) {
      LOG4CXX_ERROR(logger(), "Link closed from its own I/O thread");
      lock.unlock();
      closeOnIoThread();
      thread->quit();
      return false;
    }
    if (m_ioThreadStopping) {
      // Another thread is ending this one and deletes it: waiting on the thread itself here
      // would outlive it.
      const std::uint64_t stops = m_ioThreadStops;
      const bool stopped = m_ioThreadStopped.wait_for(lock, std::chrono::milliseconds(timing().joinMs + 1000),
                                                      [&] { return m_ioThreadStops != stops; });
      return stopped && m_lastStopEnded;
    }
    m_ioThreadStopping = true;
    if (m_context) {
      post(m_context, [this] {
        closeOnIoThread();
        QThread::currentThread()->quit();
      });
    } else {
      thread->quit();
    }
  }
  const int joinMs = timing().joinMs;
  const bool ended = thread->wait(QDeadlineTimer(joinMs));
  // Read for the ordering only: the thread has set it by the time the wait returns.
  if (ended && threadEnded) [[maybe_unused]] const bool seen = threadEnded->load(std::memory_order_acquire);
  std::lock_guard lock(m_threadMutex);
  m_ioThread = nullptr;
  m_ioThreadEnded.reset();
  m_context = nullptr;
  m_ioThreadStopping = false;
  m_lastStopEnded = ended;
  ++m_ioThreadStops;
  m_ioThreadStopped.notify_all();
  if (ended) {
    delete thread;
    return true;
  }
  LOG4CXX_ERROR(logger(), m_ioThreadName << " I/O thread did not end within " << joinMs << " ms");
  return false;
}

bool LinkDevice::writeOnIoThread(const QByteArray& bytes, QString* error) {
  const int stallMs = timing().stallMs;
  auto step = std::make_shared<Step>();
  step->run = [this, bytes, stallMs](const StepPtr& s) {
    QIODevice* d = m_device;
    if (!d || !d->isOpen() || !m_linkUp.load()) {
      s->error = errorString().isEmpty() ? QStringLiteral("link not open") : errorString();
      return;
    }
    if (!bytes.isEmpty() && d->write(bytes) != bytes.size()) {
      s->error = d->errorString();
      return;
    }
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (d->bytesToWrite() > 0) {
      const qint64 before = d->bytesToWrite();
      QElapsedTimer call;
      call.start();
      const bool wrote = d->waitForBytesWritten(kWriteSliceMs);
      if (m_closing.load()) {
        s->error = QStringLiteral("link closed");
        return;
      }
      if (!m_linkUp.load() || !d->isOpen()) {
        s->error = errorString().isEmpty() ? d->errorString() : errorString();
        return;
      }
      if (d->bytesToWrite() < before) {
        sinceProgress.restart();
        ++s->progress;
        continue;
      }
      // No progress: a wait that failed at once is an error of the device, not a full
      // output buffer.
      if (!wrote && call.elapsed() < kWriteSliceMs / 2) {
        s->error = d->errorString();
        return;
      }
      if (sinceProgress.elapsed() >= stallMs) {
        s->error = QStringLiteral("no bytes taken for %1 ms").arg(stallMs);
        return;
      }
    }
    s->ok = true;
  };
  if (!runStep(step, stallMs, true)) {
    *error = ioThreadRunning() ? QStringLiteral("write not completed within %1 ms").arg(stallMs)
                               : QStringLiteral("link not open");
    return false;
  }
  if (!step->ok) *error = step->error;
  return step->ok;
}

bool LinkDevice::flushOnIoThread(QString* error) { return writeOnIoThread(QByteArray(), error); }

// ---- Event thread -------------------------------------------------------------------------

bool LinkDevice::startEventThread(const QString& name, int pollMs) {
  // A thread asked to stop from inside one of its own calls is joined here.
  if (!stopEventThread()) return false;
  std::lock_guard lock(m_eventThreadMutex);
  m_events = std::make_unique<EventThread>(this, name, pollMs);
  return true;
}

void LinkDevice::postEvent(const SerialPortEvent& event) {
  std::lock_guard lock(m_eventThreadMutex);
  if (m_events) m_events->post(event);
}

bool LinkDevice::onEventThread() const {
  std::lock_guard lock(m_eventThreadMutex);
  return m_events && m_events->isCurrent();
}

bool LinkDevice::stopEventThread() {
  std::unique_ptr<EventThread> thread;
  {
    std::lock_guard lock(m_eventThreadMutex);
    if (!m_events) return true;
    m_events->requestStop();
    // From inside a listener call: the thread ends when the call returns, and is joined by
    // the next start or stop.
    if (m_events->isCurrent()) return true;
    thread = std::move(m_events);
  }
  const int joinMs = timing().joinMs;
  if (thread->join(joinMs)) return true;
  LOG4CXX_ERROR(logger(), thread->name() << " event thread did not end within " << joinMs << " ms");
  std::lock_guard lock(m_eventThreadMutex);
  if (!m_events) m_events = std::move(thread);  // kept, to be joined later
  else (void)thread.release();                  // still running: never destroyed under it
  return false;
}

void LinkDevice::inputArrived() { postEvent({SerialPortEvent::DataAvailable, false, true}); }

// ---- Input --------------------------------------------------------------------------------

void LinkDevice::readDevice() {
  QIODevice* d = m_device;
  if (!d) return;
  bool got = false;
  for (;;) {
    qsizetype room = 0;
    {
      std::lock_guard lock(m_inputMutex);
      room = kInputLimit - (m_input.size() - m_inputPos);
      if (room <= 0) {
        m_throttled = true;
        break;
      }
    }
    const qint64 waiting = d->bytesAvailable();
    if (waiting <= 0) break;
    QByteArray chunk = d->read(std::min<qint64>({waiting, room, kDeviceReadBuffer}));
    if (chunk.isEmpty()) break;
    std::lock_guard lock(m_inputMutex);
    // Into an empty input the chunk is moved, not appended: appending to an empty array
    // would share the chunk's buffer, and this thread's copy would then let go of bytes the
    // reader has read after the lock is gone, ordered only by Qt's own reference count. The
    // input's buffer belongs to the input alone and changes hands under this lock.
    if (m_input.isEmpty())
      m_input = std::move(chunk);
    else
      m_input.append(chunk);
    got = true;
  }
  if (!got) return;
  m_inputArrived.notify_all();
  inputArrived();
}

void LinkDevice::resetInput() {
  std::lock_guard lock(m_inputMutex);
  m_input.clear();
  m_inputPos = 0;
  m_inputOpen = true;
  m_throttled = false;
}

qsizetype LinkDevice::available() const {
  std::lock_guard lock(m_inputMutex);
  return m_input.size() - m_inputPos;
}

bool LinkDevice::waitForInput(int timeoutMs) const {
  std::unique_lock lock(m_inputMutex);
  m_inputArrived.wait_until(lock, deadlineIn(timeoutMs),
                            [this] { return m_input.size() > m_inputPos || !m_inputOpen; });
  return m_input.size() > m_inputPos;
}

QByteArray LinkDevice::read(qsizetype maxBytes, int timeoutMs) {
  if (maxBytes <= 0) return {};
  std::unique_lock lock(m_inputMutex);
  if (m_input.size() == m_inputPos && timeoutMs > 0) {
    m_inputArrived.wait_until(lock, deadlineIn(timeoutMs),
                              [this] { return m_input.size() > m_inputPos || !m_inputOpen; });
  }
  const qsizetype n = std::min(maxBytes, m_input.size() - m_inputPos);
  if (n <= 0) return {};
  QByteArray out = m_input.mid(m_inputPos, n);
  m_inputPos += n;
  if (m_inputPos == m_input.size()) {
    m_input.clear();
    m_inputPos = 0;
  } else if (m_inputPos >= kCompactAfter && m_inputPos * 2 >= m_input.size()) {
    m_input.remove(0, m_inputPos);
    m_inputPos = 0;
  }
  const bool resume = m_throttled;
  m_throttled = false;
  lock.unlock();
  if (resume) postToIoThread([this] { readDevice(); });
  return out;
}

qint64 LinkDevice::drainInput(int pauseMs, const log4cxx::LoggerPtr& log) {
  qint64 total = 0;
  QElapsedTimer elapsed;
  elapsed.start();
  const int limitMs = timing().drainLimitMs;
  while (available() > 0) {
    const QByteArray eaten = read(kDrainBlock, 0);
    total += eaten.size();
    if (available() == 0) waitForInput(pauseMs);
    LOG4CXX_ERROR(log, "Eat bytes: " << eaten.size());
    if (elapsed.elapsed() >= limitMs) {
      LOG4CXX_ERROR(log, "Input still arriving after " << limitMs << " ms; draining stopped");
      break;
    }
  }
  LOG4CXX_ERROR(log, "Eat bytes total: " << total);
  return total;
}

}  // namespace zvk
