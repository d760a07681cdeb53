#pragma once
// The PC clock in the form the clock-setting operation takes it: whole seconds since
// 1970-01-01 00:00 UTC as a 32-bit number, most significant byte first. The date and time
// page hands this to the configuration database, which sends it unchanged.
#include <QByteArray>
#include <QDateTime>

namespace zvk::pctime {

// Milliseconds since the epoch, divided by 1000 (towards zero), kept to 32 bits.
inline QByteArray toArgument(qint64 msecsSinceEpoch) {
  const auto seconds = static_cast<quint32>(static_cast<quint64>(msecsSinceEpoch / 1000));
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((seconds >> (24 - 8 * i)) & 0xFF);
  return out;
}

// The PC clock now.
inline QByteArray now() { return toArgument(QDateTime::currentMSecsSinceEpoch()); }

}  // namespace zvk::pctime
