#pragma once
// What the System Config pages' live commands (clock, DHCP, SMTP test) show the user: the
// message boxes, the modal waits for the system's answer, the pause before a test, the
// browser and the PC's clock. The pages use the one instance; tests put in their own, which
// records the boxes and runs the waits on a short tick.
#include <QDateTime>
#include <QIcon>
#include <QString>

class QUrl;
class QWidget;

namespace zvk {

class TimeoutDlg;

class SysConfigCommandUi {
 public:
  enum class Box {
    Information,
    Passed,  // information with the page's check-mark picture
    Error,
  };

  virtual ~SysConfigCommandUi() = default;

  // A modal box with one OK button.
  virtual void showBox(QWidget* owner, const QString& title, const QString& text, Box kind, const QIcon& icon);
  // Shows the wait modally until it ends by itself or the user closes it; its result.
  virtual int runWait(TimeoutDlg& dialog);
  // Waits the time on the user-interface thread (the system needs it between commands),
  // the window painting meanwhile.
  virtual void pause(int ms);
  virtual void openUrl(const QUrl& url);
  // The PC's clock.
  virtual QDateTime now() const { return QDateTime::currentDateTime(); }

  static SysConfigCommandUi& instance();
  // Replaces the instance (not owned); null restores the real boxes.
  static void setInstance(SysConfigCommandUi* ui);
};

}  // namespace zvk
