/*
 * Exercises the address book model with GoogleTest: saving to and loading from Java-style
 * properties text, protecting remembered passwords, reading the site count, sorting, and parsing
 * column preferences. The book tests run in a fixture that redirects the protection key folder
 * through an environment variable before the book exists and restores it afterwards. Most of them
 * build entries or property text, pass it through the book, then compare entries, saved properties
 * and captured log text. Because that variable belongs to the whole process, these tests must not
 * run in parallel threads of one process.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "model/addressbook/AddressBookData.h"
#include "model/addressbook/IAddressBookView.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "utils/JavaProperties.h"

using namespace zvk;

namespace {

// The leak checks search whole files and logs for this text, so it must stay distinctive: a value
// that also turned up in a site name or log message would fail them wrongly. It is plain ASCII, so
// the Latin-1 searches lose nothing.
const QString kSecret = QStringLiteral("Zq7-uniquePw#91");

// Points the per-user protection key at a fresh folder for the test's lifetime, so that
// no test ever reads or makes the real user's key.
class ProtectionKeyHome {
 public:
  // The old value and whether it was set are both captured in the initialisers, before the body
  // overwrites the variable.
  ProtectionKeyHome()
      : m_old(qgetenv("XDG_CONFIG_HOME")), m_had(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    use(m_dir.path());
  }
  // An unset variable and one set to empty both read back as an empty array, so the separate flag
  // decides between restoring and unsetting. The folder member is destroyed only after this body,
  // when the variable no longer points to it.
  ~ProtectionKeyHome() {
    if (m_had) {
      qputenv("XDG_CONFIG_HOME", m_old);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  // Static, so a test can switch folders midway; the fixture's own instance still restores the
  // original value at the end.
  static void use(const QString& folder) { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder)); }
  const test::TempDir& dir() const { return m_dir; }

 private:
  test::TempDir m_dir;
  QByteArray m_old;
  bool m_had;
};

// The connect screen's standard layout of columns; positions can be left out.
class FakeView : public IAddressBookView {
 public:
  // Model indexes for which the view reports no column. Tests may change it after the view is
  // attached, as it is consulted on each lookup.
  QList<int> missing;
  std::optional<AddressBookColumnData> findColumnData(int modelIndex) const override {
    // The range check comes first because the index is used below to subscript the label array.
    if (modelIndex < 0 || modelIndex >= 10 || missing.contains(modelIndex)) return std::nullopt;
    // Model and view index are the same here, so a column number in these tests means both the
    // standard field position and the place on screen.
    return AddressBookColumnData(AddressBookEntry::columnLabels()[static_cast<size_t>(modelIndex)],
                                 modelIndex, modelIndex, true, 80);
  }
};

AddressBookEntryPtr site(const QString& name, const QString& contact = QString(),
                         const QString& password = QString(), const IAddressBookView* view = nullptr) {
  return std::make_shared<AddressBookEntry>(name, contact, "555-0100", "it@example.org", "10.0.0.5", "8000",
                                            "(555) 123-4567", "Ethernet", "back door", password, view);
}

QStringList siteNames(const std::vector<AddressBookEntryPtr>& list) {
  QStringList out;
  for (const auto& e : list) out << e->getSystemName();
  return out;
}

// Reads through the plain getters, so the password is the real one and not the mask. Expected
// lists elsewhere follow this order, which differs from the column order of getRowValues.
QStringList allValues(const AddressBookEntry& e) {
  return {e.getSystemName(), e.getContactName(), e.getContactPhone(),   e.getContactEmail(), e.getIPAddress(),
          e.getIPPort(),     e.getModemPhone(),  e.getConnectionType(), e.getSystemNotes(),  e.getPassword()};
}

JavaProperties propsOf(const QByteArray& text) {
  JavaProperties p;
  p.load(text);
  return p;
}

class AddressBookTest : public ::testing::Test {
 protected:
  // Declared before the book so that the key folder is redirected before the book is constructed
  // and restored only after it is destroyed.
  ProtectionKeyHome keyHome;
  AddressBookData book{50, 10, nullptr};
};

}  // namespace

// The three sites differ on purpose: one has a password, one has none and has notes full of
// property separators, and one has a non-ASCII password. They are added in an order that is not
// alphabetical, so list order and sorted order can be told apart.
TEST_F(AddressBookTest, RoundTripKeepsEverySiteAndNeverShowsThePassword) {
  book.addEntry(site("Main Office", "Ann", kSecret));
  book.addEntry(std::make_shared<AddressBookEntry>("Depot", "Bob", "", "", "", "", "555 0199", "Modem",
                                                   "key=value: #1", "", nullptr));
  book.addEntry(site("Annex", "Cy", QStringLiteral("p\u00e4ss")));

  // Starts before the save, so it covers logging from both the save and the later reload.
  test::LogCapture cap;
  JavaProperties saved;
  ASSERT_TRUE(book.saveEntries(saved));
  const QByteArray text = saved.store();

  EXPECT_FALSE(text.contains(kSecret.toLatin1()));
  // Also rules out a password that is merely Base64 encoded, which is what the older "+" form
  // holds.
  EXPECT_FALSE(text.contains(kSecret.toLatin1().toBase64()));
  EXPECT_FALSE(cap.all().contains(kSecret));
  // Proves that the capture does receive the site's log lines; without it, the check that the
  // password is absent could pass on an empty log.
  EXPECT_TRUE(cap.contains("sysName = Main Office"));
  const QString stored = saved.getProperty("SystemPassword0").value_or("");
  EXPECT_TRUE(stored.startsWith(AddressBookData::PROTECTED_MARKER)) << stored.toStdString();
  // A colon is a key separator in the Java properties format, so the stored form keeps clear of
  // it.
  EXPECT_FALSE(stored.contains(u':'));
  EXPECT_EQ(saved.getProperty("SystemPassword1"), QString(""));  // no password: nothing to protect
  EXPECT_EQ(saved.getProperty("AddrCount"), QString("3"));

  // Through the file text and back.
  AddressBookData again(50, 10, nullptr);
  again.loadEntries(propsOf(text));
  EXPECT_FALSE(again.loadFailed());
  ASSERT_EQ(again.getEntryCount(), 3);
  // Both lists are sorted by site name, so equal positions hold the same site. This compares
  // values only; the stored order is checked separately below.
  const auto before = book.getEntries(0);
  const auto after = again.getEntries(0);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(allValues(*after[i]), allValues(*before[i]));
  // The stored list order is kept, not just the sorted view.
  JavaProperties resaved;
  again.saveEntries(resaved);
  for (int i = 0; i < 3; ++i) {
    const QString k = QStringLiteral("SystemName%1").arg(i);
    EXPECT_EQ(resaved.getProperty(k), saved.getProperty(k));
  }
  EXPECT_FALSE(cap.all().contains(kSecret));
}

TEST_F(AddressBookTest, SavingReplacesWhatTheSetHeld) {
  JavaProperties props = propsOf("AddrCount=9\nSystemName8=stale\nOther=x\n");
  book.addEntry(site("Only"));
  book.saveEntries(props);
  // Eleven is AddrCount plus the ten values of the one site, so the unrelated key Other is dropped
  // along with the stale name.
  EXPECT_EQ(props.ownKeys().size(), 11);
  EXPECT_FALSE(props.getProperty("SystemName8").has_value());
  EXPECT_EQ(props.ownKeys().front(), "AddrCount");
}

// Every stored form of a password that files may hold, and what it reads as.
TEST_F(AddressBookTest, ReadsEveryStoredPasswordFormAndResavesItProtected) {
  struct Case {
    const char* what;
    QString stored;
    QString password;
  };
  // A leading "+" selects the older Base64 form, the marker selects the protected form, and other
  // text is taken as the password itself. The bytes FC DF are not valid UTF-8, so that case needs
  // the Latin-1 reading. Dereferencing the protectPassword result relies on the fixture's key
  // folder being usable.
  const Case cases[] = {
      {"older Base64 form", "+" + QString::fromLatin1(QByteArray("old pw 42").toBase64()), "old pw 42"},
      {"older form, Latin-1 bytes", "+" + QString::fromLatin1(QByteArray("gr\xfc\xdf").toBase64()),
       QStringLiteral("gr\u00fc\u00df")},
      {"plus alone", "+", ""},
      {"bare password", "1234", "1234"},
      {"empty", "", ""},
      {"protected form", *AddressBookData::protectPassword(kSecret), kSecret},
  };
  for (const Case& c : cases) {
    JavaProperties props;
    props.setProperty("AddrCount", "1");
    props.setProperty("SystemName0", "Site");
    props.setProperty("SystemPassword0", c.stored);
    test::LogCapture cap;
    // The same book serves every case. A load replaces the previous contents, which is why the
    // count stays at one.
    book.loadEntries(props);
    ASSERT_EQ(book.getEntryCount(), 1) << c.what;
    EXPECT_EQ(book.getEntry("Site")->getPassword(), c.password) << c.what;
    EXPECT_FALSE(book.loadFailed()) << c.what;

    JavaProperties out;
    ASSERT_TRUE(book.saveEntries(out));
    // The fallback text keeps a missing key apart from an empty value: a site without a password
    // must still have its key written, with nothing in it.
    const QString resaved = out.getProperty("SystemPassword0").value_or("<none>");
    if (c.password.isEmpty()) {
      EXPECT_EQ(resaved, "") << c.what;
    } else {
      EXPECT_TRUE(resaved.startsWith(AddressBookData::PROTECTED_MARKER)) << c.what;
      EXPECT_FALSE(out.store().contains(c.password.toLatin1())) << c.what;
      EXPECT_EQ(AddressBookData::recoverPassword(resaved), c.password) << c.what;
      EXPECT_FALSE(cap.all().contains(c.password)) << c.what;
    }
  }
}

// A stored password that cannot be read back costs that password only: the site stays,
// the error is logged, and the load is marked failed so the file is kept before a save.
TEST_F(AddressBookTest, UnreadablePasswordLeavesTheSiteAndMarksTheLoadFailed) {
  const QString good = *AddressBookData::protectPassword(kSecret);
  const QString sealed = good.mid(AddressBookData::PROTECTED_MARKER.size());
  QString flipped = good;
  const qsizetype mid = AddressBookData::PROTECTED_MARKER.size() + sealed.size() / 2;
  // Picks a letter that differs from the present one and is still in the Base64 alphabet, so the
  // text decodes and the damage has to be noticed in the protected content. The change is made to
  // a copy, leaving the good value intact.
  flipped[mid] = flipped[mid] == u'A' ? u'B' : u'A';

  // Protected under another user's key: another key folder.
  test::TempDir otherHome;
  // Relies on the key being looked up again after the folder changes. The switch back below is
  // just as necessary, since otherwise the undamaged password in each case would be unreadable
  // too.
  ProtectionKeyHome::use(otherHome.path());
  const QString otherUsers = *AddressBookData::protectPassword(kSecret);
  ProtectionKeyHome::use(keyHome.dir().path());

  struct Case {
    const char* what;
    QString stored;
  };
  const Case cases[] = {
      {"one character changed", flipped},
      {"cut short", good.left(good.size() - 12)},
      {"marker alone", AddressBookData::PROTECTED_MARKER},
      {"not Base64", AddressBookData::PROTECTED_MARKER + "@@@@"},
      {"another user's key", otherUsers},
      {"older form with bad Base64", "+@@not base64@@"},
  };
  for (const Case& c : cases) {
    JavaProperties props;
    props.setProperty("AddrCount", "2");
    props.setProperty("SystemName0", "Damaged");
    props.setProperty("SystemPassword0", c.stored);
    // An intact site follows the damaged one, showing that loading carries on past the failure and
    // still recovers later passwords.
    props.setProperty("SystemName1", "Fine");
    props.setProperty("SystemPassword1", good);
    test::LogCapture cap;
    EXPECT_NO_THROW(book.loadEntries(props)) << c.what;
    ASSERT_EQ(book.getEntryCount(), 2) << c.what;
    EXPECT_EQ(book.getEntry("Damaged")->getPassword(), "") << c.what;
    EXPECT_EQ(book.getEntry("Fine")->getPassword(), kSecret) << c.what;
    EXPECT_TRUE(book.loadFailed()) << c.what;
    EXPECT_TRUE(cap.contains("The remembered password of site \"Damaged\" cannot be read")) << c.what;
    EXPECT_FALSE(cap.all().contains(kSecret)) << c.what;
    // Checks that no twelve-character piece of the stored text reaches the log either. Shorter
    // texts are skipped because they cannot supply a full slice beyond the first four characters;
    // the bad Base64 case, at 15 characters, is one of them.
    if (c.stored.size() > 16) {
      EXPECT_FALSE(cap.all().contains(c.stored.mid(4, 12))) << c.what;
    }
  }
  // The last case left the flag set, so this shows that the explicit call resets it without
  // another load.
  book.clearLoadFailed();
  EXPECT_FALSE(book.loadFailed());
}

TEST_F(AddressBookTest, PasswordThatCannotBeProtectedIsNotWritten) {
  book.addEntry(site("Main", "Ann", kSecret));
  // A key folder that cannot be made: protection fails.
  keyHome.dir().write("not-a-folder", "x");
  // The variable now names a regular file, under which no folder can be created.
  ProtectionKeyHome::use(keyHome.dir().file("not-a-folder"));
  test::LogCapture cap;
  JavaProperties out;
  // False reports the lost password, but the properties are filled in all the same: the site is
  // written with an empty password value.
  EXPECT_FALSE(book.saveEntries(out));
  EXPECT_EQ(out.getProperty("SystemPassword0"), QString(""));
  EXPECT_EQ(out.getProperty("SystemName0"), QString("Main"));
  EXPECT_TRUE(cap.contains("The password of site \"Main\" could not be protected; it is not saved"));
  EXPECT_FALSE(out.store().contains(kSecret.toLatin1()));
  EXPECT_FALSE(cap.all().contains(kSecret));
}

// How "AddrCount" and the per-site keys are read.
struct CountCase {
  // Doubles as the generated test name, so the texts must stay distinct after every character
  // other than a letter or digit becomes an underscore.
  const char* what;
  QByteArray file;
  bool withDefaults;  // the controller reads the file over the default AddrCount=0
  QStringList sites;  // site names loaded, in list order
  // Stands for two results that must agree: the book's failure flag, and a log message that
  // mentions AddrCount.
  bool failed;
  // GoogleTest finds this by argument-dependent lookup and prints the short description in place
  // of the raw bytes of the struct.
  friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.what; }
};

class AddressBookCount : public AddressBookTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(AddressBookCount, LoadsWhatTheCountCovers) {
  const CountCase& c = GetParam();
  // Must be gone after the load, including in the failing cases, where an empty book is expected.
  book.addEntry(site("left over"));
  std::shared_ptr<JavaProperties> defaults;
  if (c.withDefaults) {
    defaults = std::make_shared<JavaProperties>();
    defaults->setProperty("AddrCount", "0");
  }
  // With a null pointer there is no fallback, so a missing AddrCount is truly absent; otherwise
  // reading it yields 0.
  JavaProperties props(defaults);
  props.load(c.file);
  test::LogCapture cap;
  EXPECT_NO_THROW(book.loadEntries(props));
  EXPECT_EQ(siteNames(book.getEntries(0)).size(), c.sites.size());
  // getEntries sorts, so it cannot reveal the order in the list. Saving numbers the sites in list
  // order, and reading those keys back recovers it.
  QStringList inListOrder;
  JavaProperties out;
  book.saveEntries(out);
  for (int i = 0; i < book.getEntryCount(); ++i)
    inListOrder << out.getProperty(QStringLiteral("SystemName%1").arg(i)).value_or("?");
  EXPECT_EQ(inListOrder, c.sites);
  EXPECT_EQ(book.loadFailed(), c.failed);
  EXPECT_EQ(cap.contains("AddrCount"), c.failed) << cap.all().toStdString();
}

// An index without a name loads as a site with an empty name, and since names are unique only the
// first such site stays. A count of 3 with one name therefore gives A and one blank. With the huge
// count, index 0 gives A, index 1 the blank, 2 to 6 repeat it, and 7 gives H; SystemName07 is not
// taken as index 7. A missing count fails when site keys exist, even over the default 0, whereas
// an empty file does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressBookCount,
    ::testing::Values(
        CountCase{"no file", "", true, {}, false},
        CountCase{"zero", "AddrCount=0\nSystemName0=A\n", false, {}, false},
        CountCase{"negative", "AddrCount=-2\nSystemName0=A\n", false, {}, false},
        CountCase{"missing", "SystemName0=A\n", false, {}, true},
        CountCase{"missing under the default", "SystemName0=A\nIPAddr0=1.2.3.4\n", true, {}, true},
        CountCase{"not a number", "AddrCount=two\nSystemName0=A\n", true, {}, true},
        CountCase{"too large for a number", "AddrCount=99999999999\nSystemName0=A\n", true, {}, true},
        CountCase{"count beyond the sites", "AddrCount=3\nSystemName0=A\n", true, {"A", ""}, false},
        CountCase{"gap in the indexes",
                  "AddrCount=4\nSystemName0=A\nSystemName2=C\nSystemName3=D\n",
                  true,
                  {"A", "", "C", "D"},
                  false},
        CountCase{"repeated names: the first wins",
                  "AddrCount=3\nSystemName0=Main\nSystemName1=MAIN\nSystemName2=B\n",
                  true,
                  {"Main", "B"},
                  false},
        CountCase{"keys past the count are not read",
                  "AddrCount=1\nSystemName0=A\nSystemName1=B\n",
                  true,
                  {"A"},
                  false},
        CountCase{"huge count with few sites",
                  "AddrCount=2000000000\nSystemName0=A\nSystemName7=H\nSystemName07=X\n",
                  true,
                  {"A", "", "H"},
                  false}),
    [](const auto& info) {
      QString n = QString::fromLatin1(info.param.what);
      // GoogleTest accepts only ASCII letters, digits and underscores in parameter names, so "no
      // file" becomes "no_file".
      for (QChar& ch : n)
        if (!ch.isLetterOrNumber()) ch = u'_';
      return n.toStdString();
    });

// The flag describes the latest load only; a good one resets it without a call to clearLoadFailed.
TEST_F(AddressBookTest, ALaterGoodLoadClearsTheFailure) {
  book.loadEntries(propsOf("SystemName0=A\n"));
  EXPECT_TRUE(book.loadFailed());
  book.loadEntries(propsOf("AddrCount=1\nSystemName0=A\n"));
  EXPECT_FALSE(book.loadFailed());
  EXPECT_EQ(book.getEntryCount(), 1);
}

// Only the fully upper-case ETHERNET and MODEM are rewritten, to Ethernet and Modem. Other
// spellings stay as they are, and keys missing from the text read as empty strings.
TEST_F(AddressBookTest, ValuesAreReadAsTheyStandButTheUpperCaseConnectionTypes) {
  book.loadEntries(
      propsOf("AddrCount=4\n"
              "SystemName0=a\nConnectType0=ETHERNET\nIPAddr0=10.1.1.1\nIPPort0=8000\n"
              "SystemName1=b\nConnectType1=ethernet\nModemPhone1=5551234\nSystemNotes1=gate\n"
              "SystemName2=c\nConnectType2=MODEM\nContactName2=Ann\nContactPhone2=1\nContactEmail2=a@b\n"
              "SystemName3=d\nConnectType3=Modem\n"));
  EXPECT_EQ(book.getEntry("a")->getConnectionType(), "Ethernet");
  EXPECT_EQ(book.getEntry("b")->getConnectionType(), "ethernet");
  EXPECT_EQ(book.getEntry("c")->getConnectionType(), "Modem");
  EXPECT_EQ(book.getEntry("d")->getConnectionType(), "Modem");
  EXPECT_EQ(allValues(*book.getEntry("a")),
            (QStringList{"a", "", "", "", "10.1.1.1", "8000", "", "Ethernet", "", ""}));
  EXPECT_EQ(allValues(*book.getEntry("b")),
            (QStringList{"b", "", "", "", "", "", "5551234", "ethernet", "gate", ""}));
  EXPECT_EQ(allValues(*book.getEntry("c")),
            (QStringList{"c", "Ann", "1", "a@b", "", "", "", "Modem", "", ""}));
  // Setting the type later keeps it as given.
  book.getEntry("a")->setConnectType("ETHERNET");
  EXPECT_EQ(book.getEntry("a")->getConnectionType(), "ETHERNET");
}

TEST_F(AddressBookTest, AnEmptyBook) {
  EXPECT_TRUE(book.getEntries(0).empty());
  // The two name getters differ on an empty book: this one returns no list at all, the other an
  // empty list.
  EXPECT_EQ(book.getEntryNames(0), std::nullopt);
  EXPECT_TRUE(book.getEntryNamesVector(0).isEmpty());
  EXPECT_EQ(book.getEntry("anything"), nullptr);
  EXPECT_EQ(book.getEntryCount(), 0);
  EXPECT_EQ(book.getColumnCount(), 10);
}

TEST_F(AddressBookTest, SiteNamesAreUniqueIgnoringCase) {
  const auto held = site("MAIN OFFICE");
  ASSERT_TRUE(book.addEntry(held));
  EXPECT_FALSE(book.addEntry(site("Main Office")));
  EXPECT_EQ(book.getEntryCount(), 1);
  // Compares shared pointers, so the lookup must return the very object that was added, not an
  // equal copy.
  EXPECT_EQ(book.getEntry("main office"), held);
  EXPECT_EQ(book.getEntry(QString()), nullptr);
  // Adding or removing null counts as success and changes nothing, while removing a name the book
  // does not hold returns false.
  EXPECT_TRUE(book.addEntry(nullptr));
  EXPECT_EQ(book.getEntryCount(), 1);

  EXPECT_TRUE(book.removeEntry(nullptr));
  EXPECT_FALSE(book.removeEntry(site("elsewhere")));
  // Replacing removes by name and adds the new entry, which may be renamed.
  const auto renamed = site("Head Office");
  // The first argument is a separate object that matches the held entry only by name, ignoring
  // case; its other fields play no part.
  EXPECT_TRUE(book.replaceEntry(site("main office"), renamed));
  EXPECT_EQ(book.getEntryNamesVector(0), QStringList{"Head Office"});
  EXPECT_TRUE(book.removeEntry(site("HEAD office")));
  EXPECT_EQ(book.getEntryCount(), 0);
}

// Sorting by a column: case-insensitive, equal values keep their list order.
struct SortCase {
  const char* what;
  bool withView;
  // Handed to FakeView, which then reports no column at these positions.
  QList<int> missingColumns;
  int column;
  QStringList expected;  // site names in sorted order
};

TEST_F(AddressBookTest, SortsByTheColumnTheViewPlacesAtAPosition) {
  // Site name / contact name / IP address / password.
  const QList<QStringList> sites = {{"Site B", "bob", "10.0.0.3", "zz"},
                                    {"Site A1", "Alice", "10.0.0.1", ""},
                                    {"site a2", "alice", "10.0.0.2", "aa"},
                                    {"Hub", "", "10.0.0.10", "mm"}};
  const QStringList bySiteName = {"Hub", "Site A1", "site a2", "Site B"};
  const SortCase cases[] = {
      {"contact name: Alice and alice keep their list order",
       true,
       {},
       2,
       {"Hub", "Site A1", "site a2", "Site B"}},
      {"site name", true, {}, 0, bySiteName},
      {"address as text", true, {}, 5, {"Site A1", "Hub", "site a2", "Site B"}},
      {"password mask: set ones after empty, in list order",
       true,
       {},
       1,
       {"Site A1", "Site B", "site a2", "Hub"}},
      {"no view: always the site name", false, {}, 2, bySiteName},
      {"view without that column: the site name", true, {5}, 5, bySiteName},
  };
  for (const SortCase& c : cases) {
    FakeView view;
    view.missing = c.missingColumns;
    AddressBookData b(50, 10, c.withView ? &view : nullptr);
    for (const QStringList& s : sites) {
      b.addEntry(std::make_shared<AddressBookEntry>(s[0], s[1], "", "", s[2], "", "", "", "", s[3], nullptr));
    }
    EXPECT_EQ(siteNames(b.getEntries(c.column)), c.expected) << c.what;
    EXPECT_EQ(b.getEntryNames(c.column), c.expected) << c.what;
    EXPECT_EQ(b.getEntryNamesVector(c.column), c.expected) << c.what;
    EXPECT_EQ(b.getEntryCount(), 4) << c.what;
  }
  // Equal values keep their list order whichever case comes first.
  FakeView view;
  AddressBookData b(50, 10, &view);
  for (const char* contact : {"bob", "alice", "Alice", "ALICE"}) {
    // The running count makes each site name unique. Without it, the names for alice, Alice and
    // ALICE would differ only in case and the book would refuse the second and third.
    b.addEntry(site(QStringLiteral("site of ") + contact + QString::number(b.getEntryCount()), contact));
  }
  QStringList contacts;
  for (const auto& e : b.getEntries(2)) contacts << e->getContactName();
  EXPECT_EQ(contacts, (QStringList{"alice", "Alice", "ALICE", "bob"}));
}

TEST_F(AddressBookTest, ColumnValuesAndRowsShowAMaskForThePassword) {
  FakeView view;
  const auto e = site("Main", "Ann", kSecret);
  // Labels match regardless of case. The column value gives the mask, while getPassword still
  // returns the real text.
  EXPECT_EQ(e->getColumnValue("password"), AddressBookEntry::PASSWORD_MASK);
  EXPECT_FALSE(AddressBookEntry::PASSWORD_MASK.contains(kSecret));
  EXPECT_EQ(e->getColumnValue("ip address / url"), "10.0.0.5");
  EXPECT_EQ(e->getColumnValue("Fax"), "");
  e->setColumnValue("tcp port", "9000");
  e->setColumnValue("Password", "other");
  // An unknown label is ignored on writing and reads as empty; the full row compared below shows
  // that no other field took the value.
  e->setColumnValue("Fax", "123");
  EXPECT_EQ(e->getIPPort(), "9000");
  EXPECT_EQ(e->getPassword(), "other");

  const QStringList expected = {"Main",
                                AddressBookEntry::PASSWORD_MASK,
                                "Ann",
                                "555-0100",
                                "it@example.org",
                                "10.0.0.5",
                                "(555) 123-4567",
                                "Ethernet",
                                "back door",
                                "9000"};
  EXPECT_EQ(e->getRowValues(), expected);  // no view: the standard positions
  AddressBookData b(50, 10, nullptr);
  b.addEntry(e);
  // Attaching a view also reaches entries already in the book. The entry holds a plain pointer to
  // it, so the view is declared first and outlives both.
  b.setView(&view);
  EXPECT_EQ(e->getView(), &view);
  EXPECT_EQ(e->getRowValues(), expected);
  view.missing = {3};
  QStringList gap = expected;
  // A column the view does not report leaves an empty cell in place; the later values do not shift
  // left.
  gap[3] = "";
  EXPECT_EQ(e->getRowValues(), gap);

  const AddressBookEntry blank;
  // An empty password yields an empty string, not the mask, so a row shows whether a password is
  // set.
  EXPECT_EQ(blank.getColumnValue("Password"), "");
  EXPECT_EQ(blank.getRowValues(), QStringList(10, ""));
  EXPECT_EQ(blank.getColumnCount(), 10);
}

TEST(AddressBookEntryTest, ModemNumbersCompareByTheirDigits) {
  struct Case {
    QString a, b;
    bool equal;
  };
  // The first pair both reduce to 5551234567. Texts without digits, such as "ext" and "--", reduce
  // to nothing and so are equal. The Arabic-Indic digits in the last pair are dropped, which a
  // general Unicode digit test would not do.
  const Case cases[] = {
      {"(555) 123-4567", "555.123.4567", true},
      {"", "", true},
      {"ext", "--", true},
      {"5551234", "555 1235", false},
      {"1-800", "1800 ", true},
      {"\u0661\u0662", "", true},  // only the digits 0-9 count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressBookEntry::compareModemPhone(c.a, c.b), c.equal)
        << c.a.toStdString() << " / " << c.b.toStdString();
  }
}

TEST(AddressBookColumnDataTest, ParsesThePreferenceTextsUntilTheFirstBadNumber) {
  struct Case {
    QString model, view, visible, width;
    int modelIndex, viewIndex;
    bool isVisible;
    int colWidth;
    int errorLines;
  };
  // Values not reached keep the defaults -1, -1, false and 80. In the first case the model index 3
  // is kept, "x" stops the parsing, and the valid "true" and "120" are ignored. Only lower-case
  // "true" means visible; other text or a null string gives false without an error. Negative
  // numbers are accepted as they stand.
  const Case cases[] = {
      {"3", "x", "true", "120", 3, -1, false, 80, 1},       {"0", "2", "true", "90", 0, 2, true, 90, 0},
      {"0", "2", "TRUE", "90", 0, 2, false, 90, 0},         {"1", "4", QString(), "wide", 1, 4, false, 80, 1},
      {QString(), "4", "true", "90", -1, -1, false, 80, 1}, {"-1", "-3", "true", "-5", -1, -3, true, -5, 0},
  };
  for (const Case& c : cases) {
    test::LogCapture cap;
    const AddressBookColumnData d("Phone", c.model, c.view, c.visible, c.width);
    EXPECT_EQ(d.getColumnKey(), "Phone");
    EXPECT_EQ(d.getColumnModelIndex(), c.modelIndex);
    EXPECT_EQ(d.getColumnViewIndex(), c.viewIndex);
    EXPECT_EQ(d.isVisible(), c.isVisible);
    EXPECT_EQ(d.getColWidth(), c.colWidth);
    // At most one line is logged for each column, because parsing ends at the first bad number.
    EXPECT_EQ(cap.count("Column info is invalid"), c.errorLines);
    // The text form comes from the parsed index, not the input, so the view text "x" reads back as
    // "-1".
    EXPECT_EQ(d.getColumnViewIndexStr(), QString::number(c.viewIndex));
  }
}
