#pragma once
// The scripted telephone-system peer (tests/peer/zvkpeer.py) run as a child process for one
// test: on TCP loopback or on a serial device (one end of a socat pty pair). It writes what
// the program sent to <folder>/record.bin and its events to <folder>/transcript.jsonl.
// Every wait is bounded; the destructor kills a peer still running.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zvk::test {

class PeerProcess {
 public:
  // folder: where the record and transcript go (a test's TempDir).
  explicit PeerProcess(const QString& folder);
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // The Python 3 interpreter (the program itself, not a launcher script in front of it),
  // or empty when none is installed.
  static QString python();

  // Starts the peer listening on loopback (any port) with the scenario (JSON text); true
  // once it printed "LISTENING <port>".
  bool startTcp(const QString& scenario, const QStringList& extraArgs = {}, int timeoutMs = 30000);
  // Starts the peer on a serial device path; true once it printed "OPEN <path>".
  bool startSerial(const QString& path, const QString& scenario, const QStringList& extraArgs = {},
                   int timeoutMs = 30000);
  quint16 port() const { return m_port; }

  // Waits for the peer to end by itself: its exit code (0 every step done), -1 when it did
  // not end in time (it is killed then).
  int finish(int timeoutMs = 15000);
  // Kills the peer at once, as a system whose link dies: its sockets close with it.
  void kill();

  // Every byte the program sent.
  QByteArray received() const;
  // Each piece of input as the peer read it: seconds since its start and byte count.
  struct Chunk {
    double t = 0;
    qint64 n = 0;
  };
  QList<Chunk> chunks() const;
  // What the peer printed (standard output and error), for failure messages.
  QString output();

 private:
  bool start(const QStringList& transportArgs, const QString& scenario, const QStringList& extraArgs,
             const QString& readyPrefix, int timeoutMs);

  QString m_folder;
  QProcess m_process;
  QByteArray m_stdout;
  QByteArray m_stderr;
  quint16 m_port = 0;
};

}  // namespace zvk::test
