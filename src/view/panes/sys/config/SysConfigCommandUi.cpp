#include "view/panes/sys/config/SysConfigCommandUi.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

#include "utils/widgets/DisplayMessage.h"
#include "view/dialogs/TimeoutDlg.h"

namespace zvk {

namespace {
SysConfigCommandUi*& replacement() {
  static SysConfigCommandUi* ui = nullptr;
  return ui;
}
}  // namespace

void SysConfigCommandUi::showBox(QWidget* owner, const QString& title, const QString& text, Box kind,
                                 const QIcon& icon) {
  if (kind == Box::Error) {
    DisplayMessage::showError(owner, title, text);
    return;
  }
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  if (kind == Box::Passed && !icon.isNull()) box.setIconPixmap(icon.pixmap(32, 32));
  box.exec();
}

int SysConfigCommandUi::runWait(TimeoutDlg& dialog) {
  dialog.exec();
  return dialog.getResult();
}

void SysConfigCommandUi::pause(int ms) {
  if (ms <= 0) return;
  // The window keeps painting through the pause and its timers keep running; the user's
  // input waits until the pause is over, as it would behind a thread asleep.
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SysConfigCommandUi::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

SysConfigCommandUi& SysConfigCommandUi::instance() {
  static SysConfigCommandUi real;
  return replacement() ? *replacement() : real;
}

void SysConfigCommandUi::setInstance(SysConfigCommandUi* ui) { replacement() = ui; }

}  // namespace zvk
