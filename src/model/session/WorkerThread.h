#pragma once
// A small named worker thread that does one job and ends: the connect thread, the modem
// connect thread and the send-batch thread. It does not keep the program from ending (it is
// detached); while it runs it keeps its own object alive, so whoever created it may drop
// its reference at any time. Subclasses keep their flags under objectLock(), which is never
// held while the job runs.
#include <QString>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace zvk {

class WorkerThread : public std::enable_shared_from_this<WorkerThread> {
 public:
  virtual ~WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  const QString& getName() const { return m_name; }

  // Starts the thread once; false when it was started before or could not be started. The
  // thread counts as running from here until its job has returned, so a stop request made
  // right after start is not lost. The object must be owned by a shared pointer.
  bool start();
  // Runs the job on the calling thread instead (as the thread would), for callers that
  // already are on a thread of their own.
  void runHere();
  bool isRunning() const;
  // Waits at most timeoutMs for the job to end; true when it has ended or was never started.
  bool waitForEnd(int timeoutMs) const;

 protected:
  explicit WorkerThread(QString name) : m_name(std::move(name)) {}
  // The job.
  virtual void run() = 0;
  // The thread object's lock: guards running and the subclass's flags.
  std::mutex& objectLock() const { return m_mutex; }
  // Running, for a subclass that already holds objectLock().
  bool isRunningLocked() const { return m_running; }

 private:
  void body();

  const QString m_name;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_ended;
  bool m_started = false;
  bool m_running = false;
};

// Names the calling thread, in Qt and, where the system keeps one, for the system's tools
// (which keep at most 15 characters).
void nameCurrentThread(const QString& name);

}  // namespace zvk
