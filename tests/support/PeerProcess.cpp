/*
 * Runs a Python script as a child process and talks to it only through its command line, its
 * standard output and two files. Both start methods build transport arguments for start(), which
 * blocks until the child prints a ready line, so a test can connect as soon as it gets true. Once
 * the child has ended, finish() gives its exit code, and received() and chunks() read the record
 * and transcript afresh from the folder on each call.
 */
#include "support/PeerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace zvk::test {

PeerProcess::PeerProcess(const QString& folder) : m_folder(folder) {}

PeerProcess::~PeerProcess() { kill(); }

void PeerProcess::kill() {
  if (m_process.state() == QProcess::NotRunning) return;
  m_process.kill();
  m_process.waitForFinished(3000);
}

// The search runs once per test program: the static local keeps its answer, even an empty one, for
// later calls.
QString PeerProcess::python() {
  // The interpreter the build found, itself rather than a launcher script in front of it;
  // else the first on the PATH.
  static const QString interpreter = [] {
    const QString built = QStringLiteral(ZVK_TEST_PYTHON);
    if (!built.isEmpty() && QFileInfo(built).isExecutable()) return built;
    for (const char* name : {"python3", "python"}) {
      const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
      if (!path.isEmpty()) return path;
    }
    return QString();
  }();
  return interpreter;
}

bool PeerProcess::startTcp(const QString& scenario, const QStringList& extraArgs, int timeoutMs) {
  // Port 0 lets the system pick a free port, which start() reads back from the ready line.
  return start({QStringLiteral("--tcp"), QStringLiteral("0")}, scenario, extraArgs, QStringLiteral("LISTENING "),
               timeoutMs);
}

bool PeerProcess::startSerial(const QString& path, const QString& scenario, const QStringList& extraArgs,
                              int timeoutMs) {
  return start({QStringLiteral("--serial"), path}, scenario, extraArgs, QStringLiteral("OPEN "), timeoutMs);
}

bool PeerProcess::start(const QStringList& transportArgs, const QString& scenario, const QStringList& extraArgs,
                        const QString& readyPrefix, int timeoutMs) {
  const QString interpreter = python();
  if (interpreter.isEmpty()) return false;
  QStringList args{QStringLiteral(ZVK_TEST_PEER_DIR "/zvkpeer.py")};
  args << transportArgs << QStringLiteral("--scenario") << scenario << QStringLiteral("--record")
       << m_folder + QStringLiteral("/record.bin") << QStringLiteral("--transcript")
       << m_folder + QStringLiteral("/transcript.jsonl") << extraArgs;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
  // Output to a pipe is otherwise held in Python's buffer, and the ready line would not arrive
  // while the peer waits for a connection.
  env.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
  m_process.setProcessEnvironment(env);
  m_process.start(interpreter, args);
  if (!m_process.waitForStarted(timeoutMs)) return false;
  // The deadline begins only after the process has started, so the whole call may take up to about
  // twice timeoutMs.
  QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    // Complete lines are consumed before the state is checked, so a peer that printed its ready
    // line and ended at once still counts as started.
    while (m_process.canReadLine()) {
      const QByteArray line = m_process.readLine();
      m_stdout += line;
      const QString text = QString::fromUtf8(line).trimmed();
      if (text.startsWith(readyPrefix)) {
        // With "LISTENING 40123" the prefix is 10 characters long and the port becomes 40123. A
        // serial start leaves m_port alone.
        if (readyPrefix.startsWith(QLatin1String("LISTENING"))) m_port = text.mid(readyPrefix.size()).toUShort();
        return true;
      }
    }
    if (m_process.state() == QProcess::NotRunning) return false;
    m_process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  }
  return false;
}

int PeerProcess::finish(int timeoutMs) {
  // waitForFinished() also returns false for a process that has already ended, hence the state
  // check first. A crash gives -1 too.
  if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeoutMs)) {
    m_process.kill();
    m_process.waitForFinished(3000);
    return -1;
  }
  return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QByteArray PeerProcess::received() const {
  QFile f(m_folder + QStringLiteral("/record.bin"));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<PeerProcess::Chunk> PeerProcess::chunks() const {
  QList<Chunk> out;
  QFile f(m_folder + QStringLiteral("/transcript.jsonl"));
  if (!f.open(QIODevice::ReadOnly)) return out;
  while (!f.atEnd()) {
    // A line that is not valid JSON parses to an empty object and is skipped.
    const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
    if (ev.value(QStringLiteral("ev")).toString() == QLatin1String("chunk")) {
      out.append({ev.value(QStringLiteral("t")).toDouble(), static_cast<qint64>(ev.value(QStringLiteral("n")).toDouble())});
    }
  }
  return out;
}

QString PeerProcess::output() {
  // start() has already taken some lines out of the process, so output is gathered in the members
  // and repeated calls return all of it, standard output first.
  m_stdout += m_process.readAllStandardOutput();
  m_stderr += m_process.readAllStandardError();
  return QString::fromUtf8(m_stdout + m_stderr);
}

}  // namespace zvk::test
