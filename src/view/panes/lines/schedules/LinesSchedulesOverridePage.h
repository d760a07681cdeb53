#pragma once
// The mailbox override of the eight line schedules (4211, entries 0000 to 0007): for each
// schedule a flag that switches the override on and the voice-mail mailbox that takes the
// schedule's calls while it is on. The voice-mail tab set shows it as its "Mailbox Override"
// tab; it saves under the group "Schedules":
//
//   addPage(new LinesSchedulesOverridePage(area(), this), "Mailbox Override");
//
// The mailbox of a row can be typed only while its override is on; Tab and Shift+Tab walk
// the cells that can be edited, wrapping from the last row to the first and back.
#include <QStringList>
#include <array>
#include <optional>

#include "view/panes/lines/LinesTablePage.h"
#include "view/panes/lines/config/LinesRecordPage.h"
#include "view/panes/lines/schedules/LinesSchedulePorts.h"

namespace zvk {

class UndoableTableModel;

// Tab and Shift+Tab go to the next cell that can be edited, not merely the next column.
class LinesScheduleOverrideTable : public LinesTable {
  Q_OBJECT
 public:
  using LinesTable::LinesTable;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
};

class LinesSchedulesOverridePage : public LinesRecordPage {
  Q_OBJECT
 public:
  static constexpr int kRows = 8;
  LinesSchedulesOverridePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  bool saveValues() override;
  void loadDefaults() override;
  void clearPage() override;
  bool stopTableEditing() override { return !m_table || m_table->stopEditing(); }
  void rowTypeChanged(int row, int column, const QString& value, int tableId) override;

  UndoableTableModel* tableModel() const { return m_model; }
  LinesTable* table() const { return m_table; }

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& out) override;

 private:
  void showPort(int row);

  LinesSchedulePorts m_ports;
  std::array<std::optional<QString>, kRows> m_portList;
  UndoableTableModel* m_model = nullptr;
  LinesScheduleOverrideTable* m_table = nullptr;
};

}  // namespace zvk
