#pragma once
// One undo history for the edits the user makes on the controls registered with it (up to
// 1000 edits; the oldest drop first). Only user edits are recorded: text typed or pasted,
// a combo-box choice, a check-box click, a table-cell write through the table's editor. Text,
// selections and values set by the program, and the undo and redo themselves, record
// nothing. Recording an edit marks the owning page modified.
//
// The controller owns the application's mediator; a dialog with edits of its own keeps its own
// mediator, so undo never reaches a control of a closed dialog. Pages discard the history when
// they have loaded or saved their values.
#include <QObject>
#include <QUndoStack>
#include <memory>

#include "view/panes/fields/IModifiablePage.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace zvk {

class RecordedEdit;

// Receives the edits that a table model records.
class IUndoableEditListener {
 public:
  virtual ~IUndoableEditListener() = default;
  virtual void undoableEditHappened(std::unique_ptr<RecordedEdit> edit, IModifiablePage* page) = 0;
};

class UndoMediator : public QObject, public IUndoableEditListener {
  Q_OBJECT
 public:
  static constexpr int kUndoLimit = 1000;
  explicit UndoMediator(QObject* parent = nullptr);

  QUndoStack* getUndoManager() { return &m_undoMgr; }
  // The page may be absent (dialogs pass none); an absent control is ignored.
  void registerCheckBoxForUndoableSelects(QAbstractButton* box, IModifiablePage* page);
  void registerComboBoxForUndoableSelects(QComboBox* box, IModifiablePage* page);
  void registerDocument(QLineEdit* field, IModifiablePage* page);

  void undoableEditHappened(std::unique_ptr<RecordedEdit> edit, IModifiablePage* page) override;
  // Empties the history (after a load or a save, or before an action that cannot be undone).
  void discardAllEdits() { m_undoMgr.clear(); }

  // Ctrl+Z undoes and Ctrl+Y redoes while the focus is in the widget; with nothing to undo or
  // redo the keys beep. Registered text fields get this instead of their own undo.
  void installKeyHandler(QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QUndoStack m_undoMgr;
};

}  // namespace zvk
