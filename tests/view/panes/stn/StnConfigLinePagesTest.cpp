// The two per-line station pages (line access, ring assignment) on the page test bench: the
// grid's shape on each system type, loading the station's entry, the fragment written when
// the tab is left, Default and the short-entry log.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <functional>

#include "support/LogCapture.h"
#include "view/panes/stn/config/StnConfigLineAccessPage.h"
#include "view/panes/stn/config/StnConfigRingAssignPage.h"
#include "view/panes/stn/config/StnLineChoiceGrid.h"
#include "view/panes/stn/StnPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Line n's field as the fragment writes it.
QByteArray lineFields(int lines, const std::function<int(int)>& row) {
  // A row number becomes two lower-case hex digits padded with a zero, so row 3 is written as 03.
  return numberedFields(lines, "1", [&](int n) { return QStringLiteral("%1").arg(row(n), 2, 16, QLatin1Char('0')); });
}

// One system type to run a test on. entryLength is the line count again, in hex as the Prog-entry
// length attribute carries it, so the two must be changed together: 64 lines go with 40, 16 lines
// with 10.
struct TypeCase {
  const char* type;
  int lines;
  const char* entryLength;
};
const TypeCase kTypes[] = {{"ZVK-80/160", 64, "40"}, {"ZVK-40", 16, "10"}};

// Each system type gets its own bench, so no edit carries over from one pass to the next. Two
// lines are edited, yet the expected entry lists every line of the system, the untouched ones as
// 00.
TEST(StnConfigRingAssignPageTest, GridFollowsTheSystemTypeAndSavesEveryLine) {
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.type);
    PageTestBench bench{QString::fromLatin1(t.type)};
    auto* page = bench.showPage<StnConfigRingAssignPage>("Station Config", "Ring Assign");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->grid()->lines(), t.lines);
    shoot(page, t.lines == 64 ? "stn-ring-assign-80" : "stn-ring-assign-40");
    // The last line of the system and, on the larger one, line 17 (first of column two).
    const int edited = t.lines == 64 ? 17 : 16;
    // The saved code is the row in the choice list: Delay Ring is 3 and Night Ring is 2, as the
    // expected fragment spells out below.
    PageTestBench::choose(page->grid()->box(edited), "Delay Ring");
    PageTestBench::choose(page->grid()->box(1), "Night Ring");
    leaveTab(bench, page);
    EXPECT_TRUE(bench.lastFragmentIs(groupFragment(
        "Station Config", 1,
        QByteArray(R"(<Prog-item name="2132" length="1"><Prog-entry name="0000" length=")") + t.entryLength + "\">" +
            lineFields(t.lines, [&](int n) { return n == edited ? 3 : n == 1 ? 2 : 0; }) +
            "</Prog-entry></Prog-item>")));
    EXPECT_EQ(bench.fieldHex("2132", "0000", t.lines == 64 ? "11" : "10"), "03");
  }
}

// Loads a hand-made entry with too few fields into a page that already holds saved choices. What
// the entry lacks, or holds with a code outside the list, must leave its box alone.
TEST(StnConfigRingAssignPageTest, ShortEntryLoadsTheLinesItHasAndBadCodesLeaveTheirBox) {
  PageTestBench bench{QStringLiteral("ZVK-40")};
  auto* page = bench.showPage<StnConfigRingAssignPage>("Station Config", "Ring Assign");
  ASSERT_NE(page, nullptr);
  for (int n : {3, 12}) PageTestBench::choose(page->grid()->box(n), "Always Ring");
  leaveTab(bench, page);
  // Ten fields of sixteen, line 3 holding a code past the list.
  QList<std::pair<QString, QString>> fields;
  for (int n = 1; n <= 10; ++n)
    fields.append({QStringLiteral("%1").arg(n, 2, 16, QLatin1Char('0')), n == 3 ? "04" : "02"});
  test::LogCapture log;
  page->invokeLoadValues(looseItem("2132", "0000", fields));
  EXPECT_TRUE(log.contains("ProgItem 2132:  not enough data fields"));
  for (int n : {1, 2, 4, 10}) EXPECT_EQ(page->grid()->box(n)->currentText(), "Night Ring") << n;
  EXPECT_EQ(page->grid()->box(3)->currentText(), "Always Ring");
  EXPECT_EQ(page->grid()->box(12)->currentText(), "Always Ring");
  EXPECT_EQ(page->grid()->box(11)->currentText(), "Lamp Only");
  // Loading does not count as an edit, even when part of the entry was missing or could not be
  // shown.
  EXPECT_FALSE(page->isModified());
}

// Leaving the tab saves only after an edit: with none made, no fragment at all is produced, not
// even one repeating the stored values.
TEST(StnConfigRingAssignPageTest, LeavingAnUnchangedPageWritesNothing) {
  PageTestBench bench;
  auto* page = bench.showPage<StnConfigRingAssignPage>("Station Config", "Ring Assign");
  ASSERT_NE(page, nullptr);
  leaveTab(bench, page);
  EXPECT_TRUE(bench.fragments().isEmpty());
}

// The page writes two programs in one fragment, the group flags (2133) ahead of the line rows
// (2131). As on the ring page, the untouched fields are written too, as 00.
TEST(StnConfigLineAccessPageTest, GroupsAndLinesReachTheirFields) {
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.type);
    PageTestBench bench{QString::fromLatin1(t.type)};
    auto* page = bench.showPage<StnConfigLineAccessPage>("Station Config", "Line Access");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->grid()->lines(), t.lines);
    shoot(page, t.lines == 64 ? "stn-line-access-80" : "stn-line-access-40");
    // The nine group flags stand for groups 90 to 98 in order, so group 94 is field 5.
    PageTestBench::click(child<QCheckBox>(page, "Group94"));
    PageTestBench::choose(page->grid()->box(2), "Full Access");
    PageTestBench::choose(page->grid()->box(t.lines), "Incoming Only");
    leaveTab(bench, page);
    const QByteArray groups = numberedFields(9, "1", [](int g) { return QString::fromLatin1(g == 5 ? "01" : "00"); });
    EXPECT_TRUE(bench.lastFragmentIs(groupFragment(
        "Station Config", 2,
        R"(<Prog-item name="2133" length="1"><Prog-entry name="0000" length="9">)" + groups +
            R"(</Prog-entry></Prog-item><Prog-item name="2131" length="1"><Prog-entry name="0000" length=")" +
            t.entryLength + "\">" +
            lineFields(t.lines, [&](int n) { return n == 2 ? 3 : n == t.lines ? 1 : 0; }) +
            "</Prog-entry></Prog-item>")));
  }
}

TEST(StnConfigLineAccessPageTest, LoadsStoredValuesAndDefaultRestoresTheTemplate) {
  PageTestBench bench;
  putConfig(bench, "Station Config", {"2131", "2133"},
            stationItem("2133", "0000", {{"05", "01"}, {"09", "01"}}) +
                stationItem("2131", "0000", {{"01", "03"}, {"11", "02"}, {"40", "09"}}));
  auto* page = bench.showPage<StnConfigLineAccessPage>("Station Config", "Line Access");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(child<QCheckBox>(page, "Group94")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(page, "Group98")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(page, "Group90")->isChecked());
  EXPECT_EQ(page->grid()->box(1)->currentText(), "Full Access");
  EXPECT_EQ(page->grid()->box(17)->currentText(), "Outgoing Only");
  // A row past the list leaves the box as it was.
  EXPECT_EQ(page->grid()->box(64)->currentText(), "Disable");

  // The answer is set before the button is pressed, so that a question raised by Default is met
  // with yes.
  bench.answerQuestions(true);
  pressCommand(bench, "DefaultBtn");
  EXPECT_FALSE(child<QCheckBox>(page, "Group94")->isChecked());
  EXPECT_EQ(page->grid()->box(1)->currentText(), "Disable");
  EXPECT_EQ(bench.fieldHex("2131", "0000", "11"), "00");
  EXPECT_EQ(bench.fieldHex("2133", "0000", "05"), "00");
  EXPECT_FALSE(page->isModified());
}

// A check box can show only on or off and a line box only rows 0 to 3. A stored value outside
// these must survive a save caused by some other edit, and give way only once its own box is
// changed.
TEST(StnConfigLineAccessPageTest, AnEditOfAnotherBoxSavesAStoredValueTheControlsCannotShowAsItWasHeld) {
  struct Case {
    const char* what;
    const char* prog;
    const char* field;
    const char* held;
  };
  const Case cases[] = {
      {"group 92 flag 02", "2133", "03", "02"},
      {"group 98 flag ff", "2133", "09", "ff"},
      {"line 5 access past the list", "2131", "05", "07"},
      {"line 64 access past the list", "2131", "40", "ff"},
  };
  PageTestBench bench;
  QByteArray groups, lines;
  // The parentheses let the conditional pick the array that is appended to. Without them += would
  // bind to lines alone and the group fields would be dropped.
  for (const Case& c : cases)
    (QByteArray(c.prog) == "2133" ? groups : lines) +=
        QStringLiteral(R"(<Prog-data name="%1">%2</Prog-data>)").arg(c.field, c.held).toUtf8();
  putConfig(bench, "Station Config", {"2131", "2133"},
            R"(<Prog-item name="2133"><Prog-entry name="0000">)" + groups +
                R"(</Prog-entry></Prog-item><Prog-item name="2131"><Prog-entry name="0000">)" + lines +
                "</Prog-entry></Prog-item>");
  auto* page = bench.showPage<StnConfigLineAccessPage>("Station Config", "Line Access");
  ASSERT_NE(page, nullptr);
  // Flag 02 shows as unchecked, so a save that simply read the box would write 00 over it.
  EXPECT_FALSE(child<QCheckBox>(page, "Group92")->isChecked());
  // One edit goes to each program. Without an edit the page writes nothing, and the held values
  // would then prove nothing.
  PageTestBench::click(child<QCheckBox>(page, "Group94"));
  PageTestBench::choose(page->grid()->box(2), "Full Access");
  leaveTab(bench, page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The std::string makes this a comparison of text; two char pointers would be compared by
    // address.
    EXPECT_EQ(bench.fieldHex(c.prog, "0000", c.field).toStdString(), c.held);
  }
  EXPECT_EQ(bench.fieldHex("2133", "0000", "05"), "01") << "the edits are saved";
  EXPECT_EQ(bench.fieldHex("2131", "0000", "02"), "03");

  // A box the user changes saves what the user chose.
  ASSERT_EQ(bench.showPage<StnConfigLineAccessPage>("Station Config", "Line Access"), page);
  // The box showed 02 as unchecked, so one click checks it and the field becomes a plain 01.
  PageTestBench::click(child<QCheckBox>(page, "Group92"));
  PageTestBench::choose(page->grid()->box(5), "Outgoing Only");
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2133", "0000", "03"), "01");
  EXPECT_EQ(bench.fieldHex("2131", "0000", "05"), "02");
  // The two values nobody touched also come through this second save unchanged.
  EXPECT_EQ(bench.fieldHex("2133", "0000", "09"), "ff");
  EXPECT_EQ(bench.fieldHex("2131", "0000", "40"), "ff");
}

TEST(StnConfigRingAssignPageTest, AnEditOfAnotherLineSavesARowPastTheListAsItWasHeld) {
  PageTestBench bench;
  putConfig(bench, "Station Config", {"2132"}, stationItem("2132", "0000", {{"03", "04"}, {"11", "0a"}}));
  auto* page = bench.showPage<StnConfigRingAssignPage>("Station Config", "Ring Assign");
  ASSERT_NE(page, nullptr);
  PageTestBench::choose(page->grid()->box(1), "Delay Ring");
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2132", "0000", "03"), "04");
  EXPECT_EQ(bench.fieldHex("2132", "0000", "11"), "0a");
  EXPECT_EQ(bench.fieldHex("2132", "0000", "01"), "03");
}

}  // namespace
}  // namespace zvk
