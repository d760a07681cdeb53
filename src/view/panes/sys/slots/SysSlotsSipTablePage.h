#pragma once
// The base of the slot tab set's SIP tables (SIP stations, SIP lines): one table in a titled
// box, Tab walking its editable cells, port cells whose documents keep the tab set's port
// record, a save that first ends an open edit, and Default from the template.
#include <QList>
#include <QMap>
#include <QStringList>

#include "view/panes/ZVKPage.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {

class DocumentCellEditor;
class SysSlotsTabbedPane;
class SysTabWalkTable;

class SysSlotsSipTablePage : public ZVKPage {
  Q_OBJECT
 public:
  SysSlotsSipTablePage(ZVKConfigurationArea* area, ZVKTabbedPane* tabSet);

  bool stopTableEditing() override;
  bool saveValues() override;
  void clearPage() override;

  UndoableTableModel* model() const { return m_model; }
  SysTabWalkTable* table() const { return m_table; }
  QString cell(int row, int column) const;

 protected:
  struct Column {
    const char* title;
    int width;
  };
  void buildTable(const QString& title, int boxHeight, const QList<Column>& columns,
                  const QVector<UndoableTableModel::Row>& rows);
  // A write that is no user edit (loads, refreshes).
  void setCell(int row, int column, const QString& text);
  SysSlotsTabbedPane* slotsSet() const;
  // Loads port cells of one column from the stored ports (row -> decimal text, "" for none):
  // the rows' own ports are released first, so ports that moved between the rows (a Default,
  // an import or a retrieve) are taken again; a port held elsewhere is a true duplicate in
  // the data and leaves the row without a port.
  void loadPorts(int column, const QMap<int, QString>& ports, const QList<DocumentCellEditor*>& editors);
  // The fragment's item count.
  virtual QString savedItemCount() const = 0;

 private:
  UndoableTableModel* m_model = nullptr;
  SysTabWalkTable* m_table = nullptr;
};

}  // namespace zvk
