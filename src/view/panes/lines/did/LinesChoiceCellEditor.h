#pragma once
// A table cell chosen from a fixed list (the DID schedule): a combo box over the choices that
// opens on the cell's text and writes the chosen text back.
#include <QStringList>
#include <QStyledItemDelegate>

namespace zvk {

class LinesChoiceCellEditor : public QStyledItemDelegate {
  Q_OBJECT
 public:
  LinesChoiceCellEditor(QStringList choices, QObject* parent);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  QStringList m_choices;
};

}  // namespace zvk
