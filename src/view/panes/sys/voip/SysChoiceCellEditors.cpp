/*
 * Edits table cells in place. A choice cell opens a combo box that is set from the cell and
 * written back to the model, a tick cell flips its value at once without opening an editor, and a
 * password cell is displayed through the mask.
 */
#include "view/panes/sys/voip/SysChoiceCellEditors.h"

#include <QComboBox>
#include <QKeyEvent>

namespace zvk {

QWidget* ChoiceCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* box = new QComboBox(parent);
  box->addItems(m_choices);
  return box;
}

void ChoiceCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // A cell text that is not among the choices gives index -1, so nothing is selected and
  // setModelData leaves the cell alone.
  if (auto* box = qobject_cast<QComboBox*>(editor)) box->setCurrentIndex(box->findText(index.data().toString()));
}

void ChoiceCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* box = qobject_cast<QComboBox*>(editor);
  if (!box || box->currentIndex() < 0) return;
  model->setData(index, box->currentText(), Qt::EditRole);
  // Sent after setData so that a listener finds the new choice in the model; the cast is needed
  // because this method is const and the signal is not.
  emit const_cast<ChoiceCellEditor*>(this)->chosen(index.row());
}

bool TickCellEditor::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem&,
                                 const QModelIndex& index) {
  if (!(index.flags() & Qt::ItemIsEditable)) return false;
  const bool click = event->type() == QEvent::MouseButtonRelease;
  const bool key = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
  if (!click && !key) return false;
  model->setData(index, isTicked(index.data()) ? "false" : "true", Qt::EditRole);
  return true;
}

QString MaskedPasswordCellEditor::displayText(const QVariant& value, const QLocale&) const {
  return PasswordCellRenderer::masked(value.toString());
}

}  // namespace zvk
