// The log scan the test programs run on every line: each form a password can take in a log.
#include <gtest/gtest.h>

#include <QByteArray>

#include "support/SecretScan.h"

namespace zvk::test {
namespace {

TEST(SecretScanTest, FindsEachFormAndLeavesOrdinaryTextAlone) {
  const QString pw = QStringLiteral("S3cr37pw");
  const QByteArray bytes = pw.toUtf8();
  auto spaced = [](const QByteArray& hex) {
    QString out;
    for (int i = 0; i < hex.size(); i += 2) out += QString::fromLatin1(hex.mid(i, 2)) + u' ';
    return out;
  };
  struct Case {
    const char* what;
    QString line;
    const char* form;  // empty: nothing found
  };
  const Case cases[] = {
      {"clear", "Login with " + pw, "clear"},
      {"hex, lower case", "Send: 1002" + QString::fromLatin1(bytes.toHex()) + "ff", "hex"},
      {"hex dump, upper case with blanks", "Frame: 10 02 " + spaced(bytes.toHex().toUpper()), "hex"},
      {"Base64, aligned", "blob=" + QString::fromLatin1(bytes.toBase64()), "Base64"},
      {"Base64, one byte in", "blob=" + QString::fromLatin1(("x" + bytes + "yz").toBase64()), "Base64"},
      {"Base64, two bytes in", "blob=" + QString::fromLatin1(("xy" + bytes).toBase64()), "Base64"},
      {"masked", "Save XML: <data pw=\"********\"/>", ""},
      {"other hex", "Send: 10023a0000ffff", ""},
      // The search runs over all forms at once: a false start must not hide the real one.
      {"clear after a false start", "S3cS3cr37pw", "clear"},
      {"hex after a false start", "Send: 53335333637233377077", "hex"},
      {"hex dump with no-break spaces", "Frame: " + spaced(bytes.toHex()).replace(u' ', QChar(0x00a0)), "hex"},
      {"hex broken by a letter", "Send: 53336372" + QString(QChar(0x00e9)) + "33377077", ""},
      {"too short to hold one", "S3cr37", ""},
  };
  for (const Case& c : cases) {
    const SecretScan::Finding f = SecretScan::find(c.line);
    EXPECT_EQ(f.form, QString::fromLatin1(c.form)) << c.what;
    if (*c.form) EXPECT_EQ(f.secret, pw) << c.what;
  }
}

// A line with several passwords names the first of the list; a finding keeps the logger's
// name and the line, and a line without one leaves nothing to take.
TEST(SecretScanTest, ScannedLinesRecordTheirFindings) {
  SecretScan::takeFindings();
  SecretScan::scanLine("Login S3cr37pw then ZVKadmin", "zvk.session");
  SecretScan::scanLine("Nothing here but an ordinary line of some length", "zvk.session");
  const QStringList found = SecretScan::takeFindings();
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.at(0), "ZVKadmin (clear): zvk.session - Login S3cr37pw then ZVKadmin");
  EXPECT_TRUE(SecretScan::takeFindings().isEmpty());
}

}  // namespace
}  // namespace zvk::test
