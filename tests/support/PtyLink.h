#pragma once
// A link device over a terminal device file (one end of a socat pty pair), on plain POSIX
// calls: poll() bounds every wait. Enough for tests that talk to a real program on the
// other end (lrzsz rx, the scripted peer).
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>

#include "utils/ILinkDevice.h"

namespace zvk::test {

class PtyLink : public ILinkDevice {
 public:
  explicit PtyLink(const QString& path) : m_path(path) {}
  ~PtyLink() override;
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;

  // Opens the device in raw mode. False with errorString() on failure.
  bool open();
  void close();
  bool isOpen() const { return m_fd >= 0; }

  // How many writes were made, and how many of them had the given size.
  int writeCount() const { return m_writes.load(); }
  int writeCountOfSize(qsizetype size) const;

  qsizetype available() const override;
  QByteArray read(qsizetype maxBytes, int timeoutMs) override;
  QString errorString() const override;

 protected:
  bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override;

 private:
  QString m_path;
  int m_fd = -1;
  mutable std::mutex m_readMutex;
  std::mutex m_writeMutex;
  mutable std::mutex m_errorMutex;
  QString m_error;
  std::atomic<int> m_writes{0};
  mutable std::mutex m_statsMutex;
  QList<qsizetype> m_writeSizes;
};

}  // namespace zvk::test
