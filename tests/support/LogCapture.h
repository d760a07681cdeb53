#pragma once
// Captures log lines for assertions. One capture appender sits on the root logger for the
// whole test run; a LogCapture object records what is logged while it lives.
#include <QString>
#include <QStringList>

namespace zvk::test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Each captured line as "LEVEL logger - message".
  QStringList lines() const;
  // Only the messages.
  QStringList messages() const;
  bool contains(const QString& messagePart) const;
  int count(const QString& messagePart) const;
  QString all() const { return lines().join(u'\n'); }
  void clear();

  // Resets log4cxx to: root at DEBUG with the capture appender only.
  static void installGlobal();
  // Whether a LogCapture records at the moment.
  static bool anyRecording();
};

}  // namespace zvk::test
