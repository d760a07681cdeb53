#pragma once
// How long the window's event loop stood still while some work ran on its thread: a 20 ms
// timer beats throughout, and the longest stretch without a beat (from the start, between
// two beats, or up to the end) is the longest time in which the window could not paint. The
// time the thread stood ready for a processor is left out of each stretch: that is the
// machine's load, not the work's.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

#include "support/RunQueueWait.h"

namespace zvk::test {

class StillWatch {
 public:
  StillWatch() {
    QObject::connect(&m_beat, &QTimer::timeout, [this] { beatNow(); });
    m_beat.start(20);
    m_clock.start();
    m_lastQueuedNs = runQueueWaitNs();
  }
  // Ends the watch; `stillest()` and `total()` then hold.
  void stop() {
    beatNow();
    m_total = m_clock.elapsed();
    m_beat.stop();
  }
  qint64 stillest() const { return m_longest; }
  qint64 total() const { return m_total; }

 private:
  void beatNow() {
    const qint64 now = m_clock.elapsed();
    const qint64 queuedNs = runQueueWaitNs();
    m_longest = std::max(m_longest, now - m_last - (queuedNs - m_lastQueuedNs) / 1000000);
    m_last = now;
    m_lastQueuedNs = queuedNs;
  }
  QElapsedTimer m_clock;
  QTimer m_beat;
  qint64 m_last = 0;
  qint64 m_lastQueuedNs = 0;
  qint64 m_longest = 0;
  qint64 m_total = 0;
};

}  // namespace zvk::test
