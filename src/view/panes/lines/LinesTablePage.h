#pragma once
// What the line pages with an editable table share: the table whose Tab and Shift+Tab walk
// the editable columns row by row (wrapping at both ends), the stop of an open cell editor
// (a refused text keeps the edit open and the save refused), and Pack as one undoable step.
#include <QList>
#include <QStringList>
#include <functional>

#include "view/panes/lines/config/LinesRecordPage.h"
#include "view/panes/tables/JTableX.h"

namespace zvk {

class UndoableTableModel;

class LinesTable : public JTableX {
  Q_OBJECT
 public:
  LinesTable(QAbstractItemModel* model, int firstColumn, int lastColumn, QWidget* parent);
  // Ends an open edit: true when none is open or its editor takes the text (the text goes
  // into the model); false when the editor refuses (the edit stays open).
  bool stopEditing();
  // Columns of these fixed widths that the user can neither move nor resize, rows 23 high.
  void fixColumns(const QList<int>& widths);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int m_first, m_last;
};

class LinesTablePage : public LinesRecordPage {
  Q_OBJECT
 public:
  using LinesRecordPage::LinesRecordPage;
  bool stopTableEditing() override { return !m_table || m_table->stopEditing(); }
  UndoableTableModel* tableModel() const { return m_model; }
  LinesTable* table() const { return m_table; }

 protected:
  // Makes the model (rows × columns of "", column 0 numbered from 1 when numbered) and the
  // table, whose Tab walks the columns first..last.
  void makeTable(int rows, const QStringList& columns, bool numbered, int firstColumn, int lastColumn);
  // Closes the gaps (rows whose key column is "" or "0"), moving whole rows; a freed row gets
  // `cleared` in each column listed. Recorded as one edit: one Undo puts the table back.
  // record: false when the caller records the whole change itself. rowMoved hears of each
  // row moved (from, to) and each row freed (-1, row), for what a page keeps beside a row.
  void packTableRows(int keyColumn, const QList<int>& columns, const QList<QVariant>& cleared, bool record = true,
                     const std::function<void(int from, int to)>& rowMoved = {});
  // Runs a change of many cells (written unrecorded) and records it as one undoable edit.
  void recordTableEdit(const std::function<void()>& change);
  QString cell(int row, int column) const;

 private:
  UndoableTableModel* m_model = nullptr;
  LinesTable* m_table = nullptr;
};

}  // namespace zvk
