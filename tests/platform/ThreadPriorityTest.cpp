// Background work lowers its own thread only: the window's thread, and the process the
// user sees in a task list, keep their priority.
#include <gtest/gtest.h>

#include <algorithm>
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
#endif

}  // namespace
}  // namespace zvk
