#pragma once
// Background work that nobody waits for (trees built ahead of a later open) runs below the
// window's thread and below an open in progress, yet not so low that a busy machine
// starves it: an idle-class thread may get almost no processor while other programs run,
// and the program's exit waits for it to end.
#include <QScopeGuard>
#include <memory>

namespace zvk::platform {

// Lowers the calling thread's priority that way (Linux: nice 10 for this thread alone,
// unless it runs lower already; Windows: below normal). Where it cannot, the thread keeps
// its priority.
void lowerCurrentThreadPriority();

// Work the window's thread waits for later, begun while the window is still being built
// (the command line's file). On one processor the two threads taking turns slice by slice
// cost each of them markedly more than its own work, and the window came later for it:
// below the window's thread, the work runs whenever the window's thread waits (for the
// display, for a file), and the two share a processor's caches far less often. Once the
// window's thread waits for the work, it is raised back where the system lets a program do
// so (Windows, where a thread below normal may get no processor at all while other
// programs keep every one busy); on Linux an unprivileged thread cannot lower its nice
// value again, and a thread at nice 10 keeps its share of a busy processor all the same.
class WaitedWorkPriority {
 public:
  WaitedWorkPriority();
  ~WaitedWorkPriority();
  WaitedWorkPriority(const WaitedWorkPriority&) = delete;
  WaitedWorkPriority& operator=(const WaitedWorkPriority&) = delete;

  // Runs the work on the calling thread, lowered (as lowerCurrentThreadPriority lowers it)
  // unless it is waited for already; what the work returns or throws, the caller gets.
  template <typename Work>
  auto run(Work&& work) {
    lowerCurrentThread();
    const auto ended = qScopeGuard([this] { workEnded(); });
    return work();
  }
  // From any thread: the work is waited for from now on. Safe before, during and after
  // the work, and more than once.
  void raise();
  // Whether raise() was called (for tests).
  bool isRaised() const;

 private:
  void lowerCurrentThread();
  // The thread is not raised after its work: on Linux its id may name another thread then.
  void workEnded();
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace zvk::platform
