#include "controller/WorkAside.h"

#include <chrono>
#include <exception>
#include <future>
#include <thread>

namespace zvk {

void detail::runAside(IAppUi& ui, const QString& what, const std::function<void()>& work) {
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  {
    // Joined on every way out of this block, a wait that throws included: the work's
    // promise, and whatever the work uses of the caller's, are this function's own.
    std::jthread worker([&finished, &work, &ui] {
      try {
        work();
        finished.set_value();
      } catch (...) {
        finished.set_exception(std::current_exception());
      }
      // The window's wait ends now, not at its next look.
      ui.workDone();
    });
    ui.waitForWork(what, [&done](std::chrono::milliseconds within) {
      return done.wait_for(within) == std::future_status::ready;
    });
  }
  done.get();
}

}  // namespace zvk
