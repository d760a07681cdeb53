// The station options page on the page test bench: the whole eight-program fragment, each
// edit reaching its field, stored values shown, the type choices and what they do to their
// fields, the voice-mail and automation switches, and Default leaving the system-wide
// automation switch (1901) alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/stn/config/StnConfigOptionsPage.h"
#include "view/panes/stn/StnPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Holds a bench with a small numbering plan, which the destination fields need to turn extensions
// into ports and back. Tests call show() for the page and may store further programs before or
// after it. The system type is a constructor argument so that a derived fixture can run on another
// system.
class StnConfigOptionsPageTest : public ::testing::Test {
 protected:
  explicit StnConfigOptionsPageTest(const char* type = "ZVK-80/160") : bench{QString::fromLatin1(type)} {}
  // Entry names count stations from zero, so station 6 is entry 0005, and the numbers are hex:
  // 0064 is 100, 0069 is 105 and 01f4 is 500.
  void SetUp() override {
    // Station 1 is extension 100, station 6 extension 105, department group 1 extension 500.
    putConfig(bench, "System Numbering", {"1311", "1315"},
              stationItem("1311", "0000", {{"01", "0064"}}) + stationItem("1311", "0005", {{"01", "0069"}}) +
                  stationItem("1315", "0000", {{"01", "01f4"}}));
  }
  // The check here is EXPECT because a gtest ASSERT cannot be used in a function that returns a
  // value. Callers therefore assert the pointer again before they use it.
  StnConfigOptionsPage* show() {
    auto* page = bench.showPage<StnConfigOptionsPage>("Station Config", "Options");
    EXPECT_NE(page, nullptr);
    return page;
  }
  // Stores the system-wide switch, 01 for on and 00 for off. The audioControl widgets are enabled
  // only while it is on, so tests that use them call this first.
  void automation(const char* on) {
    putConfig(bench, "Automation", {"1901"}, stationItem("1901", "0000", {{"01", on}}));
  }
  PageTestBench bench;
};

// TEST_F needs a fixture with a default constructor, hence a class of its own for the smaller
// system.
class StnConfigOptionsPage40Test : public StnConfigOptionsPageTest {
 protected:
  StnConfigOptionsPage40Test() : StnConfigOptionsPageTest("ZVK-40") {}
};

// The expected text of one program with the single entry 0000. The caller passes entryLength as
// the field count in hex, such as 0b for eleven fields, and it must agree with the fields given.
QByteArray item(const char* prog, const char* entryLength, const QByteArray& fields) {
  return QByteArray("<Prog-item name=\"") + prog + R"(" length="1"><Prog-entry name="0000" length=")" + entryLength +
         "\">" + fields + "</Prog-entry></Prog-item>";
}

// One field whose length is stated by hand in bytes, for programs that mix sizes: 00FFFF has
// length 3. Runs of one-byte fields use numberedFields instead.
QByteArray data(const char* field, const char* length, const char* hex) {
  return QByteArray("<Prog-data name=\"") + field + "\" length=\"" + length + "\">" + hex + "</Prog-data>";
}

// A single click is enough to have the eight programs written in full, so this also pins the
// values of an otherwise untouched station.
TEST_F(StnConfigOptionsPageTest, SavesEveryProgramOfTheStationInOneFragment) {
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  shoot(page, "stn-options");
  PageTestBench::click(child<QCheckBox>(page, "AllowDND"));
  leaveTab(bench, page);
  const QByteArray zeros = "00";
  // Only field 01 of 2111 comes from the click. The rest are initial values: 5a is dial 9 group
  // 90, a type byte 00 followed by FFFF is None with no destination, and FFFF alone is no
  // operator.
  EXPECT_TRUE(bench.lastFragmentIs(groupFragment(
      "Station Config", 8,
      item("2111", "0b", numberedFields(11, "1", [](int n) { return n == 1 ? "01" : "00"; })) +
          item("2112", "7", numberedFields(7, "1", [](int) { return "00"; })) +
          item("2113", "5", numberedFields(5, "1", [](int n) { return n == 1 ? "5a" : "00"; })) +
          item("2114", "4",
               data("01", "2", "0000") + data("02", "3", "00FFFF") + data("03", "2", "FFFF") + data("04", "2", "0000")) +
          item("2115", "2", data("01", "3", "00FFFF") + data("02", "3", "00FFFF")) +
          item("2116", "3", numberedFields(3, "1", [](int) { return "00"; })) +
          item("2117", "1", data("01", "2", "0000")) + item("2119", "2", data("01", "1", "01") + data("02", "3", "000000")))));
  EXPECT_EQ(bench.fieldHex("2111", "0000", "01"), "01");
  EXPECT_FALSE(page->isModified());
}

// Each edit made through the widgets, and the field it reaches.
struct EditCase {
  const char* what;
  // Takes the page as an argument because the table is built before the page is shown.
  std::function<void(StnConfigOptionsPage*)> edit;
  const char* prog;
  const char* field;
  const char* hex;
};

// The cases run in order on one bench and one configuration, so a case starts from what the
// earlier ones saved. Fields with a type hold the type byte first and the value after it.
TEST_F(StnConfigOptionsPageTest, EditsReachTheirFields) {
  automation("01");
  // Checks that the choice was found in the box, so that a misspelt text fails here with its name
  // and not later as a wrong field.
  auto choose = [](StnConfigOptionsPage* p, const char* box, const char* text) {
    EXPECT_TRUE(PageTestBench::choose(child<QComboBox>(p, box), text)) << box << " " << text;
  };
  auto type = [](StnConfigOptionsPage* p, const char* field, const char* text) {
    PageTestBench::typeInto(child<QLineEdit>(p, field), text);
  };
  // Some cases pick a type alone and check the value the page proposes: Line Group gives 5a (group
  // 90), Line RNA gives port 0000 (station 1), Personal gives 28 (a log of 40) and Set Flag gives
  // 0189 (flag 393).
  const QList<EditCase> cases{
      {"hot dial pad", [](auto* p) { PageTestBench::click(child<QCheckBox>(p, "HotDialPad")); }, "2111", "0b", "01"},
      {"disable full duplex", [](auto* p) { PageTestBench::click(child<QCheckBox>(p, "DisableFullDuplexHF")); },
       "2112", "07", "01"},
      {"dial 9 group 95", [&](auto* p) { choose(p, "Dial9Group", "95"); }, "2113", "01", "5f"},
      {"privacy group 16", [&](auto* p) { choose(p, "PrivacyGroup", "16"); }, "2113", "04", "10"},
      {"prime line key 5",
       [&](auto* p) {
         // The type comes first, since it decides whether the key box or the number field is in
         // use. Key is type 01 and key 5 is 05, together 0105.
         choose(p, "PrimeLineType", "Key");
         choose(p, "PrimeLineKey", "Function Key 5");
       },
       "2114", "01", "0105"},
      {"prime line line 12",
       [&](auto* p) {
         choose(p, "PrimeLineType", "Line");
         type(p, "PrimeLineNumber", "12");
       },
       "2114", "01", "020c"},
      {"secondary prime line group",
       [&](auto* p) { choose(p, "SecPrimeLineType", "Line Group"); }, "2114", "04", "035a"},
      {"ring down personal speed dial 20",
       [&](auto* p) {
         // Speed dial numbers are stored one lower than they are typed: 20 becomes 19, which is
         // 0013, behind type 02.
         choose(p, "RingDownType", "Personal Speed Dial");
         type(p, "RingDownDestination", "20");
       },
       "2114", "02", "020013"},
      {"ring down system speed dial 999",
       [&](auto* p) {
         // The same shift by one applies here: 999 becomes 998, which is 03e6, behind type 03.
         choose(p, "RingDownType", "System Speed Dial");
         type(p, "RingDownDestination", "999");
       },
       "2114", "02", "0303e6"},
      {"ring down to a department group",
       [&](auto* p) {
         // An extension is saved as its port and not as its digits. 500 belongs to department
         // group 1, whose port is 0158.
         choose(p, "RingDownType", "Extension");
         type(p, "RingDownDestination", "500");
       },
       "2114", "02", "010158"},
      {"operator 105", [&](auto* p) { type(p, "OperatorExtension", "105"); }, "2114", "03", "0005"},
      {"hunt proposes station 1", [&](auto* p) { choose(p, "HuntType", "Line RNA"); }, "2115", "01", "010000"},
      {"DID intercept to 105",
       [&](auto* p) {
         // Extension 105 is station 6 and therefore port 0005, behind type 03.
         choose(p, "DidInterceptType", "Busy/DND & RNA");
         type(p, "DidInterceptDestination", "105");
       },
       "2115", "02", "030005"},
      {"off hook ring", [&](auto* p) { choose(p, "OHSLines", "Off Hook Ring"); }, "2116", "03", "02"},
      {"personal log of 40", [&](auto* p) { choose(p, "CIDLogType", "Personal"); }, "2117", "01", "0128"},
      {"log group 8",
       [&](auto* p) {
         choose(p, "CIDLogType", "Group");
         type(p, "CIDLogSize", "8");
       },
       "2117", "01", "0208"},
      {"set flag", [&](auto* p) { choose(p, "audioControlType", "Set Flag"); }, "2119", "02", "030189"},
      {"unit 256",
       [&](auto* p) {
         // Unit 256 needs both value bytes, 0100, behind type 05.
         choose(p, "audioControlType", "Unit Off");
         type(p, "audioControlData", "256");
       },
       "2119", "02", "050100"},
  };
  // Every case shows the page anew, edits it and leaves it again. The modified flag has to rise
  // with the edit and fall with the save before the stored field is compared.
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    StnConfigOptionsPage* page = show();
    ASSERT_NE(page, nullptr);
    c.edit(page);
    EXPECT_TRUE(page->isModified());
    leaveTab(bench, page);
    EXPECT_FALSE(page->isModified());
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field), QString::fromLatin1(c.hex));
  }
}

// The reverse of the edit test: hex in the store, text in the widgets. 5c shows as group 92, 035d
// as line group 93, port 0158 as extension 500, and personal speed dial 0000 as 1 because the
// stored number counts from zero.
TEST_F(StnConfigOptionsPageTest, StoredValuesShow) {
  automation("01");
  putConfig(bench, "Station Config", {"2113", "2114", "2115", "2117", "2119"},
            stationItem("2113", "0000", {{"01", "5c"}, {"03", "08"}}) +
                stationItem("2114", "0000", {{"01", "0105"}, {"02", "020000"}, {"03", "0005"}, {"04", "035d"}}) +
                stationItem("2115", "0000", {{"01", "040158"}, {"02", "00ffff"}}) +
                stationItem("2117", "0000", {{"01", "0203"}}) + stationItem("2119", "0000", {{"02", "0101f4"}}));
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(child<QComboBox>(page, "Dial9Group")->currentText(), "92");
  EXPECT_EQ(child<QComboBox>(page, "PickupGroup")->currentText(), "8");
  EXPECT_EQ(child<QComboBox>(page, "PrimeLineType")->currentText(), "Key");
  EXPECT_EQ(child<QComboBox>(page, "PrimeLineKey")->currentText(), "Function Key 5");
  // With type Key the number field is empty and disabled; with type Line Group, below, it is the
  // key box that is disabled.
  EXPECT_EQ(child<QLineEdit>(page, "PrimeLineNumber")->text(), "");
  EXPECT_FALSE(child<QLineEdit>(page, "PrimeLineNumber")->isEnabled());
  EXPECT_EQ(child<QComboBox>(page, "SecPrimeLineType")->currentText(), "Line Group");
  EXPECT_EQ(child<QLineEdit>(page, "SecPrimeLineNumber")->text(), "93");
  EXPECT_FALSE(child<QComboBox>(page, "SecPrimeLineKey")->isEnabled());
  EXPECT_EQ(child<QComboBox>(page, "RingDownType")->currentText(), "Personal Speed Dial");
  EXPECT_EQ(child<QLineEdit>(page, "RingDownDestination")->text(), "1");
  EXPECT_EQ(child<QLineEdit>(page, "OperatorExtension")->text(), "105");
  EXPECT_EQ(child<QComboBox>(page, "HuntType")->currentText(), "Line Busy");
  EXPECT_EQ(child<QLineEdit>(page, "HuntDestination")->text(), "500");
  EXPECT_FALSE(child<QLineEdit>(page, "DidInterceptDestination")->isEnabled());
  EXPECT_EQ(child<QComboBox>(page, "CIDLogType")->currentText(), "Group");
  EXPECT_EQ(child<QLineEdit>(page, "CIDLogSize")->text(), "3");
  // 500 is past a zone's 64: the range's first value shows.
  EXPECT_EQ(child<QComboBox>(page, "audioControlType")->currentText(), "Mute Audio Zone");
  EXPECT_EQ(child<QLabel>(page, "audioControlUnit")->text(), "Zone");
  EXPECT_EQ(child<QLineEdit>(page, "audioControlData")->text(), "1");
  EXPECT_TRUE(child<QLineEdit>(page, "audioControlData")->isEnabled());
  // Showing zone 1 in place of the stored 500 is not an edit, so the page stays unmodified.
  EXPECT_FALSE(page->isModified());
}

// Both boxes are given choices other than their initial ones, and these are saved, so that a bad
// code that leaves its box alone can be seen to do so.
TEST_F(StnConfigOptionsPageTest, BadStoredCodesAreLoggedOrLeaveTheirChoice) {
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(child<QComboBox>(page, "Dial9Group"), "94");
  PageTestBench::choose(child<QComboBox>(page, "OHSIntercom"), "Voice-over");
  ASSERT_TRUE(page->saveValues());
  test::LogCapture log;
  // The page is already on show, so the new values reach it without another show(). Hex 50 is 80,
  // below the first group 90, and is logged in decimal; field 02 of the same entry is good and
  // still loads.
  putConfig(bench, "Station Config", {"2113", "2116"},
            stationItem("2113", "0000", {{"01", "50"}, {"02", "05"}}) + stationItem("2116", "0000", {{"01", "07"}}));
  EXPECT_TRUE(log.contains("Invalid dial9 group from ZVK: 80"));
  EXPECT_EQ(child<QComboBox>(page, "Dial9Group")->currentText(), "94");
  EXPECT_EQ(child<QComboBox>(page, "DepartmentGroup")->currentText(), "5");
  EXPECT_EQ(child<QComboBox>(page, "OHSIntercom")->currentText(), "Voice-over");
  log.clear();
  page->invokeLoadValues(looseItem("2114", "0000", {{"01", "0203"}}));
  EXPECT_TRUE(log.contains("ProgItem 2114:  not enough data fields"));
  EXPECT_EQ(child<QLineEdit>(page, "PrimeLineNumber")->text(), "3");
}

// The one-byte controls must not replace a stored value they have no way to show. An edit
// elsewhere saves that value as it was held, and only a change to its own control replaces it.
TEST_F(StnConfigOptionsPageTest, AnEditOfAnotherControlSavesAStoredValueTheControlsCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  const Case cases[] = {
      {"BLF lamps flag 02", "2111", "03", "02"},
      {"answering machine flag ff", "2111", "08", "ff"},
      {"auto handsfree flag 02", "2112", "01", "02"},
      {"dial 9 group 80", "2113", "01", "50"},
      {"pickup group past the list", "2113", "03", "0c"},
      {"page group past the list", "2113", "05", "ff"},
      {"OHS hotline past the list", "2116", "02", "05"},
  };
  // Collects the cases by program, because several of them share one and an item must carry all
  // its fields together. For 2113 that makes one entry with fields 01, 03 and 05.
  QMap<QString, QList<std::pair<QString, QString>>> held;
  for (const Case& c : cases) held[QString::fromLatin1(c.prog)].append(std::pair{QString::fromLatin1(c.field), QString::fromLatin1(c.held)});
  QByteArray items;
  for (auto it = held.cbegin(); it != held.cend(); ++it) items += stationItem(qPrintable(it.key()), "0000", *it);
  putConfig(bench, "Station Config", held.keys(), items);
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(child<QCheckBox>(page, "BLFLamps")->isChecked());
  // The edit is in 2111, but a save writes all eight programs, so the held values in 2112, 2113
  // and 2116 pass through it as well.
  PageTestBench::click(child<QCheckBox>(page, "HotDialPad"));
  leaveTab(bench, page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
  }
  EXPECT_EQ(bench.fieldHex("2111", "0000", "0b"), "01") << "the edit is saved";

  // Controls the user changes save what the user chose.
  ASSERT_EQ(show(), page);
  // The box showed 02 as unchecked, so the click checks it and 01 is saved.
  PageTestBench::click(child<QCheckBox>(page, "BLFLamps"));
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "Dial9Group"), "95"));
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2111", "0000", "03"), "01");
  EXPECT_EQ(bench.fieldHex("2113", "0000", "01"), "5f");
  // The pickup group was not touched in either round and keeps 0c.
  EXPECT_EQ(bench.fieldHex("2113", "0000", "03"), "0c");
}

// The same rule for fields made of a type and a value, where either part may be impossible to
// show: 070003 has an unknown type, 011e a key past the list, 0007 a value although the type is
// None, and 0101f4 a zone of 500.
TEST_F(StnConfigOptionsPageTest, AnEditOfAnotherControlSavesATypedFieldTheControlsCannotShowAsItWasHeld) {
  automation("01");
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  // Port 0ffe: no station, department group or voice-mail master has it.
  const Case cases[] = {
      {"operator at a port no extension has", "2114", "03", "0ffe"},
      {"ring down to a port no extension has", "2114", "02", "010ffe"},
      {"hunt to a port no extension has", "2115", "01", "020ffe"},
      {"ring down type past the list", "2114", "02", "070003"},
      {"DID intercept type past the list", "2115", "02", "070005"},
      {"prime line type past the list", "2114", "01", "0901"},
      {"secondary prime line key past the list", "2114", "04", "011e"},
      {"prime line value under None", "2114", "01", "0007"},
      {"call log type past the list", "2117", "01", "0505"},
      {"call log size under None", "2117", "01", "0009"},
      {"automation action past the list", "2119", "02", "090001"},
      {"automation zone past the zones", "2119", "02", "0101f4"},
  };
  // The page is reused from case to case, so the value is stored before the page is shown again
  // and each round ends with the page saved.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putConfig(bench, "Station Config", {QString::fromLatin1(c.prog)}, stationItem(c.prog, "0000", {{c.field, c.held}}));
    StnConfigOptionsPage* page = show();
    ASSERT_NE(page, nullptr);
    // HotDialPad flips with every case, so its saved flag is 01 in one round and 00 in the next.
    // The check compares it with the value before the click and not with a constant.
    const QString before = bench.fieldHex("2111", "0000", "0b");
    PageTestBench::click(child<QCheckBox>(page, "HotDialPad"));
    leaveTab(bench, page);
    // A save refused because of the held value would leave the page modified; the texts of the
    // error boxes are printed to tell which field was refused.
    EXPECT_FALSE(page->isModified()) << bench.errorBoxes().join(u'|').toStdString();
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
    EXPECT_NE(bench.fieldHex("2111", "0000", "0b"), before) << "the edit is saved";
  }

  // Controls the user changes save what the user chose.
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(child<QLineEdit>(page, "OperatorExtension"), "105");
  // Only the destination is typed. The type byte 02 from the held 020ffe stays, and port 0158
  // gives 020158.
  PageTestBench::typeInto(child<QLineEdit>(page, "HuntDestination"), "500");
  // The type is still Key from the held 011e, so choosing key 3 gives 0103.
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "SecPrimeLineKey"), "Function Key 3"));
  // Unit On is type 04 and 200 is 00c8, together 0400c8.
  ASSERT_TRUE(PageTestBench::choose(child<QComboBox>(page, "audioControlType"), "Unit On"));
  PageTestBench::typeInto(child<QLineEdit>(page, "audioControlData"), "200");
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2114", "0000", "03"), "0005");
  EXPECT_EQ(bench.fieldHex("2115", "0000", "01"), "020158");
  EXPECT_EQ(bench.fieldHex("2114", "0000", "04"), "0103");
  EXPECT_EQ(bench.fieldHex("2119", "0000", "02"), "0400c8");
}

// What the destination does when its type changes: from None to a type it proposes the first
// station, between two types it keeps what was typed, and back at None it is emptied and disabled.
TEST_F(StnConfigOptionsPageTest, DestinationTypesProposeKeepAndEmpty) {
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  auto* hunt = child<QComboBox>(page, "HuntType");
  auto* destination = child<QLineEdit>(page, "HuntDestination");
  EXPECT_FALSE(destination->isEnabled());
  PageTestBench::choose(hunt, "Line RNA");
  EXPECT_TRUE(destination->isEnabled());
  EXPECT_EQ(destination->text(), "100");
  PageTestBench::typeInto(destination, "105");
  PageTestBench::choose(hunt, "Line Busy");
  EXPECT_EQ(destination->text(), "105");
  PageTestBench::choose(hunt, "None");
  EXPECT_EQ(destination->text(), "");
  EXPECT_FALSE(destination->isEnabled());
  // An extension nobody has is refused as it is typed in.
  PageTestBench::choose(child<QComboBox>(page, "RingDownType"), "Extension");
  auto* ringDown = child<QLineEdit>(page, "RingDownDestination");
  EXPECT_EQ(ringDown->text(), "100");
  PageTestBench::typeInto(ringDown, "777");
  // The check on the extension runs when the field is left, so typing alone would not bring up the
  // error box.
  PageTestBench::tabAway(ringDown);
  bench.settle();
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
  // The refused number is still in the field, and so a save fails as well.
  EXPECT_FALSE(page->saveValues());
}

// A change of action keeps the number if it fits the new range and otherwise puts in that range's
// first value.
TEST_F(StnConfigOptionsPageTest, ActionsKeepTheDataInsideTheirRange) {
  automation("01");
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  auto* action = child<QComboBox>(page, "audioControlType");
  auto* data = child<QLineEdit>(page, "audioControlData");
  struct Step {
    const char* action;
    const char* typed;  // null: leave the field
    const char* shown;
    const char* unit;
    bool enabled;
  };
  // 50 fits a unit and stays. Flag 400 is too high for a unit and becomes 1, and 1 is too low for
  // an output and becomes 385. Mute All Audio Zones takes no number: the field is disabled but
  // keeps 385, which Output Off then finds valid.
  const Step steps[] = {{"Mute Audio Zone", "50", "50", "Zone", true}, {"Unit On", nullptr, "50", "Unit", true},
                        {"Set Flag", "400", "400", "Flag", true},      {"Unit On", nullptr, "1", "Unit", true},
                        {"Output On", nullptr, "385", "Output", true}, {"Mute All Audio Zones", nullptr, "385", "", false},
                        {"Output Off", nullptr, "385", "Output", true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    // Picked in the open list, as a click does: no action in between.
    ASSERT_GE(action->findText(s.action), 0);
    // In Qt, setCurrentIndex emits currentIndexChanged but not activated, so these steps depend on
    // the page reacting to the index change itself. The findText check before it matters because
    // index -1 would silently clear the box.
    action->setCurrentIndex(action->findText(s.action));
    if (s.typed) PageTestBench::typeInto(data, s.typed);
    EXPECT_EQ(data->text(), s.shown);
    EXPECT_EQ(child<QLabel>(page, "audioControlUnit")->text(), s.unit);
    EXPECT_EQ(data->isEnabled(), s.enabled);
  }
  leaveTab(bench, page);
  // Output Off is type 07 and 385 is 0181.
  EXPECT_EQ(bench.fieldHex("2119", "0000", "02"), "070181");
  // Without automation the controls are grey.
  automation("00");
  EXPECT_FALSE(action->isEnabled());
  EXPECT_FALSE(data->isEnabled());
}

// The answering machine box is enabled only for voice-mail type 00. That type comes last, so the
// loop also shows the box being enabled again after it was disabled.
TEST_F(StnConfigOptionsPageTest, AnsweringMachineFollowsTheVoiceMailType) {
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  for (const char* type : {"01", "02", "00"}) {
    SCOPED_TRACE(type);
    putConfig(bench, "Voice Mail", {"4101"}, stationItem("4101", "0000", {{"01", type}}));
    // Storing the type is followed by this call, which renews the enabled state of the pages.
    // AllowDND is checked beside it to show that the rest of the page stays in use.
    bench.area().enablePagesInPane("Station Config", true);
    EXPECT_EQ(child<QCheckBox>(page, "AnsweringMachine")->isEnabled(), QByteArray(type) == "00");
    EXPECT_TRUE(child<QCheckBox>(page, "AllowDND")->isEnabled());
  }
}

// Destinations are held as ports and shown as extensions. A new number for a station therefore
// changes the text on a page already on show, but not what is saved.
TEST_F(StnConfigOptionsPageTest, RenumberingRedisplaysTheDestinations) {
  putConfig(bench, "Station Config", {"2114", "2115"},
            stationItem("2114", "0000", {{"02", "010005"}, {"03", "0005"}}) +
                stationItem("2115", "0000", {{"02", "020005"}}));
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(child<QLineEdit>(page, "RingDownDestination")->text(), "105");
  // Gives station 6 extension 00d2, which is 210. The three destinations at port 0005 must follow.
  putConfig(bench, "System Numbering", {"1311"}, stationItem("1311", "0005", {{"01", "00d2"}}));
  EXPECT_EQ(child<QLineEdit>(page, "RingDownDestination")->text(), "210");
  EXPECT_EQ(child<QLineEdit>(page, "OperatorExtension")->text(), "210");
  EXPECT_EQ(child<QLineEdit>(page, "DidInterceptDestination")->text(), "210");
  // An unrelated edit, needed to have a save at all; it must write port 0005 again and not the new
  // digits.
  PageTestBench::click(child<QCheckBox>(page, "Paging"));
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2114", "0000", "02"), "010005");
  EXPECT_EQ(bench.fieldHex("2115", "0000", "02"), "020005");
}

TEST_F(StnConfigOptionsPageTest, UnsavedEditsAreNotOverwrittenByArrivingItems) {
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::click(child<QCheckBox>(page, "Headset"));
  // The arriving item is ignored as a whole while an edit is pending: Headset keeps the user's
  // click, and VoiceAnnounce, which nobody touched, does not change either.
  page->invokeLoadValues(looseItem("2112", "0000", {{"02", "00"}, {"03", "01"}}));
  EXPECT_TRUE(child<QCheckBox>(page, "Headset")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(page, "VoiceAnnounce")->isChecked());
}

// The page depends on 1901 but the program belongs to the whole system, so putting one station
// back to its defaults must not switch automation off.
TEST_F(StnConfigOptionsPageTest, DefaultRestoresTheStationAndLeavesTheAutomationSwitch) {
  automation("01");
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::click(child<QCheckBox>(page, "AllowBGM"));
  PageTestBench::choose(child<QComboBox>(page, "HuntType"), "All Busy/RNA");
  ASSERT_TRUE(page->saveValues());
  // Makes sure the edit was really stored; otherwise the 00 expected after Default would hold even
  // if Default did nothing.
  ASSERT_EQ(bench.fieldHex("2111", "0000", "02"), "01");
  bench.answerQuestions(true);
  pressCommand(bench, "DefaultBtn");
  EXPECT_FALSE(child<QCheckBox>(page, "AllowBGM")->isChecked());
  EXPECT_EQ(child<QComboBox>(page, "HuntType")->currentText(), "None");
  EXPECT_EQ(bench.fieldHex("2111", "0000", "02"), "00");
  // Hunt type None is stored as type 00 with ffff for no destination.
  EXPECT_EQ(bench.fieldHex("2115", "0000", "01"), "00ffff");
  EXPECT_EQ(bench.fieldHex("1901", "0000", "01"), "01");
  // The automation controls are still enabled, so the page too goes on seeing the switch as on.
  EXPECT_TRUE(child<QComboBox>(page, "audioControlType")->isEnabled());
  EXPECT_FALSE(page->isModified());
}

// The highest line number accepted follows the system type: 17 is refused here and 16 is taken.
TEST_F(StnConfigOptionsPage40Test, LinesStopAtSixteen) {
  StnConfigOptionsPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lineCount(), 16);
  PageTestBench::choose(child<QComboBox>(page, "PrimeLineType"), "Line");
  auto* line = child<QLineEdit>(page, "PrimeLineNumber");
  PageTestBench::typeInto(line, "17");
  EXPECT_FALSE(page->saveValues());
  PageTestBench::typeInto(line, "16");
  EXPECT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("2114", "0000", "01"), "0210");
}

}  // namespace
}  // namespace zvk
