// The main window on line against the scripted telephone-system peer over loopback TCP.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "model/session/CommThread.h"
#include "model/ZVKData.h"
#include "support/PeerProcess.h"
#include "support/Screenshot.h"
#include "view/ZVKSplashArea.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/bars/ZVKToolPanel.h"
#include "view/bars/ZVKToolbar.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {
namespace {

using test::PeerProcess;

// Logs in, subscribes and answers every read with one short entry; the status screen shown
// on line asks for its groups.
QString onlineScenario() {
  return QStringLiteral(
      R"({"options": {"idle": 8, "linger": 1}, "steps": [)"
      R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
      R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "terminate", "match": "terminate"}],)"
      R"("always": [{"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "00"}}}}]}]})");
}

class MainWindowPeerTest : public test::MainWindowPeerFixture {};

TEST_F(MainWindowPeerTest, OnLineShowsTheOnlinePanelTheStatusScreenAndTheVersion) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(startPeerAndConnect(onlineScenario()));
  // The status bar says "Online" as soon as the session is on line, a moment before the
  // status screen asks for its groups and the session turns to retrieving them; so the test
  // waits until the bar and the session agree (on line before that read, or with part of the
  // data once the groups are in).
  int state = 0;
  const bool settled = waitFor([&] {
    gui.drainForTest();
    state = app->getZVKAppState()->getAppState();
    return gui.getStatusBar()->stateLabel()->text() == u"Online" &&
           (state == ZVKAppState::APP_ONLINE_NODATA || state == ZVKAppState::APP_ONLINE_PARTDATA);
  });
  ASSERT_TRUE(settled) << "state " << state << ", status bar " << gui.getStatusBar()->stateLabel()->text().toStdString();
  EXPECT_EQ(gui.getStatusBar()->versionLabel()->text(), "ZVK System Version  " + app->getSystemVersion());
  EXPECT_FALSE(gui.getStatusBar()->versionLabel()->isHidden());
  EXPECT_EQ(gui.getZVKToolPanel()->currentToolPanel(), "Online");
  EXPECT_EQ(gui.getZVKToolPanel()->onlinePanel()->selectedCommand(), "StatusSystem");
  EXPECT_EQ(gui.getSplashArea()->visibleCard(), "DialogArea");
  EXPECT_EQ(gui.getSplashArea()->getDialogArea()->currentKey(), "SystemStatus");
  EXPECT_TRUE(gui.getToolBar()->multiPurposeButton()->isEnabled());
  EXPECT_EQ(gui.getToolBar()->multiPurposePicture(), "Stop24");
  test::saveScreenshot(&gui, QStringLiteral("main-window-online"));

  ASSERT_TRUE(app->disconnectZVK(false));
  gui.drainForTest();
  EXPECT_EQ(gui.getZVKToolPanel()->currentToolPanel(), "Start");
  EXPECT_EQ(gui.getSplashArea()->visibleCard(), "Splash");
  EXPECT_TRUE(gui.getStatusBar()->versionLabel()->isHidden());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

// The menu bar's Retrieve reaches the configuration area of the window: every group not
// yet read is asked for, and its tab set knows it.
TEST_F(MainWindowPeerTest, MenuRetrieveAsksForEveryGroupNotYetRead) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(startPeerAndConnect(onlineScenario()));
  ASSERT_TRUE(waitFor([&] {
    gui.drainForTest();
    return gui.getStatusBar()->stateLabel()->text() == u"Online";
  }));
  ZVKConfigurationArea* area = gui.getConfigArea();
  ASSERT_NE(area, nullptr);
  ASSERT_FALSE(area->getPane(QStringLiteral("Station Config"))->isDataRequested());

  gui.getMenu()->dispatch(QStringLiteral("SystemRetrieve"));
  gui.drainForTest();
  for (const QString& group : {QStringLiteral("Station Config"), QStringLiteral("Line Config"),
                               QStringLiteral("System Slots")})
    EXPECT_TRUE(area->getPane(group)->isDataRequested()) << group.toStdString();
  // The peer's one-field answers are too short for a real session to go on with; what
  // matters here is that the menu's command reached the area.
}

}  // namespace
}  // namespace zvk
