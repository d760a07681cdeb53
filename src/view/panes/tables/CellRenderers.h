#pragma once
// How cells of the page tables look.
//  - TextFieldRenderer: in an UndoableTableModel a cell the user may not edit is greyed (column 0,
//    the row's name, never is); elsewhere selected cells are cyan, others white.
//  - CheckboxCellRenderer: a box ticked exactly when the value is the text "true" (not
//    "True", "TRUE" or "1").
//  - ComboBoxRenderer: the value as the chosen entry, greyed when the cell is not editable.
//  - PasswordCellRenderer: one mask character per character, never the password; selected
//    cells cyan.
#include <QStyledItemDelegate>

namespace zvk {

class TextFieldRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class CheckboxCellRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static bool isTicked(const QVariant& value);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class ComboBoxRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class PasswordCellRenderer : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The text a password cell shows.
  static QString masked(const QString& secret);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace zvk
