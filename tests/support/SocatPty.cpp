/*
 * Runs socat as a child process that joins two pseudo-terminals, each reachable through a link in
 * the given folder. Construction only launches it, so waitReady() has to succeed before either end
 * is opened.
 */
#include "support/SocatPty.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace zvk::test {

SocatPty::SocatPty(const QString& folder)
    : m_end1(folder + QStringLiteral("/pty1")),
      m_end2(folder + QStringLiteral("/pty2")),
      m_log(folder + QStringLiteral("/socat.log")) {
  const QString socat = findProgram({QStringLiteral("socat")});
  // Without socat nothing is started, and waitReady() then returns false at its first check.
  if (socat.isEmpty()) return;
  // socat's own report goes to a file beside the pty links, for diagnostics().
  m_process.setProcessChannelMode(QProcess::MergedChannels);
  m_process.setStandardOutputFile(m_log);
  // Raw mode without echo keeps the terminal layer from translating bytes or sending them back to
  // their writer.
  m_process.start(socat, {QStringLiteral("-d"), QStringLiteral("-d"),
                          QStringLiteral("pty,raw,echo=0,link=") + m_end1,
                          QStringLiteral("pty,raw,echo=0,link=") + m_end2});
}

SocatPty::~SocatPty() { unplug(); }

void SocatPty::unplug() {
  // Lets the destructor run after a test has already unplugged.
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.terminate();
  if (!m_process.waitForFinished(2000)) {
    m_process.kill();
    m_process.waitForFinished(2000);
  }
}

bool SocatPty::waitReady(int timeoutMs) {
  if (!m_process.waitForStarted(timeoutMs)) return false;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs) {
    // A started process may not have created its links yet, hence the polling.
    if (QFileInfo::exists(m_end1) && QFileInfo::exists(m_end2)) return true;
    if (m_process.state() == QProcess::NotRunning) return false;
    QThread::msleep(10);
  }
  return false;
}

QString SocatPty::diagnostics() {
  QFile log(m_log);
  return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

// Earlier names win.
QString SocatPty::findProgram(const QStringList& names) {
  for (const QString& n : names) {
    const QString path = QStandardPaths::findExecutable(n);
    if (!path.isEmpty()) return path;
  }
  return {};
}

}  // namespace zvk::test
