#pragma once
// The "Speed Dials" page of a station: the station's 20 personal speed dials (2151), one
// record a row, in the table the system speed-dial list is edited in. Default empties the
// rows instead of importing the template, and the emptied rows are saved when the page is
// left.
#include <memory>

#include "view/panes/stn/config/StnStationPage.h"

namespace zvk {

class EditCellTable;
class SpeedDialTable;
class UndoableTableModel;

class StnConfigSpeedDialsPage : public StnStationPage {
  Q_OBJECT
 public:
  static constexpr int kRows = 20;

  StnConfigSpeedDialsPage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);
  ~StnConfigSpeedDialsPage() override;

  bool saveValues() override;
  bool stopTableEditing() override;
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void rowTypeChanged(int row, int column, const QString& value, int tableId) override;
  void clearPage() override;

  EditCellTable* table() const;
  UndoableTableModel* tableModel() const;
  int lineCount() const { return m_lines; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;
  void clearControls() override;

 private:
  std::unique_ptr<SpeedDialTable> m_dials;
  int m_lines = 64;
};

}  // namespace zvk
