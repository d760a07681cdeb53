#pragma once
// The request-and-answer side of a maintenance screen, without widgets: what the screen
// shows (status text, button, bar, inputs) as plain state, the screen's timers as flags that
// the widget turns into 500 ms timers (each tick calls tick()), and the requests through
// IMaintenanceRequests. A widget renders view() after every call and whenever changed()
// fires; tests drive the same calls and read the same state.
#include <QString>
#include <array>
#include <functional>

#include "controller/maintenance/IMaintenanceRequests.h"

namespace zvk {

class MaintScreenLogic {
 public:
  // StartTimer fires once after 5 ms; the others every 500 ms.
  enum Timer { StartTimer, WaitTimer, SettleTimer, DownloadTimer, TimerCount };
  static constexpr int kTickMs = 500;
  static constexpr int kStartDelayMs = 5;
  static constexpr int kSettleTicks = 10;

  struct View {
    QString status;
    QString buttonText = QStringLiteral("Start");
    bool buttonEnabled = false;
    bool inputsEnabled = true;  // the confirmation box, the extension or the schedule fields
    int barValue = 0;
    int barMax = 1;
    QString barText;
  };

  MaintScreenLogic(IMaintenanceRequests& app, QString statusPrefix);
  virtual ~MaintScreenLogic() = default;

  const View& view() const { return m_view; }
  QString statusLine() const { return m_prefix + m_view.status; }
  const QString& statusPrefix() const { return m_prefix; }
  bool isTimerRunning(Timer t) const { return m_running[t]; }
  int timerCount(Timer t) const { return m_counts[t]; }
  // One tick of a running timer (ignored when it is not running).
  void tick(Timer t);

  // Told after every change of the view or of the timers.
  std::function<void()> changed;

 protected:
  virtual void onTick(Timer t, int count) = 0;
  void setStatus(const QString& text);
  void setButton(const QString& text, bool enabled);
  void setBar(int value, int max, const QString& text);
  void setInputsEnabled(bool on);
  void startTimer(Timer t);
  void stopTimer(Timer t);
  void notify();
  // "null" for a code that never arrived.
  static QString codeText(const QString& code) { return code.isNull() ? QStringLiteral("null") : code; }
  static bool codeIs(const QString& code, const char* value) {
    return !code.isNull() && code.compare(QLatin1String(value), Qt::CaseInsensitive) == 0;
  }

  IMaintenanceRequests& m_app;
  View m_view;

 private:
  QString m_prefix;
  std::array<bool, TimerCount> m_running{};
  std::array<int, TimerCount> m_counts{};
};

}  // namespace zvk
