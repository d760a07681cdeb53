/*
 * Paces polling with sleeps clipped to one fixed deadline.
 */
#include "model/PollWait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zvk {

// The deadline uses the clamped m_pauseMs, which must stay declared before it.
PollWait::PollWait(int pauseMs, qint64 polls)
    : m_pauseMs(std::max(1, pauseMs)), m_deadline(std::max<qint64>(0, polls) * m_pauseMs, Qt::PreciseTimer) {
  m_started.start();
}

void PollWait::sleep() {
  const qint64 left = m_deadline.remainingTime();
  // With 30 ms left, a 100 ms pause sleeps 30.
  if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, m_pauseMs)));
  ++m_count;
}

}  // namespace zvk
