#pragma once
// "Setup" of the System Speed Dial group: how many speed dials can be dialled (1701) and the
// list of 999 system speed dials (1702, 20 records an entry) as a table whose editable cells
// follow each row's type. The list can be emptied ("ClearBtn") and filled from a workbook
// ("FileImportBtn"); imported rows are ordinary undoable table edits.
#include <QStringList>
#include <memory>

#include "view/panes/ZVKPage.h"

class QComboBox;

namespace zvk {

class EditCellTable;
class SpeedDialTable;
class UndoableTableModel;

class SysSpeedDialSetupPage : public ZVKPage {
  Q_OBJECT
 public:
  static constexpr int kRows = 999;
  static constexpr int kPerEntry = 20;

  SysSpeedDialSetupPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  ~SysSpeedDialSetupPage() override;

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

  EditCellTable* table() const;
  UndoableTableModel* tableModel() const;
  QComboBox* formatBox() const { return m_format; }
  int lineCount() const { return m_lines; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;

 private:
  void loadList(const ZVKProgItemPtr& item);

  QComboBox* m_format = nullptr;
  std::unique_ptr<SpeedDialTable> m_dials;
  int m_lines = 64;
};

}  // namespace zvk
