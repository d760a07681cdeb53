#pragma once
// The strip along the bottom of the main window: the application state in words, the
// progress of a retrieve or a send (or in its place the data-error indicator), the
// connected system's software version and the open file's name. It listens to the state
// machine, the configuration database and the link lexer, and works out all it shows from
// them. Events may come from the engine's or the link parser's thread; everything they
// change is done on the user-interface thread, one event after another in arrival order.
#include <QFrame>
#include <QString>
#include <QStringList>
#include <atomic>
#include <utility>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "view/UiQueue.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zvk {

class ZVKAdminApp;
class ZVKData;

class ZVKStatusBar : public QFrame, public ChangeListener {
  Q_OBJECT
 public:
  explicit ZVKStatusBar(QWidget* frame);

  // The application (taken, in the design, from the configuration area) and the total
  // load weight of all program groups.
  void setZVKConfigArea(ZVKAdminApp* app, int totalItemLoadWeight);
  void stateChanged(const ChangeEvent& event) override;
  void updateTotalItemsCnt(int n) { m_totalItemsCnt += n; }

  // The error list as the "Data Errors" dialog shows it: (name, message) rows.
  std::vector<std::pair<QString, QString>> dataErrorRows() const;
  void actionPerformed(const QString& actionCommand);

  // For tests and the window's screenshots.
  QLabel* stateLabel() const { return m_stateLabel; }
  QLabel* progressLabel() const { return m_progressLabel; }
  QProgressBar* progressBar() const { return m_progressBar; }
  QString progressText() const { return m_progressText; }
  QLabel* versionLabel() const { return m_versionLabel; }
  QLabel* fileLabel() const { return m_fileLabel; }
  QLabel* errorsLabel() const { return m_errorsLabel; }
  QPushButton* errorButton() const { return m_errorButton; }
  int totalItemsCnt() const { return m_totalItemsCnt; }
  void drainForTest() { m_ui.drain(); }

  // Long work of the user-interface thread's own (a file being opened): `text` beside the
  // busy bar, until endBusy.
  void showBusy(const QString& text);
  void endBusy();

  // What one event does, on the user-interface thread (tests call them directly).
  void onState(int state, bool editOnline);
  void onData(ZVKData* data, bool editOnline);
  void onLexer(bool editOnline);

 private:
  void clearProgress();
  void showProgress(bool shown);
  void showErrors(bool shown);
  void clearFailureLists();
  void setBar(double value, int percent);
  void retrieveProgress();
  void sendProgress();
  bool isEditOnline() const;
  static QString shownGroupName(const QString& name);

  QWidget* m_frame;
  QLabel* m_stateLabel;
  QLabel* m_progressLabel;
  QProgressBar* m_progressBar;
  QString m_progressText;  // the bar's text; the bar does not paint it
  QLabel* m_versionLabel;
  QLabel* m_fileLabel;
  QLabel* m_errorsLabel;
  QPushButton* m_errorButton;

  int m_totalItemsCnt = 0;
  int m_lexerGroupItemWeight = 0;
  QString m_prevGroupDisplayed;
  QString m_lexerGroupName;
  int m_appState = 4;
  std::atomic<ZVKAdminApp*> m_app{nullptr};  // read on the threads that raise events
  int m_totalItemLoadWeight = 0;
  ZVKData* m_data = nullptr;
  double m_groupReceived = 0.0;
  double m_lexerReceived = 0.0;
  double m_groupTotal = 0.0;
  double m_lastSent = -1.0;
  UiQueue m_ui{this};
};

}  // namespace zvk
