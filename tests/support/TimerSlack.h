#pragma once
// Makes every sleep of the threads started while it lives overrun, as on a loaded machine
// where a 5-ms pause takes several times as long: Linux lets the kernel end a thread's
// timed waits up to its timer slack late, and a thread takes the slack of the thread that
// starts it. 20 ms makes a 5-ms sleep last about 25 ms. Elsewhere it does nothing
// (available() is false).
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace zvk::test {

class TimerSlack {
 public:
  explicit TimerSlack(unsigned long nanoseconds = 20'000'000UL) {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, nanoseconds, 0UL, 0UL, 0UL);
#else
    (void)nanoseconds;
#endif
  }
  // Back to the thread's default slack.
  ~TimerSlack() {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 0UL, 0UL, 0UL, 0UL);
#endif
  }
  TimerSlack(const TimerSlack&) = delete;
  TimerSlack& operator=(const TimerSlack&) = delete;

  static constexpr bool available() {
#ifdef __linux__
    return true;
#else
    return false;
#endif
  }
};

}  // namespace zvk::test
