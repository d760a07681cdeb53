/*
 * Moves the cell cursor and ends edits for the page tables. moveCursor hands Tab steps to
 * nextEditable, which searches by the model's flags, and leaves other moves, or a search that
 * finds nothing, to JTableX. setUpPageTable reads the column titles from the model, so the model
 * has to be set first. stopEditing pushes an open edit into the model, which a page needs before
 * it reads the cells.
 */
#include "view/panes/sys/voip/SysTabWalkTable.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

#include "view/panes/tables/CellEditors.h"

namespace zvk {

namespace {
constexpr int kFirstColumn = 1;
}  // namespace

QModelIndex SysTabWalkTable::nextEditable(int row, int column, bool forward) const {
  QAbstractItemModel* m = model();
  const int rows = m ? m->rowCount() : 0;
  if (rows == 0) return {};
  int r = std::max(0, row), c = column;
  // Column 1 is editable in every row, so one pass round the table ends the search.
  for (int step = 0; step <= rows * m_lastColumn; ++step) {
    if (forward) {
      // After the last column the walk goes on at column 1 of the next row: with 6 rows and last
      // column 6, (5, 6) leads to (0, 1).
      if (c >= m_lastColumn) r = (r + 1) % rows, c = kFirstColumn;
      else ++c;
      if (c > m_lastColumn) c = kFirstColumn;
    } else {
      // Adding rows before the modulo keeps the row from going negative: from (0, 1) in 6 rows, (0
      // + 6 - 1) % 6 gives row 5.
      if (c <= kFirstColumn) r = (r + rows - 1) % rows, c = m_lastColumn;
      else --c;
    }
    const QModelIndex at = m->index(r, c);
    if (m->flags(at) & Qt::ItemIsEditable) return at;
  }
  return {};
}

QModelIndex SysTabWalkTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveNext || action == MovePrevious) {
    const QModelIndex current = currentIndex();
    // With no current cell the search starts from (0, 0), so Tab tries (0, 1) first and Shift+Tab
    // the last column of the last row.
    const QModelIndex next = nextEditable(current.isValid() ? current.row() : 0,
                                          current.isValid() ? current.column() : 0, action == MoveNext);
    if (next.isValid()) return next;
  }
  return JTableX::moveCursor(action, modifiers);
}

int SysTabWalkTable::setUpPageTable(const QList<int>& widths) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(23);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setFixedHeight(23);
  const QFontMetrics metrics(horizontalHeader()->font());
  int total = 2 * frameWidth();
  for (int c = 0; c < widths.size(); ++c) {
    const QString title = model() ? model()->headerData(c, Qt::Horizontal).toString() : QString();
    const int width = std::max(widths[c], metrics.horizontalAdvance(title) + 16);
    setColumnWidth(c, width);
    total += width;
  }
  return total;
}

bool SysTabWalkTable::stopEditing() {
  if (state() != EditingState) return true;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) editor = viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (!editor) return true;
  const QModelIndex index = currentIndex();
  // The check can put up a question, and the editor may be destroyed meanwhile; the guarded
  // pointer then turns null and the raw one must not be used.
  const QPointer<QWidget> open(editor);
  if (auto* checked = qobject_cast<DocumentCellEditor*>(getCellEditor(index.row(), index.column()))) {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (field && !checked->stopCellEditing(field)) return false;
  }
  if (!open) return true;  // the edit ended while its check's question was up
  // The table's delegate hands these on to the cell's own editor.
  emit itemDelegate()->commitData(editor);
  // Closing follows the commit, which still needs the editor's content; NoHint keeps the view from
  // going on to edit another cell.
  emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

}  // namespace zvk
