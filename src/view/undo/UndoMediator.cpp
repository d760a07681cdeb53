#include "view/undo/UndoMediator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include "utils/Log.h"
#include "view/undo/UndoEdits.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "UndoMediator")

namespace {
enum class KeyCommand { None, Undo, Redo };

KeyCommand keyCommandOf(const QKeyEvent* key) {
  if (key->matches(QKeySequence::Undo)) return KeyCommand::Undo;
  if (key->matches(QKeySequence::Redo)) return KeyCommand::Redo;
  if ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Y) return KeyCommand::Redo;
  return KeyCommand::None;
}

// Tells of the start of each of the user's actions on a combo box: a press, a key or a wheel
// turn over it (a list is opened by one of them too).
class ComboActionStart : public QObject {
 public:
  ComboActionStart(QComboBox* box, std::function<void()> started) : QObject(box), m_started(std::move(started)) {
    box->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::Wheel:
        m_started();
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_started;
};
}  // namespace

UndoMediator::UndoMediator(QObject* parent) : QObject(parent) { m_undoMgr.setUndoLimit(kUndoLimit); }

void UndoMediator::undoableEditHappened(std::unique_ptr<RecordedEdit> edit, IModifiablePage* page) {
  // What an undo or a redo sets off (the choice it tells the page, the cells a rule writes
  // after a cell put back) belongs to that edit: pushed now, it would throw away the edits
  // still to be redone and sit unseen above the undone one.
  if (RecordedEdit::replaying()) return;
  m_undoMgr.push(edit.release());  // the stack's first redo of a recorded edit does nothing
  markModified(page);
}

void UndoMediator::registerCheckBoxForUndoableSelects(QAbstractButton* box, IModifiablePage* page) {
  if (!box) return;
  // clicked is the user's alone: setChecked by the program or by an undo does not emit it.
  connect(box, &QAbstractButton::clicked, this,
          [this, box, page] { undoableEditHappened(std::make_unique<CheckBoxEdit>(box), page); });
}

void UndoMediator::registerComboBoxForUndoableSelects(QComboBox* box, IModifiablePage* page) {
  if (!box) return;
  // The selection before the current one follows every change, the program's too; activated
  // is the user's choice alone. Choosing the entry that was already selected records nothing:
  // a change counts only when it comes within the user's action, not one the program made
  // before it (a load), whose undo would put back the entry shown before that.
  struct Track {
    int current = -1;
    int previous = -1;
    bool changed = false;
  };
  auto track = std::make_shared<Track>();
  track->current = box->currentIndex();
  new ComboActionStart(box, [track] { track->changed = false; });
  connect(box, &QComboBox::currentIndexChanged, this, [track](int index) {
    track->previous = track->current;
    track->current = index;
    track->changed = true;
  });
  connect(box, &QComboBox::activated, this, [this, box, page, track](int index) {
    if (!track->changed) {
      // Nothing to undo, but the page's rules may have acted on the choice (a preset put in):
      // the page is changed, as by any choice.
      if (!RecordedEdit::replaying()) markModified(page);
      return;
    }
    track->changed = false;
    undoableEditHappened(std::make_unique<ComboBoxEdit>(box, track->previous, index), page);
  });
}

void UndoMediator::registerDocument(QLineEdit* field, IModifiablePage* page) {
  if (!field) return;
  // textEdited is the user's alone (typing, pasting, deleting); setText by the program or by
  // an undo emits only textChanged. The field tells textEdited before the textChanged of the
  // same edit, so the last text seen is the one before it. An edit that leaves the text as it
  // was (a character typed over itself, a paste of the text selected) changes nothing: its
  // undo would put back a text from before the last change, one the program set even.
  auto last = std::make_shared<QString>(field->text());
  connect(field, &QLineEdit::textChanged, this, [last](const QString& text) { *last = text; });
  connect(field, &QLineEdit::textEdited, this, [this, field, page, last](const QString& text) {
    const QString old = *last;
    if (old == text) return;
    undoableEditHappened(std::make_unique<DocumentEdit>(field, old, text), page);
  });
  installKeyHandler(field);
}

void UndoMediator::installKeyHandler(QWidget* widget) {
  if (widget) widget->installEventFilter(this);
}

bool UndoMediator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QObject::eventFilter(watched, event);
  const KeyCommand command = keyCommandOf(static_cast<QKeyEvent*>(event));
  if (command == KeyCommand::None) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::ShortcutOverride) {
    // Keep the key for this widget (and so away from the field's own undo and the menu's
    // shortcut), then act on it when it arrives as a key press.
    event->accept();
    return true;
  }
  const bool can = command == KeyCommand::Undo ? m_undoMgr.canUndo() : m_undoMgr.canRedo();
  if (!can) {
    LOG4CXX_TRACE(logger(), (command == KeyCommand::Undo ? "nothing to undo" : "nothing to redo"));
    QApplication::beep();
  } else if (command == KeyCommand::Undo) {
    m_undoMgr.undo();
  } else {
    m_undoMgr.redo();
  }
  return true;
}

}  // namespace zvk
