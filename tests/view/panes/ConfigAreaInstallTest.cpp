// The configuration area inside the real main window, reached through the application's
// view as the controller reaches it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "controller/ControllerFixture.h"
#include "support/Screenshot.h"
#include "view/Startup.h"
#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
#include "view/panes/ConfigAreaMenuLink.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"

namespace zvk {
namespace {

class ConfigAreaInstallTest : public test::ControllerFixture {
 protected:
  ~ConfigAreaInstallTest() override { app.reset(); }
  AppUi ui;
};

TEST_F(ConfigAreaInstallTest, MainWindowShowsTheAreaAndTheControllerDrivesIt) {
  app = std::make_unique<ZVKAdminApp>(QString(), &ui);
  auto* gui = qobject_cast<ZVK_GUI*>(ui.mainFrame());
  ASSERT_NE(gui, nullptr);
  ZVKConfigurationArea* area = gui->getConfigArea();
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(ui.hasConfigArea());
  EXPECT_EQ(gui->getSplashArea()->getZVKConfigArea(), area);
  EXPECT_EQ(area->getMenu(), gui->getMenu());
  EXPECT_EQ(ui.getActionArea(), area->getActionArea());

  // File > New navigates to the set-up page through the view.
  ASSERT_TRUE(app->setTemplateFileNameType("ZVK-40"));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  QCoreApplication::processEvents();
  EXPECT_EQ(area->getTabbedPanel()->getCurrentGroup(), "System Config");
  EXPECT_EQ(area->getActionArea()->titleLabel()->text(), "System Config");
  ui.enablePagesInPane("System Config", true);
  EXPECT_TRUE(area->getPane("System Config")->isPagesEnabled());
  test::saveScreenshot(gui, "main-window-config-area");

  ui.resetConfigAreaOnClose();
  EXPECT_TRUE(area->getTabbedPanel()->getCurrentGroup().isEmpty());
  EXPECT_FALSE(area->getPane("System Config")->isBuilt());
  EXPECT_EQ(area->getActionArea()->getChangeListenerCount(), 0);
}

// The menu bar's questions about the area, answered by the window's area.
TEST_F(ConfigAreaInstallTest, MenuLinkAnswersForTheShownGroupAndPage) {
  app = std::make_unique<ZVKAdminApp>(QString(), &ui);
  auto* gui = qobject_cast<ZVK_GUI*>(ui.mainFrame());
  ASSERT_NE(gui, nullptr);
  ZVKConfigurationArea* area = gui->getConfigArea();
  auto* link = area->findChild<ConfigAreaMenuLink*>();
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->currentGroup().isEmpty());
  EXPECT_FALSE(link->isCurrentPaneUnrequested());

  ASSERT_TRUE(app->setTemplateFileNameType("ZVK-40"));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  QCoreApplication::processEvents();
  EXPECT_EQ(link->currentGroup(), "System Config");
  EXPECT_EQ(link->currentPaneTitle(), "Setup");
  // Off line nothing is asked of a system, and the retrieve does nothing.
  EXPECT_TRUE(link->isCurrentPaneUnrequested());
  link->retrieveRemainingGroups();
  EXPECT_FALSE(area->getPane("Station Config")->isDataRequested());

  link->navigate("Station Config", QString());
  EXPECT_EQ(link->currentGroup(), "Station Config");
  // Forgotten, the group is built afresh by the next navigation.
  link->clearCurrentGroup();
  EXPECT_TRUE(link->currentGroup().isEmpty());
  link->showStartPage();
  EXPECT_TRUE(link->currentGroup().isEmpty());  // the set-up page follows after a pause
  QTRY_COMPARE_WITH_TIMEOUT(link->currentGroup(), QStringLiteral("System Config"), 5000);
}

}  // namespace
}  // namespace zvk
