// The DSS console pages on the page test bench: keys assigned by clicking with the data
// stepping on, the owner and extension keys translated through the numbering programs (and
// shown again after a renumbering), stored keys of every kind loaded and written back, short
// entries, the console's own entry, and Default.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/KeyPanel.h"
#include "view/panes/stn/StnPageTestSupport.h"
#include "view/panes/voicemail/routingmailbox/VoiceMailNumberingFixture.h"
#include "view/panes/stn/config/StnKeyGrid.h"
#include "view/panes/stn/dssconsoles/StnDSSConsolesPage.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Works the DSS console page through its widgets and compares the saved XML, the key texts and the
// tool tips with expected values. The fixture first gives the bench a numbering plan, which links
// the extensions a user sees to the ports the page stores. A test opens a console tab, assigns or
// loads keys, and leaves the tab, which triggers the save. The expected fragment is built whole,
// so an unwanted change to an untouched key fails as well.
QByteArray numbering(const char* prog, const QList<int>& extensions) { return test::vm::numberingItem(prog, extensions); }

// The console's fragment: the owner port and the 60 keys (keys not given: "00FFFF").
QByteArray consoleFragment(const char* entry, const char* owner, const QMap<int, QString>& keys) {
  return groupFragment("DSS Consoles", 2,
                       QByteArray(R"(<Prog-item name="2401" length="1"><Prog-entry name=")") + entry +
                           R"(" length="1"><Prog-data name="01" length="2">)" + owner +
                           R"(</Prog-data></Prog-entry></Prog-item><Prog-item name="2402" length="1"><Prog-entry name=")" +
                           entry + R"(" length="3c">)" +
                           numberedFields(60, "3", [&](int n) { return keys.value(n, QStringLiteral("00FFFF")); }) +
                           "</Prog-entry></Prog-item>");
}

// Ports count from 0, so extension 101 is port 0001; the owner and key data expected in the tests
// rest on the plan set in SetUp().
class StnDSSConsolesPageTest : public ::testing::Test {
 protected:
  // The type goes to the bench at construction, before SetUp() stores any numbering; a derived
  // fixture picks another system by passing its name here.
  explicit StnDSSConsolesPageTest(const char* type = "ZVK-80/160") : bench{QString::fromLatin1(type)} {}
  void SetUp() override {
    // Cleared first, so that numbers outside the plan belong to nobody; the owner test with 999
    // relies on that.
    bench.emptyNumbering();
    // Stations 1-8 (ports 0-7) have extensions 100-107; voice-mail port 1 (port 00c8) 400;
    // the modem (port 00c0) 300; department group 1 (port 0158) 500; the voice-mail master
    // (port 0166) 600.
    putConfig(bench, "System Numbering", {"1311", "1312", "1315", "1316", "1318"},
              numbering("1311", {100, 101, 102, 103, 104, 105, 106, 107}) + numbering("1312", {400}) +
                  numbering("1315", {500}) + numbering("1316", {300}) + numbering("1318", {600}));
  }
  // Consoles count from 1 here but their stored entries from 0000, so show(4) works on entry 0003.
  // ASSERT cannot be used in a function that returns a value, so callers must check for null
  // themselves before using the page.
  StnDSSConsolesPage* show(int console = 1) {
    auto* page = bench.showPage<StnDSSConsolesPage>("DSS Consoles", QStringLiteral("DSS %1").arg(console));
    EXPECT_NE(page, nullptr);
    return page;
  }
  static void click(StnDSSConsolesPage* page, int key) { PageTestBench::click(page->keyGrid()->key(key)->getKeyBtn()); }
  // The long description sits on the key's text area, while keyText() gives the short one: "Sched
  // 3 Man1" against "Schedule 3 - Manual 1".
  static QString tip(StnDSSConsolesPage* page, int key) { return page->keyGrid()->key(key)->textArea()->toolTip(); }
  PageTestBench bench;
};

// Same numbering on a type whose highest line is 16, so that line stepping can be run to its end.
class StnDSSConsolesPage40Test : public StnDSSConsolesPageTest {
 protected:
  StnDSSConsolesPage40Test() : StnDSSConsolesPageTest("ZVK-40") {}
};

TEST_F(StnDSSConsolesPageTest, FourConsoleTabsOverTheirOwnEntries) {
  StnDSSConsolesPage* page = show(1);
  ASSERT_NE(page, nullptr);
  ZVKTabbedPane* set = page->tabSet();
  ASSERT_EQ(set->count(), 4);
  // Label and index are checked together, because a page with the wrong index would work on
  // another console's entry under a correct label.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(set->tabText(i), QStringLiteral("DSS %1").arg(i + 1));
    EXPECT_EQ(static_cast<StnDSSConsolesPage*>(set->pageAt(i))->consoleIndex(), i);
  }
  EXPECT_EQ(page->functionBox()->count(), 30);
  EXPECT_EQ(page->keyGrid()->keyCount(), 60);
  EXPECT_EQ(page->keyGrid()->keyText(60), "Undefined");
  EXPECT_EQ(page->keyGrid()->key(60)->getKeyBtn()->objectName(), "KeyBtn 60");
  shoot(page, "StnDSSConsolesPage");
}

// Each case: the console, what is done through the widgets, the data field afterwards and the
// fragment written when the tab is left.
TEST_F(StnDSSConsolesPageTest, KeysAssignedByClickingAreSaved) {
  // The keys map lists just the changed keys; consoleFragment() fills in the others.
  struct Case {
    const char* what;
    int console;
    std::function<void(StnDSSConsolesPage*)> act;
    const char* fieldAfter;
    const char* entry;
    const char* owner;
    QMap<int, QString> keys;
  };
  const QList<Case> cases{
      {"lines 1-5 step on, DSS 4 writes entry 0003", 4,
       [](auto* p) {
         PageTestBench::choose(p->functionBox(), "Line");
         for (int k = 1; k <= 5; ++k) click(p, k);
       },
       "6", "0003", "FFFF",
       {{1, "030001"}, {2, "030002"}, {3, "030003"}, {4, "030004"}, {5, "030005"}}},
      {"line 12 on key 60, owner 101", 1,
       [](auto* p) {
         PageTestBench::typeInto(p->ownerField(), "101");
         PageTestBench::choose(p->functionBox(), "Line");
         PageTestBench::typeInto(p->dataField(), "12");
         click(p, 60);
       },
       "13", "0000", "0001", {{60, "03000c"}}},
      {"speed dial 999 then 1, zone 8 then 0", 2,
       [](auto* p) {
         PageTestBench::choose(p->functionBox(), "Company Speed Dial");
         // 999 is 03e7 in hex. Stepping on from it goes back to 1, which key 2 then takes as 0001.
         PageTestBench::typeInto(p->dataField(), "999");
         click(p, 1);
         click(p, 2);
         PageTestBench::choose(p->functionBox(), "Page Zone");
         // Key 3 takes zone 8 as 0008, and the field then wraps to 0, not to 1 as speed dials do.
         PageTestBench::typeInto(p->dataField(), "8");
         click(p, 3);
       },
       "0", "0001", "FFFF", {{1, "0e03e7"}, {2, "0e0001"}, {3, "0d0008"}}},
      {"record to my mailbox, then a schedule", 1,
       [](auto* p) {
         PageTestBench::choose(p->functionBox(), "Voice Mail Record");
         // Choosing the own mailbox takes the place of a number: the data field is closed and the
         // key's data is FFFF.
         PageTestBench::click(p->mailboxBox());
         EXPECT_FALSE(p->dataField()->isEnabled());
         click(p, 2);
         EXPECT_EQ(p->keyGrid()->keyText(2), "Record Me");
         EXPECT_EQ(tip(p, 2), "Voice Mail Record Me");
         PageTestBench::choose(p->functionBox(), "Schedule - Manual 1");
         // A schedule function takes its number from this list, so the data field ends up empty
         // and schedule 3 is stored as 0003.
         PageTestBench::choose(p->scheduleBox(), "3");
         click(p, 5);
         EXPECT_EQ(p->keyGrid()->keyText(5), "Sched 3 Man1");
         EXPECT_EQ(tip(p, 5), "Schedule 3 - Manual 1");
       },
       "", "0000", "FFFF", {{2, "11FFFF"}, {5, "210003"}}},
      {"hotline steps through stations, the modem, voice mail", 3,
       [](auto* p) {
         PageTestBench::choose(p->functionBox(), "Hotline");
         EXPECT_EQ(p->dataField()->text(), "100");
         // Typing replaces the stepped value. 107, 300 and 400 are stored as ports 0007, 00c0 and
         // 00c8, and after 400 the field stays where it is.
         PageTestBench::typeInto(p->dataField(), "107");
         click(p, 1);
         PageTestBench::typeInto(p->dataField(), "300");
         click(p, 2);
         PageTestBench::typeInto(p->dataField(), "400");
         click(p, 3);
         EXPECT_EQ(p->keyGrid()->keyText(2), "Hotline 300");
       },
       "400", "0002", "FFFF", {{1, "050007"}, {2, "0500c0"}, {3, "0500c8"}}},
      {"coverage keys reach groups and the voice-mail master", 1,
       [](auto* p) {
         PageTestBench::choose(p->functionBox(), "Call Coverage, Lamp Only");
         PageTestBench::typeInto(p->dataField(), "500");
         click(p, 7);
         PageTestBench::typeInto(p->dataField(), "600");
         click(p, 8);
         // Night needs no data: the field is hidden and empty, and the key stores FFFF.
         PageTestBench::choose(p->functionBox(), "Night");
         click(p, 9);
         EXPECT_FALSE(p->dataField()->isVisible());
       },
       "", "0000", "FFFF", {{7, "070158"}, {8, "070166"}, {9, "12FFFF"}}},
  };
  // The cases share one bench, so what one saves could be loaded by a later one; the reset at the
  // end of the loop keeps them apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StnDSSConsolesPage* page = show(c.console);
    ASSERT_NE(page, nullptr);
    c.act(page);
    EXPECT_EQ(page->dataField()->text(), c.fieldAfter);
    leaveTab(bench, page);
    EXPECT_TRUE(bench.lastFragmentIs(consoleFragment(c.entry, c.owner, c.keys)));
    // Back to the template for the next case.
    bench.answerQuestions(true);
    // Leaving moved the bench to another tab, so the page is brought to the front again before
    // Default is pressed.
    PageTestBench::selectTab(page->tabSet(), page->tabSet()->indexOf(page));
    pressCommand(bench, "DefaultBtn");
    // Shows that Default reached the stored data and not just the widgets.
    EXPECT_EQ(bench.fieldHex("2402", c.entry, "01"), "00ffff");
    EXPECT_EQ(page->ownerField()->text(), "");
  }
}

TEST_F(StnDSSConsolesPage40Test, LineStepsBackToOneAfterTheLastLine) {
  StnDSSConsolesPage* page = show(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->highestLine(), 16);
  PageTestBench::choose(page->functionBox(), "Line");
  PageTestBench::typeInto(page->dataField(), "16");
  click(page, 1);
  EXPECT_EQ(page->dataField()->text(), "1");
  // The key took 16 before the field stepped on; stepping first would have stored 1.
  EXPECT_EQ(page->keyAt(1).dataNumber, 16);
}

TEST_F(StnDSSConsolesPageTest, StoredKeysShowAndRoundTrip) {
  // Console 2: owner station 3 (ext 102); keys: hotline to station 4, record to own mailbox,
  // schedule 2 of Manual 2, reverse voice over (not offered in the list) to station 6, a
  // reserved code, a code past the table and a coverage key to a port nobody maps.
  putConfig(bench, "DSS Consoles", {"2401", "2402"},
            stationItem("2401", "0001", {{"01", "0002"}}) +
                stationItem("2402", "0001",
                            {{"01", "050003"}, {"02", "11ffff"}, {"03", "220002"}, {"04", "170005"},
                             {"05", "0c0001"}, {"06", "3a1234"}, {"07", "060099"}, {"08", "030010"}}));
  StnDSSConsolesPage* page = show(2);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->ownerField()->text(), "102");
  const QStringList shown{"Hotline 103", "Record Me", "Sched 2 Man2", "RV-Over 105", "reserved-3", "Undefined",
                          "CCK-Ring", "Line 16"};
  for (int k = 1; k <= shown.size(); ++k) EXPECT_EQ(page->keyGrid()->keyText(k), shown[k - 1]) << k;
  EXPECT_EQ(tip(page, 3), "Schedule 2 - Manual 2");
  EXPECT_FALSE(page->isModified());

  // One more key; the loaded ones are written back as they were.
  PageTestBench::choose(page->functionBox(), "Headset");
  EXPECT_FALSE(page->isModified()) << "choosing a function alone changes nothing";
  click(page, 60);
  EXPECT_TRUE(page->isModified());
  leaveTab(bench, page);
  // Key 6 goes out as 3a1234 although it was shown as Undefined, and key 7 keeps its unmapped
  // port. Key 5 is expected with FFFF as its data, and the new Headset key, which takes no data,
  // is 1cFFFF.
  EXPECT_TRUE(bench.lastFragmentIs(
      consoleFragment("0001", "0002",
                      {{1, "050003"}, {2, "11FFFF"}, {3, "220002"}, {4, "170005"}, {5, "0cFFFF"}, {6, "3a1234"},
                       {7, "060099"}, {8, "030010"}, {60, "1cFFFF"}})));
}

// Owner and keys are stored as ports, so new numbering changes what is displayed: port 0001 reads
// 101 before and 201 after, port 0158 goes from 500 to 555.
TEST_F(StnDSSConsolesPageTest, RenumberingShowsNewExtensionsAndResetsTheDataField) {
  putConfig(bench, "DSS Consoles", {"2401", "2402"},
            stationItem("2401", "0000", {{"01", "0001"}}) +
                stationItem("2402", "0000", {{"01", "050001"}, {"02", "080158"}}));
  StnDSSConsolesPage* page = show(1);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->ownerField()->text(), "101");
  EXPECT_EQ(page->keyGrid()->keyText(1), "Hotline 101");
  EXPECT_EQ(page->keyGrid()->keyText(2), "CCK-Delay 500");
  PageTestBench::choose(page->functionBox(), "Line");
  PageTestBench::typeInto(page->dataField(), "9");
  // Clears the flag after the typing above, so that the last check speaks of the renumbering
  // alone.
  page->setModified(false);

  putConfig(bench, "System Numbering", {"1311", "1315"},
            numbering("1311", {100, 201, 102}) + numbering("1315", {555}));
  EXPECT_EQ(page->ownerField()->text(), "201");
  EXPECT_EQ(page->keyGrid()->keyText(1), "Hotline 201");
  EXPECT_EQ(tip(page, 1), "Hotline 201");
  EXPECT_EQ(page->keyGrid()->keyText(2), "CCK-Delay 555");
  EXPECT_EQ(page->dataField()->text(), "1");
  EXPECT_FALSE(page->isModified());
}

TEST_F(StnDSSConsolesPageTest, ShortEntriesLoadWhatIsThere) {
  StnDSSConsolesPage* page = show(1);
  ASSERT_NE(page, nullptr);
  test::LogCapture log;
  // Goes straight to the page's loader instead of being stored on the bench. Two of 60 fields are
  // given, and the second has two bytes where a key needs three.
  page->invokeLoadValues(looseItem("2402", "0000", {{"01", "030002"}, {"02", "0300"}}));
  bench.settle();
  EXPECT_TRUE(log.contains("ProgItem 2402:  not enough data fields"));
  // The shortage is logged, yet the complete field is still used; the cut one leaves key 2
  // undefined.
  EXPECT_EQ(page->keyGrid()->keyText(1), "Line 2");
  EXPECT_EQ(page->keyGrid()->keyText(2), "Undefined");
  // An entry without a single field is the lower limit for the owner.
  auto owner = ZVKProgItem::create(QStringLiteral("2401"));
  owner->addProgEntry(ZVKProgEntry::create(QStringLiteral("0000")));
  page->invokeLoadValues(owner);
  bench.settle();
  EXPECT_TRUE(log.contains("ProgItem 2401:  not enough data fields"));
  EXPECT_EQ(page->ownerField()->text(), "");
}

TEST_F(StnDSSConsolesPageTest, AnOwnerNoStationHasIsRefusedAndTheTabStays) {
  StnDSSConsolesPage* page = show(1);
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(page->ownerField(), "999");
  // Drops what was recorded so far, so that a fragment found below must come from the attempted
  // tab change.
  bench.clearFragments();
  PageTestBench::selectTab(page->tabSet(), 1);
  bench.settle();
  // The refused owner holds back the tab change and the save together: tab 0 stays in front,
  // nothing is written and an error box appears.
  EXPECT_EQ(page->tabSet()->currentIndex(), 0);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
}

}  // namespace
}  // namespace zvk
