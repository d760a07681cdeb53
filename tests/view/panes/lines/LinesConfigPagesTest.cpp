// The line set-up and line options pages, driven through the page test bench: values
// loaded from the configuration, controls changed as a user does, and the fragment handed
// to the controller compared program by program with golden texts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <array>
#include <functional>
#include <vector>

#include "controller/ZVKAdminApp.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/config/LinesConfigOptionsPage.h"
#include "view/panes/lines/config/LinesConfigSetupPage.h"
#include "view/panes/sys/slots/SysSlotsPick.h"

namespace zvk {
namespace {

using test::PageTestBench;

using test::child;
using test::FieldList;
using test::itemOf;
using test::setField;
using test::setFields;
using test::zeros;

// Reloads the page's line from the configuration, as the record selector does.
void reload(ZVKPage* page, int line = 0) { page->changeEntryIndex(line); }

// The overload is picked by the pointer's type and the pointer is not read, so a null one will do.
// A further page type used with LinePageFixture needs its own overload here.
const char* tabOf(const LinesConfigSetupPage*) { return "Setup"; }
const char* tabOf(const LinesConfigOptionsPage*) { return "Options"; }

// One page of the line tab set shown on a bench with the ZVK-80/160 template.
template <class P>
class LinePageFixture : public ::testing::Test {
 protected:
  // GoogleTest skips the test body after a fatal failure in SetUp, so the tests of this fixture
  // can use the page without checking it.
  void SetUp() override {
    page = bench.showPage<P>("Line Config", tabOf(static_cast<P*>(nullptr)));
    ASSERT_NE(page, nullptr);
  }
  PageTestBench bench;
  P* page = nullptr;
};

// Changes to a neighbouring tab, the second from the first and the first from elsewhere. Leaving
// the page is what makes it save.
void leaveTab(ZVKPage* page) {
  ZVKTabbedPane* set = page->tabSet();
  PageTestBench::selectTab(set, set->currentIndex() == 0 ? 1 : 0);
}

// ---------------------------------------------------------------- set-up page

struct SetupCase {
  // One edit on a chosen system type and the one program it should alter. The other programs in
  // the fragment are not compared, so a case shows nothing about them.
  const char* name;
  const char* systemType;
  FieldList fields;  // of line 1
  std::function<void(ZVKPage*)> act;
  const char* prog;
  QString golden;
};

// Derives straight from TestWithParam and has no bench of its own, because each case names the
// system type its bench is built with.
class LinesConfigSetupPageTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(LinesConfigSetupPageTest, WritesTheGoldenProgram) {
  const SetupCase& c = GetParam();
  PageTestBench bench(QString::fromLatin1(c.systemType));
  auto* page = bench.showPage<LinesConfigSetupPage>("Line Config", "Setup");
  ASSERT_NE(page, nullptr);
  // The page is already on screen when the values are stored, so reload() has to bring them in
  // before act runs. Without it the controls would still show the template's values.
  setFields(bench, c.fields);
  reload(page);
  ASSERT_FALSE(page->isModified());
  c.act(page);
  ASSERT_TRUE(page->isModified());
  leaveTab(page);
  ASSERT_FALSE(bench.fragments().isEmpty());
  EXPECT_TRUE(PageTestBench::sameFragment(c.golden.toUtf8(), itemOf(bench.lastFragment(), c.prog).toUtf8()));
  // A successful save clears the modified mark, so leaving once more would have nothing to write.
  EXPECT_FALSE(page->isModified());
}

// Closes what head() opens, so golden items read as head, fields, tail.
const QString kTail = QStringLiteral("</Prog-entry></Prog-item>");
QString head(const char* prog, const char* entryLength) {
  return QStringLiteral(R"(<Prog-item name="%1" length="1"><Prog-entry name="0000" length="%2">)")
      .arg(QLatin1String(prog), QLatin1String(entryLength));
}
// The length is taken as text and not worked out from the value. It is hexadecimal, so the 18
// bytes of a name are "12".
QString data(const char* field, const char* length, const QString& hex) {
  return QStringLiteral(R"(<Prog-data name="%1" length="%2">%3</Prog-data>)")
      .arg(QLatin1String(field), QLatin1String(length), hex);
}
// The length text is "1" even where the value has two bytes, as for field 03 of program 3103: the
// page is expected to write 012a under length 1.
QString one(const char* field, const char* hex) { return data(field, "1", QString::fromLatin1(hex)); }

// In the name case "ABCD" is 41424344 followed by 14 zero bytes, 18 in all, and field 03 goes out
// as 18 zero bytes beside it. In the group case a click on the eighth box changes field 08 alone,
// while the other seven flags go back as loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesConfigSetupPageTest,
    ::testing::Values(
        SetupCase{"NameOfFourLettersPadsTo18Bytes",
                  "ZVK-80/160",
                  {{"1313", "02", "41"}},
                  [](ZVKPage* p) { PageTestBench::typeInto(child<QLineEdit>(p, "Name"), "ABCD"); },
                  "1313",
                  head("1313", "2") + data("02", "12", "41424344" + zeros(14)) + data("03", "12", zeros(18)) +
                      kTail},
        SetupCase{"ShortLoopKeepsTheCurrentValueByte",
                  "ZVK-80/160",
                  {{"3103", "01", "0f"},
                   {"3103", "02", "10"},
                   {"3103", "03", "002a"},
                   {"3103", "04", "01"},
                   {"3103", "05", "05"}},
                  [](ZVKPage* p) {
                    // In 002a the first byte is the loop length and the second the current, hex 2a
                    // being 42. "Short" empties the current field on screen, but the byte is kept
                    // and written, so the result is 012a and not 0100.
                    EXPECT_EQ(child<QLineEdit>(p, "CurrentValue")->text(), "42");
                    PageTestBench::choose(child<QComboBox>(p, "LoopLength"), "Short");
                    EXPECT_EQ(child<QLineEdit>(p, "CurrentValue")->text(), "");
                  },
                  "3103",
                  head("3103", "5") + one("01", "0f") + one("02", "10") + one("03", "012a") +
                      one("04", "01") + one("05", "05") + kTail},
        SetupCase{"AniFormatOnT1PriSetsTenDigits",
                  "ZVK-80/160",
                  {{"3121", "01", "03"}, {"3121", "02", "00"}, {"3121", "03", "00"}, {"3121", "04", "00"}},
                  [](ZVKPage* p) {
                    // Choosing "ANI" is code 01 and presets ten digits, written as 0a, with no
                    // delimiter. In the next case "*ANI*DNIS*" is code 04 and presets the
                    // delimiter 2a, a star, with the digit count at 00.
                    PageTestBench::choose(child<QComboBox>(p, "ANIDNISFormat"), "ANI");
                    EXPECT_TRUE(child<QLineEdit>(p, "ANIDigits")->isEnabled());
                    EXPECT_FALSE(child<QLineEdit>(p, "ANIDNISDelimiter")->isEnabled());
                  },
                  "3121",
                  head("3121", "4") + one("01", "03") + one("02", "01") + one("03", "00") + one("04", "0a") +
                      kTail},
        SetupCase{
            "DelimitedFormatSetsStar",
            "ZVK-80/160",
            {{"3121", "01", "03"}, {"3121", "02", "00"}, {"3121", "03", "00"}, {"3121", "04", "00"}},
            [](ZVKPage* p) { PageTestBench::choose(child<QComboBox>(p, "ANIDNISFormat"), "*ANI*DNIS*"); },
            "3121",
            head("3121", "4") + one("01", "03") + one("02", "04") + one("03", "2a") + one("04", "00") +
                kTail},
        // Code 0 is no type: shown as the first, it goes back as it was until the type is chosen.
        SetupCase{"TypeCodeZeroShowsLoopStartAndIsKept",
                  "ZVK-80/160",
                  {{"3101", "01", "00"}, {"3101", "03", "00"}, {"3101", "04", "00"}},
                  [](ZVKPage* p) {
                    // The box shows the first type although 00 is stored. Clicking the dialing box
                    // changes field 03 alone, so field 01 must go back as 00. The entry length is
                    // 7 here with three fields written.
                    EXPECT_EQ(child<QComboBox>(p, "Type")->currentText(), "Loop Start");
                    PageTestBench::click(child<QCheckBox>(p, "DTMF Dialing"));
                  },
                  "3101",
                  head("3101", "7") + one("01", "00") + one("03", "01") + one("04", "00") + kTail},
        SetupCase{"TypeCodeZeroChosenAnewSavesTheChoice",
                  "ZVK-80/160",
                  {{"3101", "01", "00"}, {"3101", "03", "00"}, {"3101", "04", "00"}},
                  [](ZVKPage* p) { PageTestBench::choose(child<QComboBox>(p, "Type"), "Ground Start"); },
                  "3101",
                  head("3101", "7") + one("01", "02") + one("03", "00") + one("04", "00") + kTail},
        SetupCase{"TollLevelsRunFromZeroToSeven",
                  "ZVK-80/160",
                  {{"3102", "01", "02"}, {"3102", "02", "07"}},
                  [](ZVKPage* p) {
                    // Here the entry text and the stored code are the same number, with no shift
                    // by one: 07 shows as "7" and choosing "0" writes 00.
                    auto* toll = child<QComboBox>(p, "TollLevel");
                    EXPECT_EQ(toll->count(), 8);
                    EXPECT_EQ(toll->currentText(), "7");
                    PageTestBench::choose(toll, "0");
                  },
                  "3102",
                  head("3102", "2") + one("01", "02") + one("02", "00") + kTail},
        SetupCase{"CodesBeyondTheListsGoBackAsStored",
                  "ZVK-80/160",
                  {{"3102", "01", "20"},
                   {"3102", "02", "09"},
                   {"3103", "01", "40"},
                   {"3103", "02", "05"},
                   {"3103", "03", "002a"},
                   {"3103", "04", "00"},
                   {"3103", "05", "0c"}},
                  [](ZVKPage* p) {
                    // The entry is picked by its position: index 6 is saved as 06. The codes 40
                    // and 0c in fields 01 and 05 lie past their lists and must come back untouched
                    // although the same program is being edited.
                    PageTestBench::choose(child<QComboBox>(p, "ReceiveGain"),
                                          child<QComboBox>(p, "ReceiveGain")->itemText(6));
                  },
                  "3103",
                  head("3103", "5") + one("01", "40") + one("02", "06") + one("03", "002a") +
                      one("04", "00") + one("05", "0c") + kTail},
        SetupCase{"GroupChecksWriteEightFlags",
                  "ZVK-80/160",
                  {{"3122", "01", "00"},
                   {"3122", "02", "01"},
                   {"3122", "03", "00"},
                   {"3122", "04", "00"},
                   {"3122", "05", "00"},
                   {"3122", "06", "00"},
                   {"3122", "07", "00"},
                   {"3122", "08", "00"}},
                  [](ZVKPage* p) { PageTestBench::click(child<QCheckBox>(p, "Group8")); },
                  "3122",
                  head("3122", "8") + one("01", "00") + one("02", "01") + one("03", "00") + one("04", "00") +
                      one("05", "00") + one("06", "00") + one("07", "00") + one("08", "01") + kTail},
        SetupCase{"Zvk40DidImmediateIsCodeFour",
                  "ZVK-40",
                  {{"3101", "01", "04"}, {"3101", "03", "01"}, {"3101", "04", "00"}},
                  [](ZVKPage* p) {
                    // On this system type code 04 is the immediate-start entry. The list differs
                    // between systems, so the position of an entry cannot be taken as its code
                    // without knowing the type.
                    EXPECT_EQ(child<QComboBox>(p, "Type")->currentText(), "DID Immediate Start");
                    PageTestBench::click(child<QCheckBox>(p, "PBX Line"));
                  },
                  "3101",
                  head("3101", "7") + one("01", "04") + one("03", "01") + one("04", "01") + kTail},
        SetupCase{"Zvk40CallerIdWithCallWaitingIsCodeFourAndAlone",
                  "ZVK-40",
                  {{"3121", "01", "00"}},
                  [](ZVKPage* p) {
                    // The box does not exist on this system, so it is looked up with findChild,
                    // where a null result is the expected answer. The program is then written with
                    // field 01 alone, though the entry length stays 4.
                    EXPECT_EQ(p->findChild<QComboBox*>("ANIDNISFormat"), nullptr);
                    PageTestBench::choose(child<QComboBox>(p, "CallerIdType"), "Yes w/CW");
                  },
                  "3121",
                  head("3121", "4") + one("01", "04") + kTail}),
    [](const ::testing::TestParamInfo<SetupCase>& info) { return std::string(info.param.name); });

using LinesConfigSetupPageEdges = LinePageFixture<LinesConfigSetupPage>;

// Loads a valid class first, so that there is a selection to keep. After the second load the box
// still shows 5 while 00 is stored, and the save must write the 00 and not what the box shows.
TEST_F(LinesConfigSetupPageEdges, InvalidClassIsLoggedAndKeepsTheSelection) {
  setField(bench, "3102", "0000", "01", "05");
  setField(bench, "3102", "0000", "02", "02");
  reload(page);
  auto* cos = child<QComboBox>(page, "ClassOfService");
  auto* toll = child<QComboBox>(page, "TollLevel");
  EXPECT_EQ(cos->currentText(), "5");
  // Capturing starts after the valid load, so the message found can come only from the second one.
  test::LogCapture log;
  setField(bench, "3102", "0000", "01", "00");
  setField(bench, "3102", "0000", "02", "00");
  reload(page);
  EXPECT_TRUE(log.contains("COS from ZVK is invalid = index:  0"));
  EXPECT_EQ(cos->currentText(), "5");
  EXPECT_EQ(toll->currentText(), "0");  // level 0 is a real level
  // The class the list cannot show goes back as it was stored.
  PageTestBench::click(child<QCheckBox>(page, "DTMF Dialing"));
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3102", "0000", "01"), "00");
}

// The second line has one byte and so no current value. The page must drop the 42 remembered from
// the first line: it shows 0 and saves 0000. Otherwise one line's setting would be written into
// another.
TEST_F(LinesConfigSetupPageEdges, LoopCurrentOfTheLineShownBeforeIsNotWrittenWithTheNext) {
  setField(bench, "3103", "0000", "03", "002a");
  setField(bench, "3103", "0001", "03", "00");  // one byte: no current value
  reload(page, 0);
  EXPECT_EQ(child<QLineEdit>(page, "CurrentValue")->text(), "42");
  reload(page, 1);
  EXPECT_EQ(child<QLineEdit>(page, "CurrentValue")->text(), "0");
  PageTestBench::click(child<QCheckBox>(page, "Tandem Calls"));
  ASSERT_TRUE(page->saveValues());
  EXPECT_TRUE(itemOf(bench.lastFragment(), "3103").contains(one("03", "0000"))) << bench.lastFragment().toStdString();
}

// Choosing the ANI format presets ten digits. Greying and restoring must not run that preset, so
// the loaded 5 has to survive on screen and in the save.
TEST_F(LinesConfigSetupPageEdges, GreyingAndRestoringKeepsLoadedAniValues) {
  setFields(bench, {{"3121", "01", "03"}, {"3121", "02", "01"}, {"3121", "03", "00"}, {"3121", "04", "05"}});
  reload(page);
  auto* digits = child<QLineEdit>(page, "ANIDigits");
  EXPECT_EQ(digits->text(), "5");
  EXPECT_TRUE(digits->isEnabled());
  page->enablePage(false);
  EXPECT_FALSE(digits->isEnabled());
  page->enablePage(true);
  EXPECT_TRUE(digits->isEnabled());
  EXPECT_EQ(digits->text(), "5");
  PageTestBench::click(child<QCheckBox>(page, "Group1"));
  ASSERT_TRUE(page->saveValues());
  EXPECT_TRUE(itemOf(bench.lastFragment(), "3121").contains(one("04", "05"))) << bench.lastFragment().toStdString();
}

// 17 and 0 are the nearest values outside the range on either side. A refused save leaves the page
// modified, so the edit stays pending. The limit itself, 16, is accepted and written as hex 10.
TEST_F(LinesConfigSetupPageEdges, DigitCountOutsideOneToSixteenRefusesTheSave) {
  setFields(bench, {{"3121", "01", "03"}, {"3121", "02", "01"}, {"3121", "04", "0a"}});
  reload(page);
  for (const char* bad : {"17", "0"}) {
    auto* digits = child<QLineEdit>(page, "ANIDigits");
    PageTestBench::typeInto(digits, bad);
    EXPECT_FALSE(page->saveValues()) << bad;
    EXPECT_TRUE(page->isModified());
  }
  bench.clearFragments();
  PageTestBench::typeInto(child<QLineEdit>(page, "ANIDigits"), "16");
  EXPECT_TRUE(page->saveValues());
  EXPECT_TRUE(itemOf(bench.lastFragment(), "3121").contains(one("04", "10")));
}

// Check boxes know two states and lists a fixed set of codes, so a stored 02 or ff cannot be
// shown. The page must keep such a byte and write it back unless the user changes that very
// control.
TEST_F(LinesConfigSetupPageEdges, AnEditOfAnotherBoxSavesAStoredValueTheControlCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  // In the loop length case the byte ff is past the list while the current byte 2a is valid. Both
  // must come back together as ff2a.
  const Case cases[] = {
      {"DTMF dialing flag 02", "3101", "03", "02"},
      {"PBX line flag 02", "3101", "04", "02"},
      {"loop length past the list", "3103", "03", "ff2a"},
      {"tandem calls flag 02", "3103", "04", "02"},
      {"line group 1 flag 02", "3122", "01", "02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = bench.fieldHex(c.prog, "0000", c.field);
    // The flag is read before the click because the test does not fix its starting value. The
    // click turns it over, so a different value afterwards proves that the save took place.
    const QString group8 = bench.fieldHex("3122", "0000", "08");
    setField(bench, c.prog, "0000", c.field, c.held);
    reload(page);
    PageTestBench::click(child<QCheckBox>(page, "Group8"));
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
    EXPECT_NE(bench.fieldHex("3122", "0000", "08"), group8) << "the edit is saved";
    // Back to the template's values for the next case.
    setField(bench, c.prog, "0000", c.field, before);
    setField(bench, "3122", "0000", "08", group8);
  }
}

// Saving an untouched page counts as a success although nothing is handed over, so a caller cannot
// take true to mean that a fragment was sent.
TEST_F(LinesConfigSetupPageEdges, UnchangedPageSavesNothing) {
  test::shoot(page, "LinesConfigSetupPage");
  EXPECT_TRUE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
}

// ---------------------------------------------------------------- options page

struct OptionsCase {
  // As the set-up cases, but without a system type, because these tests use the bench's default
  // template.
  const char* name;
  FieldList fields;
  std::function<void(ZVKPage*)> act;
  const char* prog;
  QString golden;
};

class LinesConfigOptionsPageTest : public ::testing::TestWithParam<OptionsCase> {};

// Shows the page first, stores the values and reloads, then leaves the tab to save. The golden
// text covers the one program the case names.
TEST_P(LinesConfigOptionsPageTest, WritesTheGoldenProgram) {
  const OptionsCase& c = GetParam();
  PageTestBench bench;
  auto* page = bench.showPage<LinesConfigOptionsPage>("Line Config", "Options");
  ASSERT_NE(page, nullptr);
  setFields(bench, c.fields);
  reload(page);
  ASSERT_FALSE(page->isModified());
  c.act(page);
  ASSERT_TRUE(page->isModified());
  leaveTab(page);
  ASSERT_FALSE(bench.fragments().isEmpty());
  // The four programs go out together in this order whichever control was changed, so an edit of
  // the ringing also rewrites the routing.
  EXPECT_EQ(bench.fragments().last().programs, (QStringList{"3111", "3112", "3113", "3131"}));
  EXPECT_TRUE(PageTestBench::sameFragment(c.golden.toUtf8(), itemOf(bench.lastFragment(), c.prog).toUtf8()));
}

// A plain starting route: key ring by day and by night, no overflow, schedule 00. A destination
// has four bytes, of which the first two give the type: ffff is the key ring and fffc is none.
// Fields 01 and 03 are the day's destination and overflow, 04 and 06 the night's.
const std::vector<std::array<const char*, 3>> kKeyRingRouting{{"3112", "01", "ffffffff"}, {"3112", "03", "fffcffff"},
                                                              {"3112", "04", "ffffffff"}, {"3112", "06", "fffcffff"},
                                                              {"3112", "07", "00"},       {"3112", "08", "ffff"}};
// The extra fields are added after the base ones, so a value for the same field is set later and
// replaces the base value. The shared base list is copied and stays as it is.
std::vector<std::array<const char*, 3>> routing(std::vector<std::array<const char*, 3>> extra) {
  auto all = kKeyRingRouting;
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}
// Six fields are written under an entry length of 5. Field 07 has one byte under the length text
// "2", and field 08 is FFFF in each golden text.
QString routingItem(const char* day, const char* dayOver, const char* night, const char* nightOver, const char* sched) {
  return head("3112", "5") + data("01", "4", QString::fromLatin1(day)) + data("03", "4", QString::fromLatin1(dayOver)) +
         data("04", "4", QString::fromLatin1(night)) + data("06", "4", QString::fromLatin1(nightOver)) +
         data("07", "2", QString::fromLatin1(sched)) + data("08", "2", "FFFF") + kTail;
}

// In the features case six fields are stored but field 04 is not written, although it holds 01,
// and the entry length stays 6. In the routing case the night destination fffe0007 is a type the
// box does not offer, and it must go out unchanged when just the schedule is edited.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinesConfigOptionsPageTest,
    ::testing::Values(
        OptionsCase{"FeaturesWriteFiveFlagsUnderSix",
                    {{"3111", "01", "01"}, {"3111", "02", "00"}, {"3111", "03", "00"}, {"3111", "04", "01"},
                     {"3111", "05", "00"}, {"3111", "06", "00"}},
                    [](ZVKPage* p) { PageTestBench::click(child<QCheckBox>(p, "SMDR")); },
                    "3111",
                    head("3111", "6") + one("01", "01") + one("02", "00") + one("03", "00") + one("05", "00") +
                        one("06", "01") + kTail},
        OptionsCase{"ScheduleIsOneByteUnderLengthTwo", kKeyRingRouting,
                    [](ZVKPage* p) { PageTestBench::choose(child<QComboBox>(p, "AnswerSched"), "3"); }, "3112",
                    routingItem("FFFFFFFF", "FFFCFFFF", "FFFFFFFF", "FFFCFFFF", "03")},
        OptionsCase{"UntouchedSystemTypeKeepsItsBytes", routing({{"3112", "04", "fffe0007"}}),
                    [](ZVKPage* p) { PageTestBench::choose(child<QComboBox>(p, "AnswerSched"), "1"); }, "3112",
                    routingItem("FFFFFFFF", "FFFCFFFF", "fffe0007", "FFFCFFFF", "01")},
        OptionsCase{"RingingWritesIndexPlusOne",
                    {{"3113", "01", "05"}, {"3113", "02", "02"}, {"3113", "03", "01"}, {"3113", "04", "03"}},
                    [](ZVKPage* p) {
                      // The stored codes start at 1 while list positions start at 0: 02 is the
                      // second entry, "Type B", and choosing "Type C" at position 2 writes 03.
                      EXPECT_EQ(child<QComboBox>(p, "PickupGroup")->currentText(), "5");
                      EXPECT_EQ(child<QComboBox>(p, "DayRingType")->currentText(), "Type B");
                      PageTestBench::choose(child<QComboBox>(p, "NightRingType"), "Type C");
                    },
                    "3113", head("3113", "4") + one("01", "05") + one("02", "02") + one("03", "03") + one("04", "03") + kTail},
        OptionsCase{"PromptsWriteIndexPlusOne",
                    {{"3131", "03", "01"}, {"3131", "04", "03"}},
                    [](ZVKPage* p) {
                      // Language code 03 is the third entry. Choosing the second user interface
                      // writes 02, while the language goes back as loaded.
                      EXPECT_EQ(child<QComboBox>(p, "PromptLanguage")->currentText(), "Spanish (MEX)");
                      PageTestBench::choose(child<QComboBox>(p, "UserInterface"), "Numeric Prompts");
                    },
                    "3131", head("3131", "2") + one("03", "02") + one("04", "03") + kTail}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

using LinesConfigOptionsPageEdges = LinePageFixture<LinesConfigOptionsPage>;

// Valid codes are loaded first, so that the controls have something to keep. Code 00 would be
// position -1 in lists that count from 1, so it is logged and the entries chosen before stay.
TEST_F(LinesConfigOptionsPageEdges, BadCodesAndShortFieldsAreLoggedAndLeaveTheControls) {
  setField(bench, "3131", "0000", "03", "02");
  setField(bench, "3113", "0000", "03", "02");
  reload(page);
  test::LogCapture log;
  setField(bench, "3131", "0000", "03", "00");
  setField(bench, "3113", "0000", "03", "00");
  // Three bytes where a destination needs four. The next line stores a complete one, but of a type
  // the page does not offer, so the two are logged with different messages.
  setField(bench, "3112", "0000", "03", "ffffff");
  setField(bench, "3112", "0000", "04", "fffa0000");
  reload(page);
  EXPECT_TRUE(log.contains("Invalid ui prompt choice: 0"));
  EXPECT_TRUE(log.contains("3112 field 03 not enough bytes"));
  EXPECT_TRUE(log.contains("Invalid TermType = DIL2"));
  EXPECT_EQ(child<QComboBox>(page, "UserInterface")->currentText(), "Numeric Prompts");
  EXPECT_EQ(child<QComboBox>(page, "NightRingType")->currentText(), "Type B");
  EXPECT_EQ(child<QLineEdit>(page, "NightDirectTermExt")->text(), "");
  // A load that meets bad values must not mark the page modified, or merely looking at it would
  // cause a save.
  EXPECT_FALSE(page->isModified());
}

// This destination rules out an overflow. The page sets the overflow to "None" by itself and
// disables the list and its extension field, while the extension of the destination becomes
// usable.
TEST_F(LinesConfigOptionsPageEdges, VelloraDestinationTakesTheOverflowAway) {
  test::shoot(page, "LinesConfigOptionsPage");
  // The ampersand is shown, not taken as a mnemonic.
  EXPECT_EQ(child<QCheckBox>(page, "Store & Forward")->text(), "Store && Forward");
  setFields(bench, routing({{"3112", "03", "ffffffff"}}));
  reload(page);
  auto* over = child<QComboBox>(page, "DayOverflowDest");
  EXPECT_EQ(over->currentText(), "Key Ring");
  EXPECT_TRUE(over->isEnabled());
  PageTestBench::choose(child<QComboBox>(page, "DayDirectTerm"), "Vellora");
  EXPECT_EQ(over->currentText(), "None");
  EXPECT_FALSE(over->isEnabled());
  EXPECT_FALSE(child<QLineEdit>(page, "DayOverflowDestExt")->isEnabled());
  EXPECT_TRUE(child<QLineEdit>(page, "DayDirectTermExt")->isEnabled());
  EXPECT_TRUE(page->isModified());
}

// Type fffb is an extension, here with a port that has no number. Restoring the page enables the
// field again but must not fill in the preset a user's choice would bring, as that would change
// the route without an edit.
TEST_F(LinesConfigOptionsPageEdges, GreyingAndRestoringPutsNoPresetIntoEmptyFields) {
  // An extension whose port has no number: the field stays empty.
  setFields(bench, routing({{"3112", "01", "fffb0fff"}}));
  reload(page);
  auto* day = child<QLineEdit>(page, "DayDirectTermExt");
  EXPECT_EQ(day->text(), "");
  page->enablePage(false);
  page->enablePage(true);
  EXPECT_EQ(day->text(), "");
  EXPECT_TRUE(day->isEnabled());
  EXPECT_FALSE(page->isModified());
}

// The stored type fffa is one the page keeps as raw bytes. Going by way of "Extension" makes the
// final choice a real change whichever entry was shown at first. The kept bytes are then dropped
// and the key ring is written as FFFFFFFF.
TEST_F(LinesConfigOptionsPageEdges, ChoosingAgainReplacesTheKeptSystemType) {
  setFields(bench, routing({{"3112", "01", "fffa0003"}}));
  reload(page);
  auto* day = child<QComboBox>(page, "DayDirectTerm");
  PageTestBench::choose(day, "Extension");
  PageTestBench::choose(day, "Key Ring");
  ASSERT_TRUE(page->isModified());
  ASSERT_TRUE(page->saveValues());
  EXPECT_TRUE(itemOf(bench.lastFragment(), "3112").contains(data("01", "4", "FFFFFFFF")))
      << bench.lastFragment().toStdString();
}

// The same rule as on the set-up page, for flags and for lists that count from 1. There a stored
// 00 is outside the list just as a code past its end is.
TEST_F(LinesConfigOptionsPageEdges, AnEditOfAnotherBoxSavesAStoredValueTheControlCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  const Case cases[] = {
      {"forced account codes flag 02", "3111", "01", "02"},
      {"dialtone detect flag ff", "3111", "03", "ff"},
      {"schedule past the list", "3112", "07", "09"},
      {"pickup group past the list", "3113", "01", "09"},
      {"day ring type 0", "3113", "02", "00"},
      {"delay ring type past the list", "3113", "04", "04"},
      {"user interface 0", "3131", "03", "00"},
      {"prompt language past the list", "3131", "04", "04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString before = bench.fieldHex(c.prog, "0000", c.field);
    // SMDR is the control that gets edited. Its value is read beforehand because the click turns
    // it over, and the difference shows that the save was made.
    const QString smdr = bench.fieldHex("3111", "0000", "06");
    setField(bench, c.prog, "0000", c.field, c.held);
    reload(page);
    PageTestBench::click(child<QCheckBox>(page, "SMDR"));
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
    EXPECT_NE(bench.fieldHex("3111", "0000", "06"), smdr) << "the edit is saved";
    // Back to the template's values for the next case.
    setField(bench, c.prog, "0000", c.field, before);
    setField(bench, "3111", "0000", "06", smdr);
  }
  // A list the user does change writes the choice.
  setField(bench, "3113", "0000", "01", "09");
  reload(page);
  PageTestBench::choose(child<QComboBox>(page, "PickupGroup"), "3");
  ASSERT_TRUE(page->saveValues());
  // Entry "3" is at position 2 and is written as 03. Once the user has chosen, the held 09 no
  // longer counts.
  EXPECT_EQ(bench.fieldHex("3113", "0000", "01").toStdString(), "03");
}

// Saving a route from what its controls show would lose information. For ffff0003 the box can say
// just "Key Ring", which would be written as ffffffff, so the port 0003 would be gone. The held
// bytes have to go back while the route is untouched.
TEST_F(LinesConfigOptionsPageEdges, AnEditOfAnotherBoxSavesARouteThePageCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* field;
    const char* held;
    // Follows the held value: the overflow of three bytes goes back with the length "3" and is not
    // filled up to four.
    const char* length;  // the length text the save gives it
  };
  // Port 0fff has no number in the template's numbering.
  const Case cases[] = {
      {"day destination extension the numbering cannot name", "01", "fffb0fff", "4"},
      {"night overflow extension the numbering cannot name", "06", "fffb0fff", "4"},
      {"day destination none", "01", "fffcffff", "4"},
      {"day overflow type no entry names", "03", "fff10001", "4"},
      {"night overflow too short", "06", "ffffff", "3"},
      {"day destination key ring with a port", "01", "ffff0003", "4"},
      {"night overflow key ring with a port", "06", "ffff0003", "4"},
      {"day overflow none with a port", "03", "fffc0003", "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets all the routing fields anew for each case, so an odd route from the case before is
    // replaced by the plain one.
    setFields(bench, routing({{"3112", c.field, c.held}}));
    reload(page);
    ASSERT_FALSE(page->isModified());
    PageTestBench::click(child<QCheckBox>(page, "SMDR"));
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex("3112", "0000", c.field).toStdString(), c.held);
    // Letter case is ignored, as the held values are given in lower case while routes made by the
    // page are in upper case.
    EXPECT_TRUE(itemOf(bench.lastFragment(), "3112").contains(data(c.field, c.length, c.held), Qt::CaseInsensitive))
        << bench.lastFragment().toStdString();
  }
  // A route the user does choose writes the choice.
  setFields(bench, routing({{"3112", "01", "fffb0fff"}}));
  reload(page);
  PageTestBench::choose(child<QComboBox>(page, "DayDirectTerm"), "Key Ring");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3112", "0000", "01").toStdString(), "ffffffff");
}

// A route the page cannot show goes back as it was held when the user's choice of its box
// (or of an overflow's destination) is undone and another control is edited.
TEST_F(LinesConfigOptionsPageEdges, AnUndoneChoiceSavesARouteThePageCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* field;
    const char* held;
    const char* box;     // the box chosen and the choice undone
    const char* choice;
  };
  const Case cases[] = {
      {"day destination DIL2", "01", "fffa0003", "DayDirectTerm", "Extension"},
      {"night destination DIL1", "04", "fffe0007", "NightDirectTerm", "Vellora"},
      {"day overflow DIL1", "03", "fffe0007", "DayOverflowDest", "Extension"},
      {"night overflow DIL2 under a destination chosen", "06", "fffa0003", "NightDirectTerm", "Extension"},
      {"day destination key ring with a port", "01", "ffff0003", "DayDirectTerm", "Extension"},
      {"day overflow none with a port", "03", "fffc0003", "DayOverflowDest", "Key Ring"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setFields(bench, routing({{"3112", c.field, c.held}}));
    // Clears the modified mark so that the reload shows this case's route and the test starts
    // without pending edits.
    page->setModified(false);
    reload(page);
    ASSERT_FALSE(page->isModified());
    auto* box = child<QComboBox>(page, c.box);
    // Whatever entry stands for the held route is remembered, as the undo must bring back that
    // one.
    const QString shown = box->currentText();
    // Picked from the open list, as a mouse does: one choice, one step to undo.
    ASSERT_TRUE(test::pick(box, c.choice));
    page->undoManager()->undo();
    EXPECT_EQ(box->currentText(), shown);
    // After the undo another control is edited, so that the save has something to write. The route
    // must then be the held one.
    PageTestBench::click(child<QCheckBox>(page, "SMDR"));
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex("3112", "0000", c.field).toStdString(), c.held);
    // Chosen again after the undo: the choice is written.
    PageTestBench::click(child<QCheckBox>(page, "SMDR"));
    ASSERT_TRUE(test::pick(box, c.choice));
    ASSERT_TRUE(page->saveValues());
    // The second choice has to drop the held bytes again. If the undo had fixed them for good,
    // this save would still write the old route.
    EXPECT_NE(bench.fieldHex("3112", "0000", c.field).toStdString(), c.held);
  }
}

// ---------------------------------------------------------------- tab set

// A line chosen in the bar without an event of its own (the selector set from elsewhere)
// arrives with the next command. With Default it is left for a later event: Default works
// on the line shown. Another event then takes the line, the shown page saved first.
TEST(LinesConfigTabbedPaneTest, ALineChangeArrivingWithDefaultWaitsForTheNextEvent) {
  PageTestBench bench;
  auto* page = bench.showPage<LinesConfigSetupPage>("Line Config", "Setup");
  ASSERT_NE(page, nullptr);
  ZVKTabbedPane* set = page->tabSet();
  ZVKActionArea* bar = bench.area().getActionArea();
  QLineEdit* name = child<QLineEdit>(page, "Name");
  const QString shown = name->text();
  PageTestBench::typeInto(name, QStringLiteral("Trunk A"));
  ASSERT_TRUE(page->isModified());

  test::LogCapture log;
  bench.answerQuestions(true);
  // Changes the number in the bar without telling the tab set, which learns of it with the next
  // command.
  bar->setCurrentRecord(3);
  QTest::mouseClick(bar->button(QStringLiteral("DefaultBtn")), Qt::LeftButton);
  bench.settle();
  // One question means that just Default asked for confirmation. The waiting line change did not
  // raise another.
  EXPECT_EQ(bench.questions().size(), 1);
  EXPECT_EQ(set->pagesRecord(), 0) << "the line change was taken with Default";
  EXPECT_EQ(page->getEntryIndex(), 0);
  // The typed name is gone, so Default discarded the pending edit and did not save it.
  EXPECT_EQ(name->text(), shown) << "Default loads line 1's page";
  EXPECT_FALSE(log.contains(QStringLiteral("lineIndex changed")));

  // The next event of the bar takes the line.
  PageTestBench::typeInto(name, QStringLiteral("Trunk A"));
  // The bar counts lines from 1 and the pages from 0, so typing 3 selects record 2.
  PageTestBench::typeInto(bar->numberField(), QStringLiteral("3"));
  PageTestBench::pressEnter(bar->numberField());
  bench.settle();
  EXPECT_EQ(set->pagesRecord(), 2);
  EXPECT_EQ(page->getEntryIndex(), 2);
  EXPECT_TRUE(log.contains(QStringLiteral("lineIndex changed:  retrieveGroupNext(Line Config, 2")));
  // The name is 7 bytes followed by 11 zero bytes, 18 in all, under entry "0000". Had the page
  // moved on before saving, the edit would be lost or stored with the third line.
  EXPECT_EQ(bench.fieldHex("1313", "0000", "02"), QString::fromLatin1((QByteArray("Trunk A") + QByteArray(11, 0)).toHex())) << "line 1's edit was saved first";
}

// The tie-line page belongs to the ZVK-80/160 however the type is written.
TEST(LinesConfigTabbedPaneTest, TheTieLinePageFollowsTheSystemTypeInAnyLetterCase) {
  // Two spellings of the larger system and one of the smaller: the first two must bring up the tab
  // and the last must not.
  for (const char* type : {"ZVK-80/160", "zvk-80/160", "ZVK-40"}) {
    SCOPED_TRACE(type);
    // The bench gets the type in capitals, and the application is then given the spelling under
    // test. This must happen before navigate(), so that the tab set is opened with that spelling
    // in place.
    PageTestBench bench(QString::fromLatin1(type).toUpper());
    bench.app().setSystemType(QString::fromLatin1(type));
    ZVKPage* page = bench.navigate("Line Config", "Setup");
    ASSERT_NE(page, nullptr);
    QStringList tabs;
    // Collects the titles of the whole tab set, so the check does not depend on where the tab
    // stands.
    for (int i = 0; i < page->tabSet()->count(); ++i) tabs << page->tabSet()->tabText(i);
    EXPECT_EQ(tabs.contains("TIE Lines"), QString::fromLatin1(type).startsWith("zvk-80", Qt::CaseInsensitive));
  }
}

}  // namespace
}  // namespace zvk
