/*
 * Checks the editable table model together with its undo recording, and then the read-only models.
 * A recorded setValueAt stores the value as text, emits dataChanged, tells the page, and passes an
 * edit to the UndoMediator that SetUp registers as listener; the mediator's stack then undoes and
 * redoes it. The fixture's page, spy and stack watch the same model, so their counts cover
 * whatever a test has done so far.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "view/ViewTestSupport.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoEdits.h"
#include "view/undo/UndoMediator.h"

using namespace zvk;
using zvk::test::FakePage;

namespace {

// The order of the members matters: the model is given the page, the spy attaches to the model,
// and stack is a reference into the mediator. Cell (1,1) starts out absent, to tell a null value
// from empty text.
class TableModelTest : public ::testing::Test {
 protected:
  void SetUp() override { model.addUndoableEditListener(&mediator); }
  FakePage page;
  UndoMediator mediator;
  UndoableTableModel model{{{"5", "Lobby"}, {"6", QVariant()}}, {"Ext", "Name"}, &page, 3};
  QSignalSpy changed{&model, &QAbstractItemModel::dataChanged};
  QUndoStack& stack = *mediator.getUndoManager();
};

TEST_F(TableModelTest, AnUnchangedTextChangesNothing) {
  model.setValueAt("5", 0, 0);
  // The number 5 equals the stored "5" because values are compared as text.
  model.setValueAt(5, 0, 0);
  model.setValueAt(QVariant(), 1, 1);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(stack.count(), 0);
  EXPECT_EQ(page.setCalls, 0);
}

TEST_F(TableModelTest, ARecordedWriteStoresTextNotifiesAndIsUndone) {
  model.setValueAt(true, 1, 1);
  EXPECT_EQ(model.getValueAt(1, 1), "true");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(page.modified);
  // The page is told row, column, new text and, last, the 3 the model was built with.
  EXPECT_EQ(page.rowChanges, QStringList{"1,1,true,3"});
  ASSERT_EQ(stack.count(), 1);
  stack.undo();
  EXPECT_TRUE(model.getValueAt(1, 1).isNull()) << "the absent value comes back";
  stack.redo();
  EXPECT_EQ(model.getValueAt(1, 1), "true");
  model.setValueAt(7, 0, 0);
  EXPECT_EQ(model.getValueAt(0, 0), "7");
  // Booleans and integers became text above, but a double is not converted: it replaces "Lobby"
  // with a null value.
  model.setValueAt(QVariant(1.5), 0, 1);
  EXPECT_TRUE(model.getValueAt(0, 1).isNull()) << "other kinds are absent";
}

TEST_F(TableModelTest, AnUnrecordedWriteAlwaysStoresAndMarksButRecordsNothing) {
  // The cell already holds "5". With recording off the comparison is skipped, so the signal and
  // the modified mark still come.
  model.setValueAt("5", 0, 0, false);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(page.modified);
  EXPECT_EQ(stack.count(), 0);
}

TEST_F(TableModelTest, EditableFlags) {
  EXPECT_FALSE(model.isCellEditable(0, 1));
  EXPECT_FALSE(model.isCellEditable(-1, 1));
  EXPECT_FALSE(model.isCellEditable(0, -1));
  // In enableCellEditing a -1 means all rows or all columns, while isCellEditable just answers
  // false for it. A column out of range changes nothing.
  model.enableCellEditing(-1, 2, true);  // no third column
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_FALSE(model.isCellEditable(r, c));
  model.enableCellEditing(-1, -1, true);
  // A later call overrides an earlier one for the cells it covers, so column 1 stays editable.
  model.enableCellEditing(-1, 0, false);
  EXPECT_FALSE(model.isCellEditable(1, 0));
  EXPECT_TRUE(model.isCellEditable(1, 1));
  EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
}

// The flags grow with the rows: a row added later is covered (not editable until switched on).
TEST_F(TableModelTest, RowsAddedLaterHaveEditableFlags) {
  model.addRow({"7", "Sales"});
  EXPECT_FALSE(model.isCellEditable(2, 1));
  model.enableCellEditing(2, -1, true);
  EXPECT_TRUE(model.isCellEditable(2, 1));
  model.enableCellEditing(-1, 1, false);
  EXPECT_FALSE(model.isCellEditable(2, 1));
  // The rows below move up, so "Sales" goes from row 2 to row 1.
  model.removeRow(0);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.getValueAt(1, 1), "Sales");
}

}  // namespace

#include <QTableView>

#include "view/panes/tables/ReadOnlyTableModels.h"

namespace {

TEST_F(TableModelTest, UndoOfAPackRestoresTheRowsAndTheColumnWidths) {
  QTableView table;
  table.setModel(&model);
  table.setColumnWidth(1, 140);
  const auto before = model.dataVector();
  // The edit holds the rows before and after the pack, and is built while column 1 is still 140
  // wide, the width that undo must bring back after it was set to 40.
  auto edit = std::make_unique<PackTableEdit>(&table, &model, before,
                                              QVector<UndoableTableModel::Row>{{"6", QVariant()}, {QVariant(), QVariant()}});
  // The pack itself, as the page does it, then recorded.
  model.setValueAt("6", 0, 0, false);
  model.setValueAt(QVariant(), 0, 1, false);
  model.setValueAt(QVariant(), 1, 0, false);
  mediator.undoableEditHappened(std::move(edit), &page);
  EXPECT_EQ(stack.undoText(), "Pack Table Edit");
  table.setColumnWidth(1, 40);
  stack.undo();
  EXPECT_EQ(model.dataVector(), before);
  EXPECT_EQ(table.columnWidth(1), 140);
  stack.redo();
  EXPECT_EQ(model.getValueAt(0, 0), "6");
  EXPECT_TRUE(model.getValueAt(1, 0).isNull());
}

TEST(ReadOnlyTableModelsTest, NoCellIsEditableAndNoRowHighlightedAtFirst) {
  AddressTableModel model({{"Office", "10.0.0.1"}, {"Shop", "10.0.0.2"}}, {"Name", "Address"});
  // -1 means that no row is highlighted.
  EXPECT_EQ(model.getHilitedRow(), -1);
  model.setHilitedRow(1);
  EXPECT_EQ(model.getHilitedRow(), 1);
  EXPECT_EQ(model.index(1, 1).data().toString(), "10.0.0.2");
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_FALSE(model.flags(model.index(r, c)) & Qt::ItemIsEditable);
  DisabledTableModel disabled({{"E1", "Bad"}}, {"Error", "Text"});
  EXPECT_FALSE(disabled.flags(disabled.index(0, 0)) & Qt::ItemIsEditable);
}

}  // namespace
