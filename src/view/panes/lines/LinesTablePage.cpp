/*
 * Supplies a table view whose Tab key stays within a range of columns, and a page base that builds
 * such a view on an undoable model. The page creates the model first and connects it to the undo
 * mediator, if there is one, then puts the view on it. Single cell edits reach the mediator
 * through that listener, while a change to many cells can be run through recordTableEdit, which
 * posts one edit made from the table's data before and after.
 */
#include "view/panes/lines/LinesTablePage.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "view/panes/lines/LinesListSupport.h"
#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/UndoableTableModel.h"
#include "view/undo/UndoEdits.h"
#include "view/undo/UndoMediator.h"

namespace zvk {

// ---------------------------------------------------------------- LinesTable

LinesTable::LinesTable(QAbstractItemModel* model, int firstColumn, int lastColumn, QWidget* parent)
    : JTableX(parent), m_first(firstColumn), m_last(lastColumn) {
  setModel(model);
}

bool LinesTable::stopEditing() {
  if (state() != EditingState) return true;
  const QModelIndex at = currentIndex();
  // The check has to come before the commit below, so that a refused text returns false without
  // being committed here. A cell whose editor is not a line edit with a DocumentCellEditor is
  // committed without this check.
  if (auto* field = qobject_cast<QLineEdit*>(indexWidget(at)))
    if (auto* checked = qobject_cast<DocumentCellEditor*>(getCellEditor(at.row(), at.column())))
      if (!checked->stopCellEditing(field)) return false;
  // Leaving the current cell commits its editor's text and closes it.
  QTableView::currentChanged(QModelIndex(), at);
  return true;
}

void LinesTable::fixColumns(const QList<int>& widths) {
  for (int c = 0; c < widths.size(); ++c) setColumnWidth(c, widths[c]);
  // Fixed sections cannot be dragged by the user, while setColumnWidth still works from code.
  // Columns beyond the end of the width list keep the width they had.
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsMovable(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(23);
}

QModelIndex LinesTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  const int rows = model() ? model()->rowCount() : 0;
  // Arrow keys and other moves keep the base behaviour, as does a table with no rows or no current
  // cell to start from.
  if (rows == 0 || !current.isValid() || (action != MoveNext && action != MovePrevious))
    return JTableX::moveCursor(action, modifiers);
  int row = current.row();
  int column = current.column();
  if (action == MoveNext) {
    if (column < m_last) {
      // From a column left of the range, Tab jumps to its start: with a range of 2 to 4, column 0
      // leads to 2. From column 4 of the last row it wraps to column 2 of row 0.
      column = qMax(column + 1, m_first);
    } else {
      column = m_first;
      row = row + 1 >= rows ? 0 : row + 1;
    }
  } else {
    if (column > m_first) {
      column -= 1;
    } else {
      column = m_last;
      // Going back from the first column of the range mirrors this: row 0 leads to the last column
      // of the last row.
      row = row - 1 < 0 ? rows - 1 : row - 1;
    }
  }
  return model()->index(row, column);
}

// The base class handles the key first, so the current index is already the new cell when editing
// starts. Qt reports Shift+Tab as Key_Backtab.
void LinesTable::keyPressEvent(QKeyEvent* event) {
  JTableX::keyPressEvent(event);
  // The cell reached with Tab or Shift+Tab is edited at once.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) edit(currentIndex());
}

// ---------------------------------------------------------------- LinesTablePage

void LinesTablePage::makeTable(int rows, const QStringList& columns, bool numbered, int firstColumn, int lastColumn) {
  // The data starts as empty strings throughout. A numbered table needs at least one column, since
  // column 0 of each row then receives its number, counted from 1.
  QVector<UndoableTableModel::Row> data(rows, UndoableTableModel::Row(columns.size(), QString()));
  if (numbered)
    for (int r = 0; r < rows; ++r) data[r][0] = QString::number(r + 1);
  m_model = new UndoableTableModel(std::move(data), columns, this, 0, this);
  m_model->enableCellEditing(-1, -1, true);
  // This has to follow the general call above, which would otherwise make the number column
  // editable again.
  if (numbered) m_model->enableCellEditing(-1, 0, false);
  if (undoMediator()) m_model->addUndoableEditListener(undoMediator());
  m_table = new LinesTable(m_model, firstColumn, lastColumn, this);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::AllEditTriggers);
  m_table->setShowGrid(false);
}

QString LinesTablePage::cell(int row, int column) const {
  return m_model ? m_model->getValueAt(row, column).toString() : QString();
}

void LinesTablePage::recordTableEdit(const std::function<void()>& change) {
  if (!m_model) return;
  // This is a copy by value, so it keeps the old cells while the change writes to the model. A
  // change that leaves the data equal adds no undo step, and without a mediator the change still
  // runs.
  const QVector<UndoableTableModel::Row> before = m_model->dataVector();
  change();
  const QVector<UndoableTableModel::Row> after = m_model->dataVector();
  if (before != after && undoMediator())
    undoMediator()->undoableEditHappened(std::make_unique<PackTableEdit>(m_table, m_model, before, after), this);
}

// Gaps are judged by keyColumn alone, while values move in the listed columns, so a number column
// left out of the list stays in place. The key column has to be in the list, or a filled row would
// still count as a gap after its values arrived.
void LinesTablePage::packTableRows(int keyColumn, const QList<int>& columns, const QList<QVariant>& cleared, bool record,
                                   const std::function<void(int from, int to)>& rowMoved) {
  if (!m_model) return;
  auto pack = [&] {
    lines::packRows(
        m_model->rowCount(), [&](int row) { return lines::isEmptyPlace(cell(row, keyColumn)); },
        [&](int from, int to) {
          for (int c : columns) m_model->setValueAt(m_model->getValueAt(from, c), to, c, false);
          // Called after the row's cells were copied and in the order of the copies, so data held
          // beside the table can be moved in step with it.
          if (rowMoved) rowMoved(from, to);
        },
        [&](int row) {
          // The cleared values are matched to the columns by list position, not by column number;
          // a list that is too short gives an invalid QVariant for the rest.
          for (int i = 0; i < columns.size(); ++i) m_model->setValueAt(cleared.value(i), row, columns[i], false);
          // A source of -1 tells the callback that the row was emptied rather than filled from
          // another.
          if (rowMoved) rowMoved(-1, row);
        });
  };
  if (record)
    recordTableEdit(pack);
  else
    pack();
}

}  // namespace zvk
