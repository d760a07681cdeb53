#include "view/panes/tables/CellRenderers.h"

#include <QApplication>
#include <QStyle>

#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {

namespace {
void plainBackground(QStyleOptionViewItem* option) {
  const bool selected = option->state & QStyle::State_Selected;
  option->backgroundBrush = selected ? QColor(Qt::cyan) : QColor(Qt::white);
  option->state &= ~QStyle::State_Selected;  // the background says it
  option->palette.setColor(QPalette::Text, Qt::black);
}

void greyUnless(QStyleOptionViewItem* option, bool enabled) {
  if (!enabled) option->state &= ~QStyle::State_Enabled;
}
}  // namespace

void TextFieldRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (const auto* model = qobject_cast<const UndoableTableModel*>(index.model())) {
    greyUnless(option, index.column() == 0 || model->isCellEditable(index.row(), index.column()));
    return;
  }
  plainBackground(option);
}

bool CheckboxCellRenderer::isTicked(const QVariant& value) {
  return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

void CheckboxCellRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->features |= QStyleOptionViewItem::HasCheckIndicator;
  option->checkState = isTicked(index.data(Qt::DisplayRole)) ? Qt::Checked : Qt::Unchecked;
  option->text.clear();
  option->displayAlignment = Qt::AlignCenter;
}

void ComboBoxRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  greyUnless(option, index.flags() & Qt::ItemIsEditable);
}

QString PasswordCellRenderer::masked(const QString& secret) {
  const QChar mask(QApplication::style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter));
  return QString(secret.length(), mask);
}

void PasswordCellRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  option->text = masked(option->text);
  plainBackground(option);
}

}  // namespace zvk
