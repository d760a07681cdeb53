#pragma once
// The undoable edits of the page controls. Each records a change that has already happened
// in the control, so the first redo that the undo stack runs when the edit is pushed does
// nothing; later redos apply the change again. Edits hold guarded pointers: an edit whose
// control has been destroyed does nothing.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QUndoCommand>
#include <QVariant>

namespace zvk {

class UndoableTableModel;

class RecordedEdit : public QUndoCommand {
 public:
  explicit RecordedEdit(const QString& name = {}) : QUndoCommand(name) {}
  void undo() final {
    const Replay replay;
    undoEdit();
  }
  void redo() final {
    if (m_pushed) {
      m_pushed = false;
      return;
    }
    const Replay replay;
    redoEdit();
  }
  // True while an edit is undone or redone: whatever the controls and the page's rules change
  // then is the edit's own doing, not the user's, and is recorded as no edit of its own.
  static bool replaying() { return s_replaying > 0; }

 protected:
  virtual void undoEdit() = 0;
  virtual void redoEdit() = 0;

 private:
  struct Replay {
    Replay() { ++s_replaying; }
    ~Replay() { --s_replaying; }
  };
  static inline int s_replaying = 0;  // edits run on the user-interface thread only
  bool m_pushed = true;
};

// One insertion or removal typed into a text field. The text is put back directly, never
// through the field's insertion check, and records nothing new.
class DocumentEdit : public RecordedEdit {
 public:
  DocumentEdit(QLineEdit* field, QString oldText, QString newText);
  QString oldText() const { return m_old; }
  QString newText() const { return m_new; }

 protected:
  void undoEdit() override { apply(m_old); }
  void redoEdit() override { apply(m_new); }

 private:
  void apply(const QString& text);
  QPointer<QLineEdit> m_field;
  QString m_old, m_new;
};

// A choice made in a combo box (-1: no selection). Undo and redo choose the entry as the user
// did, so the page's rules that follow a choice follow it too.
class ComboBoxEdit : public RecordedEdit {
 public:
  ComboBoxEdit(QComboBox* box, int oldIndex, int newIndex);

 protected:
  void undoEdit() override { select(m_old); }
  void redoEdit() override { select(m_new); }

 private:
  void select(int index);
  QPointer<QComboBox> m_box;
  int m_old, m_new;
};

// A click on a check box, with the state it left. Undo puts back the state before the click
// and redo the state after it: a page's rule may have set the box since (a choice that
// unticks it), and a mere toggle would then tick a box the user had left unticked. A change
// is told as a click, so the page's rules that follow a click follow it too.
class CheckBoxEdit : public RecordedEdit {
 public:
  explicit CheckBoxEdit(QAbstractButton* box);

 protected:
  void undoEdit() override { set(!m_checked); }
  void redoEdit() override { set(m_checked); }

 private:
  void set(bool checked);
  QPointer<QAbstractButton> m_box;
  bool m_checked;
};

// A write into a table cell; undo and redo write without recording.
class TableModelEdit : public RecordedEdit {
 public:
  TableModelEdit(UndoableTableModel* model, int row, int column, QVariant oldValue, QVariant newValue);

 protected:
  void undoEdit() override { write(m_old); }
  void redoEdit() override { write(m_new); }

 private:
  void write(const QVariant& value);
  QPointer<UndoableTableModel> m_model;
  int m_row, m_column;
  QVariant m_old, m_new;
};

// A pack of a table (its rows rewritten at once): undo and redo put the rows before or after
// back and restore the columns' widths as they were when the pack was recorded.
class PackTableEdit : public RecordedEdit {
 public:
  PackTableEdit(QTableView* table, UndoableTableModel* model, QVector<QVector<QVariant>> before,
                QVector<QVector<QVariant>> after);

 protected:
  void undoEdit() override { apply(m_before); }
  void redoEdit() override { apply(m_after); }

 private:
  void apply(const QVector<QVector<QVariant>>& rows);
  QPointer<QTableView> m_table;
  QPointer<UndoableTableModel> m_model;
  QVector<QVector<QVariant>> m_before, m_after;
  QVector<int> m_widths;
};

}  // namespace zvk
