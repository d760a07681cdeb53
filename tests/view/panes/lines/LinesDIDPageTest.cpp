// The DID page (programs 3301 and 3302) through the page test bench: the digits and name
// display, the translation table typed into cell by cell, Pack with its one-step Undo, and
// the save that a refusing cell editor stops.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <functional>

#include "model/messages/ZVKMsg.h"
#include "support/PageTestBench.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/lines/LinesPageTestSupport.h"
#include "view/panes/lines/did/LinesDIDSetupPage.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Typing goes through the cell's own editor, and the shared helper requires that editor to be a
// line edit. So this serves the text columns 1 to 4; column 5 edits with a combo box and needs the
// longer route used further down.
void editCell(LinesDIDSetupPage* page, int row, int column, const QString& text) {
  test::editCell(page->table(), row, column, text);
}

// A row's five fields as stored: incoming, day, night, name, schedule.
void setRow(PageTestBench& bench, int row, const QString& in, const QString& day, const QString& night,
            const QString& name, const char* schedule) {
  // The entry name is the zero-based row in four hex digits: row 11 is "000b" and row 99 is
  // "0063".
  const QString entry = ZVKMsg::int2hex4(row);
  test::setField(bench, "3302", entry, "01", ZVKMsg::ascii2hex(in, 8));
  test::setField(bench, "3302", entry, "02", ZVKMsg::ascii2hex(day, 8));
  test::setField(bench, "3302", entry, "03", ZVKMsg::ascii2hex(night, 8));
  // Names take 18 bytes and the three numbers take 8 each. These widths must agree with the
  // lengths in rowElement, where 18 is written as hex "12".
  test::setField(bench, "3302", entry, "05", ZVKMsg::ascii2hex(name, 18));
  test::setField(bench, "3302", entry, "06", schedule);
}

// Builds the golden text for one row with the same hex conversion and widths as setRow, so a row
// stored by setRow and saved unchanged must compare equal to it.
QString rowElement(int row, const QString& in, const QString& day, const QString& night, const QString& name,
                   const char* schedule) {
  return QStringLiteral(R"(<Prog-entry name="%1" length="3">)").arg(ZVKMsg::int2hex4(row)) +
         test::dataElement("01", "8", ZVKMsg::ascii2hex(in, 8)) + test::dataElement("02", "8", ZVKMsg::ascii2hex(day, 8)) +
         test::dataElement("03", "8", ZVKMsg::ascii2hex(night, 8)) +
         test::dataElement("05", "12", ZVKMsg::ascii2hex(name, 18)) + test::dataElement("06", "1", schedule) +
         QStringLiteral("</Prog-entry>");
}

// Both arguments are the stored hex bytes, not the shown texts: a digits field left empty is
// expected as "08", and the second list choice as "01".
QString configItem(const char* digits, const char* display) {
  return QStringLiteral(R"(<Prog-item name="3301" length="1"><Prog-entry name="0000" length="2">)") +
         test::dataElement("01", "1", digits) + test::dataElement("02", "1", display) + "</Prog-entry></Prog-item>";
}

class LinesDIDSetupPageTest : public ::testing::Test {
 protected:
  // The page is opened before the bytes are stored, so it has to be loaded again at the end;
  // otherwise it would still show what it read on opening.
  void SetUp() override {
    page = bench.showPage<LinesDIDSetupPage>("Direct Inward Dialing", "Setup");
    ASSERT_NE(page, nullptr);
    test::setField(bench, "3301", "0000", "01", "04");
    test::setField(bench, "3301", "0000", "02", "01");
    // All hundred rows are emptied because a pack looks at the whole table; a row left over from
    // the template would shift the rows the tests expect.
    for (int r = 0; r < 100; ++r) setRow(bench, r, "", "", "", "", "00");
    reload();
  }
  // The page draws on two programs and each is handed over in its own call, so a test that stores
  // bytes in either one calls this before looking at the page.
  void reload() {
    page->invokeLoadValues(bench.app().getProgItem("3301"));
    page->invokeLoadValues(bench.app().getProgItem("3302"));
  }
  QString cell(int row, int column) const { return page->tableModel()->getValueAt(row, column).toString(); }
  // Cuts the row's element out of the last fragment, closing tag included; 13 is the length of
  // "</Prog-entry>". A row that was not written gives an empty string, which then fails the
  // comparison with a golden text.
  QString savedRow(int row) const {
    const QString text = QString::fromUtf8(bench.lastFragment());
    const int start = text.indexOf(QStringLiteral(R"(<Prog-entry name="%1")").arg(ZVKMsg::int2hex4(row)));
    return start < 0 ? QString() : text.mid(start, text.indexOf("</Prog-entry>", start) + 13 - start);
  }
  PageTestBench bench;
  LinesDIDSetupPage* page = nullptr;
};

// Each case gets a bench of its own, so neither edits nor stored bytes carry over. Bytes are
// arranged before the load, the edit comes after it, and the whole saved fragment is then checked.
TEST_F(LinesDIDSetupPageTest, GoldenFragments) {
  struct Case {
    const char* name;
    std::function<void(PageTestBench&, LinesDIDSetupPage*)> arrange;  // stored values
    std::function<void(LinesDIDSetupPage*)> act;                        // the user's edits
    QString config;
    // The row where the text is expected after the save, which need not be the row that was
    // edited.
    int row;
    QString rowText;
  };
  // The digits field left empty is saved as eight. The last case types 21 letters, A to U, and
  // expects the 18 that fit the field, A to R.
  const Case cases[] = {
      {"EmptyDigitsSaveEight", [](auto&, auto*) {},
       [](auto* p) { PageTestBench::typeInto(p->template findChild<QLineEdit*>("NumberOfDIDDigits"), ""); },
       configItem("08", "01"), 0, rowElement(0, "", "", "", "", "00")},
      {"StoredDigitsComeBackPadded",
       [](auto& b, auto*) { setRow(b, 0, "123", "", "", "", "03"); },
       [](auto* p) { PageTestBench::choose(p->template findChild<QComboBox*>("DIDNameDisplay"), "Use Incoming DID Number"); },
       configItem("04", "02"), 0, rowElement(0, "123", "", "", "", "03")},
      {"RowTwelveIsEntryB", [](auto&, auto*) {},
       [](auto* p) {
         // The edits are made in row 11 but expected in entry 0: the save packs the table, and
         // with all other rows empty this one moves to the top. The edit in row 99 below ends up
         // there the same way.
         editCell(p, 11, 1, "55*#");
         editCell(p, 11, 2, "200");
         editCell(p, 11, 3, "300");
         editCell(p, 11, 4, "Front Desk");
       },
       configItem("04", "01"), 0, rowElement(0, "55*#", "200", "300", "Front Desk", "00")},
      {"LastRowIsEntry63", [](auto&, auto*) {}, [](auto* p) { editCell(p, 99, 1, "9"); }, configItem("04", "01"), 0,
       rowElement(0, "9", "", "", "", "00")},
      {"NameOfEighteenCharacters", [](auto&, auto*) {},
       [](auto* p) { editCell(p, 0, 4, "ABCDEFGHIJKLMNOPQRSTU"); }, configItem("04", "01"), 0,
       rowElement(0, "", "", "", "ABCDEFGHIJKLMNOPQR", "00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PageTestBench b;
    auto* p = b.showPage<LinesDIDSetupPage>("Direct Inward Dialing", "Setup");
    ASSERT_NE(p, nullptr);
    test::setField(b, "3301", "0000", "01", "04");
    test::setField(b, "3301", "0000", "02", "01");
    for (int r = 0; r < 100; ++r) setRow(b, r, "", "", "", "", "00");
    c.arrange(b, p);
    p->invokeLoadValues(b.app().getProgItem("3301"));
    p->invokeLoadValues(b.app().getProgItem("3302"));
    // A load must leave the page unmodified, or the check after the edit would pass without the
    // edit having done anything.
    ASSERT_FALSE(p->isModified());
    c.act(p);
    ASSERT_TRUE(p->isModified());
    ASSERT_TRUE(p->saveValues());
    ASSERT_FALSE(b.fragments().isEmpty());
    // Both programs are sent together even when the edit touched just one of them.
    EXPECT_EQ(b.fragments().last().programs, (QStringList{"3301", "3302"}));
    const QByteArray f = b.lastFragment();
    EXPECT_TRUE(f.contains(R"(<Prog-group name="Direct Inward Dialing" length="2">)"));
    // The length is hex: 64 stands for the 100 rows of the table.
    EXPECT_TRUE(f.contains(R"(<Prog-item name="3302" length="64">)"));
    // 100 row entries of 3302 plus the single entry of 3301.
    EXPECT_EQ(f.count("<Prog-entry name="), 101);
    EXPECT_TRUE(PageTestBench::sameFragment(c.config.toUtf8(), test::itemOf(f, "3301").toUtf8()));
    const QString text = QString::fromUtf8(f);
    // Row 0 and the 3301 entry are both named "0000"; the length of 3 in the search text picks the
    // row, since the 3301 entry has length 2.
    const int start = text.indexOf(QStringLiteral(R"(<Prog-entry name="%1" length="3")").arg(ZVKMsg::int2hex4(c.row)));
    EXPECT_TRUE(PageTestBench::sameFragment(c.rowText.toUtf8(), text.mid(start, text.indexOf("</Prog-entry>", start) + 13 - start).toUtf8()));
    EXPECT_FALSE(p->isModified());
  }
}

TEST_F(LinesDIDSetupPageTest, LoadShowsTextsAndScheduleChoices) {
  setRow(bench, 2, "123", "4567", "89", "Sales", "03");
  setRow(bench, 3, "1", "", "", "", "00");
  reload();
  test::shoot(page, "LinesDIDSetupPage");
  EXPECT_EQ(page->findChild<QLineEdit*>("NumberOfDIDDigits")->text(), "4");
  EXPECT_EQ(page->findChild<QComboBox*>("DIDNameDisplay")->currentText(), "Use DID Translation Name");
  // Column 0 counts from one, so row 2 shows "3". A schedule byte of 03 shows as "3", while 00
  // shows as "Use Line" in the row below.
  EXPECT_EQ((QStringList{cell(2, 0), cell(2, 1), cell(2, 2), cell(2, 3), cell(2, 4), cell(2, 5)}),
            (QStringList{"3", "123", "4567", "89", "Sales", "3"}));
  EXPECT_EQ(cell(3, 5), "Use Line");
  EXPECT_EQ(cell(99, 0), "100");
  EXPECT_FALSE(page->isModified());
}

TEST_F(LinesDIDSetupPageTest, PackMovesWholeRowsAndOneUndoBringsThemBack) {
  setRow(bench, 1, "555", "1", "2", "Five", "02");
  setRow(bench, 3, "777", "3", "4", "Seven", "05");
  reload();
  // The complete table is kept, so the comparison after the undo covers each cell and not just the
  // rows that moved.
  const auto before = page->tableModel()->dataVector();
  page->packTable();
  // Rows 1 and 3 close up to rows 0 and 1 in their old order, each with its name and schedule, and
  // the rows they came from are blank.
  EXPECT_EQ((QStringList{cell(0, 1), cell(0, 4), cell(0, 5), cell(1, 1), cell(1, 4), cell(1, 5), cell(2, 1), cell(3, 1)}),
            (QStringList{"555", "Five", "2", "777", "Seven", "5", "", ""}));
  EXPECT_EQ(cell(3, 5), "Use Line") << "a freed row follows the line";
  EXPECT_EQ(cell(1, 0), "2") << "the entry numbers stay";
  EXPECT_TRUE(page->isModified());
  // A single undo must restore both moved rows and the freed ones, so the pack has to be recorded
  // as one step, not one per cell.
  page->undoManager()->undo();
  EXPECT_EQ(page->tableModel()->dataVector(), before);
  page->undoManager()->redo();
  EXPECT_EQ(cell(1, 1), "777");
}

TEST_F(LinesDIDSetupPageTest, PackButtonRunsWithoutAQuestion) {
  setRow(bench, 4, "42", "", "", "", "00");
  reload();
  PageTestBench::click(bench.area().getActionArea()->button("PackBtn"));
  EXPECT_EQ(cell(0, 1), "42");
  // The Pack button of the line group page asks first because its pack cannot be undone; here undo
  // can bring the rows back, and no question may appear.
  EXPECT_TRUE(bench.questions().isEmpty());
}

TEST_F(LinesDIDSetupPageTest, DigitsFieldLimitsIncomingDigitsOnceLeft) {
  // The stored digit count is 4, yet the limit is still 8: loading fills the field without
  // applying it to the incoming column.
  EXPECT_EQ(page->incomingDigitsLimit(), 8) << "a load does not change the limit";
  auto* digits = page->findChild<QLineEdit*>("NumberOfDIDDigits");
  PageTestBench::typeInto(digits, "3");
  // Leaving the field is what applies the typed count to the incoming digits.
  PageTestBench::tabAway(digits);
  EXPECT_EQ(page->incomingDigitsLimit(), 3);
  // The typed digit marked the page as modified; clearing the flag lets the reload run as on an
  // untouched page. The stored count is still 4, so a limit of 3 can only come from the earlier
  // edit.
  page->setModified(false);
  reload();
  EXPECT_EQ(page->incomingDigitsLimit(), 3) << "a later load keeps it";
}

TEST_F(LinesDIDSetupPageTest, RefusingCellEditorStopsTheSave) {
  // Eight digits are stored while the limit is still eight. Lowering it to four afterwards leaves
  // a cell whose present text its own editor will not accept.
  setRow(bench, 0, "12345678", "", "", "", "00");
  reload();
  auto* digits = page->findChild<QLineEdit*>("NumberOfDIDDigits");
  PageTestBench::typeInto(digits, "4");
  PageTestBench::tabAway(digits);
  LinesTable* table = page->table();
  const QModelIndex at = table->model()->index(0, 1);
  table->stopEditing();
  table->setCurrentIndex(at);
  // Moving to the cell may already have opened its editor, so edit is called just when none is
  // there. The save below must find the editor open, because closing it is the step that fails.
  if (!table->indexWidget(at)) table->edit(at);
  ASSERT_NE(table->indexWidget(at), nullptr);
  // Cleared here so that an empty list afterwards shows that this save sent nothing.
  bench.clearFragments();
  EXPECT_FALSE(page->saveValues());
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_EQ(cell(0, 1), "12345678");
}

// A name display code past the list leaves the box as it was and goes back as it was held
// when a translation is edited; a display the user chooses is written as chosen.
TEST_F(LinesDIDSetupPageTest, AnEditOfATranslationSavesANameDisplayTheBoxCannotShowAsItWasHeld) {
  for (const char* held : {"03", "ff"}) {
    SCOPED_TRACE(held);
    test::setField(bench, "3301", "0000", "02", held);
    reload();
    ASSERT_FALSE(page->isModified());
    // The text differs in each round because the first round's "12" is already in the cell; typing
    // it again would change nothing. The digits are checked as hex character codes, "12" being
    // 3132. Wrapping the code in a QByteArray compares the characters, not the pointers.
    editCell(page, 0, 1, held == QByteArray("03") ? "12" : "34");
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex("3301", "0000", "02").toStdString(), held);
    EXPECT_EQ(bench.fieldHex("3302", "0000", "01").left(4), held == QByteArray("03") ? "3132" : "3334")
        << "the edit is saved";
  }
  // The box still stands for the held ff at this point, so the 00 written next shows that a choice
  // by the user replaces the held code.
  ASSERT_TRUE(PageTestBench::choose(page->findChild<QComboBox*>("DIDNameDisplay"), "Use Line Name"));
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3301", "0000", "02"), "00");
}

TEST_F(LinesDIDSetupPageTest, ScheduleOutsideTheChoicesIsSavedAsUseLine) {
  // The value is put straight into the model, since the cell's combo box offers no empty choice to
  // pick. An empty schedule has no code of its own and is saved as 00.
  page->tableModel()->setValueAt(QString(), 6, 5);
  ASSERT_TRUE(page->isModified());
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(savedRow(6), rowElement(6, "", "", "", "", "00"));
}

// A schedule code past the choices goes back as it was held when the row's other texts are
// edited, also when the save's pack (or a Pack undone and done again) moves the row up;
// a schedule the user chooses is written as chosen.
TEST_F(LinesDIDSetupPageTest, AScheduleThePageCannotShowGoesBackAsItWasHeldWhereverThePackMovesItsRow) {
  struct Case {
    const char* name;
    const char* held;
    // Runs after the load and before the name is typed, to bring the table into the state in which
    // the held code must still be found.
    std::function<void(LinesDIDSetupPage*)> beforeEdit;
  };
  // Four different codes beyond the choices, each met on another path: no pack before the save, a
  // pack taken back, and a pack taken back and done again.
  const Case cases[] = {
      {"SavePacks", "09", [](auto*) {}},
      {"SavePacksFF", "ff", [](auto*) {}},
      {"PackUndone", "0a",
       [](auto* p) {
         p->packTable();
         p->undoManager()->undo();
       }},
      {"PackUndoneAndRedone", "80",
       [](auto* p) {
         p->packTable();
         p->undoManager()->undo();
         p->undoManager()->redo();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The save of the previous case moved rows in the stored data, so the whole table is laid out
    // anew and the modified flag cleared before loading.
    for (int r = 0; r < 100; ++r) setRow(bench, r, "", "", "", "", "00");
    setRow(bench, 3, "42", "200", "300", "Desk", c.held);
    // A second row with an ordinary schedule shows that codes travel with their own rows: row 3
    // must arrive in entry 0 with the held code and row 5 in entry 1 with 02.
    setRow(bench, 5, "43", "201", "", "", "02");
    page->setModified(false);
    reload();
    ASSERT_FALSE(page->isModified());
    c.beforeEdit(page);
    // After the redo the row with "42" is already at the top; in the other cases it is still in
    // row 3 and moves when the save packs.
    const int row = cell(0, 1) == "42" ? 0 : 3;
    editCell(page, row, 4, "Front Desk");
    ASSERT_TRUE(page->saveValues());
    EXPECT_EQ(bench.fieldHex("3302", "0000", "01").left(4), "3432") << "the row moved up";
    // These are the character codes of "Front", the start of the new name.
    EXPECT_EQ(bench.fieldHex("3302", "0000", "05").left(10), "46726f6e74") << "the edit is saved";
    EXPECT_EQ(bench.fieldHex("3302", "0000", "06").toStdString(), c.held);
    EXPECT_EQ(bench.fieldHex("3302", "0001", "06"), "02");
    // Entry 3 is where the held code was stored. It must not stay behind once its row has moved
    // away.
    EXPECT_EQ(bench.fieldHex("3302", "0003", "06"), "00") << "the freed row follows the line";
  }
  // Chosen by the user: written as chosen.
  LinesTable* table = page->table();
  const QModelIndex at = table->model()->index(0, 5);
  table->stopEditing();
  table->setCurrentIndex(at);
  if (!table->indexWidget(at)) table->edit(at);
  // The schedule column edits with a combo box, so the line edit helper cannot be used. Row 0
  // still carries the 80 of the last case, which the choice has to replace.
  auto* box = qobject_cast<QComboBox*>(table->indexWidget(at));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(PageTestBench::choose(box, "4"));
  // Choosing in the box is not enough: the editor must close for the value to reach the model that
  // the save reads.
  ASSERT_TRUE(table->stopEditing());
  ASSERT_EQ(cell(0, 5), "4");
  ASSERT_TRUE(page->saveValues());
  EXPECT_EQ(bench.fieldHex("3302", "0000", "06"), "04");
}

TEST_F(LinesDIDSetupPageTest, TabWalksTheEditableColumnsAndWraps) {
  LinesTable* table = page->table();
  struct Move {
    int row, column;
    Qt::Key key;
    int toRow, toColumn;
  };
  // Column 0 holds the entry number and is skipped. Tab from column 5 goes to column 1 of the next
  // row, and from the last row back to row 0; Backtab runs the same path in reverse, so row 0,
  // column 1 leads to row 99, column 5.
  const Move moves[] = {{0, 5, Qt::Key_Tab, 1, 1},
                        {99, 5, Qt::Key_Tab, 0, 1},
                        {0, 1, Qt::Key_Backtab, 99, 5},
                        {4, 3, Qt::Key_Backtab, 4, 2}};
  for (const Move& m : moves) {
    table->setCurrentIndex(table->model()->index(m.row, m.column));
    table->setFocus();
    // Backtab is sent with Shift held, as a keyboard delivers it.
    QTest::keyClick(table, m.key, m.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(table->currentIndex().row(), m.toRow) << m.row << "," << m.column;
    EXPECT_EQ(table->currentIndex().column(), m.toColumn) << m.row << "," << m.column;
    // Arriving in a cell may open its editor, which is closed so that the next move starts from
    // the table itself.
    if (QWidget* editor = table->indexWidget(table->currentIndex())) table->stopEditing(), (void)editor;
  }
}

}  // namespace
}  // namespace zvk
