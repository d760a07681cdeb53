/*
 * Shows error messages on the application's thread, whichever thread reports them. A call on that
 * thread shows the message directly; other threads hand it over, with the parent tracked in case
 * it is destroyed first. The display goes to the presenter if one is set, otherwise to a modal
 * message box. Empty messages show nothing.
 */
#include "utils/widgets/DisplayMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QMutex>
#include <QThread>

#include "utils/HandOver.h"

namespace zvk {

namespace {
QMutex presenterMutex;
DisplayMessage::Presenter& presenter() {
  static DisplayMessage::Presenter p;
  return p;
}

void present(QWidget* parent, const QString& title, const QString& message) {
  DisplayMessage::Presenter p;
  {
    // Works on a copy so that the lock is free while the presenter runs, which lets it call
    // setPresenter or show another error.
    QMutexLocker lock(&presenterMutex);
    p = presenter();
  }
  if (p) {
    p(parent, title, message);
    return;
  }
  QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);  // texts from the system or a file are never markup
  box.exec();
}

bool onUiThread() {
  return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}
}  // namespace

void DisplayMessage::showError(QWidget* parent, const QString& title, const QString& message) {
  if (onUiThread()) {
    if (!message.isEmpty()) present(parent, title, message);
    return;
  }
  // Without an application there is no thread to show the message on, so it is dropped.
  if (!QCoreApplication::instance()) return;
  QPointer<QWidget> guardedParent(parent);
  const bool hadParent = parent != nullptr;
  postToThreadOf(QCoreApplication::instance(), [guardedParent, hadParent, title, message]() {
    if (message.isEmpty()) return;
    // A parent closed in the meantime: show the box without an owner.
    present(hadParent ? guardedParent.data() : nullptr, title, message);
  });
}

void DisplayMessage::showErrorBox(QWidget* parent, const QString& message) {
  showError(parent, QStringLiteral("Error"), message);
}

void DisplayMessage::setPresenter(Presenter p) {
  QMutexLocker lock(&presenterMutex);
  presenter() = std::move(p);
}

}  // namespace zvk
