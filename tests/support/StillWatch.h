#pragma once
// How long the window's event loop stood still while some work ran on its thread: a 20 ms
// timer beats throughout, and the longest stretch without a beat (from the start, between
// two beats, or up to the end) is the longest time in which the window could not paint.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace zvk::test {

class StillWatch {
 public:
  StillWatch() {
    QObject::connect(&m_beat, &QTimer::timeout, [this] { beatNow(); });
    m_beat.start(20);
    m_clock.start();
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
    m_longest = std::max(m_longest, m_clock.elapsed() - m_last);
    m_last = m_clock.elapsed();
  }
  QElapsedTimer m_clock;
  QTimer m_beat;
  qint64 m_last = 0;
  qint64 m_longest = 0;
  qint64 m_total = 0;
};

}  // namespace zvk::test
