#pragma once
// The base of the voice-mail maintenance screens: the connection and status lines, the
// progress bar and the Start/Cancel button under the screen's own controls, the clear timer
// that shows an outcome for ten ticks before the screen is idle again, and the hand-over of
// change events (raised on the engine's and the transfer's threads) to the user-interface
// thread. Screens are made once and kept; `create` runs each time the screen is shown and
// puts it back into its idle state.
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "model/tree/ChangeListener.h"
#include "utils/JavaProperties.h"
#include "view/UiQueue.h"
#include "view/canvas/ZVKCanvas.h"
#include "view/canvas/voicemail/VelloraSupport.h"

namespace zvk {

class VelloraProcessing;

class VelloraScreen : public ZVKCanvas {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 500;

  VelloraScreen(const VelloraContext& context, const QString& statusPrefix, const QString& picture,
                QWidget* parent = nullptr);
  ~VelloraScreen() override;

  // The dialog area calls `create` each time it shows the screen. The controls are built
  // once and kept: taking the screen down leaves them in place.
  void clearCanvas() override {}

  void setStatusString(const QString& text) override;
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

  void resetTotalProgressCnt() override;
  void setTotalProgressBarMax(int n) override;
  void setTotalProgressBarToMax() override;
  void resetTotalProgressBar();

  // Events of the state machine and of the running transfer, from any thread.
  void stateChanged(const ChangeEvent& event) override;

 protected:
  // The application state: "Processing" while the system works on the running transfer,
  // the progress cleared in any other state.
  virtual void appStateEvent(int state);
  virtual void transferEvent(const std::shared_ptr<VelloraProcessing>& transfer) = 0;
  virtual void clearTimerDone() = 0;

  IVelloraController& app() const { return *m_ctx.controller; }
  VelloraStationMapping* mapping() const { return m_ctx.mapping; }
  QWidget* frame() const;
  void setConnectionString();
  // Reads the preferences into `props` and gives the folder remembered under `key` (the
  // application's data folder when none), always ending in a separator.
  QString rememberedFolder(JavaProperties& props, const QString& key) const;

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
  // A transfer holds the link: the state machine is in its transfer state.
  bool linkInTransfer() const;
  // Another screen waits for the system's result to its mailbox request or format: a
  // request of this screen now would reset that result or be answered with it.
  bool resultAwaitedElsewhere() const;
  // This screen waits for the system's result (on) or no longer does (off).
  void awaitResult(bool on);
  // Cancel: the registered transfer's closeDlg; false when none was registered.
  bool cancelTransfer();
  // The action button reads "Cancel".
  bool actionIsCancel() const { return m_cancelBtn->text().compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0; }
  // Cancel pressed: the button disabled, the screen marked cancelled, the transfer stopped.
  void cancelPressed();
  // Start pressed: "Ready", the button turned to a disabled "Cancel".
  void beginRequest();

  // Progress of a transfer event: size, bytes done, percentage; returns whether the bar
  // changed its scale. `overLog` is logged when the percentage goes over 100.
  void takeProgress(const VelloraProcessing& transfer, bool showPercent);

  // "Failed (Timed Out)": the head and the transfer's error text in parentheses; a transfer
  // that failed without a text shows the head alone, never "Complete".
  static QString failedText(const QString& head, const QString& error) {
    return error.isEmpty() ? head : head + QStringLiteral(" (") + error + u')';
  }

  // Shows the outcome of an ended transfer (`successText`, "Cancelled", or `failureHead`
  // with the error text), then stops following it and starts the clear timer. True on success.
  // A transfer that succeeded before a Cancel could stop it shows its success, unless
  // `doneOutlivesCancel` is false (a step of a larger job the Cancel still stops).
  bool showOutcome(VelloraProcessing& transfer, const QString& successText, const QString& failureHead,
                   bool doneOutlivesCancel = true);
  // The open chooser of a file that must exist: `extension` is added to a name without one
  // while the filter was current; each refusal is logged (error) with its text.
  struct OpenTexts {
    const char* cancelled;
    const char* none;
    const char* missing;
  };
  std::optional<QString> chooseExistingFile(const QString& folder, const QString& nameFilter, const char* extension,
                                            const OpenTexts& texts);
  // The typed or chosen name as a path: blanks stripped, a bare name put into `folder` (and
  // `manual` set), `extension` added to a manual name without one; empty when unusable.
  static QString qualifiedName(const QString& text, const QString& folder, const char* extension, bool& manual);
  // Focus in a field of the screen: the file field's caret to the end, "Ready", then
  // `onEnter`; leaving the file field runs `onFileLeft`; leaving any field shows "Ready".
  bool fieldFocus(QObject* watched, QEvent* event, QLineEdit* fileField, const std::function<void()>& onEnter,
                  const std::function<void()>& onFileLeft);
  // Stops and drops a timer of the screen.
  static void dropTimer(QPointer<QTimer>& timer);
  // A typed mailbox number: up to three digits.
  static void installMailboxRule(QLineEdit* field);
  // A "Description " box of plain lines.
  QGroupBox* descriptionBox(const QStringList& lines);

  // Layout: the screen's controls above the status area.
  QGroupBox* titledBox(const QString& title);
  // Lays the controls and the status area over the screen's picture; the screen is built.
  void buildScreen(QWidget* controls);

  VelloraContext m_ctx;
  const QString m_statusPrefix;
  const QString m_picture;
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
  bool m_awaitingResult = false;
  bool m_bCancelled = false;
  int m_totalRetrieveCnt = 0;
  int m_totalItemsCnt = 0;
  int m_percentReceivedTotal = 0;
  int m_totalMaxCnt = 0;

 private:
  void clearTick();
  UiQueue m_ui{this};
};

}  // namespace zvk
