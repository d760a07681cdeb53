#pragma once
// The polling timing of a programming session, read from the settings into one value: the
// pause that steps every polling wait (ZVKCommPause, milliseconds) and the retry count whose
// multiples bound those waits (ZVKCommRetryCount). Every reader takes the values from here,
// so their lower bounds are applied in one place.
namespace zvk {

class IZVKController;

struct CommTiming {
  static constexpr int kDefaultPauseMs = 5;
  static constexpr int kDefaultRetryCount = 1400;

  int pauseMs = kDefaultPauseMs;
  int retryCount = kDefaultRetryCount;

  // The values with their lower bounds: a pause of at least 1 ms (a zero pause would spin
  // a polling wait) and at least one poll (a zero count would give up before looking).
  static CommTiming bounded(int pauseMs, int retryCount);
  // The controller's settings, bounded; the defaults without a controller.
  static CommTiming from(const IZVKController* controller);
};

}  // namespace zvk
