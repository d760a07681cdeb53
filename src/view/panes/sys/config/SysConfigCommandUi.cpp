#include "view/panes/sys/config/SysConfigCommandUi.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QThread>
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

void SysConfigCommandUi::pause(int ms) { QThread::msleep(static_cast<unsigned long>(ms > 0 ? ms : 0)); }

void SysConfigCommandUi::openUrl(const QUrl& url) { QDesktopServices::openUrl(url); }

SysConfigCommandUi& SysConfigCommandUi::instance() {
  static SysConfigCommandUi real;
  return replacement() ? *replacement() : real;
}

void SysConfigCommandUi::setInstance(SysConfigCommandUi* ui) { replacement() = ui; }

}  // namespace zvk
