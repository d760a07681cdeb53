// The slot pages of a ZVK-80/160 on the page test bench: card choices taking and giving back
// ports across slots, the fragment of each page, the T1 panel, duplicates between pages,
// loading other values (card types 12 and 13, permuted ports), the swap and Init.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/Screenshot.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/slots/SysSlotsPick.h"
#include "view/panes/sys/slots/SysSlotsPage.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::pick;

const char* const kGroup = "System Slots";


// Builds the string that portsInConfig reads back, so the two compare directly: total fields of
// four hex digits, the first count of them rising from first and the rest 0000. For example,
// ports(9, 2, 4) gives 0009000a00000000, and a count of 0 gives only zeros whatever first is.
QString ports(int first, int count, int total) {
  QString hex;
  for (int i = 0; i < total; ++i) hex += QStringLiteral("%1").arg(i < count ? first + i : 0, 4, 16, QLatin1Char('0'));
  return hex;
}

// The hex of the entry's port fields, one after the other.
QString portsInConfig(PageTestBench& bench, const char* prog, int slot, int total) {
  QString hex;
  // The two names count differently: the entry is the slot less one in four decimal digits, the
  // field is the port's position from 1 in two hex digits. Port 16 of slot 2 is therefore entry
  // 0001, field 10.
  for (int n = 1; n <= total; ++n)
    hex += bench.fieldHex(prog, QStringLiteral("%1").arg(slot - 1, 4, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')));
  return hex;
}

// googletest makes a new fixture object for each test, so every test begins with its own bench and
// looks the tab set up again.
class SysSlotsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tab set is only reachable through a page that belongs to it. A fatal failure in SetUp
    // keeps the test body from running, so the tests may use slotSet without checking it.
    first = bench.navigate(kGroup);
    ASSERT_NE(first, nullptr);
    slotSet = qobject_cast<SysSlotsTabbedPane*>(first->tabSet());
    ASSERT_NE(slotSet, nullptr);
  }
  // Slots count from 1 and tabs from 0. Selecting a tab also leaves the one shown before, and
  // leaving a page saves its changes, so a call for another slot is a save of the current one as
  // well. The result is null if the selected page is of another type.
  SysSlotsPage* slot(int n) {
    PageTestBench::selectTab(slotSet, n - 1);
    bench.settle();
    return dynamic_cast<SysSlotsPage*>(slotSet->getSelectedPage());
  }
  // The object name carries the slot number and is the same text the port record uses for the
  // holder of a port, so a test can compare getFieldByStationPort with the field found here.
  QLineEdit* primary(SysSlotsPage* p, int n) {
    return p->findChild<QLineEdit*>(QStringLiteral("Primary Port %1 in slot %2").arg(n).arg(p->slot()));
  }
  QLineEdit* linePort(SysSlotsPage* p, int n) {
    return p->findChild<QLineEdit*>(QStringLiteral("Line Port %1 in slot %2").arg(n).arg(p->slot()));
  }
  QComboBox* stationCard(SysSlotsPage* p) { return p->findChild<QComboBox*>("CardTypeOps"); }
  // Types the text into the field and leaves it: the error box must say its port is taken.
  ::testing::AssertionResult refusedAsTaken(QLineEdit* field, const char* typed, const char* port, const QString& taken) {
    // typed and port are separate because the message gives the port as a plain number: typing 05
    // is answered with port 5.
    PageTestBench::typeInto(field, QLatin1String(typed));
    PageTestBench::tabAway(field);
    const QString expected =
        QStringLiteral("Duplicate Port Assignment:  Port: %1 already assigned to Field: %2").arg(QLatin1String(port), taken);
    // Only the newest box is looked at, and the expected text may be a part of it.
    if (!bench.errorBoxes().isEmpty() && bench.errorBoxes().last().contains(expected))
      return ::testing::AssertionSuccess();
    // value() yields an empty string for an index outside the list, so this message can be built
    // even when no box has appeared at all.
    return ::testing::AssertionFailure() << "no box saying \"" << expected.toStdString() << "\"; last: "
                                         << bench.errorBoxes().value(bench.errorBoxes().size() - 1).toStdString();
  }
  // Null for slot 1, whose page has no line card box.
  QComboBox* lineCard(SysSlotsPage* p) { return p->findChild<QComboBox*>("LineTypeOps"); }
  // Loads data as if it had come from outside the pages: the Prog-item elements are wrapped in one
  // group and handed to the application. progs must name the programs that items contains. The
  // settle lets the pages take the values before the caller checks them.
  void put(const QStringList& progs, const QByteArray& items) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Slots">)" +
                           items + "</Prog-group></Data-file>";
    ASSERT_TRUE(bench.app().updateProgItem(progs, xml));
    bench.settle();
  }

  PageTestBench bench;
  // Both pointers are borrowed from the bench's widgets and are not deleted here.
  ZVKPage* first = nullptr;
  SysSlotsTabbedPane* slotSet = nullptr;
};

// Compares the whole fragment, so the order of programs and fields and the length attributes count
// too. The lengths are hex: the 10 on an entry stands for its 16 port fields.
TEST_F(SysSlotsPageTest, SlotOneWritesThreeItemsWithTheChosenCardsPorts) {
  EXPECT_EQ(slotSet->tabText(0), "Slot 1");
  EXPECT_EQ(slotSet->tabText(7), "Slot 8");
  SysSlotsPage* p = slot(1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(lineCard(p), nullptr);  // slot 1 takes no line card
  ASSERT_TRUE(pick(stationCard(p), "8 KSPB"));
  // An eight-port card on an empty system gets ports 1 to 8, and the fields past the card's size
  // are disabled.
  EXPECT_EQ(primary(p, 8)->text(), "8");
  EXPECT_FALSE(primary(p, 9)->isEnabled());
  test::LogCapture log;
  // Nothing calls saveValues here; leaving the tab is what writes the page.
  PageTestBench::selectTab(slotSet, 1);
  bench.settle();
  const QString zeros = ports(0, 0, 16);
  EXPECT_TRUE(bench.lastFragmentIs(
      (R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Slots" length="0003">)"
       R"(<Prog-item name="1201" length="1"><Prog-entry name="0000" length="1"><Prog-data name="01" length="1">01</Prog-data></Prog-entry></Prog-item>)"
       R"(<Prog-item name="1202" length="1"><Prog-entry name="0000" length="10">)" +
       [&] {
         // Fields 01 to 08 carry ports 0001 to 0008, and fields 09 to 10 (hex) are written as 0000
         // instead of being left out.
         QString s;
         for (int n = 1; n <= 16; ++n)
           s += QStringLiteral(R"(<Prog-data name="%1" length="2">%2</Prog-data>)")
                    .arg(n, 2, 16, QLatin1Char('0'))
                    .arg(n <= 8 ? n : 0, 4, 16, QLatin1Char('0'));
         return s;
       }() +
       R"(</Prog-entry></Prog-item><Prog-item name="1203" length="1"><Prog-entry name="0000" length="10">)" +
       [&] {
         // Choosing a card fills the primary ports only, so all 16 fields of 1203 go out as zero.
         QString s;
         for (int n = 1; n <= 16; ++n)
           s += QStringLiteral(R"(<Prog-data name="%1" length="2">0000</Prog-data>)").arg(n, 2, 16, QLatin1Char('0'));
         return s;
       }() +
       R"(</Prog-entry></Prog-item></Prog-group></Data-file>)")
          .toUtf8()));
  EXPECT_TRUE(log.contains("Saved values on SysSlotsPage"));
  EXPECT_EQ(portsInConfig(bench, "1203", 1, 16), zeros);
}

// Card choices on several slotSet take the lowest free aligned blocks of four and give them back.
TEST_F(SysSlotsPageTest, CardChoicesTakeAndGiveBackPortsAcrossSlots) {
  struct Step {
    int slot;
    const char* card;
    int first;  // first port the slot's primaries then hold (0: none)
    int count;
  };
  // The order matters, as each step builds on the ports left by the earlier ones. Slot 2 takes 1
  // to 16 and slot 3 takes 17 to 24. Unassigning slot 2 frees 1 to 16, so slot 4 gets 1 to 4 and
  // slot 5 gets 5 to 10. The last card has no ports of its own.
  const Step steps[] = {
      {2, "16 KSPB", 1, 16},
      {3, "8 KSPB", 17, 8},
      {2, "Unassigned", 0, 0},
      {4, "4 ANPB", 1, 4},
      {5, "Mirelta 6 Port", 5, 6},
      {6, "2 QXPB", 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(QStringLiteral("slot %1 %2").arg(s.slot).arg(s.card).toStdString());
    SysSlotsPage* p = slot(s.slot);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(pick(stationCard(p), s.card));
    EXPECT_EQ(p->stationPortCount(), s.count);
    for (int n = 1; n <= 16; ++n) {
      // For slot 3 the first field must show 17 and the eighth 24; fields 9 to 16 must be empty
      // and disabled.
      EXPECT_EQ(primary(p, n)->text(), n <= s.count ? QString::number(s.first + n - 1) : QString()) << n;
      EXPECT_EQ(primary(p, n)->isEnabled(), n <= s.count) << n;
    }
    // Slot n is on tab n - 1, so index n is the tab after it; the remainder would bring slot 8
    // round to the first tab.
    PageTestBench::selectTab(slotSet, s.slot % 8);  // leaving saves
    bench.settle();
    // The unassigned slot must be zeroed in the configuration too, not just emptied on the page;
    // ports(0, 0, 16) is that case.
    EXPECT_EQ(portsInConfig(bench, "1202", s.slot, 16), ports(s.first, s.count, 16));
  }
}

// The two ports are entered straight into the record under field names of another page, with no
// slot involved. An empty return means the port was accepted.
TEST_F(SysSlotsPageTest, AnEightPortCardSkipsASpoiledBlock) {
  // Ports 5 and 6 alone are held: the block 5-8 is passed over.
  ASSERT_EQ(slotSet->registry().assignStationPortToField("5", "Port 1 in IP Stations"), "");
  ASSERT_EQ(slotSet->registry().assignStationPortToField("6", "Port 2 in IP Stations"), "");
  SysSlotsPage* p = slot(7);
  ASSERT_TRUE(pick(stationCard(p), "8 KSPB"));
  // The eight ports come as two blocks of four. The first is 1 to 4; the block 5 to 8 is skipped
  // although 7 and 8 are free, so fields 5 to 8 show 9 to 12.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(primary(p, n)->text(), QString::number(n <= 4 ? n : n + 4)) << n;
}

// Program 1213 holds the panel's settings, so it must be in the fragment while a T1 card is chosen
// and absent once another line card replaces it.
TEST_F(SysSlotsPageTest, T1PanelComesAndGoesWithItsCard) {
  SysSlotsPage* p = slot(2);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(pick(lineCard(p), "T1"));
  EXPECT_TRUE(p->hasT1Panel());
  EXPECT_EQ(p->linePortCount(), 24);
  EXPECT_EQ(linePort(p, 24)->text(), "24");
  EXPECT_FALSE(linePort(p, 25)->isEnabled());
  // With plain T1 these controls are there but disabled; choosing T1/PRI next enables the in-band
  // one.
  EXPECT_FALSE(p->findChild<QCheckBox*>("Overlap Dialing")->isEnabled());
  EXPECT_FALSE(p->findChild<QComboBox*>("Signaling Type")->isEnabled());
  ASSERT_TRUE(pick(lineCard(p), "T1/PRI"));
  EXPECT_TRUE(p->findChild<QCheckBox*>("Force In-band Signaling")->isEnabled());
  test::saveScreenshot(p, "SysSlotsPage-T1");
  PageTestBench::click(p->findChild<QCheckBox*>("ESF"));
  PageTestBench::selectTab(slotSet, 0);
  bench.settle();
  // last() must not be called on an empty list, so this check has to stop the test first.
  ASSERT_FALSE(bench.fragments().isEmpty());
  EXPECT_TRUE(bench.lastFragment().contains(R"(<Prog-group name="System Slots" length="0006">)"));
  EXPECT_EQ(bench.fragments().last().programs, (QStringList{"1201", "1202", "1203", "1211", "1212", "1213"}));
  EXPECT_EQ(bench.fieldHex("1211", "0001", "01"), "06");
  EXPECT_EQ(bench.fieldHex("1213", "0001", "04"), "01");
  // Both numbers are hex: field 18 is the 24th line port, and it holds port 24.
  EXPECT_EQ(bench.fieldHex("1212", "0001", "18"), "0018");

  p = slot(2);
  ASSERT_TRUE(pick(lineCard(p), "8 LNCB"));
  EXPECT_FALSE(p->hasT1Panel());
  EXPECT_EQ(linePort(p, 9)->text(), "");
  // Going from 24 ports to 8 must give 16 back to the record, or later cards would find them
  // taken.
  EXPECT_EQ(slotSet->registry().lineCount(), 8);
  PageTestBench::selectTab(slotSet, 0);
  bench.settle();
  EXPECT_TRUE(bench.lastFragment().contains(R"(<Prog-group name="System Slots" length="0005">)"));
  EXPECT_FALSE(bench.lastFragment().contains(R"(name="1213")"));
}

// The page can show only the codes its lists know. Saving from the controls alone would replace an
// unknown code with whatever is displayed, so an edit elsewhere on the page must write the held
// code back.
TEST_F(SysSlotsPageTest, AnEditOfAnotherControlSavesACodeThePageCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  const Case cases[] = {
      {"line card 5, shown as T1/PRI", "1211", "01", "05"},
      {"clock past the list", "1213", "02", "07"},
      {"line build out past the list", "1213", "03", "0c"},
      {"ESF flag 02", "1213", "04", "02"},
      {"loopback past the list", "1213", "06", "09"},
      {"signalling type past the list", "1213", "07", "05"},
      {"overlap dialling flag ff", "1213", "08", "ff"},
      {"in-band signalling flag 03", "1213", "09", "03"},
  };
  QByteArray t1;
  // Only the 1213 rows are gathered here; the single 1211 value is written out in the call below.
  // A new 1213 case therefore needs just a table row.
  for (const Case& c : cases)
    if (QByteArray(c.prog) == "1213")
      t1 += QStringLiteral(R"(<Prog-data name="%1">%2</Prog-data>)").arg(c.field, c.held).toUtf8();
  // Fields 01 and 05 are loaded in addition to the cases: 05 is the flag the test edits, and 01 is
  // checked afterwards to be unchanged.
  put({"1211", "1213"},
      R"(<Prog-item name="1211"><Prog-entry name="0001"><Prog-data name="01">05</Prog-data></Prog-entry></Prog-item>)"
      R"(<Prog-item name="1213"><Prog-entry name="0001"><Prog-data name="01">17</Prog-data>)"
      R"(<Prog-data name="05">00</Prog-data>)" + t1 + "</Prog-entry></Prog-item>");
  SysSlotsPage* p = slot(2);
  ASSERT_NE(p, nullptr);
  // Code 05 shows the same text that is saved as 06 when a user picks it, so the text alone cannot
  // tell which code was held.
  EXPECT_EQ(lineCard(p)->currentText(), "T1/PRI");
  ASSERT_TRUE(p->hasT1Panel());
  EXPECT_EQ(p->findChild<QComboBox*>("Clock")->currentText(), "Master");
  EXPECT_FALSE(p->findChild<QCheckBox*>("ESF")->isChecked());
  // This one click is what makes the page modified, so that leaving the tab writes all its fields.
  PageTestBench::click(p->findChild<QCheckBox*>("B8ZS"));
  PageTestBench::selectTab(slotSet, 0);
  bench.settle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bench.fieldHex(c.prog, "0001", c.field).toStdString(), c.held);
  }
  EXPECT_EQ(bench.fieldHex("1213", "0001", "05"), "01") << "the edit is saved";
  EXPECT_EQ(bench.fieldHex("1213", "0001", "01"), "17");

  // Controls the user changes save what the user chose.
  p = slot(2);
  // Held 07 was shown as Master, so Slave is a real change and must replace the code with 02. The
  // ESF flag, held as 02 and shown unchecked, becomes 01 in the same way.
  ASSERT_TRUE(pick(p->findChild<QComboBox*>("Clock"), "Slave"));
  PageTestBench::click(p->findChild<QCheckBox*>("ESF"));
  PageTestBench::selectTab(slotSet, 0);
  bench.settle();
  EXPECT_EQ(bench.fieldHex("1213", "0001", "02"), "02");
  EXPECT_EQ(bench.fieldHex("1213", "0001", "04"), "01");
  // The line build out was not touched in this round either, so its code must survive a second
  // save.
  EXPECT_EQ(bench.fieldHex("1213", "0001", "03"), "0c");
}

// A station or line card type past the list shows as "Unassigned" and goes back as it was
// held when the slot's other card is chosen; a card type the user chooses is written.
TEST_F(SysSlotsPageTest, AChoiceOfTheOtherCardSavesACardTypeThePageCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    int slot;
    const char* prog;  // of the held code; the other card is chosen
    const char* held;
    const char* otherProg;
    const char* chosen;
    const char* chosenHex;
  };
  // Each case has its own slot, so one load can hold all four. Slot 1 is left out because it has
  // no line card to choose.
  const Case cases[] = {
      {"station card past the list", 2, "1201", "0e", "1211", "4 LNCB", "01"},
      {"station card ff", 3, "1201", "ff", "1211", "8 LNCB", "02"},
      {"line card past the list", 4, "1211", "07", "1201", "8 KSPB", "01"},
      {"line card ff", 5, "1211", "ff", "1201", "4 ANPB", "05"},
  };
  QByteArray stationCards, lineCards;
  // Entries are collected by program because each program is loaded as one Prog-item. The first
  // case, slot 2 with 0e, becomes entry 0001 in the station card item.
  for (const Case& c : cases) {
    const QByteArray entry = QStringLiteral(R"(<Prog-entry name="%1"><Prog-data name="01">%2</Prog-data></Prog-entry>)")
                                 .arg(c.slot - 1, 4, 10, QLatin1Char('0'))
                                 .arg(QLatin1String(c.held))
                                 .toUtf8();
    (QByteArray(c.prog) == "1201" ? stationCards : lineCards) += entry;
  }
  put({"1201", "1211"}, R"(<Prog-item name="1201">)" + stationCards + R"(</Prog-item><Prog-item name="1211">)" +
                            lineCards + "</Prog-item>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString entry = QStringLiteral("%1").arg(c.slot - 1, 4, 10, QLatin1Char('0'));
    SysSlotsPage* p = slot(c.slot);
    ASSERT_NE(p, nullptr);
    // True when the unknown code is the station card's; the box checked for Unassigned is then the
    // station one and the box picked from is the line one, and the reverse when false.
    const bool station = QByteArray(c.prog) == "1201";
    EXPECT_EQ((station ? stationCard(p) : lineCard(p))->currentText(), "Unassigned");
    ASSERT_TRUE(pick(station ? lineCard(p) : stationCard(p), c.chosen));
    // None of the cases uses slot 1, so going to the first tab always leaves, and so saves, the
    // page under test.
    PageTestBench::selectTab(slotSet, 0);
    bench.settle();
    EXPECT_EQ(bench.fieldHex(c.prog, entry, "01").toStdString(), c.held);
    EXPECT_EQ(bench.fieldHex(c.otherProg, entry, "01").toStdString(), c.chosenHex) << "the choice is saved";
  }
  // Slot 2 still holds 0e, which shows as Unassigned. An actual choice in that same box must
  // overwrite it.
  SysSlotsPage* p = slot(2);
  ASSERT_TRUE(pick(stationCard(p), "16 KSPB"));
  PageTestBench::selectTab(slotSet, 0);
  bench.settle();
  EXPECT_EQ(bench.fieldHex("1201", "0001", "01"), "02");
}

TEST_F(SysSlotsPageTest, APortHeldOnAnotherSlotIsRefusedByName) {
  SysSlotsPage* p = slot(1);
  ASSERT_TRUE(pick(stationCard(p), "8 KSPB"));
  ASSERT_TRUE(p->saveValues());
  p = slot(2);
  ASSERT_TRUE(pick(stationCard(p), "8 KSPB"));
  // Slot 2's card was given ports 9 to 16, so port 5 belongs to slot 1 alone, and the box must
  // name that field.
  EXPECT_TRUE(refusedAsTaken(primary(p, 1), "05", "5", "Primary Port 5 in slot 1"));
  // The refused entry must not move the port: the record still names slot 1.
  EXPECT_EQ(slotSet->registry().getFieldByStationPort("5"), "Primary Port 5 in slot 1");
}

// Only the slot shown has its controls; the others keep their ports in the record from the
// data all the same, so the shown slot's card takes no port of theirs and a port one of them
// holds is refused there. A slot first picked shows its ports as they are stored, unchanged,
// and a cleared set's pages, built or not, write nothing into the record any more.
TEST_F(SysSlotsPageTest, SlotsNotShownYetHoldTheirPortsAndShowThemWhenFirstPicked) {
  // The check starts at the second tab because the first one is shown by SetUp.
  for (int tab = 1; tab < 8; ++tab) EXPECT_FALSE(slotSet->pageAt(tab)->isBuilt()) << tab;
  // Entry 0002 gives slot 3 the station ports 5 and 6. Entry 0003 gives slot 4 a line card and
  // line port 9.
  put({"1202", "1211", "1212"},
      R"(<Prog-item name="1202"><Prog-entry name="0002"><Prog-data name="01">0005</Prog-data>)"
      R"(<Prog-data name="02">0006</Prog-data></Prog-entry></Prog-item>)"
      R"(<Prog-item name="1211"><Prog-entry name="0003"><Prog-data name="01">01</Prog-data></Prog-entry></Prog-item>)"
      R"(<Prog-item name="1212"><Prog-entry name="0003"><Prog-data name="01">0009</Prog-data></Prog-entry></Prog-item>)");
  // Loading data must not build a page; the record below is filled while the page still has no
  // controls.
  EXPECT_FALSE(slotSet->pageAt(2)->isBuilt());
  EXPECT_EQ(slotSet->registry().getFieldByStationPort("6"), "Primary Port 2 in slot 3");
  EXPECT_EQ(slotSet->registry().getFieldByLinePort("9"), "Line Port 1 in slot 4");

  SysSlotsPage* p = slot(1);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(pick(stationCard(p), "8 KSPB"));
  EXPECT_EQ(primary(p, 4)->text(), "4");
  EXPECT_EQ(primary(p, 5)->text(), "9") << "the block 5-8 holds ports of slot 3";
  EXPECT_TRUE(refusedAsTaken(primary(p, 1), "6", "6", "Primary Port 2 in slot 3"));
  // Puts port 1 back after the refusal, so that slot 1 again holds 1 to 4 and 9 to 12 for the
  // configuration check further down.
  PageTestBench::typeInto(primary(p, 1), "1");
  PageTestBench::tabAway(primary(p, 1));

  SysSlotsPage* third = slot(3);
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(third->isBuilt());
  EXPECT_EQ(primary(third, 1)->text(), "5");
  EXPECT_EQ(primary(third, 2)->text(), "6");
  // Building the controls and filling them from stored data must not count as a user's edit, or
  // merely looking at a slot would make it save.
  EXPECT_FALSE(third->isModified());
  EXPECT_EQ(slotSet->registry().getFieldByStationPort("5"), "Primary Port 1 in slot 3");
  // Selecting slot 3 saved slot 1. The 32 characters are its first eight fields of four digits
  // each.
  EXPECT_EQ(portsInConfig(bench, "1202", 1, 16).left(32), ports(1, 4, 4) + ports(9, 4, 4));
  SysSlotsPage* fourth = slot(4);
  EXPECT_EQ(lineCard(fourth)->currentText(), "4 LNCB");
  EXPECT_EQ(linePort(fourth, 1)->text(), "9");

  bench.area().clearAllPanes();
  // Data that arrives after the clearing names a port for slot 6. Both counts must still be 0,
  // which also shows that the ports held before were given up.
  put({"1202"}, R"(<Prog-item name="1202"><Prog-entry name="0005"><Prog-data name="01">0030</Prog-data>)"
                R"(</Prog-entry></Prog-item>)");
  EXPECT_EQ(slotSet->registry().stationCount(), 0);
  EXPECT_EQ(slotSet->registry().lineCount(), 0);
}

TEST_F(SysSlotsPageTest, LoadsEveryOfferedCardTypeAndPermutedPorts) {
  test::LogCapture log;
  // Three station card codes are loaded: 0c is 12, 0e is 14, which lies past the list and is
  // logged and shown as Unassigned, and 01 for slot 3, which also gets ports 1 and 2.
  put({"1201", "1202"},
      R"(<Prog-item name="1201"><Prog-entry name="0000"><Prog-data name="01">0c</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0001"><Prog-data name="01">0e</Prog-data></Prog-entry>)"
      R"(<Prog-entry name="0002"><Prog-data name="01">01</Prog-data></Prog-entry></Prog-item>)"
      R"(<Prog-item name="1202"><Prog-entry name="0002"><Prog-data name="01">0001</Prog-data>)"
      R"(<Prog-data name="02">0002</Prog-data></Prog-entry></Prog-item>)");
  SysSlotsPage* p = slot(1);
  EXPECT_EQ(stationCard(p)->currentText(), "2 ANPB");
  EXPECT_EQ(p->stationPortCount(), 0);
  p = slot(2);
  EXPECT_EQ(stationCard(p)->currentText(), "Unassigned");
  EXPECT_TRUE(log.contains("Station Card index out of bounds: 14 entry: 0001"));
  p = slot(3);
  EXPECT_EQ(primary(p, 1)->text(), "1");
  EXPECT_EQ(primary(p, 2)->text(), "2");

  // The same page's ports exchanged by a reload (an import, a Default) are no duplicates.
  put({"1202"}, R"(<Prog-item name="1202"><Prog-entry name="0002"><Prog-data name="01">0002</Prog-data>)"
                R"(<Prog-data name="02">0001</Prog-data></Prog-entry></Prog-item>)");
  // Field 1 now wants port 2, which field 2 held until this load. The page's old ports therefore
  // have to be released before the new ones are entered, or the exchange would be reported as a
  // duplicate.
  EXPECT_EQ(primary(p, 1)->text(), "2");
  EXPECT_EQ(primary(p, 2)->text(), "1");
  EXPECT_EQ(slotSet->registry().getFieldByStationPort("1"), "Primary Port 2 in slot 3");

  // A port that another slot holds in the data itself is reported and not shown.
  put({"1202"}, R"(<Prog-item name="1202"><Prog-entry name="0003"><Prog-data name="01">0002</Prog-data>)"
                R"(</Prog-entry></Prog-item>)");
  SysSlotsPage* p4 = slot(4);
  // Port 2 is already held by the first field of slot 3. The earlier holder keeps it, and slot 4
  // leaves its field empty and logs the port.
  EXPECT_EQ(primary(p4, 1)->text(), "");
  EXPECT_TRUE(log.contains("Port 2 of Primary Port 1 in slot 4 not loaded"));

  // "2 ANPB" goes back as 12, not as "Unassigned".
  p = slot(1);
  ASSERT_TRUE(pick(stationCard(p), "2 QXPB"));
  ASSERT_TRUE(p->saveValues());
  // The chosen card is written as 13, hex 0d, in place of the 12 that was loaded.
  EXPECT_EQ(bench.fieldHex("1201", "0000", "01"), "0d");
}

TEST_F(SysSlotsPageTest, SwapExchangesPortsInTheConfigurationAndOnThePages) {
  SysSlotsPage* p1 = slot(1);
  ASSERT_TRUE(pick(stationCard(p1), "8 KSPB"));
  // Both pages are saved before the swap, so the configuration already holds ports 1 to 8 for slot
  // 1 and 9 to 16 for slot 2 when the swap changes it.
  ASSERT_TRUE(p1->saveValues());
  SysSlotsPage* p2 = slot(2);
  ASSERT_TRUE(pick(stationCard(p2), "8 KSPB"));
  ASSERT_TRUE(p2->saveValues());
  // Port 3 is the third field of slot 1 and port 10 the second field of slot 2, so those two
  // fields trade values: 000a in entry 0000 and 0003 in entry 0001.
  EXPECT_EQ(slotSet->swapPorts(1, 3, 10), 0);
  bench.settle();
  EXPECT_EQ(bench.fieldHex("1202", "0000", "03"), "000a");
  EXPECT_EQ(bench.fieldHex("1202", "0001", "02"), "0003");
  EXPECT_EQ(primary(p1, 3)->text(), "10");
  EXPECT_EQ(primary(p2, 2)->text(), "3");
  // The record has to follow the swap as well, otherwise later duplicate checks would name the old
  // holder.
  EXPECT_EQ(slotSet->registry().getFieldByStationPort("10"), "Primary Port 3 in slot 1");
  // No slot here holds port 90 or 91, and the swap reports that with -1.
  EXPECT_EQ(slotSet->swapPorts(1, 90, 91), -1);
}

TEST_F(SysSlotsPageTest, InitEmptiesEverySlot) {
  SysSlotsPage* p = slot(2);
  ASSERT_TRUE(pick(stationCard(p), "16 KSPB"));
  ASSERT_TRUE(pick(lineCard(p), "4 LNCB"));
  ASSERT_TRUE(p->saveValues());
  // Forgets the reads made so far, so that the check for an empty list below covers Init alone.
  bench.clearRetrieves();
  // Off line the bar's Init button is greyed; the command reaches the tab set all the same
  // when the bar sends it.
  ZVKActionArea* bar = bench.area().getActionArea();
  bar->setCommand("InitBtn");
  // The tab set takes the command from the bar that sent the event, so the command has to be set
  // before this call.
  slotSet->stateChanged(ChangeEvent(bar));
  bench.settle();
  EXPECT_EQ(slotSet->registry().stationCount(), 0);
  EXPECT_EQ(slotSet->registry().lineCount(), 0);
  // Init must save the emptied pages: the ports and the line card code are zero in the
  // configuration, not just on the screen.
  EXPECT_EQ(portsInConfig(bench, "1202", 2, 16), ports(0, 0, 16));
  EXPECT_EQ(bench.fieldHex("1211", "0001", "01"), "00");
  EXPECT_TRUE(bench.retrieves().isEmpty());  // not connected: no identification
  // The command is back to None after it has been handled, so it does not linger on the bar.
  EXPECT_EQ(bench.area().getActionArea()->getCommand(), "None");
}

// A count left pending would let a later 1200 load change card types nobody asked for.
TEST_F(SysSlotsPageTest, TheIdentificationCountNeverOutlivesItsAnswer) {
  test::LogCapture log;
  // Off line the read fails at once and no answer will ever count down, so the request itself must
  // leave the count at 0.
  slotSet->autoIDSlots();
  EXPECT_TRUE(log.contains("retrieve failed: prog 1200"));
  EXPECT_EQ(bench.app().getCheckCount(), 0);

  // Off line (a session that ended) a pending count is dropped at its first use.
  bench.app().setCheckCount(3);
  // The query has a side effect: off line it answers false and also clears the count.
  EXPECT_FALSE(slotSet->autoIdPending());
  EXPECT_EQ(bench.app().getCheckCount(), 0);

  // Once a 1200 answer has reached every page, what is left of the count goes.
  bench.app().setCheckCount(8);
  put({"1200"}, R"(<Prog-item name="1200"><Prog-entry name="0000"><Prog-data name="01">01</Prog-data>)"
                R"(<Prog-data name="02">01</Prog-data></Prog-entry></Prog-item>)");
  // The report names slot 1 alone while the count is 8, so the count cannot run down by itself and
  // the rest has to be dropped. That may happen after the load has returned, hence the wait.
  EXPECT_TRUE(bench.waitFor([&] { return bench.app().getCheckCount() == 0; }, 2000));
  // Off line no card type was taken from the report.
  EXPECT_EQ(stationCard(slot(1))->currentText(), "Unassigned");
}

}  // namespace
}  // namespace zvk
