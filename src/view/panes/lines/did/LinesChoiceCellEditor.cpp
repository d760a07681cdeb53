/*
 * Edits a table cell through a combo box; the model stores the chosen text itself, not its
 * position in the list.
 */
#include "view/panes/lines/did/LinesChoiceCellEditor.h"

#include <QComboBox>

namespace zvk {

LinesChoiceCellEditor::LinesChoiceCellEditor(QStringList choices, QObject* parent)
    : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}

QWidget* LinesChoiceCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* box = new QComboBox(parent);
  box->addItems(m_choices);
  box->setMaxVisibleItems(9);
  return box;
}

void LinesChoiceCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // A cell text that is not among the choices gives index -1, so the box opens with nothing
  // selected and setModelData then leaves the cell alone.
  if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
}

void LinesChoiceCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = qobject_cast<QComboBox*>(editor);
  // Nothing chosen leaves the cell as it was.
  if (box && box->currentIndex() >= 0) model->setData(index, box->currentText(), Qt::EditRole);
}

}  // namespace zvk
