#include "view/panes/sys/numbering/EditCellTable.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

#include "view/panes/tables/CellEditors.h"

namespace zvk {

EditCellTable::EditCellTable(QWidget* parent) : JTableX(parent) {
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(true);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(23);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

EditCellTable::~EditCellTable() {
  // An edit still open when the table goes is dropped unchecked: its check would read a
  // model and a page that are going too.
  if (QAbstractItemDelegate* dispatcher = itemDelegate())
    for (QWidget* child : viewport()->findChildren<QWidget*>()) child->removeEventFilter(dispatcher);
}

bool EditCellTable::stopEditing() {
  if (!isEditing()) return true;
  const QModelIndex index = currentIndex();
  QWidget* editor = indexWidget(index);
  if (!editor) return true;
  auto* document = qobject_cast<DocumentCellEditor*>(getCellEditor(index.row(), index.column()));
  auto* field = qobject_cast<QLineEdit*>(editor);
  const QPointer<QWidget> open(editor);
  if (document && field && !document->stopCellEditing(field)) return false;
  if (!open) return true;  // the edit ended while its check's question was up
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
  return true;
}

QModelIndex EditCellTable::nextEditableCell(const QModelIndex& from, bool forward) const {
  QAbstractItemModel* m = model();
  if (!m) return from;
  const int rows = m->rowCount(), columns = m->columnCount();
  const int cells = rows * columns;
  if (cells == 0) return from;
  int at = from.isValid() ? from.row() * columns + from.column() : (forward ? -1 : cells);
  // One pass over the table at most, so a table without editable cells ends the search.
  for (int step = 0; step < cells; ++step) {
    at = forward ? (at + 1) % cells : (at - 1 + cells) % cells;
    const QModelIndex cell = m->index(at / columns, at % columns);
    if (cell.flags() & Qt::ItemIsEditable) return cell;
  }
  return from;
}

QModelIndex EditCellTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action == MoveNext || action == MovePrevious) return nextEditableCell(currentIndex(), action == MoveNext);
  return JTableX::moveCursor(action, modifiers);
}

}  // namespace zvk
