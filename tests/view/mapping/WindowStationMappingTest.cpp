// The station mapping table of the program's own main window, fed by the configuration
// database through the controller, and the index forms the controller's port copy asks.
#include <gtest/gtest.h>

#include "controller/ControllerFixture.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/menus/ZVKMenu.h"

#include <QMenu>

namespace zvk {
namespace {

// Runs the controller, AppUi and the main window together, without a fake view between them.
// Opening a file has to carry its stations into the window's mapping table, and AppUi then answers
// the controller's questions with entry indexes, -1 for none, until a release empties the table. A
// menu update takes the same road from the controller to the window's menu bar.
class WindowStationMappingTest : public test::ControllerFixture {};

TEST_F(WindowStationMappingTest, AnOpenedFilesStationsReachTheWindowsTable) {
  // Stations 1 and 2 with extensions 100 and 105, station 3 without one.
  work.write(QStringLiteral("stations.zvk"),
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-40\">\n"
             "<Prog-group name=\"System Numbering\" length=\"01\">\n"
             "<Prog-item name=\"1311\" length=\"03\">\n"
             "<Prog-entry name=\"0000\" length=\"02\"><Prog-data name=\"01\" length=\"02\">0064</Prog-data>"
             "<Prog-data name=\"02\" length=\"04\">46726f6e</Prog-data></Prog-entry>\n"
             "<Prog-entry name=\"0001\" length=\"02\"><Prog-data name=\"01\" length=\"02\">0069</Prog-data>"
             "<Prog-data name=\"02\" length=\"04\">4261636b</Prog-data></Prog-entry>\n"
             "<Prog-entry name=\"0002\" length=\"02\"><Prog-data name=\"01\" length=\"02\">ffff</Prog-data>"
             "<Prog-data name=\"02\" length=\"04\">4e6f6e65</Prog-data></Prog-entry>\n"
             "</Prog-item>\n</Prog-group>\n</Data-file>\n");
  AppUi ui;
  app = std::make_unique<ZVKAdminApp>(QString(), &ui);
  ASSERT_TRUE(app->fileOpen(work.file(QStringLiteral("stations.zvk"))));
  auto* gui = qobject_cast<ZVK_GUI*>(ui.mainFrame());
  ASSERT_NE(gui, nullptr);
  // The file holds extensions in hexadecimal: 0064 is 100 and 0069 is 105.
  const auto front = gui->getStationMappingTable().getStationMappingByExtProgItem(100, QStringLiteral("1311"));
  ASSERT_TRUE(front);
  EXPECT_EQ(front->getStationName(), QStringLiteral("Fron"));
  // The entry with ffff has no extension but still counts as a record, hence three.
  EXPECT_EQ(gui->getStationMappingTable().getStationMappingByProgItemNum(QStringLiteral("1311")).size(), 3u);
  // 105 belongs to the second entry, whose index is 1; the step from index 0 below leads to the
  // same entry.
  EXPECT_EQ(ui.getStationMappingByExtProgItem(105, QStringLiteral("1311")), 1);
  EXPECT_EQ(ui.getNextStationByExtProgItem(0, QStringLiteral("1311")), 1);
  // Despite its name the call gives the extension of entry index 1, not a station number.
  EXPECT_EQ(ui.getMappingNumber(1), 105);
  EXPECT_EQ(ui.getStationMappingByExtProgItem(101, QStringLiteral("1311")), -1);
  ui.releaseAllStationMappings();
  EXPECT_TRUE(gui->getStationMappingTable().getStationMappingByProgItemNum(QStringLiteral("1311")).empty());
  // app is a fixture member and would outlive the local ui, whose address it was given, so it has
  // to go first.
  app.reset();
}

// The program's view forwards the controller's menu update (the connect screen's road) too.
TEST_F(WindowStationMappingTest, TheControllersMenuUpdateReachesTheWindowsMenuBar) {
  AppUi ui;
  app = std::make_unique<ZVKAdminApp>(QString(), &ui);
  auto* gui = qobject_cast<ZVK_GUI*>(ui.mainFrame());
  ASSERT_NE(gui, nullptr);
  // The type is set before the update, so that the menus are rebuilt for this system.
  app->setSystemType(QStringLiteral("ZVK-80/160"));
  app->updateMenus();
  EXPECT_EQ(gui->getMenu()->systemMenu()->actions().at(2)->menu()->actions().size(), 10);
  app.reset();
}

}  // namespace
}  // namespace zvk
