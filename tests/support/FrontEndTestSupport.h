#pragma once
// A stand-in communication engine for the configuration database's request front ends: it
// serves no link, answers each operation with the next scripted result code, and records
// what the front ends asked of it. Safe to poll from one thread while another scripts it.
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "model/IZVKCommEngine.h"
#include "model/session/SyncQueue.h"

namespace zvk::test {

class FrontEndEngine : public IZVKCommEngine {
 public:
  // What the next operations are answered with, in order (none: no answer at all). The
  // answer appears after `answerAfterPolls` reads of the result code.
  void script(std::initializer_list<std::optional<QString>> codes) {
    std::lock_guard lock(m_mutex);
    m_script.assign(codes.begin(), codes.end());
  }
  // Called whenever the front end resets the result code (before it queues a request).
  std::function<void()> onReset;
  // Called at each read of the result code, before the answer is looked at.
  std::function<void()> onPoll;

  int resets() const { return m_resets.load(); }
  int polls() const { return m_polls.load(); }

  bool isConnected() const override { return connected.load(); }
  bool hasModemConnection() const override { return false; }
  QString getOperationResultCode() const override {
    std::lock_guard lock(m_mutex);
    return m_code.value_or(QString());
  }
  QString getZVKModemError() const override { return QString(); }
  void addL2ChangeListener(ChangeListener*) override {}
  void removeL2ChangeListener(ChangeListener*) override {}
  void startParsing() override {}
  void stopParsing() override {}
  void stopAndWaitParser() override {}
  void stopHeartbeatTimer() override {}
  void stopReceiveZVK() override {}
  void stopSendZVK() override {}
  void closeConnection() override {}
  bool sendTarMsg(const QByteArray&) override { return true; }
  void setUpdateCheckCnt(int) override {}
  std::optional<QString> getInitTollRestResultCode() const override {
    m_polls.fetch_add(1);
    if (onPoll) onPoll();
    std::lock_guard lock(m_mutex);
    if (m_pending && ++m_pendingReads > answerAfterPolls) {
      m_code = m_pending;
      m_pending.reset();
    }
    return m_code;
  }
  void setInitTollRestResultCode(const std::optional<QString>& code) override {
    {
      std::lock_guard lock(m_mutex);
      m_code = code;
      m_pending.reset();
      m_pendingReads = 0;
      if (!code) {
        if (!m_script.empty()) {
          m_pending = m_script.front();
          m_script.pop_front();
        }
      }
    }
    if (!code) {
      m_resets.fetch_add(1);
      if (onReset) onReset();
    }
  }
  QString getConnectResultCode() const override {
    std::lock_guard lock(m_mutex);
    return connectResultCode;
  }
  bool isOpenConnection() const override { return linkOpen.load(); }
  bool isRunning() const override { return running.load(); }
  void start() override {
    starts.fetch_add(1);
    running.store(true);
  }
  void disconnectZVK() override {
    disconnects.fetch_add(1);
    if (endsOnDisconnect) running.store(false);
  }
  void disconnectZVKNoTerminate() override {
    noTerminateDisconnects.fetch_add(1);
    if (endsOnDisconnect) running.store(false);
  }

  void setConnectResultCode(const QString& code) override {
    std::lock_guard lock(m_mutex);
    connectResultCode = code;
  }

  std::atomic<bool> connected{true};
  std::atomic<bool> linkOpen{true};
  std::atomic<bool> running{false};
  std::atomic<bool> endsOnDisconnect{true};
  std::atomic<int> starts{0};
  std::atomic<int> disconnects{0};
  std::atomic<int> noTerminateDisconnects{0};
  int answerAfterPolls = 0;

 private:
  mutable std::mutex m_mutex;
  std::deque<std::optional<QString>> m_script;
  mutable std::optional<QString> m_code;
  mutable std::optional<QString> m_pending;
  mutable int m_pendingReads = 0;
  QString connectResultCode = QStringLiteral("");
  std::atomic<int> m_resets{0};
  mutable std::atomic<int> m_polls{0};
};

// Takes every item off a queue, in order.
inline std::vector<QueueItemPtr> drain(SyncQueue& queue) {
  std::vector<QueueItemPtr> items;
  for (int n = queue.size(); n > 0; --n) items.push_back(queue.pop());
  return items;
}

}  // namespace zvk::test
