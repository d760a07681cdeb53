// The connect screen's rules without widgets: login values, keypad digits, recent entries
// and their stored form, histories, names and the column layout's upgrade.
#include <gtest/gtest.h>

#include "model/addressbook/AddressBookData.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "utils/JavaProperties.h"
#include "view/canvas/connect/ConnectRules.h"

namespace zvk {
namespace {

using namespace connect;

// Checks plain functions over strings and JavaProperties, with no application object. Most of them
// turn on the text of a recent entry, type:password:address, where a password starts with ^ and a
// site name in the address place with an exclamation mark. An entry is parsed and displayed,
// encoded for storage, kept under numbered keys and read back, with a flag reporting forms that
// need rewriting. The remaining tests cover the login text, the name rules and the saved column
// settings.
TEST(ConnectRulesKeypad, LettersBecomeKeypadDigitsAndTheRestStays) {
  // Upper and lower case give the same digit, while digits, * and # pass through: in aZ3# the a
  // becomes 2, Z becomes 9, and 3# stays.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"ZVKadmin", "98523646"}, {"abcdefgh", "22233344"}, {"IJKLMNOP", "45556667"}, {"qrstuvwx", "77788899"},
      {"yz", "99"},             {"12*#90", "12*#90"},     {"", ""},               {"aZ3#", "293#"},
  };
  for (const auto& c : cases) EXPECT_EQ(keypadConvert(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ConnectRulesLogin, LengthDecidesPasswordCodeOrRefusal) {
  LoginValues v = loginValuesFor(QStringLiteral("ZVKadmin"));
  // Eight characters are taken as a password and converted one by one: ZVK gives 985 and admin
  // gives 23646.
  EXPECT_EQ(v.password, "98523646");
  EXPECT_FALSE(v.code);
  EXPECT_FALSE(v.refused);

  v = loginValuesFor(QString());
  // An empty field is accepted and means a login without a password; it is not one of the refused
  // lengths.
  EXPECT_TRUE(v.password.isEmpty());
  EXPECT_FALSE(v.refused);

  v = loginValuesFor(QStringLiteral("abcDEF1234567"));  // 13: the code, unconverted
  EXPECT_TRUE(v.password.isEmpty());
  EXPECT_EQ(v.code, QStringLiteral("abcDEF1234567"));
  EXPECT_FALSE(v.refused);

  // Every other length would log in with an empty password: refused instead.
  for (int n : {9, 10, 12, 14, 16}) {
    v = loginValuesFor(QString(n, u'a'));
    EXPECT_TRUE(v.refused) << n;
    EXPECT_FALSE(v.code) << n;
  }
}

TEST(ConnectRulesRecent, ParseAndDisplay) {
  // An entry needs a type and two colons. These three fail in turn for an empty type, no colon at
  // all, and only one colon.
  EXPECT_FALSE(parseRecent(QStringLiteral(":x:y")));
  EXPECT_FALSE(parseRecent(QStringLiteral("USB^pw")));
  EXPECT_FALSE(parseRecent(QStringLiteral("USB:^pw")));

  const auto eth = parseRecent(QStringLiteral("Ethernet:^1234:192.168.1.250:8001"));
  ASSERT_TRUE(eth);
  EXPECT_EQ(eth->type, "Ethernet");
  EXPECT_EQ(eth->password(), "1234");
  // Only the first two colons separate fields, so the address keeps the colon before its port. The
  // ^ is a marker and password() leaves it out.
  EXPECT_EQ(eth->address, "192.168.1.250:8001");
  const RecentDisplay d = recentDisplay(*eth);
  EXPECT_EQ(d.display, "192.168.1.250");
  EXPECT_EQ(d.port, "8001");
  EXPECT_TRUE(d.name.isEmpty());

  // The exclamation mark turns the address place into a name, shown in brackets after the type;
  // the mark itself is dropped.
  const RecentDisplay named = recentDisplay(*parseRecent(QStringLiteral("Modem::!Head Office")));
  EXPECT_EQ(named.display, "Modem  (Head Office)");
  EXPECT_EQ(named.name, "Head Office");
  // A USB entry has no address to show, so a fixed text takes its place.
  EXPECT_EQ(recentDisplay(*parseRecent(QStringLiteral("USB::"))).display, "USB Connection");
  EXPECT_EQ(recentDisplay(*parseRecent(QStringLiteral("Modem::5551234"))).display, "5551234");
}

class ConnectRulesStorage : public ::testing::Test {
 protected:
  // Must stay declared before xdg, whose initialiser reads home.path(). Members are destroyed in
  // reverse order, so the environment setting also ends before the folder object does.
  test::TempDir home;
  test::ScopedEnv xdg{"XDG_CONFIG_HOME", home.path()};
};

TEST_F(ConnectRulesStorage, EntryWithoutPasswordIsPlainBase64) {
  const QString stored = encodeRecent(QStringLiteral("Ethernet::192.168.1.250:8001"));
  // Without a password there is nothing to protect, so the stored text is the same every time and
  // can be compared whole.
  EXPECT_EQ(stored, "RXRoZXJuZXQ6OjE5Mi4xNjguMS4yNTA6ODAwMQ==");
  bool legacy = false;
  EXPECT_EQ(decodeRecent(stored, &legacy), "Ethernet::192.168.1.250:8001");
  EXPECT_FALSE(legacy);
}

TEST_F(ConnectRulesStorage, RememberedPasswordIsStoredProtectedAndReadBack) {
  const QString entry = QStringLiteral("Ethernet:^ZVKadmin:10.0.0.5:8001");
  const QString stored = encodeRecent(entry);
  // Undoing the outer Base64 shows that only the password field is protected: type, ^ and address
  // stay readable around it.
  const QByteArray inside = QByteArray::fromBase64(stored.toLatin1());
  EXPECT_FALSE(inside.contains("ZVKadmin"));
  EXPECT_TRUE(inside.startsWith("Ethernet:^" + AddressBookData::PROTECTED_MARKER.toLatin1())) << inside.constData();
  EXPECT_TRUE(inside.endsWith(":10.0.0.5:8001"));
  bool legacy = false;
  EXPECT_EQ(decodeRecent(stored, &legacy), entry);
  EXPECT_FALSE(legacy);
}

TEST_F(ConnectRulesStorage, OlderFormsAreReadAndFlaggedForRewriting) {
  const struct {
    const char* name;
    QString stored;
    QString entry;
    bool legacy;
  } cases[] = {
      {"plain entry", QStringLiteral("Modem:^1234:5551234"), QStringLiteral("Modem:^1234:5551234"), true},
      {"plain entry, no password", QStringLiteral("USB::"), QStringLiteral("USB::"), true},
      {"Base64, password in the clear", QString::fromLatin1(QByteArray("USB:^4321:").toBase64()),
       QStringLiteral("USB:^4321:"), true},
      {"protected password that cannot be read", QString::fromLatin1(QByteArray("USB:^{DP}AAAA:").toBase64()),
       QStringLiteral("USB::"), true},
  };
  for (const auto& c : cases) {
    // Reset for each case, so the value compared afterwards comes from this call alone.
    bool legacy = false;
    EXPECT_EQ(decodeRecent(c.stored, &legacy), c.entry) << c.name;
    EXPECT_EQ(legacy, c.legacy) << c.name;
  }

  JavaProperties prefs;
  prefs.setProperty(QStringLiteral("RECENT1"), QStringLiteral("Modem:^1234:5551234"));
  // RECENT2 is left out on purpose: reading skips the gap and still returns both entries, and the
  // one plain entry is enough to raise the flag for the whole list.
  prefs.setProperty(QStringLiteral("RECENT3"), encodeRecent(QStringLiteral("USB::")));
  bool legacy = false;
  QStringList list = readRecentList(prefs, &legacy);
  EXPECT_EQ(list, (QStringList{"Modem:^1234:5551234", "USB::"}));
  EXPECT_TRUE(legacy);
  writeRecentList(prefs, list);
  // Base64 text has no colon, so finding one would mean that the entry was still stored plain.
  EXPECT_FALSE(prefs.getProperty(QStringLiteral("RECENT1"))->contains(u':'));
  EXPECT_FALSE(QByteArray::fromBase64(prefs.getProperty(QStringLiteral("RECENT1"))->toLatin1()).contains("^1234"));
  // The two entries now fill RECENT1 and RECENT2. The old third key is blanked, otherwise the USB
  // entry would be read twice.
  EXPECT_EQ(prefs.getProperty(QStringLiteral("RECENT3")), QStringLiteral(""));
  legacy = false;
  EXPECT_EQ(readRecentList(prefs, &legacy), list);
  EXPECT_FALSE(legacy);
}

TEST(ConnectRulesRecentList, SameLinkReplacesItsEntryAndTheListKeepsTen) {
  QStringList list;
  // Six additions leave four entries. Port 8001 replaces 8000 because the port does not count in
  // the comparison, and USB with a password replaces USB without one. The two entries named Site
  // both stay, because their types differ.
  addRecent(list, CONNTYPESTR_ETHERNET, QString(), QStringLiteral("10.0.0.5:8000"));
  addRecent(list, CONNTYPESTR_USB, QString(), QString());
  addRecent(list, CONNTYPESTR_ETHERNET, QString(), QStringLiteral("10.0.0.5:8001"));
  addRecent(list, CONNTYPESTR_USB, QStringLiteral("^12"), QString());
  addRecent(list, CONNTYPESTR_MODEM, QString(), QStringLiteral("!Site"));
  addRecent(list, CONNTYPESTR_ETHERNET, QString(), QStringLiteral("!Site"));
  EXPECT_EQ(list, (QStringList{"Ethernet::!Site", "Modem::!Site", "USB:^12:", "Ethernet::10.0.0.5:8001"}));

  list.clear();
  // Eleven additions put 11 in front and push out the oldest, 1, so the list ends with 2.
  for (int i = 1; i <= 11; ++i) addRecent(list, CONNTYPESTR_MODEM, QString(), QString::number(i));
  ASSERT_EQ(list.size(), 10);
  EXPECT_EQ(list.front(), "Modem::11");
  EXPECT_EQ(list.back(), "Modem::2");
}

TEST(ConnectRulesHistory, MovesToFrontWithoutDuplicatesAndWritesTenKeys) {
  QStringList list;
  addHistory(list, QStringLiteral("10.0.0.5"));
  addHistory(list, QStringLiteral("10.0.0.5"));
  addHistory(list, QStringLiteral("10.0.0.9"));
  EXPECT_EQ(list, (QStringList{"10.0.0.9", "10.0.0.5"}));
  // Twelve more join the two addresses, fourteen in all; the cut to ten drops both addresses and
  // then 0 and 1.
  for (int i = 0; i < 12; ++i) addHistory(list, QString::number(i));
  EXPECT_EQ(list.size(), 10);
  EXPECT_EQ(list.front(), "11");

  JavaProperties prefs;
  writeHistory(prefs, QStringLiteral("IP"), {QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(prefs.getProperty(QStringLiteral("IP2")), QStringLiteral("b"));
  // Keys past the end of the list are written as empty strings, so a shorter list leaves no older
  // values behind, and reading skips those blanks.
  EXPECT_EQ(prefs.getProperty(QStringLiteral("IP10")), QStringLiteral(""));
  EXPECT_EQ(readHistory(prefs, QStringLiteral("IP")), (QStringList{"a", "b"}));
}

TEST(ConnectRulesNames, ForbiddenCharacters) {
  EXPECT_TRUE(isValidSystemName(QStringLiteral("Head Office 2")));
  // The colon and the exclamation mark matter beyond file names: inside a recent entry they
  // separate the fields and introduce a site name.
  for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a!b"}) {
    EXPECT_FALSE(isValidSystemName(QString::fromLatin1(bad))) << bad;
  }
}

TEST(ConnectRulesColumns, OlderLayoutLosesItsKeysButTheTcpPortColumn) {
  JavaProperties prefs;
  prefs.setProperty(QStringLiteral("AddrVersion"), QStringLiteral("3.0"));
  prefs.setProperty(QStringLiteral("SystemNameColWidth"), QStringLiteral("300"));
  prefs.setProperty(QStringLiteral("PWDColVisible"), QStringLiteral("true"));
  prefs.setProperty(QStringLiteral("IPPortColWidth"), QStringLiteral("77"));
  EXPECT_TRUE(upgradeColumnLayout(prefs));
  // A missing key is what counts here: the old layout's keys are removed, not blanked as in the
  // histories.
  EXPECT_FALSE(prefs.getProperty(QStringLiteral("SystemNameColWidth")));
  EXPECT_FALSE(prefs.getProperty(QStringLiteral("PWDColVisible")));
  EXPECT_EQ(prefs.getProperty(QStringLiteral("IPPortColWidth")), QStringLiteral("77"));
  EXPECT_EQ(prefs.getProperty(QStringLiteral("AddrVersion")), QStringLiteral("3.1"));
  // The first call stored version 3.1, so the second finds nothing to upgrade and later column
  // settings are kept.
  EXPECT_FALSE(upgradeColumnLayout(prefs));
}

}  // namespace
}  // namespace zvk
