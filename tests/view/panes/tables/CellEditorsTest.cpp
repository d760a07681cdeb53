/*
 * Drives the table cell editors with mouse and key events in a real window and checks what reaches
 * the model, what the editor still shows and which message boxes came up. The fixture supplies a
 * small three-column table; a test installs one editor on column 2, shows the window, opens a cell
 * with open() and types into it with enter(). A refused value must leave the same editor open, so
 * several tests go on typing through the pointer they already have. The last two tests need no
 * window: they ask the frame size editor and the table's editor lookup directly.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

#include "view/ViewTestSupport.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/JTableX.h"
#include "view/panes/tables/UndoableTableModel.h"

using namespace zvk;
using zvk::test::BoxRecorder;

namespace {

// Holds the table under test and its model. The rows are chosen for the editors: rows 0 and 1 have
// different codecs for the jitter limit, and row 2 is named "IP Address" for the address check.
class CellEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This one call with -1 for row and column opens all the cells the tests edit, (0,2), (1,2)
    // and (2,2).
    model.enableCellEditing(-1, -1, true);
    table = win.add(new JTableX);
    table->setModel(&model);
    // Large enough to bring column 2 into view, since open() clicks at the place where the cell is
    // drawn.
    win.window.resize(500, 300);
  }
  // Double-clicks the cell and answers the editor that opened.
  QLineEdit* open(int row, int column) {
    // visualRect gives viewport coordinates, so the mouse events go to the viewport and not to the
    // table. The window must already be shown.
    const QRect cell = table->visualRect(model.index(row, column));
    // A plain click comes before the double click, as it does with a real mouse.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // Null when the focus is not in a line edit, that is when no text editor opened; the tests
    // assert on it.
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
  }
  // Replaces the editor's text as the user does and presses Enter.
  void enter(QLineEdit* editor, const QString& text) {
    // The old text is removed first, so the typed characters pass the editor's filter one by one,
    // starting from an empty field.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the view commits an accepted edit as a posted call
  }

  BoxRecorder rec;
  zvk::test::TestWindow win;
  // The cast gives the null page a type, so that the constructor taking an IModifiablePage pointer
  // is chosen.
  UndoableTableModel model{{{"Station 1", "G.711", "12"}, {"Station 2", "G.729", "34"}, {"IP Address", "", ""}},
                           {"Name", "Codec", "Value"},
                           static_cast<IModifiablePage*>(nullptr)};
  JTableX* table = nullptr;
};

TEST_F(CellEditorTest, ARefusedValueKeepsTheEditOpenWithTheOldText) {
  table->setColumnEditor(2, new NumericFieldCellEditor(0, 2, "[0-9]*", "Busy Attempts ", &win.window, 1, 99, table));
  ASSERT_TRUE(win.show());
  QLineEdit* editor = open(0, 2);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), "12");
  // 0 passes the digit pattern and the length of 2, so it is the range of 1 to 99, checked on
  // Enter, that refuses it.
  enter(editor, "0");
  EXPECT_EQ(rec.settle(), QStringList{"Error|Invalid input:  Invalid value: 0.  Range is 1 - 99"});
  EXPECT_EQ(editor->text(), "12");
  EXPECT_EQ(QApplication::focusWidget(), editor) << "the edit goes on";
  // The old text is back in the editor and the model was not touched by the refused value.
  EXPECT_EQ(model.getValueAt(0, 2), "12");
  enter(editor, "7");
  EXPECT_EQ(model.getValueAt(0, 2), "7");
  // The accepted 7 closes the editor. The pointer is just compared here, not followed.
  EXPECT_NE(QApplication::focusWidget(), editor);
}

TEST_F(CellEditorTest, TypingInACellIsFilteredLikeAField) {
  table->setColumnEditor(2, new NumericFieldCellEditor(0, 2, "[0-9]*", "RNA Attempts ", &win.window, 1, 99, table));
  ASSERT_TRUE(win.show());
  QLineEdit* editor = open(1, 2);
  ASSERT_TRUE(editor);
  // End drops any selection and puts the cursor behind the 4; otherwise the x could replace the
  // text instead of following it.
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, "x");
  // The character is refused while typing, without Enter, and the box quotes the text as it would
  // have become, 34x.
  EXPECT_EQ(editor->text(), "34");
  EXPECT_EQ(rec.settle(), QStringList{"Error|Invalid characters: 34x"});
}

TEST_F(CellEditorTest, TheJitterMaximumFollowsTheRowsCodec) {
  // The limit passed in is 270, but the row decides: for G.711 in row 0 the maximum is 160, so 200
  // is refused there, while in row 1 with G.729 the same 200 is accepted.
  auto* jitter = new JitterNumericCellEditor(0, 3, "[0-9]*", "Jitter Maximum ", &win.window, 0, 270, table);
  table->setColumnEditor(2, jitter);
  ASSERT_TRUE(win.show());
  QLineEdit* editor = open(0, 2);
  ASSERT_TRUE(editor);
  enter(editor, "200");
  EXPECT_EQ(rec.settle(), QStringList{"Error|Invalid input:  Invalid value: 200.  Range is 0 - 160"});
  // Ends the refused edit without a value, so that the next cell can be opened.
  QTest::keyClick(editor, Qt::Key_Escape);
  editor = open(1, 2);
  ASSERT_TRUE(editor);
  enter(editor, "200");
  EXPECT_EQ(model.getValueAt(1, 2), "200");
}

TEST_F(CellEditorTest, OnlyAddressRowsOfTheConnectionTableAreChecked) {
  table->setColumnEditor(2, new IPCellEditor(&win.window, table));
  ASSERT_TRUE(win.show());
  // Row 2 is named "IP Address", so its value is checked; row 0 is "Station 1" and takes free text
  // from the same editor.
  QLineEdit* editor = open(2, 2);
  ASSERT_TRUE(editor);
  enter(editor, "300.1.1.1");
  EXPECT_EQ(rec.settle(), QStringList{"Error|Invalid input:   Invalid input: 300.1.1.1 format invalid."});
  enter(editor, "10.1.1.1");
  EXPECT_EQ(model.getValueAt(2, 2), "10.1.1.1");
  editor = open(0, 2);
  ASSERT_TRUE(editor);
  enter(editor, "any text at all");
  EXPECT_EQ(model.getValueAt(0, 2), "any text at all");
}

TEST_F(CellEditorTest, APortEditorPutsBackOnlyANonEmptyOldText) {
  // Owner with no ports in use: the lookups find no field and assigning gives back an empty text,
  // so the range is the one thing that can refuse a value.
  struct Owner : IPortOwner {
    QString findStationPortOfField(const QString&) const override { return {}; }
    void releaseStationPort(const QString&) override {}
    QString assignStationPort(const QString&, const QString&) override { return {}; }
    QString findLinePortOfField(const QString&) const override { return {}; }
    void releaseLinePort(const QString&) override {}
    QString assignLinePort(const QString&, const QString&) override { return {}; }
  } owner;
  // The old text has to be empty for this test. The other tests show the opposite case, where "12"
  // is put back.
  model.setValueAt("", 2, 2, false);
  table->setColumnEditor(2, new StationPortCellEditor(0, 3, "[0-9]*", "Port 3 in IP Stations", &win.window, 1, 128,
                                                      &owner, nullptr, table));
  ASSERT_TRUE(win.show());
  QLineEdit* editor = open(2, 2);
  ASSERT_TRUE(editor);
  // One above the maximum of 128.
  enter(editor, "129");
  EXPECT_EQ(rec.settle(), QStringList{"Error|Invalid input:  Invalid value: 129.  Range is 1 - 128."});
  EXPECT_EQ(editor->text(), "129") << "an empty old text is not put back";
}

TEST_F(CellEditorTest, ADeclinedTakeoverShowsNoBox) {
  // Plays both the station mapping and the numbering page. Whatever extension is asked for already
  // belongs to "Owner", and checkNumberingPlanOverride returns false, which is the user declining
  // to take it over.
  struct Map : IStationMapping, INumberingPage {
    std::optional<StationMappingRef> getStationMappingByExtProgItem(int, const QString&) const override { return {}; }
    std::optional<StationMappingRef> getStationMappingByExt(int ext) const override {
      return StationMappingRef{"1311", 9, ext, "Owner"};
    }
    bool addStationMapping(int, int, const QString&, const QString&, bool) override { return false; }
    bool addStationMapping(int, const QString&, const QString&, const QString&) override { return true; }
    bool hasProgItem(const QString&) const override { return true; }
    int logicalPort(const StationMappingRef&) const override { return 0; }
    bool checkNumberingPlanOverride(const StationMappingRef&) override { return false; }
  } map;
  model.setValueAt("201", 0, 0, false);
  table->setColumnEditor(2, new ExtensionCellEditor(0, 999, &win.window, &map, table, "1311", &map, table));
  ASSERT_TRUE(win.show());
  QLineEdit* editor = open(0, 2);
  ASSERT_TRUE(editor);
  // 150 lies within 0 to 999, so the refusal comes from the mapping and not from the range.
  enter(editor, "150");
  // The user has already answered no, so a further error box would be one too many; the old text
  // returns and the edit stays open.
  EXPECT_TRUE(rec.settle().isEmpty());
  EXPECT_EQ(editor->text(), "12");
  EXPECT_EQ(QApplication::focusWidget(), editor);
}

TEST_F(CellEditorTest, APasswordCellEchoesAMaskAndNeverQuotesTheText) {
  table->setColumnEditor(2, new PasswordCellEditor(0, 8, "[a-z0-9]*", "Password ", &win.window, table));
  ASSERT_TRUE(win.show());
  QLineEdit* editor = open(0, 2);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
  QTest::keyClick(editor, Qt::Key_End);
  // The k fits the pattern and is accepted without a box, the # does not. The message names no
  // text, unlike the "Invalid characters: 34x" of a numeric cell.
  QTest::keyClicks(editor, "k#");
  EXPECT_EQ(rec.settle(), QStringList{"Error|Invalid character specified"});
  enter(editor, "abc9");
  // The mask affects the display; the model receives the text itself.
  EXPECT_EQ(model.getValueAt(0, 2), "abc9");
}

TEST(FrameSizeCellEditorTest, OffersTheSizesTheCodecAllows) {
  EXPECT_EQ(FrameSizeCellEditor::frameSizesFor("g.723*"), (QStringList{"30ms", "60ms"}));
  // "None" gives a list without sizes, while an empty or unknown codec gives no list at all.
  // Callers have to keep the two apart.
  EXPECT_EQ(FrameSizeCellEditor::frameSizesFor("None"), QStringList{});
  EXPECT_EQ(FrameSizeCellEditor::frameSizesFor("G.729"), (QStringList{"10ms", "20ms", "30ms", "40ms"}));
  EXPECT_EQ(FrameSizeCellEditor::frameSizesFor("ILBC*"), (QStringList{"20ms", "30ms", "40ms"}));
  EXPECT_FALSE(FrameSizeCellEditor::frameSizesFor("").has_value());
  EXPECT_FALSE(FrameSizeCellEditor::frameSizesFor("G.999").has_value());

  // Column 1 holds the codec and column 2 the frame size, as in the fixture's table. Row 1 has an
  // empty codec.
  QStandardItemModel model(2, 3);
  model.setData(model.index(0, 1), "G.723*");
  model.setData(model.index(0, 2), "60ms");
  model.setData(model.index(1, 1), "");
  FrameSizeCellEditor editor;
  QWidget parent;
  // This first box takes its two sizes from the G.723* in row 0, and the check on row 1 below
  // relies on that having happened before.
  auto* box = qobject_cast<QComboBox*>(editor.createEditor(&parent, {}, model.index(0, 2)));
  ASSERT_TRUE(box);
  editor.setEditorData(box, model.index(0, 2));
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentText(), "60ms");
  // Made by the same editor object for the row without a codec, so the two sizes of the call
  // before are still offered.
  auto* same = qobject_cast<QComboBox*>(editor.createEditor(&parent, {}, model.index(1, 2)));
  EXPECT_EQ(same->count(), 2) << "an empty codec leaves the choices";
}

// The lookup goes from the narrowest match to the widest: an editor for the row in that column,
// then the column's editor, then the platform's own.
TEST(JTableXTest, ARowEditorServesOnlyItsRow) {
  QStandardItemModel model(5, 3);
  RowEditorModel rows;
  // The "1" is the column the row editors apply to, written as text.
  JTableX table(&model, &rows, "1");
  NumericFieldCellEditor first(0, 2, "[0-9]*", "", nullptr, 1, 9);
  NumericFieldCellEditor second(0, 2, "[0-9]*", "", nullptr, 1, 9);
  TextFieldCellEditor column(0, 8, "[0-9]*", "", nullptr, nullptr);
  // Taken from a cell without any special editor, as the value to compare the fallbacks with.
  QAbstractItemDelegate* platform = table.getCellEditor(0, 0);
  EXPECT_EQ(table.getCellEditor(3, 1), platform);
  rows.addEditorForRow(3, &first);
  rows.addEditorForRow(3, &second);
  // A second editor for the same row replaces the first.
  EXPECT_EQ(table.getCellEditor(3, 1), &second);
  EXPECT_EQ(table.getCellEditor(2, 1), platform);
  // Row 3 has an editor, but it is registered for column 1, so column 2 is not affected.
  EXPECT_EQ(table.getCellEditor(3, 2), platform);
  table.setColumnEditor(1, &column);
  EXPECT_EQ(table.getCellEditor(2, 1), &column) << "no row editor: the column's";
  rows.removeEditorForRow(3);
  // Removing the row's editor does not bring the replaced first one back; the column's editor
  // takes over.
  EXPECT_EQ(table.getCellEditor(3, 1), &column);

  RowEditorModel padded;
  padded.addEditorForRow(0, &first);
  table.addRowEditorModel(&padded, "02");
  // Column 2 is looked up as "2", so a model stored under "02" is not used for editing, although
  // asking for "02" by name still finds it.
  EXPECT_EQ(table.getCellEditor(0, 2), platform) << "keys are the plain decimal index";
  EXPECT_EQ(table.getRowEditorModel("02"), &padded);
  EXPECT_EQ(JTableX().getRowEditorModel("1"), nullptr);
}

}  // namespace
