// The station set-up page on the page test bench: the whole two-group fragment, each edit
// reaching its field, stored values shown (type lists of both systems, door control, MAC,
// profile), the secret fields, and Default leaving what is not the station's alone.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/stn/config/StnConfigSetupPage.h"
#include "view/panes/stn/StnPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Googletest builds a new fixture object for each test, so each test gets its own bench. The
// system type is a constructor argument so that a derived fixture can run the same page on another
// system.
class StnConfigSetupPageTest : public ::testing::Test {
 protected:
  explicit StnConfigSetupPageTest(const char* type = "ZVK-80/160") : bench{QString::fromLatin1(type)} {}
  StnConfigSetupPage* show() {
    // The failure here is non-fatal because ASSERT_NE cannot be used in a function that returns a
    // value. The tests therefore check the pointer again with ASSERT_NE before they use it.
    auto* page = bench.showPage<StnConfigSetupPage>("Station Config", "Setup");
    EXPECT_NE(page, nullptr);
    return page;
  }
  PageTestBench bench;
};

class StnConfigSetupPage40Test : public StnConfigSetupPageTest {
 protected:
  // TEST_F needs a fixture with a default constructor, so the system type is fixed here and not
  // passed by the test.
  StnConfigSetupPage40Test() : StnConfigSetupPageTest("ZVK-40") {}
};

TEST_F(StnConfigSetupPageTest, SavesTheNameAndEveryStationFieldInOneFragment) {
  StnConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  shoot(page, "stn-setup");
  PageTestBench::typeInto(child<QLineEdit>(page, "Name"), "Front desk");
  leaveTab(bench, page);
  const QString z = QStringLiteral("00");
  // Entry lengths count fields and data lengths count bytes, in hexadecimal: the name's length 12
  // is 18 bytes, and the password's 18 is 24 bytes. Changing the name alone sends the six station
  // items too, so a field added to the page or dropped from it changes this text.
  EXPECT_TRUE(bench.lastFragmentIs(
      (kHead +
       R"(<Prog-group name="System Numbering" length="1"><Prog-item name="1311" length="1"><Prog-entry name="0000" length="1">)"
       R"(<Prog-data name="02" length="12">)" + padded("Front desk", 18).toUtf8() +
       R"(</Prog-data></Prog-entry></Prog-item></Prog-group>)"
       R"(<Prog-group name="Station Config" length="6">)"
       R"(<Prog-item name="2101" length="1"><Prog-entry name="0000" length="7">)"
       R"(<Prog-data name="01" length="1">00</Prog-data><Prog-data name="03" length="1">01</Prog-data>)"
       R"(<Prog-data name="04" length="1">00</Prog-data><Prog-data name="05" length="12">)" + padded("", 18).toUtf8() +
       R"(</Prog-data><Prog-data name="06" length="1">00</Prog-data>)"
       R"(<Prog-data name="07" length="4">00000000</Prog-data><Prog-data name="08" length="4">00000000</Prog-data>)"
       R"(</Prog-entry></Prog-item>)"
       R"(<Prog-item name="2102" length="1"><Prog-entry name="0000" length="5">)"
       R"(<Prog-data name="01" length="1">01</Prog-data><Prog-data name="02" length="1">00</Prog-data>)"
       R"(<Prog-data name="03" length="1">00</Prog-data><Prog-data name="04" length="1">01</Prog-data>)"
       R"(<Prog-data name="05" length="4">00000000</Prog-data></Prog-entry></Prog-item>)"
       R"(<Prog-item name="2103" length="1"><Prog-entry name="0000" length="9">)"
       R"(<Prog-data name="01" length="1">00</Prog-data><Prog-data name="02" length="1">00</Prog-data>)"
       R"(<Prog-data name="03" length="1">00</Prog-data><Prog-data name="04" length="1">00</Prog-data>)"
       R"(<Prog-data name="05" length="1">00</Prog-data><Prog-data name="06" length="1">00</Prog-data>)"
       R"(<Prog-data name="07" length="1">00</Prog-data><Prog-data name="08" length="1">00</Prog-data>)"
       R"(<Prog-data name="09" length="1">00</Prog-data></Prog-entry></Prog-item>)"
       R"(<Prog-item name="2104" length="1"><Prog-entry name="0000" length="5">)"
       R"(<Prog-data name="01" length="1">00</Prog-data><Prog-data name="02" length="1">00</Prog-data>)"
       R"(<Prog-data name="03" length="1">00</Prog-data><Prog-data name="04" length="1">00</Prog-data>)"
       R"(<Prog-data name="05" length="1">01</Prog-data></Prog-entry></Prog-item>)"
       R"(<Prog-item name="2105" length="1"><Prog-entry name="0000" length="6">)"
       R"(<Prog-data name="01" length="1">00</Prog-data><Prog-data name="02" length="1">00</Prog-data>)"
       R"(<Prog-data name="03" length="1">00</Prog-data><Prog-data name="04" length="1">00</Prog-data>)"
       R"(<Prog-data name="05" length="1">00</Prog-data><Prog-data name="06" length="2">FFFF</Prog-data>)"
       R"(</Prog-entry></Prog-item>)"
       R"(<Prog-item name="2106" length="1"><Prog-entry name="0000" length="9">)"
       R"(<Prog-data name="01" length="1">01</Prog-data><Prog-data name="02" length="18">)" + padded("", 24).toUtf8() +
       R"(</Prog-data><Prog-data name="03" length="1">00</Prog-data><Prog-data name="04" length="1">00</Prog-data>)"
       R"(<Prog-data name="05" length="1">00</Prog-data><Prog-data name="06" length="1">00</Prog-data>)"
       R"(<Prog-data name="07" length="1">00</Prog-data><Prog-data name="08" length="1">00</Prog-data>)"
       R"(<Prog-data name="09" length="0c">)" + padded("", 12).toUtf8() +
       R"(</Prog-data></Prog-entry></Prog-item></Prog-group>)" + kTail)));
  EXPECT_EQ(bench.fieldHex("1311", "0000", "02"), padded("Front desk", 18));
  // Leaving the tab saved the page, and a successful save clears the modified mark.
  EXPECT_FALSE(page->isModified());
}

// Each edit made through the widgets, and the field it reaches.
struct EditCase {
  const char* what;
  // Makes the edit on the page it is given. It sets several widgets in turn where the one under
  // test depends on another.
  std::function<void(StnConfigSetupPage*)> edit;
  const char* prog;
  const char* field;
  // The expected content of the field in entry 0000 after the save, as two hexadecimal digits for
  // each byte.
  QString hex;
};

// Runs the cases in order on one bench without resetting it, so what one case saves is still
// stored when the next one starts. A case must therefore set the widgets it relies on and must
// change something against what earlier cases left. The page comes from a callback because this
// function is outside the fixture. A null page ends the function, and the remaining cases do not
// run.
void runEditCases(PageTestBench& bench, const QList<EditCase>& cases, const std::function<StnConfigSetupPage*()>& show) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    StnConfigSetupPage* page = show();
    ASSERT_NE(page, nullptr);
    c.edit(page);
    // Checked before the tab is left, because the save that follows clears the mark.
    EXPECT_TRUE(page->isModified());
    leaveTab(bench, page);
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field), c.hex);
  }
}

TEST_F(StnConfigSetupPageTest, EditsReachTheirFields) {
  // Entry 0000 gets extension 100 (hex 0064) and entry 0005 gets 105 (hex 0069). The audio port
  // case types 105 and expects 0005, which is the entry holding that extension and not the
  // extension itself, so it depends on these numbers.
  putConfig(bench, "System Numbering", {"1311"},
            stationItem("1311", "0000", {{"01", "0064"}}) + stationItem("1311", "0005", {{"01", "0069"}}));
  const QList<EditCase> cases{
      {"type", [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "Type"), "Lorv 2OPX"); }, "2101", "01", "0b"},
      {"door control Dial Code",
       [](auto* p) {
         // The door control box is hidden for a type such as SLT, so the door box type is chosen
         // first.
         PageTestBench::choose(child<QComboBox>(p, "Type"), "Door Box");
         PageTestBench::choose(child<QComboBox>(p, "DoorControl"), "Dial Code");
         PageTestBench::typeInto(child<QLineEdit>(p, "OpenCode"), "12*#");
       },
       "2101", "06", "03"},
      {"open code",
       [](auto* p) {
         PageTestBench::choose(child<QComboBox>(p, "Type"), "Door Box");
         // Dial Code has to come before the typing: with the control on None the code field is
         // disabled.
         PageTestBench::choose(child<QComboBox>(p, "DoorControl"), "Dial Code");
         // The field takes the ASCII codes of the characters: * is 2a, # is 23, 1 is 31 and 2 is
         // 32. The case before stored 12*#, so this code is a real change.
         PageTestBench::typeInto(child<QLineEdit>(p, "OpenCode"), "*#12");
       },
       "2101", "07", "2a233132"},
      {"class of service 15", [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "COS"), "15"); }, "2102", "01",
       "0f"},
      {"PIN", [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "PIN"), "12#4"); }, "2102", "05", "31322334"},
      {"Type-C ring tone",
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "TypeCRingTone"), "9"); }, "2103", "09", "09"},
      {"sensitivity 8",
       [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "BacklightSensitivity"), "8"); }, "2104", "05", "08"},
      {"audio port extension",
       [](auto* p) {
         // The type comes first because the extension field is not enabled for every type; an SLT
         // has it disabled.
         PageTestBench::choose(child<QComboBox>(p, "Type"), "Audio Port");
         PageTestBench::choose(child<QComboBox>(p, "PageRingType"), "Station");
         PageTestBench::typeInto(child<QLineEdit>(p, "AudioExtension"), "105");
       },
       "2105", "06", "0005"},
      {"audio level", [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "AudioLevel"), "-9.0 dB"); }, "2105",
       "02", "0f"},
      {"profile 3", [](auto* p) { PageTestBench::choose(child<QComboBox>(p, "Profile"), "3"); }, "2106", "01", "03"},
      {"password", [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "Password"), "s3cret!"); }, "2106", "02",
       padded("s3cret!", 24)},
      {"match MAC", [](auto* p) { PageTestBench::click(child<QCheckBox>(p, "MatchMAC")); }, "2106", "08", "01"},
      {"MAC", [](auto* p) { PageTestBench::typeInto(child<QLineEdit>(p, "MAC"), "0011223344AB"); }, "2106", "09",
       padded("0011223344AB", 12)},
  };
  runEditCases(bench, cases, [this] { return show(); });
}

TEST_F(StnConfigSetupPage40Test, TypesMapToTheSmallListAndBack) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* saved;
  };
  // One page serves all the rounds: putConfig replaces the stored type under the open page, and
  // the box has to follow it.
  StnConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  for (const Case& c : {Case{"09", "SLT", "09"}, Case{"0c", "Audio Port", "0c"},
                        // 0B is no type of the small list: shown as the audio port, kept as it was.
                        Case{"0b", "Audio Port", "0b"}, Case{"08", "Digital Cordless", "08"},
                        Case{"02", "ZVK 34 Button", "02"}}) {
    SCOPED_TRACE(c.stored);
    putConfig(bench, "Station Config", {"2101"}, stationItem("2101", "0000", {{"01", c.stored}}));
    EXPECT_EQ(child<QComboBox>(page, "Type")->currentText(), c.shown);
    // An edit that has nothing to do with the type, made so that there is something to save. The
    // type then goes back without having been chosen: 0b shows as Audio Port, whose own code is
    // 0c, and must still be saved as 0b.
    PageTestBench::click(child<QCheckBox>(page, "AutoBacklight"));
    leaveTab(bench, page);
    EXPECT_EQ(bench.fieldHex("2101", "0000", "01"), c.saved);
    // The tab was left for the save, so the page is selected again for the next round.
    PageTestBench::selectTab(page->tabSet(), 0);
  }
  const QStringList small = StnConfigSetupPage::typeNames(true);
  // The argument true selects the small list of the ZVK-40, with 8 names against 13 in the other.
  EXPECT_EQ(small.size(), 8);
  EXPECT_EQ(StnConfigSetupPage::typeNames(false).size(), 13);
}

TEST_F(StnConfigSetupPageTest, StoredValuesShowAndDoorBoxControlsFollowTheType) {
  // Type 0a is the door box, and field 06 holds its control. The MAC is stored as ASCII text: 41
  // 42 43 30 is ABC0, and the twelve characters are shown in pairs with colons between them.
  putConfig(bench, "Station Config", {"2101", "2106"},
            stationItem("2101", "0000", {{"01", "0a"}, {"06", "01"}}) +
                stationItem("2106", "0000", {{"01", "00"}, {"09", "414243303132333435363738"}}));
  StnConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(child<QComboBox>(page, "Type")->currentText(), "Door Box");
  // isVisibleTo asks whether the widget would show if the page did, so the answer does not depend
  // on the page itself being on screen.
  EXPECT_TRUE(child<QComboBox>(page, "DoorControl")->isVisibleTo(page));
  EXPECT_FALSE(child<QLineEdit>(page, "ANIID")->isVisibleTo(page));
  // Relays are a ZVK-40's: stored relay 1 shows "None" here.
  EXPECT_EQ(child<QComboBox>(page, "DoorControl")->currentText(), "None");
  EXPECT_FALSE(child<QLineEdit>(page, "OpenCode")->isEnabled());
  EXPECT_EQ(child<QComboBox>(page, "Profile")->currentText(), "1");
  EXPECT_EQ(child<QLineEdit>(page, "MAC")->text(), "AB:C0:12:34:56:78");
  PageTestBench::choose(child<QComboBox>(page, "DoorControl"), "Dial Code");
  EXPECT_TRUE(child<QLineEdit>(page, "OpenCode")->isEnabled());
  // The type changes after the control was chosen, so the door control is already hidden when the
  // page is saved.
  PageTestBench::choose(child<QComboBox>(page, "Type"), "SLT");
  EXPECT_FALSE(child<QComboBox>(page, "DoorControl")->isVisibleTo(page));
  EXPECT_TRUE(child<QLineEdit>(page, "ANIID")->isVisibleTo(page));
  EXPECT_FALSE(child<QLineEdit>(page, "AudioExtension")->isEnabled());
  leaveTab(bench, page);
  // The Dial Code choice, 03, is saved although its box is hidden by then.
  EXPECT_EQ(bench.fieldHex("2101", "0000", "06"), "03");
  // Profile 0 shows as the first profile; never chosen, it goes back as it was.
  EXPECT_EQ(bench.fieldHex("2106", "0000", "01"), "00");
  // The colons belong to the display only; the field gets the twelve characters back.
  EXPECT_EQ(bench.fieldHex("2106", "0000", "09"), padded("ABC012345678", 12));
}

TEST_F(StnConfigSetupPageTest, PinAndPasswordAreMaskedAndNeverLogged) {
  StnConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(child<QLineEdit>(page, "PIN")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(child<QLineEdit>(page, "Password")->echoMode(), QLineEdit::Password);
  // The capture starts before the typing, so that lines logged during the edits are searched as
  // well as those of the save.
  test::LogCapture log;
  PageTestBench::typeInto(child<QLineEdit>(page, "PIN"), "9876");
  PageTestBench::typeInto(child<QLineEdit>(page, "Password"), "Wombat77");
  leaveTab(bench, page);
  // Shows that the save did log and that the capture works. Without this the checks below would
  // also pass on an empty log.
  EXPECT_TRUE(log.contains("Saved values on StnConfigSeupPage"));
  // Each secret is looked for as typed and as the hex of its ASCII codes, the form its field
  // takes: the digit 9 is 39 and 8 is 38.
  for (const char* secret : {"9876", "39383736", "Wombat77", "5726e0ded49389d1"})
    EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(StnConfigSetupPageTest, AShortPinRefusesTheSaveAndKeepsTheStation) {
  StnConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(child<QLineEdit>(page, "PIN"), "12");
  // Cleared just before the save, so that the empty list below speaks for this save alone.
  bench.clearFragments();
  EXPECT_FALSE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
  // With the PIN still too short the change of station has to fail as well: the page stays on
  // entry 0000 and keeps the edit.
  chooseStation(bench, 4);
  EXPECT_EQ(page->entryNumber(), "0000");
  EXPECT_TRUE(page->isModified());
}

TEST_F(StnConfigSetupPageTest, DefaultRestoresTheStationButNotTheKeysetTableProfilesOrExtension) {
  // The extension and the name are two fields of the same entry, so the test can tell that Default
  // clears field 02 and spares field 01.
  putConfig(bench, "System Numbering", {"1311"},
            stationItem("1311", "0000", {{"01", "0064"}, {"02", padded("Desk", 18)}}));
  putConfig(bench, "System VoIP", {"1811"}, stationItem("1811", "0000", {{"01", padded("Office", 20)}}));
  // Read before anything is changed, as the value to compare with after Default.
  const QString keyset = bench.fieldHex("1222", "0000", "01");
  StnConfigSetupPage* page = show();
  ASSERT_NE(page, nullptr);
  // The name and the profile name must have been loaded first, or finding them cleared or kept
  // later would prove nothing.
  EXPECT_EQ(child<QLineEdit>(page, "Name")->text(), "Desk");
  EXPECT_EQ(child<QLineEdit>(page, "ProfileName")->text(), "Office");
  PageTestBench::choose(child<QComboBox>(page, "Language"), "Spanish");
  // Spanish is saved first, so Default has a stored value to replace and not just an unsaved edit
  // to drop.
  ASSERT_TRUE(page->saveValues());
  // The answer is set before the button is pressed, so that it is ready when Default asks its
  // question.
  bench.answerQuestions(true);
  pressCommand(bench, "DefaultBtn");
  EXPECT_EQ(child<QComboBox>(page, "Language")->currentText(), "English");
  EXPECT_EQ(child<QLineEdit>(page, "Name")->text(), "");
  EXPECT_EQ(bench.fieldHex("1311", "0000", "01"), "0064");
  EXPECT_EQ(bench.fieldHex("1811", "0000", "01"), padded("Office", 20));
  EXPECT_EQ(bench.fieldHex("1222", "0000", "01"), keyset);
  // After Default this page has nothing left to save. The speed-dial page differs: there Default
  // leaves the page modified until the tab is left.
  EXPECT_FALSE(page->isModified());
}

}  // namespace
}  // namespace zvk
