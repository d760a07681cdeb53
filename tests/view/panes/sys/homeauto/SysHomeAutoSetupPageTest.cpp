// The automation set-up page on the page test bench: the link status texts of program 1900,
// the connection settings saved when the group is left, and the encryption key kept out of
// sight and out of the log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/sys/homeauto/SysHomeAutoSetupPage.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Link status and connection settings are fed in as programs 1900 to 1902, the page's widgets are
// looked up by object name, and the stored fields or the log are checked. Several programs can go
// in with one put(), and leaving the group saves 1901 and 1902 together. The page object outlives
// a leave(), which is why pointers taken from it are used again after navigating away.
const QString kGroup = QStringLiteral("Automation");

// Builds a program with a single entry. The count is the number of fields the caller passes in; it
// is not worked out from the text.
QByteArray item(const char* prog, const QByteArray& fields, int count) {
  return QByteArray(R"(<Prog-item name=")") + prog + R"(" length="1"><Prog-entry name="0000" length=")" +
         QByteArray::number(count) + R"(">)" + fields + "</Prog-entry></Prog-item>";
}
QByteArray data(const char* name, const QByteArray& hex) {
  // The length is the byte count in hexadecimal: a 16-byte key has 32 hex digits and declares 10.
  return QByteArray(R"(<Prog-data name=")") + name + R"(" length=")" + QByteArray::number(hex.size() / 2, 16) +
         R"(">)" + hex + "</Prog-data>";
}

class SysHomeAutoSetupPageTest : public ::testing::Test {
 protected:
  SysHomeAutoSetupPage* show() {
    auto* page = bench.showPage<SysHomeAutoSetupPage>(kGroup, "Setup");
    EXPECT_NE(page, nullptr);
    return page;
  }
  void put(const QStringList& progs, const QByteArray& items) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Automation" length=")" +
                           QByteArray::number(progs.size()) + R"(">)" + items + "</Prog-group></Data-file>";
    // Fails only this helper, so callers wrap put() in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
    bench.settle();
  }
  template <class W>
  W* child(QWidget* page, const char* name) {
    // Widgets are found by type and object name at any depth, so renaming one in the page breaks
    // these cases.
    W* w = page->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void leave() {
    bench.navigate(QStringLiteral("System Config"));
    bench.settle();
  }
  PageTestBench bench;
};

TEST_F(SysHomeAutoSetupPageTest, LinkStatusTextsFromProgram1900) {
  SysHomeAutoSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  struct Case {
    QByteArray fields;
    int count;
    const char *status, *controller;
  };
  // The last version byte becomes a letter from 01 (a) to 1a (z), and 1b adds nothing. High values
  // count down from 256: ff gives X1 and f7 gives X9. The controller is shown only for state 03.
  // The 02 case follows connected ones, so its empty text has to be an actual reset.
  const Case cases[] = {
      {data("01", "01") + data("02", "01"), 2, "Connecting......Loading Data", "Controller: "},
      {data("01", "03") + data("02", "00") + data("03", "25") + data("04", "020000"), 4, "Connected",
       "Controller: Lumina Pro (2.0)"},
      {data("01", "03") + data("02", "02") + data("03", "10") + data("04", "030201"), 4, "Connected",
       "Controller: OmniPro II (3.2a)"},
      {data("01", "03") + data("02", "00") + data("03", "14") + data("04", "01001a"), 4, "Connected",
       "Controller: unknown (1.0z)"},
      {data("01", "03") + data("02", "00") + data("03", "1e") + data("04", "01001b"), 4, "Connected",
       "Controller: Omni IIe (1.0)"},
      {data("01", "03") + data("02", "00") + data("03", "24") + data("04", "0100ff"), 4, "Connected",
       "Controller: Lumina (1.0X1)"},
      {data("01", "03") + data("02", "00") + data("03", "24") + data("04", "0203f7"), 4, "Connected",
       "Controller: Lumina (2.3X9)"},
      {data("01", "02") + data("02", "00") + data("03", "10") + data("04", "030201"), 4, "Authenticating...",
       "Controller: "},
      {data("01", "04"), 1, "Disconnecting...", "Controller: "},
      {data("01", "07") + data("02", "09"), 2, "", "Controller: "},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(put({"1900"}, item("1900", c.fields, c.count)));
    EXPECT_EQ(child<QLineEdit>(page, "Status")->text(), QLatin1String(c.status)) << c.fields.constData();
    EXPECT_EQ(child<QLabel>(page, "Controller")->text(), QLatin1String(c.controller)) << c.fields.constData();
    // Status reports must not count as edits, or leaving the page would save.
    EXPECT_FALSE(page->isModified());
  }
}

TEST_F(SysHomeAutoSetupPageTest, SavesTheConnectionSettingsAndNeverLogsTheKey) {
  // The port 1f90 is 8080. A key is stored as the characters of its hex digits, so 16 digits take
  // 16 bytes and appear as 32 digits in the program text.
  ASSERT_NO_FATAL_FAILURE(put({"1901", "1902"},
                              item("1901", data("01", "00"), 1) +
                                  item("1902",
                                       data("01", "c0a80102") + data("02", "1f90") +
                                           data("03", QByteArray("0123456789ABCDEF").toHex()) +
                                           data("04", QByteArray("FEDCBA9876543210").toHex()),
                                       4)));
  SysHomeAutoSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "192.168.1.2");
  EXPECT_EQ(child<QLineEdit>(page, "TCPPort")->text(), "8080");
  QLineEdit* key1 = child<QLineEdit>(page, "EncryptKey1");
  // The page shows the stored characters in pairs with dashes between them.
  EXPECT_EQ(key1->text(), "01-23-45-67-89-AB-CD-EF");
  EXPECT_EQ(key1->echoMode(), QLineEdit::Password) << "the key is masked until asked for";
  PageTestBench::click(child<QCheckBox>(page, "ShowKey"));
  EXPECT_EQ(key1->echoMode(), QLineEdit::Normal);
  // One box uncovers both key fields.
  EXPECT_EQ(child<QLineEdit>(page, "EncryptKey2")->echoMode(), QLineEdit::Normal);

  struct Case {
    const char *ip, *port, *key1;
    QByteArray ipHex, portHex, key1Hex;
  };
  // Port 2000 is 7 * 256 + 208, so 07d0. An empty address saves four zero bytes and an empty port
  // saves FFFF. The key is typed without dashes and in lower case, and is saved in the case typed.
  const Case cases[] = {
      {"10.0.0.7", "2000", "a1b2c3d4e5f60718", "0a000007", "07d0", QByteArray("a1b2c3d4e5f60718").toHex()},
      {"", "", "0011223344556677", "00000000", "FFFF", QByteArray("0011223344556677").toHex()},
  };
  for (const Case& c : cases) {
    // A new capture for each round, so only this round's save is searched.
    test::LogCapture log;
    // The flag starts at 00, so the first round turns it on and the second turns it off.
    PageTestBench::click(child<QCheckBox>(page, "Enable"));
    PageTestBench::typeInto(child<QLineEdit>(page, "IPAddress"), c.ip);
    PageTestBench::typeInto(child<QLineEdit>(page, "TCPPort"), c.port);
    PageTestBench::typeInto(key1, c.key1);
    leave();
    const bool enabled = child<QCheckBox>(page, "Enable")->isChecked();
    // Both programs are written in one save. The second key is not edited and has to come back
    // unchanged.
    EXPECT_TRUE(bench.lastFragmentIs(
        R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Automation" length="2">)"
        R"(<Prog-item name="1901" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="1">)" +
        QByteArray(enabled ? "01" : "00") +
        R"(</Prog-data></Prog-entry></Prog-item><Prog-item name="1902" length="1"><Prog-entry name="0000" length="4">)"
        R"(<Prog-data name="01" length="4">)" + c.ipHex + R"(</Prog-data><Prog-data name="02" length="2">)" +
        c.portHex + R"(</Prog-data><Prog-data name="03" length="10">)" + c.key1Hex +
        R"(</Prog-data><Prog-data name="04" length="10">)" + QByteArray("FEDCBA9876543210").toHex() +
        "</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>"));
    // Without this check the searches below would also pass if nothing had been logged.
    EXPECT_TRUE(log.contains("Save XML: ")) << "the save is logged, its key masked";
    for (const char* secret : {c.key1, "FEDCBA9876543210", "fedcba9876543210"}) {
      // Each key is looked for as plain characters and in the hex form it has in the saved text.
      for (const QString& text : {QString::fromLatin1(secret), QString::fromLatin1(QByteArray(secret).toHex())})
        EXPECT_FALSE(log.contains(text)) << log.lines().filter(text).join(u'\n').toStdString();
    }
    // The next round needs the page open again; key1 still points into the same page.
    bench.navigate(kGroup, "Setup");
  }
}

TEST_F(SysHomeAutoSetupPageTest, AnEditOfTheConnectionSavesAnEnableFlagOtherThanOnAndOffAsItWasHeld) {
  for (const char* held : {"02", "ff"}) {
    SCOPED_TRACE(held);
    ASSERT_NO_FATAL_FAILURE(put({"1901"}, item("1901", data("01", held), 1)));
    SysHomeAutoSetupPage* page = show();
    ASSERT_NE(page, nullptr);
    // Neither 02 nor ff counts as on, so the box alone cannot say which code was held. Only the
    // port is edited, and the flag must not be rebuilt from the box.
    EXPECT_FALSE(child<QCheckBox>(page, "Enable")->isChecked());
    PageTestBench::typeInto(child<QLineEdit>(page, "TCPPort"), "2000");
    leave();
    EXPECT_EQ(bench.fieldHex("1901", "0000", "01").toStdString(), held);
    EXPECT_EQ(bench.fieldHex("1902", "0000", "02"), "07d0") << "the edit is saved";
  }
  // A box the user ticks saves on.
  SysHomeAutoSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // The box is still clear from the held ff, so one click ticks it.
  PageTestBench::click(child<QCheckBox>(page, "Enable"));
  leave();
  EXPECT_EQ(bench.fieldHex("1901", "0000", "01"), "01");
}

TEST_F(SysHomeAutoSetupPageTest, UnsavedEditsWinOverAReload) {
  SysHomeAutoSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // Taken before the edit, so the later comparison does not depend on the opening text.
  const QString status = child<QLineEdit>(page, "Status")->text();
  PageTestBench::typeInto(child<QLineEdit>(page, "TCPPort"), "4000");
  ASSERT_TRUE(page->isModified());
  // 1f90 is 8080; the unsaved 4000 has to stay.
  ASSERT_NO_FATAL_FAILURE(put({"1902"}, item("1902", data("02", "1f90"), 1)));
  EXPECT_EQ(child<QLineEdit>(page, "TCPPort")->text(), "4000");
  ASSERT_NO_FATAL_FAILURE(put({"1900"}, item("1900", data("01", "03") + data("02", "00"), 2)));
  EXPECT_EQ(child<QLineEdit>(page, "Status")->text(), status) << "the status waits for the save too";
  // If the page had opened as "Connected", the comparison above would prove nothing.
  EXPECT_NE(status, "Connected");
}

}  // namespace
}  // namespace zvk
