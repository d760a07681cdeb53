#pragma once
// The table both speed-dial lists are edited in, the system's (1702) and each station's
// (2151): one row a record, the columns "Speed Dial", "Type", "Line/Group", "Number" and
// "Name", the row's type deciding which cells may be edited and which are emptied when it is
// chosen. The page owns the table; the table's model reports each cell write to the page
// (rowTypeChanged), which hands type changes back here (typeChanged).
#include <QString>
#include <log4cxx/logger.h>

#include "model/tree/ZVKFwd.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"

class QWidget;

namespace zvk {

class EditCellTable;
class UndoableTableModel;
class ZVKPage;

class SpeedDialTable {
 public:
  // rows "None" records numbered from 1; lines: the highest line number a "Line" row takes.
  SpeedDialTable(ZVKPage* page, int rows, int lines, QWidget* parent);

  EditCellTable* table() const { return m_table; }
  UndoableTableModel* model() const { return m_model; }
  int rows() const { return m_rows; }

  // Sets the cells a row's type may edit; when the type was chosen, empties the cells it has
  // no use for and gives Line/Group its first value (keepLineGroup: only when it is empty).
  void applyType(int row, int type, bool chosen, bool keepLineGroup);
  // The page's rowTypeChanged: a new type chosen in the Type column.
  void typeChanged(int row, int column, const QString& value, int tableId);
  // Every row editable by its type (Line/Group filled when empty), or no cell editable.
  void enable(bool enable);
  // Every row back to "None" with empty cells, as edits of the user.
  void clear();

  // Shows a record in the row; cells the type has no use for stay empty.
  void showRecord(int row, const SpeedDialRecord& record);
  SpeedDialRecord recordOf(int row) const;

  // Reads a stored record, logging at error level what a damaged one lacks.
  static SpeedDialRecord readField(const ZVKDataFieldPtr& field, const log4cxx::LoggerPtr& log);

 private:
  void setCell(int row, int column, const QString& value);

  ZVKPage* m_page;
  int m_rows;
  UndoableTableModel* m_model = nullptr;
  EditCellTable* m_table = nullptr;
  bool m_applying = false;
};

}  // namespace zvk
