#pragma once
// How long the calling thread has waited, ready to run, for a processor: the machine's load,
// not anything the thread itself was doing. A watch of the window's thread leaves it out of
// its gaps, so that a stall it reports is the program's own. Read from Linux's per-thread
// scheduler statistics; 0 where they are absent (the gaps are then counted in whole).
#include <QByteArray>
#include <QFile>
#include <QList>

namespace zvk::test {

// Nanoseconds since the thread started.
inline qint64 runQueueWaitNs() {
  QFile f(QStringLiteral("/proc/thread-self/schedstat"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().simplified().split(' ');
  return fields.size() >= 2 ? fields[1].toLongLong() : 0;
}

}  // namespace zvk::test
