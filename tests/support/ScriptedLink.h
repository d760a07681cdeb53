#pragma once
// An in-memory link device for tests: records every write and answers it through a
// responder function, whose bytes become input. Input can also be fed directly.
#include <QByteArray>
#include <QList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "utils/ILinkDevice.h"

namespace zvk::test {

class ScriptedLink : public ILinkDevice {
 public:
  // Gets each write; what it returns is appended to the input.
  using Responder = std::function<QByteArray(const QByteArray& written)>;

  void setResponder(Responder responder) {
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
  }
  void feed(const QByteArray& bytes) {
    {
      std::lock_guard lock(m_mutex);
      m_input.append(bytes);
    }
    m_arrived.notify_all();
  }
  // From the given write on (0-based), writes fail.
  void failWritesFrom(int index) {
    std::lock_guard lock(m_mutex);
    m_failFrom = index;
  }
  QList<QByteArray> writes() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
  }
  // The secret mask each write came with, in the order of writes().
  QList<SecretMask> writeSecrets() const {
    std::lock_guard lock(m_mutex);
    return m_writeSecrets;
  }
  // All written bytes in one array.
  QByteArray written() const {
    std::lock_guard lock(m_mutex);
    QByteArray all;
    for (const QByteArray& w : m_writes) all += w;
    return all;
  }

  qsizetype available() const override {
    std::lock_guard lock(m_mutex);
    return m_input.size();
  }
  QByteArray read(qsizetype maxBytes, int timeoutMs) override {
    std::unique_lock lock(m_mutex);
    if (timeoutMs > 0)
      m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_input.isEmpty(); });
    QByteArray out = m_input.left(maxBytes);
    m_input.remove(0, out.size());
    return out;
  }
  QString errorString() const override { return QStringLiteral("Unable to write to output stream"); }

 protected:
  bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override {
    Responder responder;
    {
      std::lock_guard lock(m_mutex);
      if (m_failFrom >= 0 && m_writes.size() >= m_failFrom) return false;
      m_writes.append(bytes);
      m_writeSecrets.append(secret);
      responder = m_responder;
    }
    if (responder) feed(responder(bytes));
    return true;
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  QByteArray m_input;
  QList<QByteArray> m_writes;
  QList<SecretMask> m_writeSecrets;
  Responder m_responder;
  int m_failFrom = -1;
};

}  // namespace zvk::test
