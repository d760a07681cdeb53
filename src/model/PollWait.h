#pragma once
// One bounded wait of a programming session. A wait of N polls of the pause P (settings
// ZVKCommPause and ZVKCommRetryCount) is a deadline of N x P milliseconds on the monotonic
// clock from the wait's start: on a loaded machine each sleep overruns and the wait takes
// fewer looks, but it never lasts longer than its bound.
#include <QDeadlineTimer>
#include <QElapsedTimer>

namespace zvk {

class PollWait {
 public:
  PollWait(int pauseMs, qint64 polls);

  bool expired() const { return m_deadline.hasExpired(); }
  // Sleeps one pause, never beyond the bound, and counts the look (for the log lines that
  // report a wait's retry count).
  void sleep();
  int count() const { return m_count; }
  qint64 elapsedMs() const { return m_started.elapsed(); }

 private:
  int m_pauseMs;
  QDeadlineTimer m_deadline;
  QElapsedTimer m_started;
  int m_count = 0;
};

}  // namespace zvk
