// The configuration area's tables, weights, tab sets and its retrieve decisions off line.
#include <gtest/gtest.h>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/tree/PageCatalogue.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKPage.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;

// Runs the configuration area without a telephone system: its tables and weights, the tab sets a
// navigation builds, the retrieves it turns down, and the group the panel remembers when a
// configuration closes. gtest makes a new fixture, and so a new bench, for each test, so tab sets
// start unbuilt and nothing carries over. A test navigates or calls the area directly, then looks
// at the panes, at the bench's list of retrieves or at the text a LogCapture has caught. Order
// counts within a test, because a set or page that has been built stays built for the checks after
// it.
class ZVKConfigurationAreaTest : public ::testing::Test {
 protected:
  PageTestBench bench;
};

TEST_F(ZVKConfigurationAreaTest, TwentyFourTabSetsAndThreeStatusGroupsWithout) {
  ConfigTabbedPanel* panel = bench.area().getTabbedPanel();
  // The 24 tab sets and the three status groups named below add up to the 27 names of the receive
  // list, so a new group changes these counts together.
  EXPECT_EQ(panel->tabSets().size(), 24);
  for (const QString& name : ConfigTabbedPanel::cardNames()) {
    ASSERT_NE(panel->getTabSet(name), nullptr) << name.toStdString();
    EXPECT_EQ(panel->getTabSet(name)->getGroupName(), name);
    // A set exists from the start but is built on demand, so this check has to run before any
    // navigation.
    EXPECT_FALSE(panel->getTabSet(name)->isBuilt());
  }
  EXPECT_EQ(bench.area().getReceiveList().size(), 27);
  EXPECT_EQ(bench.area().getReceiveList().first(), "System Numbering");
  EXPECT_EQ(bench.area().getReceiveList().last(), "Dial Actions");

  test::LogCapture log;
  bench.area().enableAllPages(true);
  // Counted before the getTabSet calls below, so the three messages are those of enableAllPages
  // alone.
  EXPECT_EQ(log.count("Pane requested doesn't exist:  "), 3);
  for (const char* status : {"Slots1200only", "VM4200only", "VOIP1800only"}) {
    EXPECT_EQ(panel->getTabSet(status), nullptr);
    EXPECT_TRUE(log.contains(QString("Pane requested doesn't exist:  ") + status));
  }
  // A null list is refused with false and a log line instead of being filled.
  EXPECT_FALSE(ZVKConfigurationArea::initReceiveList(nullptr));
  EXPECT_TRUE(log.contains("ReceiveList vector must exist before loading."));
}

TEST_F(ZVKConfigurationAreaTest, KeyTypeTablesAndWeights) {
  const ZVKConfigurationArea& area = bench.area();
  EXPECT_EQ(area.getKeyTypeCode("Line"), "3");
  EXPECT_EQ(area.getAbbrevKeyLabel("Line"), "Line");
  EXPECT_EQ(area.getKeyTypeCode("Call Timer (1=Manual, 2=Auto)"), "16");
  EXPECT_EQ(area.getAbbrevKeyLabel("Schedule - Manual 4"), "Sched Man4");
  EXPECT_EQ(area.getKeyTypeCode("Automation"), "37");
  EXPECT_TRUE(area.getKeyTypeCode("Nothing").isEmpty());
  // There are 35 names but a code of 37 above, so a code cannot be worked out from a name's place
  // in the list and has to be looked up.
  EXPECT_EQ(area.keyTypeNames().size(), 35);

  QStringList progs, titles;
  PageCatalogue::getGroupPrograms(&progs, &titles, "Station Config");
  // The weight is 128 times the sum of the program count and 20: ten programs would give 128 * 30
  // = 3840. The count comes from the catalogue, so the check follows a change of layout.
  EXPECT_EQ(ZVKConfigurationArea::getGroupItemLoadWeight("Station Config"), 128 * (progs.size() + 20));
  // The same sum for a single entry without programs: 1 * (0 + 20).
  EXPECT_EQ(ZVKConfigurationArea::getGroupItemLoadWeight("Slots1200only"), 20);
  int total = 0;
  // Summed over the receive list itself, so the check finds a group left out of the total or
  // counted twice, whatever the single weights are.
  for (const QString& name : area.getReceiveList()) total += ZVKConfigurationArea::getGroupItemLoadWeight(name);
  EXPECT_EQ(area.getTotalItemLoadWeight(), total);
}

TEST_F(ZVKConfigurationAreaTest, NoRetrieveWithoutAProgrammingSession) {
  ASSERT_EQ(bench.app().getZVKAppState()->getAppState(), ZVKAppState::APP_OFFLINE);
  test::LogCapture log;
  EXPECT_FALSE(bench.area().retrieveGroup("System Slots", -1, true));
  EXPECT_FALSE(bench.area().retrieveGroup("Station Config", 3, false));
  // A null name is reported as invalid parameters, while the two calls above name a group and are
  // turned down because of the state.
  EXPECT_FALSE(bench.area().retrieveGroup(QString(), -1, false));
  EXPECT_TRUE(log.contains("RetrieveGroup parameters invalid"));
  // The state is logged as its number, 5 for the APP_OFFLINE asserted above, so renumbering the
  // states breaks this line.
  EXPECT_TRUE(log.contains("groupName: System Slots entry: -1 appState: 5"));
  EXPECT_FALSE(log.contains("Retrieve failed"));
  EXPECT_EQ(bench.area().retrieveRemainingData(), -1);
  bench.navigate("System Slots");
  // Showing a group off line must not mark its data as requested; on line without data the same
  // navigation does.
  EXPECT_FALSE(bench.area().getPane("System Slots")->isDataRequested());
}

TEST_F(ZVKConfigurationAreaTest, ATabSetBuildsTheGroupsItsPagesReadFirstAndOnlyThose) {
  // Off line nothing is asked of a system; the tab sets are built all the same, through the
  // prerequisites of the prerequisites (the voice mail reads the slots).
  bench.navigate("Department Groups");
  EXPECT_TRUE(bench.retrieves().isEmpty());
  // Voice Mail brings in System Slots, so the build has to follow the prerequisite lists through
  // more than one level.
  for (const char* built : {"System Numbering", "Voice Mail", "System Slots", "Vellora Config", "Department Groups"})
    EXPECT_TRUE(bench.area().getPane(built)->isBuilt()) << built;
  for (const char* notBuilt : {"Station Config", "System VoIP", "Automation", "Caller ID"})
    EXPECT_FALSE(bench.area().getPane(notBuilt)->isBuilt()) << notBuilt;
  // The comparison covers the order as well: the numbering comes before the slots.
  EXPECT_EQ(ZVKConfigurationArea::prerequisiteGroups("Voice Mail"), (QStringList{"System Numbering", "System Slots"}));
  EXPECT_TRUE(ZVKConfigurationArea::prerequisiteGroups("Caller ID").isEmpty());
}

TEST_F(ZVKConfigurationAreaTest, ASetBuiltTogetherThatIsOnlyReadByAnotherBuildsItsPagesWhenShown) {
  // A set and its pages carry separate built flags, so a set can be built while this count is
  // still 0.
  auto builtPages = [this](const char* group) {
    int built = 0;
    for (ZVKPage* page : bench.area().getPane(group)->pages()) built += page->isBuilt() ? 1 : 0;
    return built;
  };
  auto pageCount = [this](const char* group) { return static_cast<int>(bench.area().getPane(group)->pages().size()); };
  bench.navigate("Station Config");
  // No page of the station set reaches into the numbering, slot or VoIP pages: they wait.
  for (const char* waiting : {"System Numbering", "System Slots", "System VoIP"}) {
    ASSERT_TRUE(bench.area().getPane(waiting)->isBuilt()) << waiting;
    // With a single page, "one page built" and "all pages built" would look the same in the checks
    // below.
    ASSERT_GT(pageCount(waiting), 1) << waiting;
    EXPECT_EQ(builtPages(waiting), 0) << waiting;
  }
  // The slot port registry learns from the slot pages: the swap dialog has them built.
  ASSERT_NE(slotsPortOwnerOf(&bench.area()), nullptr);
  EXPECT_EQ(builtPages("System Slots"), pageCount("System Slots"));

  // Shown, a set built together builds every page at once; a page asked of a set of
  // another kind is the only one it builds.
  bench.navigate("System Numbering", "Lines");
  EXPECT_EQ(builtPages("System Numbering"), pageCount("System Numbering"));
  // Asking for the selected page is what builds it: the count for this set was 0 above and is 1
  // after this call.
  ASSERT_NE(bench.area().getPane("System VoIP")->getSelectedPage(), nullptr);
  EXPECT_EQ(builtPages("System VoIP"), 1);
}

TEST_F(ZVKConfigurationAreaTest, NavigationErrorsAndTheSameGroupAgain) {
  test::LogCapture log;
  bench.area().navigate(QString(), QString());
  EXPECT_TRUE(log.contains("Navigate parameters invalid"));
  // This name is in the receive list but has no pane, so it fails just like the unknown name given
  // to buildGroup.
  bench.area().navigate("Slots1200only", QString());
  EXPECT_TRUE(log.contains("Pane requested doesn't exist:  Slots1200only"));
  bench.area().buildGroup("Nowhere");
  EXPECT_TRUE(log.contains("Pane requested doesn't exist:  Nowhere"));

  bench.navigate("Caller ID");
  EXPECT_EQ(bench.area().getCurrentPane(), bench.area().getPane("Caller ID"));
  bench.navigate("Caller ID");
  EXPECT_EQ(bench.area().getTabbedPanel()->getCurrentGroup(), "Caller ID");
  EXPECT_TRUE(bench.area().getPane("Caller ID")->isBuilt());
}

TEST_F(ZVKConfigurationAreaTest, ClosingTheConfigurationForgetsTheShownGroupButNotTheAddressBook) {
  ConfigTabbedPanel* panel = bench.area().getTabbedPanel();
  bench.navigate("Station Config");
  ASSERT_TRUE(bench.app().getZVKAppState()->updateState(ZVKAppState::ACTION_FILECLOSE));
  bench.settle();
  ASSERT_EQ(bench.app().getZVKAppState()->getAppState(), ZVKAppState::APP_NOACTIVE);
  // The panel is drained before its group is read, so that work still pending from the state
  // change cannot make the check too early.
  panel->drainForTest();
  EXPECT_TRUE(panel->getCurrentGroup().isEmpty());

  panel->setCurrentGroup("Address Book");
  // The close above left no configuration open, so a new one is needed before ACTION_FILECLOSE can
  // be accepted again.
  ASSERT_TRUE(bench.app().getZVKAppState()->updateState(ZVKAppState::ACTION_FILENEW));
  ASSERT_TRUE(bench.app().getZVKAppState()->updateState(ZVKAppState::ACTION_FILECLOSE));
  panel->drainForTest();
  EXPECT_EQ(panel->getCurrentGroup(), "Address Book");
}

}  // namespace
}  // namespace zvk
