#pragma once
// A page table whose Tab and Shift+Tab walk the editable cells of columns 1 to the last one
// row by row (wrapping round the table; column 0 names the row and is never visited), and
// whose open edit can be ended with its check.
#include "view/panes/tables/JTableX.h"

namespace zvk {

class SysTabWalkTable : public JTableX {
  Q_OBJECT
 public:
  SysTabWalkTable(int lastColumn, QWidget* parent) : JTableX(parent), m_lastColumn(lastColumn) {}
  // Ends an open cell edit: false when the editor's check refuses its text (the edit stays).
  bool stopEditing();
  bool isEditing() const { return state() == EditingState; }
  // The look and behaviour of the page tables: one cell selected, editing on a click or a
  // key, no row header, fixed 23-pixel rows and header, columns of at least the widths given
  // (wide enough for their titles). Answers the width of the columns with the frame.
  int setUpPageTable(const QList<int>& widths);
  // The cell that Tab (forward) or Shift+Tab moves to from (row, column).
  QModelIndex nextEditable(int row, int column, bool forward) const;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  int m_lastColumn;
};

}  // namespace zvk
