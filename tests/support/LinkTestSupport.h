#pragma once
// Shared pieces of the transport tests: link frames built the way the peer expects them,
// recording stand-ins for the engine and the serial event listener, and bounded polling.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>

#include "model/transport/LinkEvents.h"
#include "support/PeerProcess.h"
#include "utils/CRC16_CCITT.h"

namespace zvk::test {

inline const QByteArray kEnq("\x10\x05", 2);
inline const QByteArray kAck("\x10\x06", 2);
inline const QByteArray kEot("\x10\x04", 2);

// DLE STX, length of the payload as sent, the payload with DLE doubled, DLE ETX, then the
// CRC over the payload and ETX, high byte first.
inline QByteArray linkFrame(const QByteArray& payload) {
  QByteArray wire;
  for (char c : payload) {
    wire += c;
    if (c == '\x10') wire += c;
  }
  const quint32 n = static_cast<quint32>(wire.size());
  QByteArray frame("\x10\x02", 2);
  frame += static_cast<char>(n >> 24);
  frame += static_cast<char>(n >> 16);
  frame += static_cast<char>(n >> 8);
  frame += static_cast<char>(n);
  frame += wire;
  frame += QByteArray("\x10\x03", 2);
  const quint16 crc = CRC16_CCITT::update(CRC16_CCITT::compute(payload), static_cast<quint8>(0x03));
  frame += static_cast<char>(crc >> 8);
  frame += static_cast<char>(crc & 0xFF);
  return frame;
}

// A payload of n bytes that needs no DLE doubling, so the frame is n + 10 bytes.
inline QByteArray plainPayload(qsizetype n) {
  QByteArray p(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) p[i] = static_cast<char>('A' + i % 26);
  return p;
}

// Polls cond every 10 ms until it holds or timeoutMs passes.
inline bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

// An application message the peer decodes as an operation request, sized so that its link
// frame is frameSize bytes (sizes whose length fields hold no DLE byte).
inline QByteArray operationMessage(qsizetype frameSize) {
  const qsizetype payloadSize = frameSize - 16;  // frame 10, packet header 4, end marker 2
  QByteArray payload("O\xff\x00\x0b", 4);
  payload += plainPayload(payloadSize - 4);
  QByteArray message(2, '\0');
  message += static_cast<char>(payloadSize >> 8);
  message += static_cast<char>(payloadSize & 0xFF);
  message += payload;
  message += QByteArray("\xff\xff", 2);
  return message;
}

class RecordingListener : public SerialPortEventListener {
 public:
  // Runs inside each call, after recording (for tests of listeners that act).
  std::function<void(const SerialPortEvent&)> onEvent;

  void serialEvent(const SerialPortEvent& event) override {
    {
      std::lock_guard lock(m_mutex);
      m_events.append(event);
      m_threads.append(QThread::currentThread()->objectName());
    }
    if (onEvent) onEvent(event);
  }
  QList<SerialPortEvent> events() const {
    std::lock_guard lock(m_mutex);
    return m_events;
  }
  // The names of the threads the calls came on, in order.
  QStringList callingThreads() const {
    std::lock_guard lock(m_mutex);
    return m_threads;
  }
  int count(SerialPortEvent::Type type) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const SerialPortEvent& e : m_events) n += e.type == type ? 1 : 0;
    return n;
  }

 private:
  mutable std::mutex m_mutex;
  QList<SerialPortEvent> m_events;
  QStringList m_threads;
};

// The byte counts of bursts the peer received: chunks closer together than gapSeconds
// belong to one burst.
inline QList<qint64> bursts(const QList<PeerProcess::Chunk>& chunks, double gapSeconds) {
  QList<qint64> out;
  double last = -1e9;
  for (const PeerProcess::Chunk& c : chunks) {
    if (out.isEmpty() || c.t - last >= gapSeconds) out.append(0);
    out.last() += c.n;
    last = c.t;
  }
  return out;
}

}  // namespace zvk::test
