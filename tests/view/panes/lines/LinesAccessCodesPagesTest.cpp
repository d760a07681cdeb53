// The access codes tab set: the ten PBX codes (3401) and the 1000 account codes (3601) with
// their table commands, each one undoable step.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include "model/messages/ZVKMsg.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesAccountCodesPage.h"
#include "view/panes/lines/accesscodes/LinesAccessCodesPBXCodesPage.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Builds the expected XML of one entry. The index counts from 0 and becomes a four-digit hex name,
// and length is the size in bytes written as hex, so a ten-byte code passes "0a".
QString codeEntry(int index, const char* length, const QString& hex) {
  return QStringLiteral(R"(<Prog-entry name="%1" length="1">)").arg(ZVKMsg::int2hex4(index)) +
         test::dataElement("01", length, hex) + "</Prog-entry>";
}

// Types one code, leaves the tab and compares the complete item. The codes are ASCII bytes in hex,
// padded with zero bytes to two: 9 becomes 3900 and *1 becomes 2a31. The typed text 00 becomes
// 3030, which keeps it distinct from an empty code, 0000.
TEST(LinesAccessCodesPBXCodesPageTest, GoldenFragments) {
  struct Case {
    const char* name;
    int code;
    const char* typed;
    const char* hex;
  };
  for (const Case& c : {Case{"DigitPadsWithZero", 3, "9", "3900"}, Case{"StarAndDigit", 1, "*1", "2a31"},
                        Case{"LastCode", 10, "00", "3030"}}) {
    SCOPED_TRACE(c.name);
    PageTestBench bench;
    auto* page = bench.showPage<LinesAccessCodesPBXCodesPage>("Access Codes", "PBX Codes");
    ASSERT_NE(page, nullptr);
    for (int j = 0; j < 10; ++j) test::setField(bench, "3401", ZVKMsg::int2hex4(j), "01", "0000");
    page->invokeLoadValues(bench.app().getProgItem("3401"));
    PageTestBench::typeInto(page->codeField(c.code), c.typed);
    // Switching tabs is what sends the fragment; the test makes no save call of its own.
    PageTestBench::selectTab(page->tabSet(), 1);
    ASSERT_FALSE(bench.fragments().isEmpty());
    QString golden = R"(<Prog-item name="3401" length="0a">)";
    // Codes are numbered from 1 on the page and from 0 in the data. All ten entries are expected,
    // including the nine that were not touched.
    for (int j = 0; j < 10; ++j) golden += codeEntry(j, "2", j == c.code - 1 ? QString::fromLatin1(c.hex) : "0000");
    golden += "</Prog-item>";
    EXPECT_TRUE(PageTestBench::sameFragment(golden.toUtf8(), test::itemOf(bench.lastFragment(), "3401").toUtf8()));
    EXPECT_TRUE(bench.lastFragment().contains(R"(<Prog-group name="Access Codes" length="1">)"));
  }
}

TEST(LinesAccessCodesPBXCodesPageTest, LoadsTextsAndRefusesOtherCharacters) {
  PageTestBench bench;
  auto* page = bench.showPage<LinesAccessCodesPBXCodesPage>("Access Codes", "PBX Codes");
  ASSERT_NE(page, nullptr);
  test::setField(bench, "3401", "0000", "01", "3900");
  page->invokeLoadValues(bench.app().getProgItem("3401"));
  EXPECT_EQ(page->codeField(1)->text(), "9");
  test::shoot(page, "LinesAccessCodesPBXCodesPage");
  // The # is refused on its own and the digits after it still go in.
  PageTestBench::typeInto(page->codeField(2), "#12");
  EXPECT_EQ(page->codeField(2)->text(), "12");
}

class LinesAccessCodesAccountCodesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = bench.showPage<LinesAccessCodesAccountCodesPage>("Access Codes", "Account Codes");
    ASSERT_NE(page, nullptr);
    // All 1000 entries need a value before the first load, as load() writes only as many as it is
    // given.
    for (int r = 0; r < 1000; ++r) test::setField(bench, "3601", ZVKMsg::int2hex4(r), "01", test::zeros(10));
    load({});
  }
  // Stores the codes from entry 0 on and reloads the page. Entries past the end of the list keep
  // their earlier content, so a test that loads twice has to zero them in between. Clearing the
  // modified flag lets a later isModified() be put down to the action under test.
  void load(const QStringList& codes) {
    for (int r = 0; r < codes.size(); ++r) test::setField(bench, "3601", ZVKMsg::int2hex4(r), "01", ZVKMsg::ascii2hex(codes[r], 10));
    page->setModified(false);
    page->invokeLoadValues(bench.app().getProgItem("3601"));
  }
  QStringList column(int rows) const {
    QStringList l;
    for (int r = 0; r < rows; ++r) l << page->tableModel()->getValueAt(r, 1).toString();
    return l;
  }
  // The command as the action bar hands it to the tab set.
  void press(const char* command) {
    // The event carries just the bar, so the command has to be set on it before stateChanged() is
    // called.
    ZVKActionArea* bar = bench.area().getActionArea();
    bar->setCommand(QString::fromLatin1(command));
    page->tabSet()->stateChanged(ChangeEvent(bar));
  }
  PageTestBench bench;
  LinesAccessCodesAccountCodesPage* page = nullptr;
};

// Saving closes the gaps: the empty code and the 0 are dropped, so 1234, 99 and the newly edited
// 55 move up to entries 0, 1 and 2. The item still has all 1000 entries (hex 3e8), with zeros
// filling the rest.
TEST_F(LinesAccessCodesAccountCodesPageTest, SavePacksAndWritesAllThousandEntries) {
  load({"", "1234", "0", "99"});
  test::shoot(page, "LinesAccessCodesAccountCodesPage");
  test::editCell(page->table(), 4, 1, "55");
  ASSERT_TRUE(page->saveValues());
  const QString item = test::itemOf(bench.lastFragment(), "3601");
  EXPECT_TRUE(item.startsWith(R"(<Prog-item name="3601" length="3e8">)" + codeEntry(0, "0a", ZVKMsg::ascii2hex("1234", 10)) +
                              codeEntry(1, "0a", ZVKMsg::ascii2hex("99", 10)) + codeEntry(2, "0a", ZVKMsg::ascii2hex("55", 10)) +
                              codeEntry(3, "0a", test::zeros(10))))
      << item.left(600).toStdString();
  EXPECT_EQ(item.count("<Prog-entry"), 1000);
  EXPECT_TRUE(item.contains(codeEntry(999, "0a", test::zeros(10))));
  EXPECT_FALSE(page->isModified());
}

// The action bar offers Clear, Pack and Sort on this tab only, and Default on the other.
TEST_F(LinesAccessCodesAccountCodesPageTest, ActionBarOffersTheTableCommandsHereOnly) {
  ZVKActionArea* bar = bench.area().getActionArea();
  // The buttons follow the page named here, so the same bar is pointed at each tab in turn.
  bar->setPage(page->tabSet(), page);
  for (const char* command : {"ClearBtn", "PackBtn", "SortBtn"}) EXPECT_TRUE(bar->button(command)->isEnabled()) << command;
  EXPECT_FALSE(bar->button("DefaultBtn")->isEnabled());
  bar->setPage(page->tabSet(), page->tabSet()->pageAt(0));
  EXPECT_FALSE(bar->button("PackBtn")->isEnabled());
  EXPECT_TRUE(bar->button("DefaultBtn")->isEnabled());
}

// Sort compares codes as text: *9 precedes the digits, 123 precedes 55, and empty codes go last.
// Pack keeps the order and drops empty codes and 0. A single undo() has to restore the whole
// table, however many cells the command changed.
TEST_F(LinesAccessCodesAccountCodesPageTest, CommandsAreOneUndoableStepEach) {
  struct Case {
    const char* command;
    QStringList before, after;
  };
  const Case cases[] = {
      {"SortBtn", {"55", "", "123", "*9"}, {"*9", "123", "55", ""}},
      {"PackBtn", {"", "1", "0", "", "2"}, {"1", "2", "", "", ""}},
      {"ClearBtn", {"11", "22", "33"}, {"", "", ""}},
  };
  // Any question a command asks is answered with yes, so no test run waits for a reply.
  bench.answerQuestions(true);
  for (const Case& c : cases) {
    load(c.before);
    press(c.command);
    EXPECT_EQ(column(c.before.size()), c.after) << c.command;
    EXPECT_TRUE(page->isModified()) << c.command;
    page->undoManager()->undo();
    EXPECT_EQ(column(c.before.size()), c.before) << c.command << ": one Undo brings the table back";
    // Zeroes the stored entries so that a shorter list in the next case is not followed by codes
    // from this one.
    for (int r = 0; r < 1000; ++r) test::setField(bench, "3601", ZVKMsg::int2hex4(r), "01", test::zeros(10));
  }
}

// A single 7 is too short for an account code. The save must fail as a whole: one error box, no
// fragment sent, and the page still modified so that the change is not taken for saved.
TEST_F(LinesAccessCodesAccountCodesPageTest, OneCharacterCodeKeepsTheEditAndRefusesTheSave) {
  LinesTable* table = page->table();
  const QModelIndex at = table->model()->index(0, 1);
  table->stopEditing();
  table->setCurrentIndex(at);
  // Selecting the cell may already have opened its editor, so edit() is called only when there is
  // none.
  if (!table->indexWidget(at)) table->edit(at);
  auto* field = qobject_cast<QLineEdit*>(table->indexWidget(at));
  ASSERT_NE(field, nullptr);
  PageTestBench::typeInto(field, "7");
  page->setModified(true);
  // Drops what earlier steps sent, so the emptiness check below speaks for this save alone.
  bench.clearFragments();
  EXPECT_FALSE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  ASSERT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().last().startsWith("Error|Invalid input:  ")) << bench.errorBoxes().last().toStdString();
  EXPECT_TRUE(page->isModified());
  EXPECT_EQ(field->text(), "") << "the cell's old text is back and the edit stays open";
}

// Tab from row 999 goes to row 0 and Shift+Tab goes back. The column must be 1 again, as the codes
// are there, not in column 0.
TEST_F(LinesAccessCodesAccountCodesPageTest, TabWrapsFromTheLastRowToTheFirst) {
  LinesTable* table = page->table();
  table->setCurrentIndex(table->model()->index(999, 1));
  table->setFocus();
  QTest::keyClick(table, Qt::Key_Tab);
  EXPECT_EQ(table->currentIndex().row(), 0);
  // Ends an edit the move may have opened, so the next key acts on the table itself.
  table->stopEditing();
  QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(table->currentIndex().row(), 999);
  EXPECT_EQ(table->currentIndex().column(), 1);
}

}  // namespace
}  // namespace zvk
