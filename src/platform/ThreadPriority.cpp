#include "platform/ThreadPriority.h"

#include <QtGlobal>
#include <atomic>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <cerrno>
#include <mutex>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zvk::platform {

namespace {
#ifdef Q_OS_LINUX
id_t currentThreadId() { return static_cast<id_t>(syscall(SYS_gettid)); }

// The thread's nice value before, or nothing when it was left as it was.
std::optional<int> lowerThread(id_t thread) {
  // On Linux a nice value belongs to the thread (its task id), not to the whole process. A
  // thread already lower (a program started with nice) is left as it is.
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, thread);
  if (errno != 0 || now >= 10 || setpriority(PRIO_PROCESS, thread, 10) != 0) return std::nullopt;
  return now;
}
#endif
}  // namespace

void lowerCurrentThreadPriority() {
#ifdef Q_OS_WIN
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif defined(Q_OS_LINUX)
  lowerThread(currentThreadId());
#endif
}

struct WaitedWorkPriority::State {
  std::atomic<bool> raised{false};
#ifdef Q_OS_WIN
  // The lowered thread, opened by it to be raised from another; closed with this object,
  // so that a raise never meets a handle closed under it.
  std::atomic<HANDLE> thread{nullptr};
#elif defined(Q_OS_LINUX)
  // The lowered thread's id, only used under the lock: once the work has ended it may name
  // another thread. Its nice value before.
  std::mutex mutex;
  id_t thread = 0;
  int niceBefore = 0;
#endif
};

WaitedWorkPriority::WaitedWorkPriority() : m_state(std::make_unique<State>()) {}

WaitedWorkPriority::~WaitedWorkPriority() {
#ifdef Q_OS_WIN
  if (HANDLE thread = m_state->thread.load()) CloseHandle(thread);
#endif
}

void WaitedWorkPriority::lowerCurrentThread() {
  if (m_state->raised.load()) return;
#ifdef Q_OS_WIN
  HANDLE self = OpenThread(THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, GetCurrentThreadId());
  if (!self) return;
  HANDLE none = nullptr;
  if (!m_state->thread.compare_exchange_strong(none, self)) {
    CloseHandle(self);  // lowered once already
    return;
  }
  SetThreadPriority(self, THREAD_PRIORITY_BELOW_NORMAL);
  // A raise between the first look and the handle's publication did not see the handle.
  if (m_state->raised.load()) SetThreadPriority(self, THREAD_PRIORITY_NORMAL);
#elif defined(Q_OS_LINUX)
  std::lock_guard lock(m_state->mutex);
  if (m_state->raised.load() || m_state->thread) return;
  const id_t self = currentThreadId();
  if (const std::optional<int> before = lowerThread(self)) {
    m_state->thread = self;
    m_state->niceBefore = *before;
  }
#endif
}

void WaitedWorkPriority::workEnded() {
#ifdef Q_OS_WIN
  // A pool's thread (as Windows' std::async may run the work on) goes back as it was for
  // the next work it runs.
  if (m_state->thread.load()) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
#elif defined(Q_OS_LINUX)
  std::lock_guard lock(m_state->mutex);
  m_state->thread = 0;
#endif
}

void WaitedWorkPriority::raise() {
  if (m_state->raised.exchange(true)) return;
#ifdef Q_OS_WIN
  if (HANDLE thread = m_state->thread.load()) SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
#elif defined(Q_OS_LINUX)
  std::lock_guard lock(m_state->mutex);
  // Refused without the privilege (or a nice limit) to raise a thread again; tried all the
  // same, since a program run with it may.
  if (m_state->thread) setpriority(PRIO_PROCESS, m_state->thread, m_state->niceBefore);
#endif
}

bool WaitedWorkPriority::isRaised() const { return m_state->raised.load(); }

}  // namespace zvk::platform
