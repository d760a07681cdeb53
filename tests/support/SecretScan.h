#pragma once
// Every log line of every test is scanned for the passwords the tests use, in clear, as
// hexadecimal (with a dump's separators removed) and as Base64 at each byte alignment. A
// test during which one appears fails its run: a secret in a log is a fault wherever it
// comes from.
#include <QString>
#include <QStringList>

namespace zvk::test {

class SecretScan {
 public:
  // The passwords tests type, store or send. A test with a new password adds it here, so the
  // scan covers it; they are distinctive enough that no ordinary log text holds them.
  static const QStringList& secrets();

  // The first secret found in text and the form it was in ("clear", "hex", "Base64"), or an
  // empty pair.
  struct Finding {
    QString secret;
    QString form;
    bool found() const { return !secret.isEmpty(); }
  };
  static Finding find(const QString& text);

  // Called for each log line; remembers the findings until taken.
  static void scanLine(const QString& line);
  static QStringList takeFindings();

  // Installs the per-test check in the running test program: the findings are printed after
  // the test that logged them, and the program's result becomes a failure.
  static void installListener();
  static bool anyFound();
};

}  // namespace zvk::test
