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
  };
  for (const Case& c : cases) {
    const SecretScan::Finding f = SecretScan::find(c.line);
    EXPECT_EQ(f.form, QString::fromLatin1(c.form)) << c.what;
    if (*c.form) EXPECT_EQ(f.secret, pw) << c.what;
  }
}

}  // namespace
}  // namespace zvk::test
