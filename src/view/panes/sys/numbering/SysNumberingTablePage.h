#pragma once
// The extension and name tables of the numbering programs 1311 to 1318: one row per entry,
// with its fixed row label, its extension and its name. The six pages of the System
// Numbering group are this one class fed with their tables (SysNumbering*Page.h). While the
// user edits an extension, the station-mapping table follows, and an extension that another
// row holds is only taken after the tab set's "Override" (SysNumberingTabbedPane).
#include <QList>
#include <QPointer>
#include <QString>

#include "view/panes/ZVKPage.h"
#include "view/panes/fields/IStationMapping.h"

namespace zvk {

class EditCellTable;
class UndoableTableModel;
class SysNumberingTabbedPane;

// One table of a numbering page.
struct NumberingTableDef {
  QString prog;         // the numbering program, "1311"
  QString border;       // " Assignments (1311) "
  QString firstColumn;  // header of the row labels, "Stations"
  int rows = 0;
  int firstLabel = 1;       // the first row label (201 for the voice-mail ports)
  bool nameEditable = true; // read-only names are written back as loaded
  bool writesName = true;   // the voice-mail master writes its extension only
  int nameWidth = 100;
  bool phone = false;       // the lines' "Phone Number" column (field "03")
  bool tabKeys = true;      // Tab and Shift+Tab walk the editable cells
  QString itemLength;       // the Prog-item length text of the save ("80", "08" ...)

  static NumberingTableDef make(const char* prog, const char* border, const char* firstColumn, int rows,
                                int nameWidth, const char* itemLength);
  // The same table with its names shown as loaded and never typed.
  NumberingTableDef withReadOnlyNames() const;
};

class SysNumberingTablePage : public ZVKPage, public INumberingPage {
  Q_OBJECT
 public:
  enum Column { ColLabel = 0, ColExtension = 1, ColName = 2, ColPhone = 3 };

  // readOnlyProgs: programs the page reads but never writes nor defaults (4111, registered
  // before the tables' programs).
  SysNumberingTablePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet, QList<NumberingTableDef> tables,
                        const QString& nameLabel, const QStringList& readOnlyProgs = {});
  ~SysNumberingTablePage() override;

  bool saveValues() override;
  bool stopTableEditing() override;
  // Imports the tables' programs from the template (never the read-only ones).
  void loadDefaults() override;
  void enableProgControls(bool enable, const QString& progNumber) override;
  void clearPage() override;

  // The extension typed into a cell belongs to another row: the tab set asks the user.
  bool checkNumberingPlanOverride(const StationMappingRef& owner) override;
  // Takes the extension away from the mapping's row on this page and saves the page at once.
  void releaseStationMapping(const StationMappingRef& mapping);
  // Whether a table of the page shows the program.
  bool showsProgram(const QString& prog) const;

  int tableCount() const { return static_cast<int>(m_tables.size()); }
  EditCellTable* table(int index) const;
  UndoableTableModel* tableModel(int index) const;

 protected:
  void buildControls() override;
  void loadValues(const ZVKProgItemPtr& item) override;
  void writeValues(PageFragment& fragment) override;
  // Settles what the build depends on (the lines' row count and phone column).
  virtual void prepareTables() {}
  // Loads the port names of the voice-mail base name (program 4111).
  void loadPortNames(const ZVKProgItemPtr& item);
  QList<NumberingTableDef>& defs() { return m_defs; }
  const QList<NumberingTableDef>& defs() const { return m_defs; }

 private:
  struct Table {
    NumberingTableDef def;
    UndoableTableModel* model = nullptr;
    EditCellTable* view = nullptr;
  };
  int tableOf(const QString& prog) const;
  void loadTable(Table& table, const ZVKProgItemPtr& item);
  void setEditable(Table& table, bool editable);

  QList<NumberingTableDef> m_defs;
  QString m_nameLabel;
  QList<Table> m_tables;
  bool m_overrideSave = false;
};

}  // namespace zvk
