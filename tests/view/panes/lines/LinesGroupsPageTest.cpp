// The line group pages (program 3201) through the page test bench: the grid of positions of
// each system type, the fragment a save writes, Pack, the duplicate check and Default.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QMap>
#include <functional>

#include "model/messages/ZVKMsg.h"

#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/lines/groups/LinesGroupsGroupPage.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Every position of the group's entry set to "00" first, so the golden texts do not depend
// on the template.
void emptyGroup(PageTestBench& bench, const QString& entry, int lines) {
  // Positions count from one and their fields are named in two hex digits: position 10 is "0a", 16
  // is "10" and 64 is "40".
  for (int p = 1; p <= lines; ++p) test::setField(bench, "3201", entry, ZVKMsg::int2hex2(p), "00");
}

// The 3201 item a save writes: all positions, the given ones holding their byte.
QString groupItem(const QString& entry, int lines, const QMap<int, QString>& bytes) {
  // The entry length stays "64" for each system type, although a ZVK-40 writes just 16 data
  // elements beneath it.
  QString text = QStringLiteral(R"(<Prog-item name="3201" length="1"><Prog-entry name="%1" length="64">)").arg(entry);
  // Positions missing from the map are expected as "00", so a case lists the filled ones alone.
  for (int p = 1; p <= lines; ++p) text += test::dataElement(ZVKMsg::int2hex2(p), "1", bytes.value(p, "00"));
  return text + QStringLiteral("</Prog-entry></Prog-item>");
}

LinesGroupsGroupPage* showGroup(PageTestBench& bench, int group) {
  return bench.showPage<LinesGroupsGroupPage>("Line Groups", QStringLiteral("Group %1").arg(group));
}

// Bytes stored with setField do not reach the fields by themselves; this hands the program to the
// page again. A page with unsaved edits keeps its texts.
void reload(PageTestBench& bench, ZVKPage* page) { page->invokeLoadValues(bench.app().getProgItem("3201")); }

// Goes in as keystrokes and therefore counts as an edit by the user, unlike the setText used by
// fill.
void type(LinesGroupsGroupPage* page, int position, const char* text) {
  PageTestBench::typeInto(page->positionField(position), QString::fromLatin1(text));
}

struct GroupCase {
  const char* name;
  const char* systemType;
  int group;
  std::function<void(LinesGroupsGroupPage*)> act;
  // Keyed by the position after the save's pack, not by the position typed into.
  QMap<int, QString> written;
};

class LinesGroupsGroupPageTest : public ::testing::TestWithParam<GroupCase> {};

// The save is not called directly: leaving the tab must trigger it, and the fragment and the
// cleared modified flag are the proof.
TEST_P(LinesGroupsGroupPageTest, LeavingTheTabWritesTheGroup) {
  const GroupCase& c = GetParam();
  PageTestBench bench(QString::fromLatin1(c.systemType));
  auto* page = showGroup(bench, c.group);
  ASSERT_NE(page, nullptr);
  const int lines = QString::fromLatin1(c.systemType) == "ZVK-40" ? 16 : 64;
  EXPECT_EQ(page->lineCount(), lines);
  // Groups start at 90 and entries at 0, so group 94 is entry "0004" and group 98 is "0008".
  const QString entry = ZVKMsg::int2hex4(c.group - 90);
  emptyGroup(bench, entry, lines);
  reload(bench, page);
  c.act(page);
  ASSERT_TRUE(page->isModified());
  // Any tab other than the current one will do; this picks tab 1 when on tab 0 and tab 0
  // otherwise, so the selection really changes.
  PageTestBench::selectTab(page->tabSet(), page->tabSet()->currentIndex() == 0 ? 1 : 0);
  ASSERT_FALSE(bench.fragments().isEmpty());
  EXPECT_EQ(bench.fragments().last().programs, QStringList{"3201"});
  EXPECT_TRUE(bench.lastFragment().contains(R"(<Prog-group name="Line Groups" length="1">)"));
  EXPECT_TRUE(PageTestBench::sameFragment(groupItem(entry, lines, c.written).toUtf8(),
                                          test::itemOf(bench.lastFragment(), "3201").toUtf8()));
  EXPECT_FALSE(page->isModified());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinesGroupsGroupPageTest,
    ::testing::Values(
        GroupCase{"Zvk40WritesSixteenUnderSixtyFour", "ZVK-40", 90,
                  [](auto* p) {
                    type(p, 1, "1");
                    type(p, 16, "16");
                  },
                  {{1, "01"}, {2, "10"}}},
        GroupCase{"PositionTenIsFieldLowerCaseA", "ZVK-80/160", 90, [](auto* p) { type(p, 10, "12"); }, {{1, "0c"}}},
        GroupCase{"LastPositionOfTheFourthPair", "ZVK-80/160", 98, [](auto* p) { type(p, 64, "64"); }, {{1, "40"}}},
        GroupCase{"GroupNinetyFourIsEntryFour", "ZVK-80/160", 94,
                  [](auto* p) {
                    // A typed 0 counts as a gap like an empty field, so the 5 moves from position
                    // 3 to position 2.
                    type(p, 1, "3");
                    type(p, 2, "0");
                    type(p, 3, "5");
                  },
                  {{1, "03"}, {2, "05"}}},
        // The save packs first: gaps close and the order stays.
        GroupCase{"SavePacksTheGaps", "ZVK-80/160", 91,
                  [](auto* p) {
                    type(p, 2, "3");
                    type(p, 5, "5");
                    type(p, 7, "1");
                  },
                  {{1, "03"}, {2, "05"}, {3, "01"}}}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

class LinesGroupsGroupPageEdges : public ::testing::Test {
 protected:
  // Group 90 is entry "0000". It is emptied after the page is shown, so the reload is needed to
  // clear the fields as well.
  void SetUp() override {
    page = showGroup(bench, 90);
    ASSERT_NE(page, nullptr);
    emptyGroup(bench, "0000", 64);
    reload(bench, page);
  }
  QStringList texts(int count) const {
    QStringList l;
    for (int p = 1; p <= count; ++p) l << page->positionField(p)->text();
    return l;
  }
  // Sets the first positions and leaves the rest alone. QLineEdit reports no user edit for
  // setText, so the page stays unmodified, and a modified flag seen later comes from the code
  // under test.
  void fill(const QStringList& values) {
    for (int p = 1; p <= values.size(); ++p) page->positionField(p)->setText(values[p - 1]);
  }
  PageTestBench bench;
  LinesGroupsGroupPage* page = nullptr;
};

TEST_F(LinesGroupsGroupPageEdges, GridPlacesPositionSeventeenAtTheTopOfTheSecondPair) {
  test::shoot(page, "LinesGroupsGroupPage");
  EXPECT_EQ(page->positionField(64)->objectName(), "Position64");
  // Asking for a position past the last gives null, not the nearest field.
  EXPECT_EQ(page->positionField(65), nullptr);
  // Position 17 is level with position 1 but further right, and 16 is straight below 1: the grid
  // fills downwards in columns of 16.
  EXPECT_EQ(page->positionField(17)->pos().y(), page->positionField(1)->pos().y());
  EXPECT_GT(page->positionField(17)->pos().x(), page->positionField(1)->pos().x());
  EXPECT_EQ(page->positionField(16)->pos().x(), page->positionField(1)->pos().x());
}

TEST_F(LinesGroupsGroupPageEdges, LoadShowsZeroAsEmptyAndKeepsUnsavedEdits) {
  test::setField(bench, "3201", "0000", "01", "07");
  test::setField(bench, "3201", "0000", "02", "00");
  // A leftover text that the load has to clear, because the stored 00 shows as empty. As it was
  // not typed, it does not hold the load back.
  page->positionField(2)->setText("9");
  reload(bench, page);
  EXPECT_EQ(page->positionField(1)->text(), "7");
  EXPECT_EQ(page->positionField(2)->text(), "");
  EXPECT_FALSE(page->isModified());
  // This one is typed, so the page now has an unsaved edit and the 08 stored next must not replace
  // the 7 on display.
  type(page, 3, "4");
  test::setField(bench, "3201", "0000", "01", "08");
  reload(bench, page);
  EXPECT_EQ(page->positionField(1)->text(), "7") << "a reload never overwrites unsaved edits";
}

TEST_F(LinesGroupsGroupPageEdges, PackClosesGapsAndKeepsTheOrder) {
  struct PackCase {
    QStringList before, after;
  };
  // In the first list the 0 lies between numbers and goes away, leaving blanks at the end. In the
  // second the zeros come after the last number, so there is no gap to close and they stay as "0".
  const PackCase cases[] = {
      {{"", "3", "0", "", "5"}, {"3", "5", "", "", ""}},
      {{"3", "0", "0"}, {"3", "0", "0"}},
      {{"", "", "", "", "2"}, {"2", "", "", "", ""}},
      {{"1", "2", "3"}, {"1", "2", "3"}},
  };
  for (const PackCase& c : cases) {
    emptyGroup(bench, "0000", 64);
    // The previous pack may have left the page modified, and a modified page ignores a reload, so
    // the flag has to be cleared first.
    page->setModified(false);
    reload(bench, page);
    fill(c.before);
    page->packTable();
    EXPECT_EQ(texts(c.before.size()), c.after) << c.before.join(',').toStdString();
    EXPECT_EQ(page->isModified(), c.before != c.after) << "a changed list is saved by the next save";
  }
}

TEST_F(LinesGroupsGroupPageEdges, DuplicateLineStopsSaveAndTabSwitch) {
  type(page, 1, "4");
  type(page, 2, "6");
  type(page, 3, "4");
  bench.clearFragments();
  EXPECT_FALSE(page->saveValues());
  EXPECT_EQ(bench.errorBoxes(), QStringList{"Error|Duplicate Entry: original in line order 1"});
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());
  EXPECT_TRUE(page->positionField(3)->hasFocus());
  // Switching tabs tries to save again, meets the same duplicate and must bring the selection back
  // to tab 0.
  PageTestBench::selectTab(page->tabSet(), 2);
  EXPECT_EQ(page->tabSet()->currentIndex(), 0) << "the user stays on the page that did not save";
  EXPECT_TRUE(bench.fragments().isEmpty());
}

TEST_F(LinesGroupsGroupPageEdges, PackCommandAsksThenReportsTheFirstDuplicate) {
  fill({"", "2", "2"});
  ZVKActionArea* bar = bench.area().getActionArea();
  // Answering no must leave the gap in place. The same click is then repeated with yes.
  bench.answerQuestions(false);
  PageTestBench::click(bar->button("PackBtn"));
  EXPECT_EQ(texts(3), (QStringList{"", "2", "2"}));
  bench.answerQuestions(true);
  PageTestBench::click(bar->button("PackBtn"));
  // The duplicate check follows the pack: the first 2 was in position 2, but the message names
  // position 1, where the pack has put it.
  EXPECT_EQ(texts(3), (QStringList{"2", "2", ""}));
  EXPECT_EQ(bench.questions().last(),
            "Action Not Undoable|This action is not undoable.  All undo history will be lost.  Continue?");
  EXPECT_EQ(bench.errorBoxes(), QStringList{"Error|Duplicate Entry: original in line order 1"});
  // The action bar must drop the command even though it ended in an error.
  EXPECT_EQ(bar->getCommand(), "None");
}

// A value above the line count stays in the field and keeps the save from running.
void expectRefused(PageTestBench& bench, LinesGroupsGroupPage* page, const char* text) {
  bench.clearFragments();
  type(page, 1, text);
  EXPECT_FALSE(page->saveValues()) << text;
  EXPECT_TRUE(bench.fragments().isEmpty()) << text;
  // An assertion, because last() on an empty list is not allowed; the check below relies on there
  // being a box.
  ASSERT_FALSE(bench.errorBoxes().isEmpty()) << text;
  EXPECT_TRUE(bench.errorBoxes().last().startsWith("Error|1 ")) << bench.errorBoxes().last().toStdString();
  EXPECT_TRUE(page->positionField(1)->hasFocus()) << text;
}

TEST_F(LinesGroupsGroupPageEdges, ValuesAboveTheLineCountAreRefused) {
  // 65 is the first value past the 64 lines; on the ZVK-40 below, with 16 lines, it is 17.
  expectRefused(bench, page, "65");
  PageTestBench bench40("ZVK-40");
  auto* small = showGroup(bench40, 90);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->positionField(17), nullptr);
  expectRefused(bench40, small, "17");
}

TEST_F(LinesGroupsGroupPageEdges, DefaultRestoresEveryGroupFromTheTemplate) {
  // A second, untouched bench supplies the template's bytes, so they need not be spelled out here.
  PageTestBench fresh;
  const QString template94 = fresh.fieldHex("3201", "0004", "01");
  // The byte stored must differ from the template's, or the restore would go unnoticed: it is 3f
  // unless the template already has 3f, and then 3e.
  test::setField(bench, "3201", "0004", "01", template94 == "3f" ? "3e" : "3f");
  type(page, 1, "9");
  bench.answerQuestions(true);
  PageTestBench::click(bench.area().getActionArea()->button("DefaultBtn"));
  bench.settle();
  // Entry 0004 belongs to group 94 while group 90 is on display, so this shows that Default
  // reaches beyond the open page.
  EXPECT_EQ(bench.fieldHex("3201", "0004", "01"), template94);
  EXPECT_EQ(bench.fieldHex("3201", "0000", "01"), fresh.fieldHex("3201", "0000", "01"));
  EXPECT_FALSE(page->isModified());
}

}  // namespace
}  // namespace zvk
