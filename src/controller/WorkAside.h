#pragma once
// Work run on a thread of its own while the window waits for it (IAppUi::waitForWork): the
// window keeps painting and its timers keep running, the user's input waits until the work
// is done, and the status bar shows `what` once the wait has lasted about half a second.
// For work that takes the window's thread long enough to be seen standing still: a large
// file's read, the workbook reader's process, a request the system may answer slowly.
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "controller/IAppUi.h"

namespace zvk {

namespace detail {
void runAside(IAppUi& ui, const QString& what, const std::function<void()>& work);
}  // namespace detail

// Runs `work` on a thread of its own and returns its result once it is done and its thread
// has ended. What the work threw is thrown here, on the caller's thread; what the work
// touches of the caller's is the caller's again when this returns.
template <class Work>
std::invoke_result_t<Work&> runAside(IAppUi& ui, const QString& what, Work&& work) {
  using Result = std::invoke_result_t<Work&>;
  if constexpr (std::is_void_v<Result>) {
    detail::runAside(ui, what, std::ref(work));
  } else {
    std::optional<Result> result;
    detail::runAside(ui, what, [&result, &work] { result.emplace(work()); });
    return std::move(*result);
  }
}

}  // namespace zvk
