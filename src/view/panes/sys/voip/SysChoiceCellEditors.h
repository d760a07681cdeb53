#pragma once
// Cell editors of the slot and VoIP page tables: a list of fixed choices (drawn as the chosen
// entry), a tick box that one click or the space bar turns over (drawn as a check box), both
// writing only cells the model lets the user edit, and a password cell drawn masked.
#include <QStringList>

#include "view/panes/tables/CellEditors.h"
#include "view/panes/tables/CellRenderers.h"

namespace zvk {

class ChoiceCellEditor : public ComboBoxRenderer {
  Q_OBJECT
 public:
  ChoiceCellEditor(QStringList choices, QObject* parent) : ComboBoxRenderer(parent), m_choices(std::move(choices)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 signals:
  // A choice was made in the list (the cell already holds it).
  void chosen(int row);

 private:
  QStringList m_choices;
};

class TickCellEditor : public CheckboxCellRenderer {
  Q_OBJECT
 public:
  using CheckboxCellRenderer::CheckboxCellRenderer;
  QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

// A password column: typed behind a mask and drawn as one, never as its text.
class MaskedPasswordCellEditor : public PasswordCellEditor {
  Q_OBJECT
 public:
  using PasswordCellEditor::PasswordCellEditor;
  QString displayText(const QVariant& value, const QLocale& locale) const override;
};

}  // namespace zvk
