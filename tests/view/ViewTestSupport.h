#pragma once
// Shared pieces of the page-frame widget tests: a page double, a recorder of "Error" boxes and
// a shown, active window to put controls in (focus moves only in an active window).
#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "utils/widgets/DisplayMessage.h"
#include "view/panes/fields/IModifiablePage.h"

namespace zvk::test {

// Types Control and a key as a shortcut. QTest's release of Control still carries the
// modifier, and the application keeps the modifiers of the last key event as the keys held:
// without the plain release after it, Control stays held for every later test, and a row the
// program selects (QAbstractItemView::selectRow) toggles instead of being selected.
inline void keyClickWithControl(QWidget* widget, Qt::Key key) {
  QTest::keyClick(widget, key, Qt::ControlModifier);
  QTest::keyRelease(widget, Qt::Key_Control);
}

class FakePage : public IModifiablePage {
 public:
  bool isModified() const override { return modified; }
  void setModified(bool m) override {
    modified = m;
    ++setCalls;
  }
  void rowTypeChanged(int row, int column, const QString& value, int tableId) override {
    rowChanges << QString("%1,%2,%3,%4").arg(row).arg(column).arg(value).arg(tableId);
  }
  bool modified = false;
  int setCalls = 0;
  QStringList rowChanges;
};

// Records every box as "title|message" while it lives.
class BoxRecorder {
 public:
  BoxRecorder() {
    DisplayMessage::setPresenter([this](QWidget*, const QString& title, const QString& message) {
      boxes << title + "|" + message;
    });
  }
  ~BoxRecorder() { DisplayMessage::setPresenter({}); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;
  // Runs the boxes posted to the event loop.
  QStringList settle() {
    QCoreApplication::processEvents();
    return boxes;
  }
  QStringList boxes;
};

// A top-level window, shown and active, with a vertical layout.
struct TestWindow {
  TestWindow() {
    window.setLayout(new QVBoxLayout);
    window.resize(320, 200);
  }
  template <class W>
  W* add(W* widget) {
    window.layout()->addWidget(widget);
    return widget;
  }
  bool show() {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
  }
  QWidget window;
};

}  // namespace zvk::test
