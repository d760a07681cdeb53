#pragma once
// The codec table of a VoIP profile: Tab and Shift+Tab walk the editable cells of columns 1
// to 6 row by row (wrapping round the table), and an open edit can be ended with its check.
#include "view/panes/tables/JTableX.h"

namespace zvk {

class SysVoIPCodecTable : public JTableX {
  Q_OBJECT
 public:
  using JTableX::JTableX;
  // Ends an open cell edit: false when the editor's check refuses its text (the edit stays).
  bool stopEditing();
  // The cell that Tab (forward) or Shift+Tab moves to from (row, column).
  QModelIndex nextEditable(int row, int column, bool forward) const;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

}  // namespace zvk
