#pragma once
// The small modal dialogs that show a progress bar while the telephone system carries out
// a command, and end by themselves when the time is up. The bar advances one step a
// second up to the time-out. The base only counts; its descendants also read the
// operation's result code on every tick and end as soon as the system answers or the link
// is gone.
//
// Results: -1 closed by the user, 0 the system answered "FF", 1 time-out (also the value
// until something else is set), 2 the link is gone, 3 to 15 the operation's answer codes.
#include <QDialog>
#include <QString>
#include <functional>

class QProgressBar;
class QTimer;

namespace zvk {

class ZVKAdminApp;

// What a progress dialog asks of the application while it waits.
struct OperationProbe {
  std::function<QString()> resultCode;  // the operation's result code; empty while none
  std::function<bool()> isConnected;
  std::function<void()> stopParsing;  // the engine stops waiting for the answer
  static OperationProbe of(ZVKAdminApp* app);
};

class TimeoutDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int TICK_MS = 1000;
  // Pause of the user-interface thread after a tick that does not end the dialog.
  static constexpr int TICK_PAUSE_MS = 25;

  TimeoutDlg(QWidget* owner, const QString& title, ZVKAdminApp* app, int seconds);
  TimeoutDlg(QWidget* owner, const QString& title, OperationProbe probe, int seconds);
  ~TimeoutDlg() override;

  // One timer tick.
  virtual void actionPerformed();
  // Closed by the user: timer stopped, result -1, hidden.
  void close();
  // Escape: the user closing the window too.
  void reject() override;
  int getResult() const { return m_result; }
  int getCount() const { return m_count; }
  int getMaximum() const { return m_maximum; }
  QProgressBar* progressBar() const { return m_progressBar; }
  bool isTimerActive() const;
  // Tests run the dialog on a shorter tick.
  void setTickInterval(int ms);

 protected:
  // The first steps of every tick: count one more, show it, log it.
  void countTick();
  // Ends the wait: timer stopped, the result set, hidden.
  void finish(int result);
  // The time is up: the engine is told to stop waiting and the dialog ends with 1.
  void timeOut();
  // What descendants do on a tick: an answer or a lost link ends the dialog with the
  // result `resultFor` gives; otherwise the time-out rule of the base.
  void watchOperation();
  // The result of an answer code (or of a lost link, `connected` false).
  virtual int resultFor(const QString& code, bool connected) const;
  const OperationProbe& probe() const { return m_probe; }
  virtual const char* loggerName() const { return "TimeoutDlg"; }
  void closeEvent(QCloseEvent* event) override;

 private:
  void build(const QString& title, int seconds);

  QProgressBar* m_progressBar = nullptr;
  int m_maximum = 0;
  QTimer* m_timer = nullptr;
  int m_count = 0;
  int m_result = 1;
  OperationProbe m_probe;
};

// Waits for the system to synchronise its clock with a time server.
class NetworkTimeSyncDlg : public TimeoutDlg {
  Q_OBJECT
 public:
  static inline const QString TITLE = QStringLiteral("Network Time Synchronization in progress... ");
  NetworkTimeSyncDlg(QWidget* owner, ZVKAdminApp* app, int seconds);
  NetworkTimeSyncDlg(QWidget* owner, OperationProbe probe, int seconds);
  void actionPerformed() override;

 protected:
  int resultFor(const QString& code, bool connected) const override;
  const char* loggerName() const override { return "NetworkTimeSyncDlg"; }
};

// Waits for the system to send a test e-mail.
class TestSMTPDlg : public TimeoutDlg {
  Q_OBJECT
 public:
  static inline const QString TITLE = QStringLiteral("SMTP Email Send Test in progress... ");
  TestSMTPDlg(QWidget* owner, ZVKAdminApp* app, int seconds);
  TestSMTPDlg(QWidget* owner, OperationProbe probe, int seconds);
  void actionPerformed() override;

 protected:
  int resultFor(const QString& code, bool connected) const override;
  const char* loggerName() const override { return "TestSMTPDlg"; }
};

}  // namespace zvk
