#pragma once
// A connected pair of pseudo-terminals made by socat, for tests that put a real program on
// one end of a serial-like link. The socat process lives as long as this object.
#include <QProcess>
#include <QString>

namespace zvk::test {

class SocatPty {
 public:
  // Starts socat with the two ends linked as <folder>/pty1 and <folder>/pty2.
  explicit SocatPty(const QString& folder);
  ~SocatPty();
  SocatPty(const SocatPty&) = delete;
  SocatPty& operator=(const SocatPty&) = delete;

  // True once both ends exist (waits at most timeoutMs).
  bool waitReady(int timeoutMs = 5000);
  QString end1() const { return m_end1; }
  QString end2() const { return m_end2; }
  // Ends socat, as a cable pulled out: both ends go away.
  void unplug();
  // What socat reported (its log file).
  QString diagnostics();

  // The full path of a program on PATH, or empty.
  static QString findProgram(const QStringList& names);

 private:
  QString m_end1;
  QString m_end2;
  QString m_log;
  QProcess m_process;
};

}  // namespace zvk::test
