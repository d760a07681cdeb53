#pragma once
// Read-only tables: DisabledTableModel refuses editing of every cell; AddressTableModel also
// remembers one highlighted row (-1: none) that its renderer paints, without any notice (the
// owner repaints).
#include <QStandardItemModel>

namespace zvk {

class DisabledTableModel : public QStandardItemModel {
  Q_OBJECT
 public:
  DisabledTableModel(const QVector<QStringList>& rows, const QStringList& columnNames, QObject* parent = nullptr);
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return QStandardItemModel::flags(index) & ~Qt::ItemIsEditable;
  }
  bool isCellEditable(int /*row*/, int /*column*/) const { return false; }
};

class AddressTableModel : public DisabledTableModel {
  Q_OBJECT
 public:
  using DisabledTableModel::DisabledTableModel;
  int getHilitedRow() const { return m_hilitedRow; }
  void setHilitedRow(int row) { m_hilitedRow = row; }

 private:
  int m_hilitedRow = -1;
};

}  // namespace zvk
