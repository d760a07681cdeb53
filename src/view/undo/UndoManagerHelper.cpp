/*
 * Builds undo and redo actions over a caller's undo stack. A trigger asks the subclass through
 * canPerform, then either calls perform or shows the texts its constructor set. The stack is held
 * by a guarded pointer, so an action that outlives it reports the problem.
 */
#include "view/undo/UndoManagerHelper.h"

#include <QWidget>
#include <iostream>

#include "utils/widgets/DisplayMessage.h"

namespace zvk {

UndoRedoAction::UndoRedoAction(QUndoStack* undoManager, const QString& name, QObject* parent)
    : QAction(name, parent), m_undoManager(undoManager) {
  // The virtual calls wait for a trigger, when construction is over, so they reach the subclass's
  // versions.
  connect(this, &QAction::triggered, this, [this] {
    if (canPerform())
      perform();
    else
      showMessage(this->parent());
  });
}

void UndoRedoAction::showMessage(QObject* source) const {
  // The cast gives null for a missing parent and for one that is no widget.
  if (auto* widget = qobject_cast<QWidget*>(source)) {
    DisplayMessage::showError(widget, m_errorTitle, m_errorMessage);
  } else {
    std::cerr << m_errorMessage.toStdString() << std::endl;
  }
}

UndoAction::UndoAction(QUndoStack* undoManager, const QString& name, QObject* parent)
    : UndoRedoAction(undoManager, name, parent) {
  setErrorMessage(QStringLiteral("Cannot undo"));
  setErrorTitle(QStringLiteral("Undo Problem"));
}

RedoAction::RedoAction(QUndoStack* undoManager, const QString& name, QObject* parent)
    : UndoRedoAction(undoManager, name, parent) {
  // Replaces the base class's initial texts, which speak of undo.
  setErrorMessage(QStringLiteral("Cannot redo"));
  setErrorTitle(QStringLiteral("Redo Problem"));
}

UndoAction* UndoManagerHelper::getUndoAction(QUndoStack* undoManager, QObject* parent, const QString& label) {
  auto* action = new UndoAction(undoManager, label.isEmpty() ? QStringLiteral("Undo") : label, parent);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  return action;
}

RedoAction* UndoManagerHelper::getRedoAction(QUndoStack* undoManager, QObject* parent, const QString& label) {
  auto* action = new RedoAction(undoManager, label.isEmpty() ? QStringLiteral("Redo") : label, parent);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  return action;
}

}  // namespace zvk
