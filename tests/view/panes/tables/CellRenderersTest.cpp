/*
 * Checks what the text, check-box and password renderers make of a cell. Probe runs a renderer's
 * initStyleOption without painting, and the assertions read the text, state flags and background
 * it filled in. The cells come from UndoableTableModels built with a null page, where
 * enableCellEditing decides which cells count as read-only. The last test paints a real QTableView
 * with a delegate on each column.
 */
#include <gtest/gtest.h>

#include <QStyleOptionViewItem>
#include <QTableView>

#include "view/ViewTestSupport.h"
#include "view/panes/tables/CellRenderers.h"
#include "view/panes/tables/UndoableTableModel.h"

using namespace zvk;

namespace {

// Exposes the style options a renderer gives a cell.
template <class R>
struct Probe : R {
  // initStyleOption is protected in QStyledItemDelegate, so it is called from a derived class; the
  // this-> is needed because the base depends on R.
  QStyleOptionViewItem optionFor(const QModelIndex& index, bool selected = false) const {
    QStyleOptionViewItem option;
    if (selected) option.state |= QStyle::State_Selected;
    // Enabled is set before the renderer runs, so a cell without it afterwards was greyed by the
    // renderer.
    option.state |= QStyle::State_Enabled;
    this->initStyleOption(&option, index);
    return option;
  }
};

// Only the exact lower-case text counts: a trailing space, another case or even a boolean true
// leaves the box unticked.
TEST(CellRenderersTest, ACheckBoxIsTickedOnlyForTrue) {
  EXPECT_TRUE(CheckboxCellRenderer::isTicked(QStringLiteral("true")));
  for (const QVariant& not_ : {QVariant("True"), QVariant("TRUE"), QVariant("true "), QVariant("1"), QVariant("yes"),
                               QVariant(), QVariant(true)})
    EXPECT_FALSE(CheckboxCellRenderer::isTicked(not_));
}

TEST(CellRenderersTest, TextCellsOfAnUndoableTableAreGreyedWhenReadOnlyExceptTheFirstColumn) {
  UndoableTableModel model({{"1", "Lobby", "x"}}, {"Port", "Name", "Pwd"}, static_cast<IModifiablePage*>(nullptr));
  // Only column 1 becomes editable. Column 0 stays read-only yet keeps Enabled because it is the
  // first column, while column 2 loses it.
  model.enableCellEditing(0, 1, true);
  Probe<TextFieldRenderer> renderer;
  EXPECT_TRUE(renderer.optionFor(model.index(0, 0)).state & QStyle::State_Enabled);
  EXPECT_TRUE(renderer.optionFor(model.index(0, 1)).state & QStyle::State_Enabled);
  EXPECT_FALSE(renderer.optionFor(model.index(0, 2)).state & QStyle::State_Enabled);
}

TEST(CellRenderersTest, APasswordCellShowsAMaskOnCyanWhenSelected) {
  UndoableTableModel model({{"s3cret"}}, {"Password"}, static_cast<IModifiablePage*>(nullptr));
  Probe<PasswordCellRenderer> renderer;
  const auto option = renderer.optionFor(model.index(0, 0), true);
  // The stored text has six characters too, so the length alone would also pass for the bare
  // password; the next check rules that out.
  EXPECT_EQ(option.text.size(), 6);
  EXPECT_FALSE(option.text.contains("s3cret"));
  EXPECT_EQ(option.backgroundBrush.color(), QColor(Qt::cyan));
  EXPECT_EQ(renderer.optionFor(model.index(0, 0)).backgroundBrush.color(), QColor(Qt::white));
}

}  // namespace

namespace {
// A page-like table with greyed, ticked and masked cells, kept as a picture for a look by eye.
TEST(CellRenderersTest, RendersATableOfCells) {
  UndoableTableModel model({{"1", "Lobby", "true", "s3cret"}, {"2", "Sales", "false", "pw"}},
                           {"Port", "Name", "Enabled", "Password"}, static_cast<IModifiablePage*>(nullptr));
  // Row -1 stands for every row, so the names stay ungreyed in both.
  model.enableCellEditing(-1, 1, true);
  QTableView view;
  view.setModel(&model);
  TextFieldRenderer text;
  CheckboxCellRenderer tick;
  PasswordCellRenderer secret;
  // The view does not take ownership of its delegates, so these locals must outlive the grab
  // below.
  view.setItemDelegateForColumn(0, &text);
  view.setItemDelegateForColumn(1, &text);
  view.setItemDelegateForColumn(2, &tick);
  view.setItemDelegateForColumn(3, &secret);
  view.resize(460, 120);
  view.selectRow(1);
  const QImage picture = view.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  if (qEnvironmentVariableIsSet("ZVK_GRAB_DIR")) picture.save(qEnvironmentVariable("ZVK_GRAB_DIR") + "/cells.png");
}
}  // namespace
