#pragma once
// A table whose cell editor may differ from row to row within a column. A RowEditorModel holds
// the editor of each row that has one; the table keeps one per column, under the column index
// written in decimal ("2"). A cell without a row editor uses its column's editor, then the
// table's default one. The editors (item delegates) are not owned by the models. A column may
// also have a renderer of its own, which then draws its cells while the editors edit them.
#include <QHash>
#include <QPointer>
#include <QTableView>

class QAbstractItemDelegate;

namespace zvk {

class RowEditorModel {
 public:
  void addEditorForRow(int row, QAbstractItemDelegate* editor) { m_data.insert(row, editor); }
  QAbstractItemDelegate* getEditor(int row) const { return m_data.value(row).data(); }
  void removeEditorForRow(int row) { m_data.remove(row); }

 private:
  QHash<int, QPointer<QAbstractItemDelegate>> m_data;
};

class JTableX : public QTableView {
  Q_OBJECT
 public:
  explicit JTableX(QWidget* parent = nullptr);
  JTableX(QAbstractItemModel* model, RowEditorModel* rowEditorModel, const QString& columnKey,
          QWidget* parent = nullptr);

  void addRowEditorModel(RowEditorModel* rowEditorModel, const QString& columnKey);
  RowEditorModel* getRowEditorModel(const QString& columnKey) const;
  // The editor of a column (used when a row has none of its own).
  void setColumnEditor(int column, QAbstractItemDelegate* editor);
  QAbstractItemDelegate* getCellEditor(int row, int column) const;
  void setColumnRenderer(int column, QAbstractItemDelegate* renderer);
  // What draws a cell: the column's renderer, else the cell's editor.
  QAbstractItemDelegate* getCellRenderer(int row, int column) const;

 private:
  QHash<QString, RowEditorModel*> m_rowEdMap;
  QHash<int, QPointer<QAbstractItemDelegate>> m_columnEditors;
  QHash<int, QPointer<QAbstractItemDelegate>> m_columnRenderers;
  QAbstractItemDelegate* m_defaultEditor = nullptr;
};

}  // namespace zvk
