#include "view/undo/UndoEdits.h"

#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {

DocumentEdit::DocumentEdit(QLineEdit* field, QString oldText, QString newText)
    : m_field(field), m_old(std::move(oldText)), m_new(std::move(newText)) {}

void DocumentEdit::apply(const QString& text) {
  if (m_field) m_field->setText(text);
}

ComboBoxEdit::ComboBoxEdit(QComboBox* box, int oldIndex, int newIndex) : m_box(box), m_old(oldIndex), m_new(newIndex) {}

void ComboBoxEdit::select(int index) {
  if (m_box) m_box->setCurrentIndex(index);
}

CheckBoxEdit::CheckBoxEdit(QAbstractButton* box) : m_box(box) {}

void CheckBoxEdit::toggle() {
  if (m_box) m_box->setChecked(!m_box->isChecked());
}

TableModelEdit::TableModelEdit(UndoableTableModel* model, int row, int column, QVariant oldValue, QVariant newValue)
    : RecordedEdit(QStringLiteral("Cell Edit")),
      m_model(model),
      m_row(row),
      m_column(column),
      m_old(std::move(oldValue)),
      m_new(std::move(newValue)) {}

void TableModelEdit::write(const QVariant& value) {
  if (m_model) m_model->setValueAt(value, m_row, m_column, false);
}

}  // namespace zvk
