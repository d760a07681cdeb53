#include "view/panes/sys/voip/SysTabWalkTable.h"

#include <QLineEdit>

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
      if (c >= m_lastColumn) r = (r + 1) % rows, c = kFirstColumn;
      else ++c;
      if (c > m_lastColumn) c = kFirstColumn;
    } else {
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
    const QModelIndex next = nextEditable(current.isValid() ? current.row() : 0,
                                          current.isValid() ? current.column() : 0, action == MoveNext);
    if (next.isValid()) return next;
  }
  return JTableX::moveCursor(action, modifiers);
}

bool SysTabWalkTable::stopEditing() {
  if (state() != EditingState) return true;
  QWidget* editor = indexWidget(currentIndex());
  if (!editor) editor = viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (!editor) return true;
  const QModelIndex index = currentIndex();
  if (auto* checked = qobject_cast<DocumentCellEditor*>(getCellEditor(index.row(), index.column()))) {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (field && !checked->stopCellEditing(field)) return false;
  }
  // The table's delegate hands these on to the cell's own editor.
  emit itemDelegate()->commitData(editor);
  emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

}  // namespace zvk
