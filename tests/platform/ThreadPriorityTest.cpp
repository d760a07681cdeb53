// Background work lowers its own thread only: the window's thread, and the process the
// user sees in a task list, keep their priority; work the window's thread waits for runs
// lowered until it is waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/ThreadPriority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace zvk {
namespace {

#ifdef __linux__
int niceOfThisThread() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

TEST(ThreadPriorityTest, OnlyTheCallingThreadIsLowered) {
  const int before = niceOfThisThread();
  int lowered = before;
  std::thread worker([&] {
    platform::lowerCurrentThreadPriority();
    lowered = niceOfThisThread();
  });
  worker.join();
  EXPECT_EQ(lowered, std::max(10, before)) << "a thread already lower stays as it was";
  EXPECT_EQ(niceOfThisThread(), before);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(getpid())), before) << "the process's main thread";
}

// Whether this process may raise a thread it lowered (root, or a nice limit that allows it).
bool mayRaiseAgain() {
  bool may = false;
  std::thread probe([&] {
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    const int before = niceOfThisThread();
    may = setpriority(PRIO_PROCESS, self, std::min(19, before + 1)) == 0 &&
          setpriority(PRIO_PROCESS, self, before) == 0;
  });
  probe.join();
  return may;
}

// The command line's read: below the window's thread while both run, as it was once the
// window's thread waits for it (where the system lets the program raise it), and not
// lowered at all when it is waited for before it begins.
TEST(ThreadPriorityTest, WorkWaitedForLaterRunsLoweredUntilItIsWaitedFor) {
  const int before = niceOfThisThread();
  {
    platform::WaitedWorkPriority priority;
    int during = before;
    std::thread worker([&] { EXPECT_EQ(priority.run([&] { return during = niceOfThisThread(); }), during); });
    worker.join();
    EXPECT_EQ(during, std::max(10, before));
    EXPECT_FALSE(priority.isRaised());
    priority.raise();  // after the work: nothing left to raise, and nothing else touched
    EXPECT_EQ(niceOfThisThread(), before);
  }
  {
    platform::WaitedWorkPriority priority;
    priority.raise();
    int during = -100;
    std::thread worker([&] { priority.run([&] { during = niceOfThisThread(); }); });
    worker.join();
    EXPECT_EQ(during, before) << "waited for before it began";
  }
  {
    platform::WaitedWorkPriority priority;
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;  // 1: the work runs, 2: it was raised
    int lowered = before, raised = before;
    std::thread worker([&] {
      priority.run([&] {
        lowered = niceOfThisThread();
        std::unique_lock lock(mutex);
        step = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return step == 2; });
        raised = niceOfThisThread();
      });
    });
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return step == 1; });
      priority.raise();
      step = 2;
      changed.notify_all();
    }
    worker.join();
    EXPECT_EQ(lowered, std::max(10, before));
    EXPECT_EQ(raised, mayRaiseAgain() ? before : std::max(10, before));
  }
  {
    // What the work throws reaches the caller; its thread is not left to be raised later.
    platform::WaitedWorkPriority priority;
    std::thread worker([&] {
      EXPECT_THROW(priority.run([]() -> int { throw std::runtime_error("read"); }), std::runtime_error);
    });
    worker.join();
    priority.raise();
  }
}
#endif

}  // namespace
}  // namespace zvk
