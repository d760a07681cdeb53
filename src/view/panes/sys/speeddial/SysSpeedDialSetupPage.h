#pragma once
// "Setup" of the System Speed Dial group: how many speed dials can be dialled (1701) and the
// list of 999 system speed dials (1702, 20 records an entry) as a table whose editable cells
// follow each row's type. The list can be emptied ("ClearBtn") and filled from a workbook
// ("FileImportBtn"); imported rows are ordinary undoable table edits.
#include <QStringList>

#include "view/panes/ZVKPage.h"

class QComboBox;

namespace zvk {

class EditCellTable;
class UndoableTableModel;
struct SpeedDialRecord;

class SysSpeedDialSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr int kRows = 999;
  static constexpr int kPerEntry = 20;

  SysSpeedDialSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  bool saveValues() override;
  bool stopTableEditing() override;
  void clearValues() override;
  void clearPage() override;
  // No defaults: the list is the installer's own.
  void loadDefaults() override {}
  void enableProgControls(bool enable, const QString& progNumber) override;
  void rowTypeChanged(int row, int column, const QString& value, int tableId) override;

  // Fills the table from a workbook; the user is told once what was skipped or shortened,
  // or that the file was not read. False when nothing was read.
  bool importWorkbook(const QString& path);

  EditCellTable* table() const { return m_table; }
  UndoableTableModel* tableModel() const { return m_model; }
  QComboBox* formatBox() const { return m_format; }
  int lineCount() const { return m_lines; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;

 private:
  void loadList(const ZVKProgItemPtr& item);
  // Sets the row's cells from a record (loading: not recorded).
  void showRecord(int row, const SpeedDialRecord& record);
  SpeedDialRecord recordOf(int row) const;
  // Applies the type's editable cells; clearing (and the Line/Group default) when chosen.
  void applyType(int row, int type, bool chosen, bool keepLineGroup);
  void setCell(int row, int column, const QString& value);

  QComboBox* m_format = nullptr;
  UndoableTableModel* m_model = nullptr;
  EditCellTable* m_table = nullptr;
  int m_lines = 64;
  bool m_applying = false;
};

}  // namespace zvk
