// The configuration area inside the real main window, reached through the application's
// view as the controller reaches it.
#include <gtest/gtest.h>

#include <QLabel>

#include "controller/ControllerFixture.h"
#include "support/Screenshot.h"
#include "view/Startup.h"
#include "view/ZVKSplashArea.h"
#include "view/ZVK_GUI.h"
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

}  // namespace
}  // namespace zvk
