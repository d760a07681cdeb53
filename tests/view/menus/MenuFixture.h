#pragma once
// The real main window with its menu bar, and a way to answer the modal boxes and file
// choosers the commands open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "../MainWindowFixture.h"
#include "support/FileChooser.h"
#include "view/menus/ZVKMenu.h"

namespace zvk::test {

// Runs `answer` on the next modal dialog of the kind it takes (it returns false for any
// other), polling, as the dialog's own event loop starts only inside the command.
inline void onNextModal(std::function<bool(QWidget*)> answer) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, answer, ticks]() {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog that never comes must not linger into later tests.
    if ((!modal || !answer(modal)) && ++*ticks < 1000) return;
    timer->stop();
    timer->deleteLater();
  });
  timer->start();
}

// Accepts the next file chooser with the given name typed, the configuration filter
// selected or not.
inline void chooseFile(const QString& path, bool zvkFilter) {
  onNextModal([path, zvkFilter](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog) return false;
    if (zvkFilter) dialog->selectNameFilter(QStringLiteral("ZVK Configuration Files (*.zvk)"));
    if (!typeIntoChooser(dialog, path)) {
      // Closed, so that the test fails on its own checks rather than waiting on the chooser.
      ADD_FAILURE() << "the file chooser did not take " << path.toStdString();
      dialog->reject();
    }
    return true;
  });
}

// Presses the given button of the next message box.
inline void answerBox(QMessageBox::StandardButton button, QString* text = nullptr) {
  onNextModal([button, text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return false;
    if (text) *text = box->windowTitle() + u'|' + box->text();
    box->button(button)->click();
    return true;
  });
}

class MenuFixture : public MainWindowFixture {
 protected:
  ZVKMenu& menu() { return *windowView.gui->getMenu(); }
  void choose(const QString& word) {
    QAction* action = menu().findCommand(word);
    ASSERT_NE(action, nullptr) << word.toStdString();
    action->trigger();
    windowView.gui->drainForTest();
  }
};

}  // namespace zvk::test
