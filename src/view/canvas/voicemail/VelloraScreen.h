#pragma once
// The base of the voice-mail maintenance screens: the connection and status lines, the
// progress bar and the Start/Cancel button under the screen's own controls, the clear timer
// that shows an outcome for ten ticks before the screen is idle again, and the hand-over of
// change events (raised on the engine's and the transfer's threads) to the user-interface
// thread. Screens are made once and kept; `create` runs each time the screen is shown and
// puts it back into its idle state.
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/tree/ChangeListener.h"
#include "view/UiQueue.h"
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

class VelloraProcessing;

class VelloraScreen : public QWidget, public ChangeListener {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 500;

  VelloraScreen(const VelloraContext& context, const QString& statusPrefix, const QString& picture,
                QWidget* parent = nullptr);
  ~VelloraScreen() override;

  // Called by the dialog area each time it shows the screen.
  virtual void create() = 0;
  // Called when the dialog area leaves the screen.
  virtual void clearCanvas() {}

  void setStatusString(const QString& text);
  QString getStatusString() const { return m_statusString; }
  QString getConnectionString() const { return m_connectionStr; }
  QPushButton* actionButton() const { return m_cancelBtn; }
  QProgressBar* progressBar() const { return m_totalProgressBar; }
  bool isClearTimerRunning() const { return m_timer2 != nullptr; }
  // The period of every timer of the screen, and of the screens made from now on (tests
  // shrink them).
  void setTickMs(int ms) { m_tickMs = ms; }
  static void setDefaultTickMs(int ms) { s_defaultTickMs = ms; }
  // Runs the change events waiting for the user-interface thread (tests).
  void drainForTest() { m_ui.drain(); }

  void resetTotalProgressCnt();
  void setTotalProgressBarMax(int n);
  void setTotalProgressBarToMax();
  void resetTotalProgressBar();

  // Events of the state machine and of the running transfer, from any thread.
  void stateChanged(const ChangeEvent& event) override;

 protected:
  virtual void appStateEvent(int state) = 0;
  virtual void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) = 0;
  virtual void clearTimerDone() = 0;

  IVelloraController& app() const { return *m_ctx.controller; }
  VelloraStationMapping* mapping() const { return m_ctx.mapping; }
  QWidget* frame() const;
  void setConnectionString();

  // The clear timer: started unless it runs; after m_timeout2 ticks clearTimerDone runs.
  void startClearTimer();
  void stopClearTimer();
  // A repeating timer of the screen's period.
  QTimer* makeTimer(std::function<void()> tick);

  // The running transfer: listened to, registered with the controller and started (the
  // state machine enters the transfer state and the threads start).
  void beginTransfer(const std::shared_ptr<VelloraProcessing>& transfer);
  // Stops listening to the running transfer and forgets it.
  void dropTransfer();
  // Cancel: the registered transfer's closeDlg; false when none was registered.
  bool cancelTransfer();

  // Progress of a transfer event: size, bytes done, percentage; returns whether the bar
  // changed its scale. `overLog` is logged when the percentage goes over 100.
  void takeProgress(const VelloraProcessing& transfer, bool showPercent);

  // "Failed (Timed Out)": the head and the transfer's error text in parentheses; a transfer
  // that failed without a text shows the head alone, never "Complete".
  static QString failedText(const QString& head, const QString& error) {
    return error.isEmpty() ? head : head + QStringLiteral(" (") + error + u')';
  }

  // Layout: the screen's controls above the status area.
  QGroupBox* titledBox(const QString& title);
  void buildScreen(QWidget* controls);
  bool isBuilt() const { return m_built; }

  void paintEvent(QPaintEvent* event) override;
  // Showing the screen runs `create` unless whoever showed it has already done so; hiding it
  // runs `clearCanvas`.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Set by each `create`, cleared when the screen is hidden.
  bool m_createdThisShowing = false;

  VelloraContext m_ctx;
  const QString m_statusPrefix;
  const QString m_picture;
  QPixmap m_img;
  QString m_statusString;
  QString m_connectionStr;
  QLabel* m_connectionLabel = nullptr;
  QLabel* m_statusLabel = nullptr;
  QProgressBar* m_totalProgressBar = nullptr;
  QPushButton* m_cancelBtn = nullptr;

  QPointer<QTimer> m_timer2;
  int m_timerCnt2 = 0;
  int m_timeout2 = 10;
  static inline int s_defaultTickMs = kTickMs;
  int m_tickMs = s_defaultTickMs;

  std::shared_ptr<VelloraProcessing> m_vrbProcessingDlg;
  bool m_bCancelled = false;
  int m_totalRetrieveCnt = 0;
  int m_totalItemsCnt = 0;
  int m_percentReceivedTotal = 0;
  int m_totalMaxCnt = 0;

 private:
  void clearTick();
  bool m_built = false;
  UiQueue m_ui{this};
};

}  // namespace zvk
