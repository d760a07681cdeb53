#pragma once
// The program's start-up on the user-interface thread: look and feel, fonts, the focus
// handler, then the application object.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"

class QEventLoop;
class QWidget;

namespace zvk {

class ZVKAdminApp;

// Runs the whole program; returns its exit status.
int runApplication(int argc, char** argv);

// Fusion where the native Windows look does not exist; the fonts of the user interface
// (size 11 plain, "Microsoft Sans Serif" and "Arial", with installed substitutes).
void setLookAndFeel();

// Selects the whole text of an editable field that gains the focus with its caret at the
// end of its text (as after the program filled it), so the first key typed replaces it.
class FocusHandler : public QObject {
  Q_OBJECT
 public:
  explicit FocusHandler(QObject* parent = nullptr);
  static void handleFocusOwner(QWidget* now);
};

// The view's side of start-up: real message boxes and the main window.
class AppUi : public IAppUi {
 public:
  AppUi();
  ~AppUi() override;
  void showErrorBox(const QString& title, const QString& message, bool withMainFrame) override;
  void createMainWindow(ZVKAdminApp& app) override;
  void applicationClosing() override;
  void waitForWork(const QString& what, const WorkDone& done) override;
  void workDone() override;
  void closeDialogs() override;
  void setCanvasState(bool reset, bool busy, const QString& screenName) override;
  void setCanvasStatusText(const QString& screenName, const QString& text) override;
  void showHardwareCompatibility(bool showAlways, const SlotReport& report, const QString& mode) override;
  QWidget* mainFrame() const;
  // The event loop takes over from the start-up code (the window paints from now on).
  void eventLoopServes() { m_firstPaintPending = false; }
  // The menu bar's system-type submenus follow the connected system's type.
  void updateMenus() override;
  // The station mapping table lives in the main window.
  void releaseAllStationMappings() override;
  void updateStationMappings(const ZVKProgItemPtr& item) override;
  void removeStationMappingByProgItemNum(const QString& progNumber) override;
  int getStationMappingByExtProgItem(int extension, const QString& progNumber) override;
  int getNextStationByExtProgItem(int index, const QString& progNumber) override;
  int getMappingNumber(int index) override;
  int getNextMappingNumber(int number, const QString& progNumber) override;
  // The slots tab set's port swap (defined with the tab set, in panes/sys/slots/).
  int swapPorts(int mode, int sourcePort, int destinationPort) override;

  // The configuration area's hooks (defined with the area, in panes/ConfigAreaInstall.cpp).
  bool hasConfigArea() const override;
  void navigateTo(const QString& groupName, const QString& pageName) override;
  bool isAllGroupsRetrieved() const override;
  void resetConfigAreaOnClose() override;
  void clearAllPanes() override;
  void resetConfigAreaAfterDataClosed(bool removeActionBarListeners) override;
  void enablePagesInPane(const QString& groupName, bool enable) override;
  void enableAllPages(bool enable) override;
  ChangeListener* getActionArea() override;

 private:
  // How long a wait before the window's first paint lets the window stay unpainted, and
  // when a wait shows its busy bar.
  static constexpr qint64 kQuietWaitMs = 150;
  static constexpr qint64 kBusyAfterMs = 500;
  std::unique_ptr<QWidget> m_mainFrame;
  ZVKAdminApp* m_app = nullptr;
  bool m_firstPaintPending = false;  // shown, and no turn of the event loop since
  // Lives on this thread: a workDone from another thread reaches the wait through it.
  std::unique_ptr<QObject> m_waker;
  QEventLoop* m_waitLoop = nullptr;  // the wait under way, if any, and what it waits for
  const WorkDone* m_waitDone = nullptr;
};

// Builds the application object for the joined command line and keeps it for the run.
// Returns null when there is no install folder (the error box has then been shown). `early`
// is the command line's file as read from before the toolkit started, if it was.
std::unique_ptr<ZVKAdminApp> createAndShowGUI(const QString& commandLine, AppUi& ui,
                                              std::shared_ptr<ZVKAdminApp::EarlyRead> early = nullptr);

}  // namespace zvk
