#pragma once
// The Undo and Redo commands of the Edit menu on an undo history. Each is always enabled;
// when the history has nothing to undo (redo) it shows a box "Cannot undo" titled "Undo
// Problem" ("Cannot redo", "Redo Problem") over the widget the action belongs to, or writes
// the message to the error output when it belongs to none.
#include <QAction>
#include <QPointer>
#include <QUndoStack>

namespace zvk {

class UndoRedoAction : public QAction {
  Q_OBJECT
 public:
  void setErrorMessage(const QString& message) { m_errorMessage = message; }
  void setErrorTitle(const QString& title) { m_errorTitle = title; }
  QString errorMessage() const { return m_errorMessage; }
  QString errorTitle() const { return m_errorTitle; }
  void showMessage(QObject* source) const;

 protected:
  // Performing the action runs perform when canPerform, else shows the problem.
  UndoRedoAction(QUndoStack* undoManager, const QString& name, QObject* parent);
  virtual bool canPerform() const = 0;
  virtual void perform() = 0;
  QPointer<QUndoStack> m_undoManager;

 private:
  QString m_errorMessage = QStringLiteral("Cannot undo");
  QString m_errorTitle = QStringLiteral("Undo Problem");
};

class UndoAction : public UndoRedoAction {
  Q_OBJECT
 public:
  UndoAction(QUndoStack* undoManager, const QString& name, QObject* parent = nullptr);

 protected:
  bool canPerform() const override { return m_undoManager && m_undoManager->canUndo(); }
  void perform() override { m_undoManager->undo(); }
};

class RedoAction : public UndoRedoAction {
  Q_OBJECT
 public:
  RedoAction(QUndoStack* undoManager, const QString& name, QObject* parent = nullptr);

 protected:
  bool canPerform() const override { return m_undoManager && m_undoManager->canRedo(); }
  void perform() override { m_undoManager->redo(); }
};

class UndoManagerHelper {
 public:
  // Named "Undo" / "Redo" unless a label is given; Ctrl+Z / Ctrl+Y.
  static UndoAction* getUndoAction(QUndoStack* undoManager, QObject* parent, const QString& label = {});
  static RedoAction* getRedoAction(QUndoStack* undoManager, QObject* parent, const QString& label = {});
};

}  // namespace zvk
