#pragma once
// A whole application object whose view builds the real main window, as the program does.
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>

#include "support/QuietEngine.h"
#include "controller/ControllerFixture.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "support/PeerProcess.h"
#include "support/TempDir.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk::test {

class WindowView : public RecordingView {
 public:
  void createMainWindow(ZVKAdminApp& app) override {
    gui = std::make_unique<ZVK_GUI>(app);
    gui->show();
    app.getZVKAppState()->updateState(ZVKAppState::ACTION_DATA_CLOSED);
  }
  void applicationClosing() override { gui.reset(); }
  // As the program's own view: a wait keeps the window's event loop turning (its timers, its
  // painting) and holds the user's input back until the work is done.
  void waitForWork(const QString& what, const WorkDone& done) override {
    (void)what;
    if (done(std::chrono::milliseconds(0))) return;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (done(std::chrono::milliseconds(0))) loop.quit();
    });
    poll.start(10);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // As the program's own view: the window's configuration area knows which groups are held.
  bool isAllGroupsRetrieved() const override {
    ZVKConfigurationArea* area = gui ? gui->getConfigArea() : nullptr;
    return area && area->allGroupsRetrieved();
  }
  // The station mappings are the window's, built from the numbering programs read, as the
  // program's own view keeps them.
  void updateStationMappings(const ZVKProgItemPtr& item) override {
    if (gui) gui->updateStationMappings(item);
  }
  void releaseAllStationMappings() override {
    if (gui) gui->releaseAllStationMappings();
  }
  void removeStationMappingByProgItemNum(const QString& progNumber) override {
    if (gui) gui->removeStationMappingByProgItemNum(progNumber);
  }
  int getStationMappingByExtProgItem(int extension, const QString& progNumber) override {
    return gui ? gui->getStationMappingByExtProgItem(extension, progNumber) : -1;
  }
  int getNextStationByExtProgItem(int index, const QString& progNumber) override {
    return gui ? gui->getNextStationByExtProgItem(index, progNumber) : -1;
  }
  int getMappingNumber(int index) override { return gui ? gui->getMappingNumber(index) : -1; }
  int getNextMappingNumber(int number, const QString& progNumber) override {
    return gui ? gui->getNextMappingNumber(number, progNumber) : -1;
  }
  std::unique_ptr<ZVK_GUI> gui;
};

class MainWindowFixture : public ControllerFixture {
 protected:
  // The view outlives the application object, which closes the window as it goes.
  ~MainWindowFixture() override { app.reset(); }
  ZVK_GUI& makeWindow(const QString& commandLine = QString()) {
    setLookAndFeel();  // the program's style and fonts, as start-up sets them
    app = std::make_unique<ZVKAdminApp>(commandLine, &windowView);
    windowView.gui->drainForTest();
    return *windowView.gui;
  }
  WindowView windowView;
};

// The window on line against the scripted peer: skipped without python3, the link let go
// after each test, and retries many enough for a loaded machine.
class MainWindowPeerFixture : public MainWindowFixture {
 protected:
  MainWindowPeerFixture() { writeSettings(); }
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  }
  void TearDown() override {
    if (app) app->disconnectZVKNoTerminate();
  }
  int retryCount() const override { return 1000; }
  // No heartbeat to script and a short settle after the terminate message.
  void quietEngine() {
    test::quietEngine(*app->getZVKData());
  }
  // Starts the peer on the scenario and logs the window's session in to it over loopback TCP.
  ::testing::AssertionResult startPeerAndConnect(const QString& scenario) {
    quietEngine();
    peer = std::make_unique<PeerProcess>(dir.path());
    if (!peer->startTcp(scenario)) return ::testing::AssertionFailure() << peer->output().toStdString();
    if (!app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN))
      return ::testing::AssertionFailure() << "the connect state was refused";
    if (!app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) ||
        !app->connectZVK(QStringLiteral("1234"), QString()))
      return ::testing::AssertionFailure() << app->getZVKData()->getSerialErrorMsg().toStdString();
    return ::testing::AssertionSuccess();
  }
  TempDir dir;
  std::unique_ptr<PeerProcess> peer;
};

}  // namespace zvk::test
