#pragma once
// An in-memory link device for tests: records every write and answers it through a
// responder function, whose bytes become input. Input can also be fed directly.
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>
#include <functional>

#include "utils/ILinkDevice.h"

namespace zvk::test {

class ScriptedLink : public ILinkDevice {
 public:
  // Gets each write; what it returns is appended to the input.
  using Responder = std::function<QByteArray(const QByteArray& written)>;

  void setResponder(Responder responder) {
    QMutexLocker lock(&m_mutex);
    m_responder = std::move(responder);
  }
  void feed(const QByteArray& bytes) {
    QMutexLocker lock(&m_mutex);
    m_input.append(bytes);
    m_arrived.wakeAll();
  }
  // From the given write on (0-based), writes fail.
  void failWritesFrom(int index) {
    QMutexLocker lock(&m_mutex);
    m_failFrom = index;
  }
  QList<QByteArray> writes() const {
    QMutexLocker lock(&m_mutex);
    return m_writes;
  }
  // The secret mask each write came with, in the order of writes().
  QList<SecretMask> writeSecrets() const {
    QMutexLocker lock(&m_mutex);
    return m_writeSecrets;
  }
  // All written bytes in one array.
  QByteArray written() const {
    QMutexLocker lock(&m_mutex);
    QByteArray all;
    for (const QByteArray& w : m_writes) all += w;
    return all;
  }

  qsizetype available() const override {
    QMutexLocker lock(&m_mutex);
    return m_input.size();
  }
  QByteArray read(qsizetype maxBytes, int timeoutMs) override {
    QMutexLocker lock(&m_mutex);
    if (m_input.isEmpty() && timeoutMs > 0) m_arrived.wait(&m_mutex, static_cast<unsigned long>(timeoutMs));
    QByteArray out = m_input.left(maxBytes);
    m_input.remove(0, out.size());
    return out;
  }
  QString errorString() const override { return QStringLiteral("Unable to write to output stream"); }

 protected:
  bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override {
    Responder responder;
    {
      QMutexLocker lock(&m_mutex);
      if (m_failFrom >= 0 && m_writes.size() >= m_failFrom) return false;
      m_writes.append(bytes);
      m_writeSecrets.append(secret);
      responder = m_responder;
    }
    if (responder) feed(responder(bytes));
    return true;
  }

 private:
  mutable QMutex m_mutex;
  QWaitCondition m_arrived;
  QByteArray m_input;
  QList<QByteArray> m_writes;
  QList<SecretMask> m_writeSecrets;
  Responder m_responder;
  int m_failFrom = -1;
};

}  // namespace zvk::test
