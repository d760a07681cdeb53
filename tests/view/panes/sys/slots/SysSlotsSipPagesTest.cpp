// The SIP station and SIP line tables of the slot tab set on the page test bench: loading
// ports and status, the fragments written after edits in the cells, ports shared with the
// card pages (duplicates refused, ports that moved between rows taken again), the per-line
// user name and password with the provider's registration mode, and passwords kept off the
// screen and out of every log line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "controller/ZVKAdminApp.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/sys/slots/SysSlotsIPLinesPage.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"
#include "view/panes/sys/slots/SysSlotsVoIPPage.h"
#include "view/panes/sys/voip/SysChoiceCellEditors.h"
#include "view/panes/sys/voip/SysTabWalkTable.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Gives the hex text of a fixed-width field, filled up with zero bytes: "pw" at width 24 becomes
// 7077 and 44 zeros, 48 digits in all. The width must not be below the text's size.
QByteArray padded(const QByteArray& text, int width) { return (text + QByteArray(width - text.size(), '\0')).toHex(); }

// Field names are two hex digits, so field 16 is "10". The value goes in unchanged and must
// already be hex.
QByteArray field(int n, const QByteArray& value) {
  return "<Prog-data name=\"" + QByteArray::number(n, 16).rightJustified(2, '0') + "\">" + value + "</Prog-data>";
}

// Entry names are four hex digits and count from 0, while the fields inside count from 1.
QByteArray entry(int n, const QByteArray& fields) {
  return "<Prog-entry name=\"" + QByteArray::number(n, 16).rightJustified(4, '0') + "\">" + fields + "</Prog-entry>";
}

QByteArray item(const char* prog, const QByteArray& entries) {
  return QByteArray("<Prog-item name=\"") + prog + "\">" + entries + "</Prog-item>";
}

// Port cells of a whole entry: row -> port (0 for none), the other rows 0.
QByteArray portFields(int rows, const QMap<int, int>& ports) {
  // Row r lands in field r + 1, and a row missing from the map reads as 0. Port 17 in row 4
  // becomes 0011 in field 05.
  QByteArray out;
  for (int r = 0; r < rows; ++r) out += field(r + 1, QByteArray::number(ports.value(r), 16).rightJustified(4, '0'));
  return out;
}

// Shared by the station and line tests: it feeds data to the bench, shows a page and works its
// cells as a user would. The derived line fixture passes another system type to the constructor.
class SysSlotsSipPagesTest : public ::testing::Test {
 public:
  explicit SysSlotsSipPagesTest(const QString& type = QStringLiteral("ZVK-80/160")) : bench(type) {}
  void put(const char* group, const QStringList& progs, const QByteArray& items) {
    const QByteArray xml = QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name=")") +
                           group + "\">" + items + "</Prog-group></Data-file>";
    // The assertion returns from this function only, so a test continues after a refused update,
    // though it is marked as failed.
    ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
    bench.settle();
  }
  template <class P>
  P* show(const char* tab) {
    // A function that returns a value cannot use a fatal assertion, so a null page is reported
    // here and still returned. The callers assert on it before they use it.
    auto* page = bench.showPage<P>("System Slots", tab);
    EXPECT_NE(page, nullptr) << tab;
    bench.settle();
    return page;
  }
  // Opens the cell's editor as a click does and types the text into it.
  static void typeInCell(SysSlotsSipTablePage* page, int row, int column, const QString& text) {
    // The editor is left open with the text in it. The value reaches the cell when the editing is
    // stopped, another cell is edited or the page is saved, so tests can look at how each of these
    // treats it.
    SysTabWalkTable* table = page->table();
    const QModelIndex index = table->model()->index(row, column);
    table->setFocus();
    table->setCurrentIndex(index);
    // Making the cell current may already have opened its editor, so a second one is not asked
    // for.
    if (!table->isEditing()) table->edit(index);
    QApplication::processEvents();
    // The editor is found through the keyboard focus, which the events handled just before let it
    // take.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << row << "," << column;
    // Selecting everything makes the typed text replace the old value instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }
  // Unlike the typing helper, this one ends the editing, so the choice is in the cell when it
  // returns.
  static void choose(SysSlotsSipTablePage* page, int row, int column, const QString& text) {
    SysTabWalkTable* table = page->table();
    table->setCurrentIndex(table->model()->index(row, column));
    if (!table->isEditing()) table->edit(table->model()->index(row, column));
    // The first combo box in the viewport is taken, so no other one may be open at this point.
    auto* box = table->viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    // A text that is not in the list gives index -1, which would clear the selection and not fail
    // here.
    box->setCurrentIndex(box->findText(text));
    ASSERT_TRUE(page->stopTableEditing());
  }

  test::LogCapture log;
  PageTestBench bench;
};

// ---------------------------------------------------------------- SIP stations

QByteArray stationsFragment(const QMap<int, int>& ports) {
  // The save writes all 32 rows and not just the edited ones, with 0000 where no port is set. The
  // entry's length 20 is hex for 32.
  QByteArray fields;
  for (int r = 0; r < 32; ++r)
    fields += "<Prog-data name=\"" + QByteArray::number(r + 1, 16).rightJustified(2, '0') + "\" length=\"2\">" +
              QByteArray::number(ports.value(r), 16).rightJustified(4, '0') + "</Prog-data>";
  return R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Slots" length="1">)"
         R"(<Prog-item name="1221" length="1"><Prog-entry name="0000" length="20">)" +
         fields + "</Prog-entry></Prog-item></Prog-group></Data-file>";
}

TEST_F(SysSlotsSipPagesTest, SipStationsShowPortsAndWhatTheSystemReports) {
  // Logical port 17's name; SIP station 5 on port 17, station 1 on none.
  put("Station Config", {"1311"}, item("1311", entry(16, field(1, "00") + field(2, padded("Front desk", 20)))));
  // The system's status replaces the template's whole.
  bench.app().clearEntriesProgItems(QStringList{"1222"}, "System Slots");
  // The MAC address is stored as its characters, so twelve of them become 24 hex digits, while an
  // IP address is four plain bytes: c0a80105 is 192.168.1.5. Entry 1 has only eleven MAC
  // characters and a zero address.
  put("System Slots", {"1221", "1222"},
      item("1221", entry(0, portFields(32, {{4, 0x11}}))) +
          item("1222", entry(0, field(1, QByteArray("00a0b1c2d3e4").toHex()) + field(2, "c0a80105") + field(3, "01") +
                                    field(5, "01") + field(6, "00000000")) +
                           entry(1, field(1, QByteArray("00a0b1c2d3e").toHex()) + field(2, "00000000") +
                                    field(3, "ff") + field(5, "01") + field(6, "0a000001")) +
                           entry(2, field(1, QByteArray("000000000000").toHex()) + field(2, "0a000002") +
                                    field(3, "00")) +
                           entry(3, field(2, "0a000003") + field(3, "00") + field(5, "01") + field(6, "c0a80001"))));
  auto* page = show<SysSlotsVoIPPage>("SIP Stations");
  ASSERT_NE(page, nullptr);
  test::saveScreenshot(page, "SysSlotsVoIPPage");
  // Port 0 stands for none and shows as an empty cell, not as 0.
  EXPECT_EQ(page->cell(0, 1), "");
  EXPECT_EQ(page->cell(4, 1), "17");
  EXPECT_EQ(page->cell(4, 3), "Front desk");
  struct Case {
    int row;
    QStringList status;  // Registered, IP Address, Remote, Remote LAN IP, MAC Address
  };
  // In row 0 the remote LAN address is zero although the station is remote, which shows as
  // "Unavailable". Row 2 has no field 5, so its remote cell shows stars and the LAN address stays
  // blank. Its MAC address of all zeros is blank too.
  const Case cases[] = {
      {0, {"Yes", "192.168.1.5", "Yes", "Unavailable", "00:a0:b1:c2:d3:e4"}},
      {1, {"", "", "", "", ""}},  // no address: no remote either; a short MAC shows nothing
      {2, {"Yes", "10.0.0.2", "***", "", ""}},
      {3, {"Yes", "10.0.0.3", "Yes", "192.168.0.1", ""}},
  };
  for (const Case& c : cases) {
    QStringList shown;
    for (int col = 4; col <= 8; ++col) shown << page->cell(c.row, col);
    const QStringList expected{c.status[0], c.status[1], c.status[2], c.status[3], c.status[4]};
    EXPECT_EQ(shown, expected) << "row " << c.row;
  }
}

TEST_F(SysSlotsSipPagesTest, SipStationsSaveTheTypedPortsAndRefuseOnesACardHolds) {
  auto* page = show<SysSlotsVoIPPage>("SIP Stations");
  ASSERT_NE(page, nullptr);
  // Opening the editor in row 0 must commit what was typed in row 9. The save must in turn take
  // the text still open in row 0.
  typeInCell(page, 9, 1, "127");
  typeInCell(page, 0, 1, "12");
  ASSERT_TRUE(page->saveValues());
  EXPECT_TRUE(bench.lastFragmentIs(stationsFragment({{9, 127}, {0, 12}})));
  // Field 0a is row 9, and 007f is port 127.
  EXPECT_EQ(bench.fieldHex("1221", "0000", "0a"), "007f");

  // A port a slot's field holds is refused by the cell; the save then fails and writes nothing.
  auto* slotSet = qobject_cast<SysSlotsTabbedPane*>(page->tabSet());
  ASSERT_NE(slotSet, nullptr);
  // The card's field enters port 40 in the record that the SIP page shares. An empty message means
  // it was accepted.
  ASSERT_TRUE(slotSet->assignStationPort("40", "Primary Port 2 in slot 3").isEmpty());
  // Clears the fragments of the earlier save, so the check for none covers the refused one alone.
  bench.clearFragments();
  typeInCell(page, 3, 1, "40");
  EXPECT_FALSE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains(
      "Duplicate Port Assignment:  Port: 40 already assigned to Field: Primary Port 2 in slot 3"))
      << bench.errorBoxes().last().toStdString();
}

TEST_F(SysSlotsSipPagesTest, PortsThatMovedBetweenRowsAreTakenAgainOnLoad) {
  put("System Slots", {"1221"}, item("1221", entry(0, portFields(32, {{0, 100}, {1, 101}}))));
  auto* page = show<SysSlotsVoIPPage>("SIP Stations");
  ASSERT_NE(page, nullptr);
  // Rows 1 and 2 exchange their ports. If row 1 asked for 101 while row 2 still held it, the
  // record would refuse a duplicate that the new data does not contain.
  put("System Slots", {"1221"}, item("1221", entry(0, portFields(32, {{0, 101}, {1, 100}, {2, 102}}))));
  EXPECT_EQ(QStringList({page->cell(0, 1), page->cell(1, 1), page->cell(2, 1)}), QStringList({"101", "100", "102"}));
  auto* slotSet = qobject_cast<SysSlotsTabbedPane*>(page->tabSet());
  // The record must follow the move as the cells do. Field names count from 1, so row 0 is "Port 1
  // in IP Stations".
  EXPECT_EQ(slotSet->findStationPortOfField("Port 1 in IP Stations"), "101");
  EXPECT_EQ(slotSet->findStationPortOfField("Port 2 in IP Stations"), "100");
  // A port held outside the page is a true duplicate: logged, and the row holds none.
  ASSERT_TRUE(slotSet->assignStationPort("110", "Primary Port 1 in slot 4").isEmpty());
  // The data names port 110 for row 1, but slot 4 holds it. The load goes on without a port for
  // that row instead of taking it from the card.
  put("System Slots", {"1221"}, item("1221", entry(0, portFields(32, {{0, 110}}))));
  EXPECT_EQ(page->cell(0, 1), "");
  EXPECT_TRUE(log.contains("Port 110 of row 1 not loaded"));
}

// ---------------------------------------------------------------- SIP lines

QByteArray lineEntry(int provider, const QByteArray& user, const QByteArray& password, bool fax) {
  // Builds one line's provider, user name, password and fax flag. The provider is written in
  // decimal digits, which equals the hex form only below 10.
  return field(1, QByteArray::number(provider).rightJustified(2, '0')) + field(2, padded(user, 24)) +
         field(3, padded(password, 24)) + field(4, fax ? "01" : "00");
}

// Gives the registration mode of the first and second provider in field 2 of their entries. In
// these tests mode 2 means that each line registers with its own user name, and mode 1 that it
// does not.
QByteArray modes(int first, int second) {
  return item("1832", entry(0, field(1, padded("", 64)) + field(2, "0" + QByteArray::number(first))) +
                          entry(1, field(1, padded("", 64)) + field(2, "0" + QByteArray::number(second))));
}

// Runs on the small system with two named providers, of which only the first registers per line.
// Four lines carry data, chosen so that each shows a different provider case.
class SysSlotsSipLinesTest : public SysSlotsSipPagesTest {
 public:
  SysSlotsSipLinesTest() : SysSlotsSipPagesTest(QStringLiteral("ZVK-40")) {}
  void SetUp() override {
    // The data is put in before the page is shown, so the tests start from a first load. A fatal
    // failure in here keeps the test body from running.
    put("System VoIP", {"1831", "1832"},
        item("1831", entry(0, field(1, "00") + field(2, padded("Main", 40)) + field(3, "01")) +
                         entry(1, field(1, "00") + field(2, padded("Backup", 40)) + field(3, "01"))) +
            modes(2, 1));
    put("System Slots", {"1231", "1232", "1233"},
        item("1231", entry(0, portFields(8, {{0, 3}}))) +
            item("1232", entry(0, lineEntry(1, "alice", "s3cret", true)) + entry(1, lineEntry(2, "bob", "hunter2", false)) +
                             entry(2, lineEntry(0, "carol", "pa55", false)) + entry(3, lineEntry(3, "", "", false))) +
            item("1233", entry(0, field(1, "01")) + entry(2, field(1, "01"))));
    page = show<SysSlotsIPLinesPage>("SIP Lines");
    ASSERT_NE(page, nullptr);
  }
  bool open(int row, int column) const { return page->model()->isCellEditable(row, column); }
  SysSlotsIPLinesPage* page = nullptr;
};

TEST_F(SysSlotsSipLinesTest, CredentialsFollowTheProvidersRegistrationMode) {
  test::saveScreenshot(page, "SysSlotsIPLinesPage");
  EXPECT_EQ(page->lineCount(), 8);
  EXPECT_EQ(page->model()->rowCount(), 8);
  struct Case {
    int row;
    const char* provider;
    const char* description;
    const char* user;
    const char* password;
    bool editable;
    const char* registered;
  };
  const Case cases[] = {
      {0, "1", "Main", "alice", "s3cret", true, "Yes"},  // provider 1 registers per line
      {1, "2", "Backup", "", "", false, ""},              // provider 2 does not
      {2, "None", "", "", "", false, ""},                 // "None" is never registered
      {3, "None", "", "", "", false, ""},                 // index 3 leaves the cell as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(page->cell(c.row, 5), c.provider);
    EXPECT_EQ(page->cell(c.row, 7), c.description);
    EXPECT_EQ(page->cell(c.row, 8), c.user);
    EXPECT_EQ(page->cell(c.row, 9), c.password);
    EXPECT_EQ(open(c.row, 8), c.editable);
    EXPECT_EQ(open(c.row, 9), c.editable);
    EXPECT_EQ(page->cell(c.row, 4), c.registered);
  }
  EXPECT_EQ(page->cell(0, 6), "true");
  // The password column draws a mask, never the text.
  auto* passwords = page->table()->getCellEditor(0, 9);
  // The mask is the work of the cell's editor object, which turns the value into the text to be
  // drawn. The model keeps the real password, as the loop above has just read it from the cell.
  auto* masked = qobject_cast<MaskedPasswordCellEditor*>(passwords);
  ASSERT_NE(masked, nullptr);
  const QString shown = masked->displayText(page->cell(0, 9), QLocale());
  // The mask is six characters long, as many as "s3cret" has.
  EXPECT_EQ(shown.size(), 6);
  EXPECT_FALSE(shown.contains("s3cret"));
  // Line ports of the small system: 1 to 16.
  typeInCell(page, 1, 1, "17");
  // A port out of range keeps the editing from ending and reports the range. The same cell then
  // takes 16, the highest port allowed here.
  EXPECT_FALSE(page->stopTableEditing());
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().contains("Range is 1 - 16")) << bench.errorBoxes().last().toStdString();
  typeInCell(page, 1, 1, "16");
  EXPECT_TRUE(page->stopTableEditing());
}

QByteArray linesFragment(const QList<QByteArray>& ports, const QList<QByteArray>& entries) {
  // The group's length 2 counts the two items, the ports of all lines and the lines' own settings.
  QByteArray out = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Slots" length="2">)"
                   R"(<Prog-item name="1231" length="01"><Prog-entry name="0000" length="08">)";
  // Rows past the given ports are written as 0000. The entries have no such default, so the caller
  // must pass all eight.
  for (int r = 0; r < 8; ++r)
    out += "<Prog-data name=\"0" + QByteArray::number(r + 1) + "\" length=\"02\">" + ports.value(r, "0000") +
           "</Prog-data>";
  out += R"(</Prog-entry></Prog-item><Prog-item name="1232" length="08">)";
  for (int r = 0; r < 8; ++r) out += "<Prog-entry name=\"000" + QByteArray::number(r) + "\" length=\"04\">" +
                                     entries[r] + "</Prog-entry>";
  return out + "</Prog-item></Prog-group></Data-file>";
}

// The lengths are hex byte counts: 18 is 24 bytes, the padded width of the user name and the
// password. The provider is passed as its two digits.
QByteArray savedLine(const char* provider, const QByteArray& user, const QByteArray& password, bool fax) {
  return QByteArray(R"(<Prog-data name="01" length="01">)") + provider +
         R"(</Prog-data><Prog-data name="02" length="18">)" + padded(user, 24) +
         R"(</Prog-data><Prog-data name="03" length="18">)" + padded(password, 24) +
         R"(</Prog-data><Prog-data name="04" length="01">)" + (fax ? "01" : "00") + "</Prog-data>";
}

TEST_F(SysSlotsSipLinesTest, TheSaveKeepsTypedCredentialsAndNoPasswordReachesALog) {
  // Line 1 (per line) gets a new user and password; choosing a provider on line 3 keeps them.
  typeInCell(page, 0, 8, "alice2");
  ASSERT_TRUE(page->stopTableEditing());
  typeInCell(page, 0, 9, "n3wpass");
  ASSERT_TRUE(page->stopTableEditing());
  // Carol's line had no provider and so showed no credentials. Provider 2 does not register per
  // line, so they stay hidden, but the save below must still write them.
  choose(page, 2, 5, "2");
  EXPECT_EQ(page->cell(0, 8), "alice2");
  EXPECT_EQ(page->cell(2, 7), "Backup");
  // Line 2 shows no credentials (its provider is not per line); its loaded ones are saved.
  typeInCell(page, 1, 1, "5");
  ASSERT_TRUE(page->saveValues());
  const QByteArray none = savedLine("00", "", "", false);
  EXPECT_TRUE(bench.lastFragmentIs(
      linesFragment({"0003", "0005"}, {savedLine("01", "alice2", "n3wpass", true), savedLine("02", "bob", "hunter2", false),
                                       savedLine("02", "carol", "pa55", false), savedLine("03", "", "", false), none,
                                       none, none, none})));
  // These two entries show that the save was logged at all. Without them the search for passwords
  // below would also pass on an empty log.
  EXPECT_TRUE(log.contains("Save XML: "));
  EXPECT_TRUE(log.contains("Saved values on SysSlotsIPLinesPage"));
  for (const char* secret : {"s3cret", "hunter2", "pa55", "n3wpass"}) {
    EXPECT_FALSE(log.contains(secret)) << secret;
    // The fragment carries passwords as hex, so a logged fragment would give them away without
    // containing the plain text.
    EXPECT_FALSE(log.contains(QString::fromLatin1(QByteArray(secret).toHex()))) << secret;
    for (const QString& box : bench.errorBoxes()) EXPECT_FALSE(box.contains(secret));
  }
}

// A provider past the list leaves its cell as it was and a fax flag other than 00 and 01 shows
// unticked: both go back as they were held when another cell is edited, and as the user
// chose once the user changes the cell.
TEST_F(SysSlotsSipLinesTest, AnEditOfAnotherCellSavesAProviderOrFaxFlagTheCellsCannotShowAsItWasHeld) {
  put("System Slots", {"1232"},
      item("1232", entry(4, field(1, "01") + field(2, padded("dave", 24)) + field(3, padded("pw", 24)) +
                                field(4, "ff")) +
                       entry(5, field(1, "07") + field(2, padded("", 24)) + field(3, padded("", 24)) + field(4, "02"))));
  EXPECT_EQ(page->cell(4, 6), "false");
  EXPECT_EQ(page->cell(5, 5), "None");
  // The edit is in the port column of another line, but the save writes every line, so the values
  // that cannot be shown pass through it as well.
  typeInCell(page, 1, 1, "5");
  ASSERT_TRUE(page->saveValues());
  struct Case {
    const char* what;
    const char* entry;
    const char* field;
    const char* held;
  };
  // If the save took the cells at their word, "None" would turn provider 03 into 00 and an
  // unticked box would turn ff into 00.
  const Case cases[] = {
      {"provider past the list", "0003", "01", "03"},
      {"fax flag ff", "0004", "04", "ff"},
      {"provider past the list beside a fax flag 02", "0005", "01", "07"},
      {"fax flag 02", "0005", "04", "02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bench.fieldHex("1232", c.entry, c.field).toStdString(), c.held);
  }
  EXPECT_EQ(bench.fieldHex("1231", "0000", "02"), "0005") << "the edit is saved";
  EXPECT_EQ(bench.fieldHex("1232", "0004", "01"), "01");

  // Cells the user changes save what the user chose.
  choose(page, 3, 5, "2");
  SysTabWalkTable* table = page->table();
  // The fax cell changes by a plain click in its middle, without an editor to open or close.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(4, 6)).center());
  ASSERT_EQ(page->cell(4, 6), "true");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1232", "0003", "01"), "02");
  EXPECT_EQ(bench.fieldHex("1232", "0004", "04"), "01");
  EXPECT_EQ(bench.fieldHex("1232", "0005", "01"), "07");
}

// The same page class has twice the rows here, and port 64 is accepted where the small system
// stops at 16.
TEST_F(SysSlotsSipPagesTest, SipLinesOnTheLargeSystemHaveSixteenRowsAndPortsToSixtyFour) {
  auto* page = show<SysSlotsIPLinesPage>("SIP Lines");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->model()->rowCount(), 16);
  typeInCell(page, 15, 1, "64");
  ASSERT_TRUE(page->saveValues());
  const QByteArray text = bench.lastFragment();
  // Lengths and names are hex, so 10 means sixteen. Port 64 is 0040 in field 10 of the last row,
  // and that row's own settings are in entry 000f.
  EXPECT_TRUE(text.contains(R"(<Prog-entry name="0000" length="10">)"));
  EXPECT_TRUE(text.contains(R"(<Prog-item name="1232" length="10">)"));
  EXPECT_TRUE(text.contains(R"(<Prog-data name="10" length="02">0040</Prog-data>)"));
  EXPECT_TRUE(text.contains(R"(<Prog-entry name="000f" length="04">)"));
}

}  // namespace
}  // namespace zvk
