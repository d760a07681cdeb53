#include "view/undo/UndoEdits.h"

#include <QHeaderView>
#include <QValidator>

#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {

DocumentEdit::DocumentEdit(QLineEdit* field, QString oldText, QString newText)
    : m_field(field), m_old(std::move(oldText)), m_new(std::move(newText)) {}

void DocumentEdit::apply(const QString& text) {
  if (!m_field) return;
  // The text is one the field held before: it goes back as it was, without the insertion
  // check that refuses typed input (a step of an undo is no typing, and may be shorter or
  // longer than the field's rule allows on the way).
  const QPointer<const QValidator> validator = m_field->validator();
  m_field->setValidator(nullptr);
  m_field->setText(text);
  if (validator) m_field->setValidator(validator);
}

ComboBoxEdit::ComboBoxEdit(QComboBox* box, int oldIndex, int newIndex) : m_box(box), m_old(oldIndex), m_new(newIndex) {}

void ComboBoxEdit::select(int index) {
  if (!m_box) return;
  m_box->setCurrentIndex(index);
  // The pages' rules hear of the user's choices alone (activated), never of the program's
  // selections: the entry put back is told as a choice, or the controls that follow it would
  // stay as the undone choice left them (greyed, preset) and the save write them so.
  if (index < 0 || m_box->currentIndex() != index) return;
  emit m_box->activated(index);
  emit m_box->textActivated(m_box->itemText(index));
}

CheckBoxEdit::CheckBoxEdit(QAbstractButton* box) : m_box(box), m_checked(box && box->isChecked()) {}

void CheckBoxEdit::set(bool checked) {
  if (!m_box || m_box->isChecked() == checked) return;
  m_box->setChecked(checked);
  // As for a combo box's choice: the rules that follow the user's clicks follow this one too.
  emit m_box->clicked(m_box->isChecked());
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

PackTableEdit::PackTableEdit(QTableView* table, UndoableTableModel* model, QVector<QVector<QVariant>> before,
                             QVector<QVector<QVariant>> after)
    : RecordedEdit(QStringLiteral("Pack Table Edit")),
      m_table(table),
      m_model(model),
      m_before(std::move(before)),
      m_after(std::move(after)) {
  if (table)
    for (int c = 0; c < table->horizontalHeader()->count(); ++c) m_widths.append(table->columnWidth(c));
}

void PackTableEdit::apply(const QVector<QVector<QVariant>>& rows) {
  if (!m_model) return;
  // Keeps the editable flags: a pack changes the rows' values, not which cells may be edited.
  for (int r = 0; r < rows.size() && r < m_model->rowCount(); ++r)
    for (int c = 0; c < rows[r].size(); ++c) m_model->setValueAt(rows[r][c], r, c, false);
  if (m_table)
    for (int c = 0; c < m_widths.size(); ++c) m_table->setColumnWidth(c, m_widths[c]);
}

}  // namespace zvk
