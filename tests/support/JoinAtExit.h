#pragma once
// Waits for a worker thread when the test ends, however it ends. The worker threads are
// detached and read the database or doubles the test fixture owns: after a failed wait
// (a slow machine, a sanitizer build) the fixture would otherwise be destroyed under the
// running job. A thread that can be asked to stop (the send batch) is asked first.
#include <limits>
#include <memory>

namespace zvk::test {

template <class Thread>
class JoinAtExit {
 public:
  explicit JoinAtExit(std::shared_ptr<Thread> thread) : m_thread(std::move(thread)) {}
  ~JoinAtExit() {
    if constexpr (requires(Thread& t) { t.stopSend(); }) m_thread->stopSend();
    m_thread->waitForEnd(std::numeric_limits<int>::max());
  }
  JoinAtExit(const JoinAtExit&) = delete;
  JoinAtExit& operator=(const JoinAtExit&) = delete;

 private:
  std::shared_ptr<Thread> m_thread;
};

}  // namespace zvk::test
