#pragma once
// Every log line of every test is scanned for the passwords the tests use, in clear, as
// hexadecimal (with a dump's separators removed) and as Base64 at each byte alignment. A
// test during which one appears fails its run: a secret in a log is a fault wherever it
// comes from.
//
// The scan runs on every line a test program logs, debug lines included, so it is one pass
// over the line's UTF-8 bytes against all the needles at once, allocating nothing unless it
// finds one.
#include <QString>
#include <QStringList>
#include <string_view>

namespace zvk::test {

class SecretScan {
 public:
  // The passwords tests type, store or send. A test with a new password adds it here, so the
  // scan covers it; they are distinctive enough that no ordinary log text holds them.
  static const QStringList& secrets();

  // The first secret found in text and the form it was in ("clear", "hex", "Base64"), or an
  // empty pair. Secrets are tried in the order of secrets(), each in clear, then as hex, then
  // as Base64.
  struct Finding {
    QString secret;
    QString form;
    bool found() const { return !secret.isEmpty(); }
  };
  static Finding find(const QString& text);
  static Finding find(std::string_view utf8);

  // Called for each log line, held as UTF-8 bytes (log4cxx's own text), with the name of
  // the logger that wrote it; remembers the findings until taken. Nothing is allocated for a
  // line that holds no secret.
  static void scanLine(std::string_view utf8, std::string_view logger = {});
  static QStringList takeFindings();

  // Installs the per-test check in the running test program: the findings are printed after
  // the test that logged them, and the program's result becomes a failure.
  static void installListener();
  static bool anyFound();
};

}  // namespace zvk::test
