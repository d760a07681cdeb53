#pragma once
// The table of the numbering and speed-dial pages: one click starts editing a cell, Tab and
// Shift+Tab walk to the next or previous editable cell (along the row, then on to the next
// row, from the last row back to the first) and start its editing, and the page can ask the
// open editor to stop, which a document editor refuses while its text is invalid.
#include "view/panes/tables/JTableX.h"

namespace zvk {

class EditCellTable : public JTableX {
  Q_OBJECT
 public:
  explicit EditCellTable(QWidget* parent = nullptr);
  ~EditCellTable() override;
  // Stops the cell being edited: true when none is, or when its editor took the text.
  bool stopEditing();
  // The editable cell after (forward) or before the cell, wrapping around the table; the
  // cell itself when no other cell is editable.
  QModelIndex nextEditableCell(const QModelIndex& from, bool forward) const;
  bool isEditing() const { return state() == EditingState; }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

}  // namespace zvk
