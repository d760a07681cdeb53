// The ZVK-40 station and line port pages on the page test bench: the fragments after edits,
// expansion cards taking free ports in blocks of four and giving them back, ports that moved
// between fields on a load, the focused port field checked by the save, and Default.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "controller/ZVKAdminApp.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/sys/slots/SysSlotsPick.h"
#include "view/panes/sys/slots/SysSlotsSmallPortsPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::pick;

// Each port goes out as four hex digits under a field number of "0" plus its position, so port 26
// in second place becomes field 02 holding 001a. The single leading zero makes two-digit field
// numbers only for lists of up to nine ports; the tests pass two, four or eight.
QByteArray portEntry(const char* entry, const QList<int>& ports) {
  QByteArray out = QByteArray("<Prog-entry name=\"") + entry + "\" length=\"" + QByteArray::number(ports.size()) + "\">";
  for (int n = 1; n <= ports.size(); ++n)
    out += "<Prog-data name=\"0" + QByteArray::number(n) + "\" length=\"2\">" +
           QByteArray::number(ports[n - 1], 16).rightJustified(4, '0') + "</Prog-data>";
  return out + "</Prog-entry>";
}

// The code text is inserted as given, so callers write it as the stored two-digit hex, such as
// "0c". Every entry gets exactly one field, 01.
QByteArray codes(const QList<QPair<const char*, const char*>>& entries) {
  QByteArray out;
  for (const auto& [entry, code] : entries)
    out += QByteArray("<Prog-entry name=\"") + entry + R"(" length="1"><Prog-data name="01" length="1">)" + code +
           "</Prog-data></Prog-entry>";
  return out;
}

// Counts up from first for count places and fills the rest with 0, the value of a field without a
// port: range(9, 8, 8) is 9 to 16, and range(0, 0, 8) is eight empty fields.
QList<int> range(int first, int count, int total) {
  QList<int> out;
  for (int i = 0; i < total; ++i) out << (i < count ? first + i : 0);
  return out;
}

class SysSlotsSmallPortsPageTest : public ::testing::Test {
 public:
  SysSlotsSmallPortsPageTest() : bench(QStringLiteral("ZVK-40")) {}
  // A non-void helper can't use the ASSERT macros, so a missing page is only recorded here and the
  // null is returned. The callers therefore assert on the result before they use it.
  SysSlotsSmallPortsPage* show(const char* tab) {
    auto* page = bench.showPage<SysSlotsSmallPortsPage>("System Slots", tab);
    EXPECT_NE(page, nullptr) << tab;
    bench.settle();
    return page;
  }
  // The lookup is by exact object name, which for some fields ends in a blank.
  QLineEdit* field(SysSlotsSmallPortsPage* page, const QString& name) {
    auto* f = page->findChild<QLineEdit*>(name);
    EXPECT_NE(f, nullptr) << name.toStdString();
    return f;
  }
  // An empty field has no number to convert and reads as 0, so a blank field compares equal to a 0
  // in the expected list. The %1 in the pattern runs from 1 to count.
  QList<int> shown(SysSlotsSmallPortsPage* page, const char* pattern, int count) {
    QList<int> out;
    for (int n = 1; n <= count; ++n) out << field(page, QString::fromLatin1(pattern).arg(n))->text().toInt();
    return out;
  }
  // Sends the items as a System Slots data file, and progs has to name the same program items that
  // the XML carries. Called before show() it sets the data the page opens with; called afterwards
  // it tests the update of an open page. A failed assertion leaves only this helper, not the
  // calling test.
  void put(const QStringList& progs, const QByteArray& items) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Slots">)" +
                           items + "</Prog-group></Data-file>";
    ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
    bench.settle();
  }
  // Declared ahead of the bench so that it is constructed first and destroyed last, and captures
  // for the bench's whole life.
  test::LogCapture log;
  PageTestBench bench;
};

TEST_F(SysSlotsSmallPortsPageTest, StationCardsTakeTheNextFreeBlocksAndTheSaveWritesAllThreePrograms) {
  // Digital ports 1-8, analog 25 and 26, door boxes 27 and 28, no expansion card.
  put({"1201", "1202", "1203"},
      "<Prog-item name=\"1201\">" + codes({{"0000", "01"}, {"0001", "00"}, {"0002", "00"}, {"0003", "0c"}, {"0004", "0d"}}) +
          "</Prog-item><Prog-item name=\"1202\">" + portEntry("0000", range(1, 8, 8)) +
          portEntry("0001", range(0, 0, 8)) + portEntry("0002", range(0, 0, 8)) + portEntry("0003", {25, 26}) +
          portEntry("0004", {27, 28}) + "</Prog-item><Prog-item name=\"1203\">" + portEntry("0000", range(0, 0, 8)) +
          portEntry("0001", range(0, 0, 8)) + portEntry("0002", range(0, 0, 8)) + "</Prog-item>");
  SysSlotsSmallPortsPage* page = show("Stations");
  ASSERT_NE(page, nullptr);
  test::saveScreenshot(page, "SysSlotsStationsPage");
  // Ports 1 to 8 are held by the digital stations, so the eight primary ports of this card start
  // at 9. Secondary ports are not handed out with the card and stay empty.
  ASSERT_TRUE(pick(page->findChild<QComboBox*>("ExpCard1TypeOps"), "8 KSPB"));
  EXPECT_EQ(shown(page, "Primary Port %1 in ExpCard1", 8), range(9, 8, 8));
  EXPECT_EQ(shown(page, "Secondary Port %1 in ExpCard1", 8), range(0, 0, 8));
  // With 9 to 16 gone to the first card, the second gets 17 to 24, which ends just below analog
  // port 25.
  ASSERT_TRUE(pick(page->findChild<QComboBox*>("ExpCard2TypeOps"), "8 ANPB"));
  EXPECT_EQ(shown(page, "Primary Port %1 in ExpCard2", 8), range(17, 8, 8));
  // Secondary ports 21 to 24 stay disabled with a card.
  EXPECT_TRUE(field(page, "Secondary Port 4 in ExpCard2")->isEnabled());
  // The card starts at port 17, so its fifth field belongs to port 21, the first of the four
  // without a secondary port.
  EXPECT_FALSE(field(page, "Secondary Port 5 in ExpCard2")->isEnabled());
  // This edit is what brings a changed value into 1203; the two card choices alter 1201 and 1202.
  PageTestBench::typeInto(field(page, "Secondary Port 1 in Digital Stations"), "40");
  ASSERT_TRUE(page->saveValues());

  // Only the edited places differ from the data put in: card codes 00 and 00 become 01 and 06, the
  // two blocks appear in 1202, and 40 is the first secondary port in 1203. Entries that were not
  // touched are still expected in full.
  const QByteArray golden =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Slots" length="0003">)"
      R"(<Prog-item name="1201" length="5">)" +
      codes({{"0000", "01"}, {"0001", "01"}, {"0002", "06"}, {"0003", "0c"}, {"0004", "0d"}}) +
      R"(</Prog-item><Prog-item name="1202" length="5">)" + portEntry("0000", range(1, 8, 8)) +
      portEntry("0001", range(9, 8, 8)) + portEntry("0002", range(17, 8, 8)) + portEntry("0003", {25, 26}) +
      portEntry("0004", {27, 28}) + R"(</Prog-item><Prog-item name="1203" length="3">)" +
      portEntry("0000", {40, 0, 0, 0, 0, 0, 0, 0}) + portEntry("0001", range(0, 0, 8)) +
      portEntry("0002", range(0, 0, 8)) + "</Prog-item></Prog-group></Data-file>";
  EXPECT_TRUE(bench.lastFragmentIs(golden));
  EXPECT_TRUE(log.contains("Saved values on SysSlotsStationsPage"));

  // "Unassigned" gives the card's ports back and empties its fields.
  ASSERT_TRUE(pick(page->findChild<QComboBox*>("ExpCard1TypeOps"), "Unassigned"));
  EXPECT_EQ(shown(page, "Primary Port %1 in ExpCard1", 8), range(0, 0, 8));
  // The second card still holds 17 to 24, so getting 9 to 16 again shows that the ports really
  // went back to the free ones and were not merely blanked on the page.
  ASSERT_TRUE(pick(page->findChild<QComboBox*>("ExpCard1TypeOps"), "8 KSPB"));
  EXPECT_EQ(shown(page, "Primary Port %1 in ExpCard1", 8), range(9, 8, 8));
}

TEST_F(SysSlotsSmallPortsPageTest, LoadsTakePermutedPortsAndOldAnalogCodes) {
  SysSlotsSmallPortsPage* page = show("Stations");
  ASSERT_NE(page, nullptr);
  // The page is already open, so this load replaces ports that fields may hold. In a reversed
  // list, port 8 goes to field 1 while another field may still have it, so a load that compared
  // each field with the old holders could report false duplicates.
  put({"1201", "1202"},
      "<Prog-item name=\"1201\">" + codes({{"0001", "02"}}) + "</Prog-item><Prog-item name=\"1202\">" +
          portEntry("0000", {8, 7, 6, 5, 4, 3, 2, 1}) + portEntry("0001", {1 + 100, 102, 0, 0, 0, 0, 0, 0}) +
          "</Prog-item>");
  EXPECT_EQ(page->cardBox(1)->currentText(), "8 ANPB");
  EXPECT_EQ(shown(page, "Primary Port %1 in Digital Stations", 8), QList<int>({8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(shown(page, "Primary Port %1 in ExpCard1", 2), QList<int>({101, 102}));
  // The log gathers messages for the whole test, so this check has to come before the load below,
  // which does produce a "not loaded" message.
  EXPECT_FALSE(log.contains("not loaded"));
  // A port that two fields hold in the data is a true duplicate: the second shows none.
  put({"1202"}, "<Prog-item name=\"1202\">" + portEntry("0001", {101, 101, 0, 0, 0, 0, 0, 0}) + "</Prog-item>");
  EXPECT_EQ(shown(page, "Primary Port %1 in ExpCard1", 2), QList<int>({101, 0}));
  EXPECT_TRUE(log.contains("Port 101 of Primary Port 2 in ExpCard1 not loaded"));
}

// The older analog card code 2 shows as "8 ANPB", which the page writes as 6: untouched, the
// card goes back as 2 when a port field is edited; another card chosen is written as chosen.
TEST_F(SysSlotsSmallPortsPageTest, AnOlderAnalogCardCodeGoesBackAsItWasHeldWhenAPortIsEdited) {
  // Card 1 has the older code and card 2 the current one for the same box text, so the save has to
  // tell them apart by what was held, not by what is shown.
  put({"1201", "1202"},
      "<Prog-item name=\"1201\">" + codes({{"0001", "02"}, {"0002", "06"}}) + "</Prog-item><Prog-item name=\"1202\">" +
          portEntry("0000", range(1, 8, 8)) + portEntry("0001", range(9, 8, 8)) + portEntry("0002", range(17, 8, 8)) +
          "</Prog-item>");
  SysSlotsSmallPortsPage* page = show("Stations");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->cardBox(1)->currentText(), "8 ANPB");
  // A port edit gives the save something to write while both card boxes stay untouched.
  PageTestBench::typeInto(field(page, "Secondary Port 1 in Digital Stations"), "40");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1201", "0001", "01"), "02");
  EXPECT_EQ(bench.fieldHex("1201", "0002", "01"), "06");
  EXPECT_EQ(bench.fieldHex("1203", "0000", "01"), "0028") << "the edit is saved";

  // A card the user chooses is written as chosen.
  ASSERT_TRUE(pick(page->findChild<QComboBox*>("ExpCard1TypeOps"), "8 KSPB"));
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("1201", "0001", "01"), "01");
  // The slot stays on 9 to 16 after the change of card, since 1 to 8 and 17 to 24 are held by the
  // other fields.
  EXPECT_EQ(shown(page, "Primary Port %1 in ExpCard1", 8), range(9, 8, 8));
}

TEST_F(SysSlotsSmallPortsPageTest, TheSaveChecksWhicheverPortFieldHasTheFocus) {
  SysSlotsSmallPortsPage* page = show("Stations");
  ASSERT_NE(page, nullptr);
  // Two of the fields below belong to this card, so it has to be in place before the loop types
  // into them.
  ASSERT_TRUE(pick(page->findChild<QComboBox*>("ExpCard1TypeOps"), "8 KSPB"));
  for (const char* name : {"Primary Port 3 in ExpCard1", "Secondary Port 2 in ExpCard1",
                           "Secondary Port 2 in Digital Stations", "Port 26 in Analog Stations has "}) {
    // Emptied on each pass so that the check for no fragments judges this save alone.
    bench.clearFragments();
    QLineEdit* f = field(page, name);
    PageTestBench::typeInto(f, "999");
    // The focus must still be on the field when the save starts. Otherwise the value could have
    // been checked on leaving the field, and the save's own check would go untested.
    ASSERT_EQ(page->focusWidget(), f) << name;
    EXPECT_FALSE(page->saveValues()) << name;
    EXPECT_TRUE(bench.fragments().isEmpty()) << name;
    ASSERT_FALSE(bench.errorBoxes().isEmpty()) << name;
    EXPECT_TRUE(bench.errorBoxes().last().contains("999")) << bench.errorBoxes().last().toStdString();
    // Takes the refused 999 out again, so that the next pass fails on its own field and not on
    // this one.
    f->clear();
  }
}

TEST_F(SysSlotsSmallPortsPageTest, LineCardTakesTheNextAlignedBlockAndDefaultRestoresTheTemplate) {
  put({"1211", "1212"},
      "<Prog-item name=\"1211\">" + codes({{"0005", "01"}, {"0006", "00"}}) + "</Prog-item><Prog-item name=\"1212\">" +
          portEntry("0005", {1, 2, 3, 6}) + portEntry("0006", {0, 0, 0, 0}) + "</Prog-item>");
  SysSlotsSmallPortsPage* page = show("Lines");
  ASSERT_NE(page, nullptr);
  test::saveScreenshot(page, "SysSlotsLinesPage");
  // Line 6 is held, so the block 5-8 is not free: the card gets 9-12.
  ASSERT_TRUE(pick(page->findChild<QComboBox*>("ExpansionBoardTypeOps"), "4 LNCB"));
  EXPECT_EQ(shown(page, "Expansion Card %1", 4), QList<int>({9, 10, 11, 12}));
  PageTestBench::typeInto(field(page, "Main Board 4"), "");
  field(page, "Main Board 4")->clear();
  ASSERT_TRUE(page->saveValues()) << bench.errorBoxes().join('|').toStdString();
  EXPECT_TRUE(bench.lastFragmentIs(
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Slots" length="0002">)"
      R"(<Prog-item name="1211" length="2">)" + codes({{"0005", "01"}, {"0006", "01"}}) +
      R"(</Prog-item><Prog-item name="1212" length="2">)" + portEntry("0005", {1, 2, 3, 0}) +
      portEntry("0006", {9, 10, 11, 12}) + "</Prog-item></Prog-group></Data-file>"));
  // A line above 16 is refused.
  PageTestBench::typeInto(field(page, "Main Board 4"), "17");
  EXPECT_FALSE(page->saveValues());
  field(page, "Main Board 4")->clear();

  page->loadDefaults();
  bench.settle();
  // The page shows the template's lines again, and they are its own in the port record.
  EXPECT_FALSE(page->isModified());
  EXPECT_NE(bench.fieldHex("1212", "0006", "01"), "0009");
  for (int n = 1; n <= 4; ++n) {
    // Expected values are read from the record, so the test doesn't depend on the template's
    // numbers. Stored ports are hex and the fields show decimal, hence base 16 on this side only.
    const int stored = bench.fieldHex("1212", "0005", QStringLiteral("0%1").arg(n)).toInt(nullptr, 16);
    EXPECT_EQ(field(page, QStringLiteral("Main Board %1").arg(n))->text().toInt(), stored) << n;
  }
  EXPECT_EQ(page->cardBox(1)->currentIndex(), bench.fieldHex("1211", "0006", "01").toInt());
  EXPECT_TRUE(log.contains("Default values loaded on SysSlotsLinesPage"));
}

// The system's report (1200) read off line: what does not fit a slot is logged, and nothing
// planned changes, not even with an identification count left over.
TEST_F(SysSlotsSmallPortsPageTest, ReportsAreCheckedPerSlotAndChangeNoCardOffLine) {
  // Both pages are opened before the loop because a report covers station slots and the line slot
  // alike, and each case checks the card boxes of both.
  SysSlotsSmallPortsPage* stations = show("Stations");
  SysSlotsSmallPortsPage* lines = show("Lines");
  ASSERT_TRUE(stations && lines);
  // In the cases below, status 01 marks a station card and 02 a line card, with the card code
  // next. The other three values are the same throughout; a lower fields count cuts the entry
  // short.
  auto entry = [](const char* name, const char* status, const char* code, int fields = 5) {
    QByteArray out = QByteArray("<Prog-entry name=\"") + name + "\">";
    const QByteArray values[] = {status, code, "05", "21", "00"};
    for (int n = 0; n < fields; ++n)
      out += "<Prog-data name=\"0" + QByteArray::number(n + 1) + "\">" + values[n] + "</Prog-data>";
    return out + "</Prog-entry>";
  };
  struct Case {
    const char* what;
    QByteArray entry;
    // Null when the case has no message to look for.
    const char* logged;
  };
  const QList<Case> cases{
      {"unknown station card", entry("0001", "01", "05"), "Station Card index out of bounds entry: 0001"},
      {"line card in a station slot", entry("0002", "02", "01"), "This slot should not have a Line card. entry: 0002"},
      {"station card in the line slot", entry("0006", "01", "01"),
       "This slot should not have a Station card. entry: 0006"},
      {"unknown line card", entry("0006", "02", "02"), "Line Card index out of bounds entry: 0006"},
      {"short entry", entry("0001", "01", "01", 3), "ProgItem 1200:  not enough data fields"},
      {"cards that fit, count left over", entry("0001", "01", "06") + entry("0006", "02", "01"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A capture of its own for each case, so a message logged by an earlier one can't satisfy the
    // check.
    test::LogCapture caseLog;
    bench.clearFragments();
    // Starts from a count left over on purpose; the report has to bring it down to 0 without
    // anything being sent.
    bench.app().setCheckCount(3);
    // Drops the entries of the case before, so that each report is read on its own.
    bench.app().clearEntriesProgItems({QStringLiteral("1200")}, QStringLiteral("System Slots"));
    put({"1200"}, "<Prog-item name=\"1200\">" + c.entry + "</Prog-item>");
    if (c.logged) {
      EXPECT_TRUE(caseLog.contains(QLatin1String(c.logged))) << caseLog.all().toStdString();
    }
    // Holds for the last case too: its cards fit their slots, yet off line they are not taken over
    // into the boxes.
    EXPECT_EQ(stations->cardBox(1)->currentText(), "Unassigned");
    EXPECT_EQ(stations->cardBox(2)->currentText(), "Unassigned");
    EXPECT_EQ(lines->cardBox(1)->currentText(), "Unassigned");
    EXPECT_TRUE(bench.fragments().isEmpty());
    EXPECT_EQ(bench.app().getCheckCount(), 0);
  }
}

}  // namespace
}  // namespace zvk
