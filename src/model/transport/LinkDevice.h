#pragma once
// Base of the transports' link devices (TCP socket client, serial connection): one Qt I/O
// device that lives on its own thread, seen by the rest of the program as an ILinkDevice.
//
// - The I/O thread runs an event loop and owns the QIODevice (QTcpSocket, QSerialPort); no
//   other thread touches it. Work for it (open, configure, write, close) is posted to that
//   thread and waited for with a bound; a step that never got to run before its caller gave
//   up is dropped, never run late.
// - Input is read on the I/O thread as it arrives into a bounded buffer. available() and
//   read() serve it to any thread. When the buffer is full the device stops reading, and
//   the operating system holds the rest back.
// - Writes are all-or-nothing from the caller's view: the caller waits until every byte is
//   handed to the operating system, and gives up when the device makes no progress for the
//   stall time. Subclasses serialise whole writes with writeMutex().
// - Events for the owner (input arrived, line changes) are delivered on a separate event
//   thread, so a listener that takes a while, or closes the link, never stalls the I/O
//   thread and never runs while a lock is held.
// - Closing joins both threads with a bounded wait.
#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <log4cxx/logger.h>

#include "model/transport/LinkEvents.h"
#include "utils/ILinkDevice.h"

class QIODevice;
class QObject;

namespace zvk {

class LinkDevice : public ILinkDevice {
 public:
  struct Timing {
    // A write that makes no progress for this long fails (the OS takes no more bytes).
    int stallMs = 30000;
    // Open, configure and close steps on the I/O thread are waited for this long.
    int stepTimeoutMs = 5000;
    // Closing waits this long for each of the two threads to end.
    int joinMs = 5000;
    // Draining gives up after this long even if input keeps coming, so a peer that never
    // falls silent cannot hold the caller.
    int drainLimitMs = 10000;
  };

  // Most received bytes held unread; beyond it the device stops reading until the reader
  // catches up.
  static constexpr qsizetype kInputLimit = 4 * 1024 * 1024;
  // The Qt device's own read buffer (bytes read from the OS ahead of the input buffer).
  static constexpr qint64 kDeviceReadBuffer = 64 * 1024;

  ~LinkDevice() override;
  LinkDevice(const LinkDevice&) = delete;
  LinkDevice& operator=(const LinkDevice&) = delete;

  qsizetype available() const override;
  QByteArray read(qsizetype maxBytes, int timeoutMs) override;
  QString errorString() const override;

  // True while the device is open and has not reported the link lost.
  bool isLinkUp() const { return m_linkUp.load(); }

  void setTiming(const Timing& timing);
  Timing timing() const;

 protected:
  // ioThreadName names the I/O thread (visible in the log).
  explicit LinkDevice(const QString& ioThreadName);

  // Subclasses call this first in their destructor: both threads are ended there, while the
  // subclass's parts that they use still exist.
  void shutdownThreads();

  // ---- I/O thread ----------------------------------------------------------------------

  // One step of work for the I/O thread. run() gets the step; a step that completes later
  // (after a signal) sets deferred and calls finish() itself.
  struct Step {
    std::function<void(const std::shared_ptr<Step>&)> run;
    bool ok = false;
    QString error;
    int code = 0;          // a subclass's failure kind
    bool deferred = false;
    std::atomic<qint64> progress{0};

    void finish();
    // Waits until finished; false at the deadline.
    bool wait(std::chrono::steady_clock::time_point deadline);
    bool finished() const;
    bool dropped() const;
    // Claims the step for running; false when it was dropped.
    bool claim();
    // Drops a step that has not started; false when it already runs or ran.
    bool drop();
    // Makes what the poster set up visible to the thread that claims the step.
    void publish();

   private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::atomic<int> m_state{0};  // 0 waiting, 1 running, 2 finished, 3 dropped
  };
  using StepPtr = std::shared_ptr<Step>;

  bool startIoThread();
  bool ioThreadRunning() const;
  bool onIoThread() const;
  // Posts the step and waits for it: true when it finished within timeoutMs (with stall
  // true: within timeoutMs of its last progress). A step still waiting at the deadline is
  // dropped; one already running is given one more period, then abandoned (its result is
  // not looked at). Run directly when called on the I/O thread.
  bool runStep(const StepPtr& step, int timeoutMs, bool stall = false);
  // Posts work without waiting (nothing happens when the I/O thread has ended).
  void postToIoThread(std::function<void()> fn);
  // The object to use as context for connections made on the I/O thread; null when none.
  QObject* ioContext() const;

  // On the I/O thread: takes over the device (input gathering). The device must live on
  // the I/O thread; it is deleted when the thread ends.
  void attachDevice(QIODevice* device);
  QIODevice* device() const { return m_device; }
  // On the I/O thread: the link is gone (remote close, port error). Readers get what is
  // buffered, then nothing; writes fail with the reason.
  void linkLost(const QString& reason);
  // On the I/O thread, for subclasses: closes the device before the thread ends.
  virtual void closeDeviceOnIoThread();

  // Writes on the I/O thread and waits until the OS took every byte. False with the reason
  // in *error. The caller holds writeMutex().
  bool writeOnIoThread(const QByteArray& bytes, QString* error);
  // Waits until the device has no bytes left to write (bounded by the stall time).
  bool flushOnIoThread(QString* error);

  // Closes the device and ends the I/O thread. False when it did not end within joinMs
  // (the thread is then left to end on its own).
  bool stopIoThread();

  std::mutex& writeMutex() { return m_writeMutex; }

  // ---- Event thread --------------------------------------------------------------------

  // Starts the thread that delivers events. With pollMs > 0 it also calls idlePoll() each
  // time that long passes without an event.
  bool startEventThread(const QString& name, int pollMs);
  // Queues an event (a data-available event already queued is not queued twice).
  void postEvent(const SerialPortEvent& event);
  bool onEventThread() const;
  // Ends the event thread; from the event thread itself it only asks it to end. False when
  // it did not end within joinMs.
  bool stopEventThread();
  // On the event thread, with no lock held.
  virtual void deliverEvent(const SerialPortEvent& event) = 0;
  virtual void idlePoll() {}
  // On the I/O thread, when input arrived (default: queue a data-available event).
  virtual void inputArrived();

  // ---- Input ---------------------------------------------------------------------------

  // Empties the input buffer and marks the input open (a new session).
  void resetInput();
  // True when input is waiting, waiting at most timeoutMs for some to arrive.
  bool waitForInput(int timeoutMs) const;
  // Discards waiting input: reads it in blocks of 8,096 bytes, and after each block waits
  // pauseMs for more when none is left. Logs "Eat bytes: " per block and "Eat bytes
  // total: " at the end (error level, to the given logger). Returns the total.
  qint64 drainInput(int pauseMs, const log4cxx::LoggerPtr& logger);

  void setError(const QString& text);

 private:
  class IoContext;
  class EventThread;

  void readDevice();
  void closeOnIoThread();
  // Makes and posts one step event; the caller holds m_threadMutex.
  void post(QObject* context, std::function<void()> fn);

  QString m_ioThreadName;
  mutable std::mutex m_timingMutex;
  Timing m_timing;

  // I/O thread; m_threadMutex guards the two pointers (the context is the receiver of the
  // posted steps and goes away when the thread ends).
  mutable std::mutex m_threadMutex;
  QThread* m_ioThread = nullptr;
  std::shared_ptr<std::atomic<bool>> m_ioThreadEnded;  // set by the thread as it ends
  IoContext* m_context = nullptr;
  // One closer at a time ends the thread and deletes it; a second, on another thread, waits
  // for that stop (told by m_ioThreadStopped) and returns its outcome.
  bool m_ioThreadStopping = false;
  bool m_lastStopEnded = true;
  std::uint64_t m_ioThreadStops = 0;
  std::condition_variable m_ioThreadStopped;
  QIODevice* m_device = nullptr;  // I/O thread only
  std::atomic<bool> m_linkUp{false};
  std::atomic<bool> m_closing{false};  // a write in progress gives up
  std::mutex m_writeMutex;

  // Input buffer.
  mutable std::mutex m_inputMutex;
  mutable std::condition_variable m_inputArrived;
  QByteArray m_input;
  qsizetype m_inputPos = 0;  // bytes at the front of m_input already read
  bool m_inputOpen = false;
  bool m_throttled = false;

  mutable std::mutex m_errorMutex;
  QString m_error;

  // Event thread.
  std::unique_ptr<EventThread> m_events;
  mutable std::mutex m_eventThreadMutex;
};

// A listener pointer that can be cleared safely while another thread may be calling it:
// clearing waits (bounded) until a call in progress has returned, unless the clearing
// thread is the one making the call.
template <class T>
class ListenerSlot {
 public:
  void set(T* listener) {
    std::lock_guard lock(m_mutex);
    m_listener = listener;
  }
  T* get() const {
    std::lock_guard lock(m_mutex);
    return m_listener;
  }
  // Clears the slot when it holds the listener (any listener when null). False when a call
  // in progress did not end within timeoutMs.
  bool clear(T* listener, int timeoutMs) {
    std::unique_lock lock(m_mutex);
    if (listener && m_listener != listener) return true;
    m_listener = nullptr;
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                           [this] { return m_calls == 0 || m_caller == std::this_thread::get_id(); });
  }
  // Calls fn(listener) with no lock held; false when the slot is empty.
  template <class F>
  bool call(F&& fn) {
    T* listener = nullptr;
    {
      std::lock_guard lock(m_mutex);
      if (!m_listener) return false;
      listener = m_listener;
      ++m_calls;
      m_caller = std::this_thread::get_id();
    }
    struct Done {
      ListenerSlot* slot;
      ~Done() {
        {
          std::lock_guard lock(slot->m_mutex);
          if (--slot->m_calls == 0) slot->m_caller = std::thread::id();
        }
        slot->m_idle.notify_all();
      }
    } done{this};
    fn(listener);
    return true;
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_idle;
  T* m_listener = nullptr;
  int m_calls = 0;
  std::thread::id m_caller;
};

}  // namespace zvk
