#pragma once
// The model of every editable grid on the pages: rows of text cells (a cell may be absent),
// column names, a flag per cell that says whether the user may edit it (all off until the
// owner switches cells on), and recorded writes. A write by the table's editor that changes a
// cell reports a TableModelEdit to the undo listeners; every write marks the owning page
// modified and tells the page or screen which cell changed. The editable flags grow and shrink
// with the rows, so rows added after construction are covered too (not editable until
// switched on).
#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zvk {

class IModifiablePage;
class IUndoableEditListener;

// An operation screen that wants to hear of cell writes.
class ITableScreen {
 public:
  virtual ~ITableScreen() = default;
  virtual void rowTypeChanged(int row, int column, const QString& value, int tableId) = 0;
};

class UndoableTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using Row = QVector<QVariant>;  // QString cells; a null QVariant is an absent value

  UndoableTableModel(QVector<Row> data, QStringList columnNames, IModifiablePage* page, int tableId = 0,
                     QObject* parent = nullptr);
  UndoableTableModel(QVector<Row> data, QStringList columnNames, ITableScreen* screen, QObject* parent = nullptr);

  void addUndoableEditListener(IUndoableEditListener* listener);
  void removeUndoableEditListener(IUndoableEditListener* listener);
  // -1 stands for every current row or column; indices outside the table change nothing.
  void enableCellEditing(int row, int column, bool editable);
  QStringList getColumnIdentifiers() const { return m_columnNames; }
  bool isCellEditable(int row, int column) const;
  // The page whose edits these are; none for a table outside a page.
  IModifiablePage* page() const { return m_page; }
  QVariant getValueAt(int row, int column) const;
  // The user's write: recorded.
  void setValueAt(const QVariant& value, int row, int column) { setValueAt(value, row, column, true); }
  void setValueAt(const QVariant& value, int row, int column, bool record);
  // Text form of a value: integers in decimal, texts as they are, booleans "true"/"false";
  // anything else (and an absent value) is absent.
  static QVariant textForm(const QVariant& value);

  void addRow(const Row& row);
  void removeRow(int row);
  // Replaces every row (the editable flags start off again).
  void setDataVector(QVector<Row> data);
  QVector<Row> dataVector() const { return m_data; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QVector<Row> m_data;
  QStringList m_columnNames;
  IModifiablePage* m_page = nullptr;
  ITableScreen* m_screen = nullptr;
  QVector<QVector<bool>> m_editable;
  int m_tableId = 0;
  QVector<IUndoableEditListener*> m_listeners;
};

}  // namespace zvk
