#pragma once
// Test doubles for the link lexer, parser and parser thread: an engine that keeps its flags
// in L2LinkFlags, writes ACK/NAK on a scripted link and fills two real SyncQueues; a
// voice-mail transfer that records what it is told; a listener that counts events; and
// helpers to build the system's frames.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>

#include "model/tree/ChangeListener.h"
#include "model/link/IVelloraProcessing.h"
#include "model/link/L2LinkFlags.h"
#include "model/session/SyncQueue.h"
#include "model/link/ZVKL2Lexer.h"
#include "model/link/ZVKL2Msg.h"
#include "model/link/ZVKL2MsgParserThread.h"
#include "support/ScriptedLink.h"

namespace zvk::test {

inline QByteArray hexBytes(const char* text) { return QByteArray::fromHex(text); }

// A frame as the system sends it: DLE STX (or SUB), the length, the payload as given (DLEs
// already doubled, repeat sequences already in), DLE ETX and the given CRC.
inline QByteArray rawFrame(const QByteArray& wirePayload, quint16 crc, bool sub = false,
                           qint64 length = -1) {
  const quint32 n = static_cast<quint32>(length < 0 ? wirePayload.size() : length);
  QByteArray f;
  f.append(char(0x10)).append(char(sub ? 0x1A : 0x02));
  f.append(char(n >> 24)).append(char((n >> 16) & 0xFF)).append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
  f.append(wirePayload);
  f.append(char(0x10)).append(char(0x03));
  f.append(char(crc >> 8)).append(char(crc & 0xFF));
  return f;
}

// A correct frame of an application message (DLEs doubled, CRC over message and ETX).
inline QByteArray systemFrame(const QByteArray& message, bool sub = false) {
  QByteArray f = ZVKL2Msg::buildL2Msg(message);
  if (sub) f[1] = char(0x1A);
  return f;
}

class RecordingTransfer : public IVelloraProcessing {
 public:
  void setStarted(bool started) override { m_started.store(started); }
  void setStatus(int status) override {
    std::lock_guard lock(m_mutex);
    m_statuses.append(status);
  }
  bool started() const { return m_started.load(); }
  QList<int> statuses() const {
    std::lock_guard lock(m_mutex);
    return m_statuses;
  }

 private:
  std::atomic<bool> m_started{false};
  mutable std::mutex m_mutex;
  QList<int> m_statuses;
};

class CountingListener : public ChangeListener {
 public:
  void stateChanged(const ChangeEvent& event) override {
    ++m_count;
    m_lastSource.store(event.getSource());
  }
  int count() const { return m_count.load(); }
  ChangeNotifier* lastSource() const { return m_lastSource.load(); }

 private:
  std::atomic<int> m_count{0};
  std::atomic<ChangeNotifier*> m_lastSource{nullptr};
};

// The engine as the parser sees it. Writes go to the link, queues are real.
class FakeL2Engine : public L2LinkFlags {
 public:
  explicit FakeL2Engine(ILinkDevice& link, int queueWaitMs = 50)
      : m_link(link), m_answers(SyncQueue::QUEUE_CAPACITY, queueWaitMs), m_subMsgs(SyncQueue::QUEUE_CAPACITY, queueWaitMs) {}

  bool sendACK() override {
    {
      std::lock_guard lock(m_mutex);
      m_ackThreads.append(QThread::currentThread()->objectName());
    }
    return m_link.write(ZVKL2Msg::buildACKMsg());
  }
  bool sendNAK() override { return m_link.write(ZVKL2Msg::buildNAKMsg()); }
  bool addL3MsgResp(const QString& answer) override { return m_answers.push(TextQData::create(answer)); }
  bool addSubMsg(const QString& message) override { return m_subMsgs.push(TextQData::create(message)); }
  void setConnectResultCode(const QString& code) override {
    std::lock_guard lock(m_mutex);
    m_connectResult = code;
  }
  void disconnectZVKNoTerminate() override {
    ++m_disconnects;
    if (m_thread) m_thread->stopL2MsgParser();
  }
  std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const override { return m_transfer; }
  ChangeListener* getProgressListener() const override { return m_progress; }

  // --- Test side ---
  void setTransfer(std::shared_ptr<IVelloraProcessing> transfer) { m_transfer = std::move(transfer); }
  void setProgressListener(ChangeListener* listener) { m_progress = listener; }
  // The parser thread that disconnectZVKNoTerminate stops, as the engine would.
  void setParserThread(ZVKL2MsgParserThread* thread) { m_thread = thread; }
  SyncQueue& answers() { return m_answers; }
  SyncQueue& subMsgs() { return m_subMsgs; }
  // Every text on a queue, head first, taken off it.
  static QStringList drain(SyncQueue& q) {
    QStringList out;
    while (!q.isQueueEmpty()) out << TextQData::textOf(q.pop());
    return out;
  }
  QString connectResult() const {
    std::lock_guard lock(m_mutex);
    return m_connectResult;
  }
  int disconnects() const { return m_disconnects.load(); }
  QStringList ackThreads() const {
    std::lock_guard lock(m_mutex);
    return m_ackThreads;
  }

 private:
  ILinkDevice& m_link;
  SyncQueue m_answers;
  SyncQueue m_subMsgs;
  mutable std::mutex m_mutex;
  QString m_connectResult;
  QStringList m_ackThreads;
  std::atomic<int> m_disconnects{0};
  std::shared_ptr<IVelloraProcessing> m_transfer;
  ChangeListener* m_progress = nullptr;
  ZVKL2MsgParserThread* m_thread = nullptr;
};

// Waits short enough for tests: a silent link ends the input after about 10 ms, a frame
// fails after about 100 ms without a byte.
inline ZVKL2Lexer::Timing fastLexerTiming() {
  ZVKL2Lexer::Timing t;
  t.lookMs = 1;
  t.idleLooks = 10;
  t.frameLooks = 100;
  t.drainLimitMs = 500;
  return t;
}

}  // namespace zvk::test
