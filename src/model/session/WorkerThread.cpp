/*
 * Runs one job per object, on a detached thread or on the caller's own, and records when it ends.
 * start() and runHere() both claim the object by setting m_started under the mutex, then go
 * through body(), which calls run() without the lock, clears m_running and wakes waitForEnd().
 * Since m_started is never reset, a second claim of either sort does nothing.
 */
#include "model/session/WorkerThread.h"

#include <QThread>
#include <exception>
#include <thread>

#ifdef Q_OS_LINUX
#include <pthread.h>
#endif

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "WorkerThread")

void nameCurrentThread(const QString& name) {
  QThread::currentThread()->setObjectName(name);
#ifdef Q_OS_LINUX
  // The system keeps at most 15 characters of a thread's name.
  pthread_setname_np(pthread_self(), name.left(15).toLocal8Bit().constData());
#endif
}

bool WorkerThread::start() {
  std::shared_ptr<WorkerThread> self = weak_from_this().lock();
  if (!self) {
    LOG4CXX_ERROR(logger(), "Thread " << m_name << " must be owned by a shared pointer to start");
    return false;
  }
  {
    std::lock_guard lock(m_mutex);
    if (m_started) return false;
    m_started = true;
    m_running = true;
  }
  try {
    // The captured self keeps the object alive until the lambda is done, even if every other owner
    // has let go.
    std::thread([self] {
      nameCurrentThread(self->m_name);
      self->body();
    }).detach();
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "Thread " << m_name << " could not be started: " << e.what());
    // Undoes only m_running, so waitForEnd() does not wait for a thread that never began; a later
    // start() still returns false.
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_ended.notify_all();
    return false;
  }
  return true;
}

void WorkerThread::runHere() {
  {
    std::lock_guard lock(m_mutex);
    if (m_started) return;
    m_started = true;
    m_running = true;
  }
  body();
}

void WorkerThread::body() {
  try {
    run();
  } catch (const std::exception& e) {
    // An exception leaving a detached thread would terminate the program.
    LOG4CXX_ERROR(logger(), "Thread " << m_name << " ended with an error: " << e.what());
  } catch (...) {
    LOG4CXX_ERROR(logger(), "Thread " << m_name << " ended with an unknown error");
  }
  std::lock_guard lock(m_mutex);
  m_running = false;
  m_ended.notify_all();
}

bool WorkerThread::isRunning() const {
  std::lock_guard lock(m_mutex);
  return m_running;
}

bool WorkerThread::waitForEnd(int timeoutMs) const {
  std::unique_lock lock(m_mutex);
  return m_ended.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [this] { return !m_running; });
}

}  // namespace zvk
