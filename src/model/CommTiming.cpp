/*
 * Builds the polling timing from the controller's settings and raises values below 1 to 1, so a
 * pause of 0 with -3 retries becomes 1 and 1.
 */
#include "model/CommTiming.h"

#include <algorithm>

#include "model/IZVKController.h"

namespace zvk {

CommTiming CommTiming::bounded(int pauseMs, int retryCount) {
  CommTiming t;
  t.pauseMs = std::max(1, pauseMs);
  t.retryCount = std::max(1, retryCount);
  return t;
}

CommTiming CommTiming::from(const IZVKController* controller) {
  if (!controller) return CommTiming();
  return bounded(controller->getZVKCommPause(), controller->getCommRetryCount());
}

}  // namespace zvk
