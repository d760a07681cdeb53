// The page frame with a small test page and tab set in a real configuration area over the
// install template: life cycle, saving on a tab change, refused saves, the Default question,
// record changes and the logged copy of a saved fragment.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "FrameTestPages.h"
#include "controller/ZVKAdminApp.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKActionArea.h"

namespace zvk {
namespace {

using test::FrameTestPage;
using test::FrameTestTabSet;
using test::PageTestBench;

// Counts the change events a page sends.
class CountingListener : public ChangeListener {
 public:
  void stateChanged(const ChangeEvent&) override { ++count; }
  int count = 0;
};

class PageFrameTest : public ::testing::Test {
 protected:
  // Installs a test tab set under the group's card name.
  FrameTestTabSet* install(const QString& group, QList<FrameTestTabSet::Tab> tabs,
                           ZVKTabbedPane::RecordSelector selector = ZVKTabbedPane::RecordSelector::None,
                           const QStringList& commands = {QStringLiteral("DefaultBtn")}) {
    auto* set = new FrameTestTabSet(&bench.area(), group, commands, selector, std::move(tabs));
    bench.area().getTabbedPanel()->setTabSet(group, set);
    return set;
  }
  PageTestBench bench;
};

TEST_F(PageFrameTest, ModifiedFlagIgnoresLoadsAndRepeatsAndNotifiesOnce) {
  FrameTestTabSet* set = install("System Config", {{"1011", {"03"}, "Setup"}});
  bench.navigate("System Config");
  FrameTestPage* page = set->testPage(0);
  ASSERT_NE(page, nullptr);
  CountingListener listener;
  page->addChangeListener(&listener);

  page->setLoading(true);
  page->setModified(true);
  EXPECT_FALSE(page->isModified());
  EXPECT_EQ(listener.count, 0);
  for (int i = 0; i < 3; ++i) page->setLoading(false);
  EXPECT_EQ(page->loadingCount(), 0);

  page->setModified(true);
  page->setModified(true);
  EXPECT_TRUE(page->isModified());
  EXPECT_EQ(listener.count, 1);
  page->removeChangeListener(&listener);
}

TEST_F(PageFrameTest, NavigationBuildsOnceLoadsFromTheTemplateAndRequestsNothingOffLine) {
  FrameTestTabSet* set = install("System Config", {{"1011", {"03"}, "Setup"}, {"1021", {"01"}, "Other"}});
  test::LogCapture log;
  FrameTestPage* page = dynamic_cast<FrameTestPage*>(bench.navigate("System Config", "Setup"));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->field("03")->text(), "01011400");
  EXPECT_FALSE(page->isModified());
  EXPECT_FALSE(set->isDataRequested());
  EXPECT_EQ(bench.area().getActionArea()->titleLabel()->text(), "System Config");
  EXPECT_TRUE(log.contains("Navigate: groupName = System Config pageName = Setup"));

  // Showing the group again builds nothing new.
  bench.navigate("System Config", "Other");
  EXPECT_EQ(set->currentIndex(), 1);
  EXPECT_EQ(set->createCount, 1);
  EXPECT_EQ(page->buildCount, 1);
  EXPECT_TRUE(bench.fragments().isEmpty());
}

TEST_F(PageFrameTest, LeavingAnEditedTabSavesItsFragmentIntoTheConfiguration) {
  FrameTestTabSet* set = install("System Config", {{"1011", {"03"}, "Setup"}, {"1021", {"01"}, "Other"}});
  auto* page = dynamic_cast<FrameTestPage*>(bench.navigate("System Config", "Setup"));
  ASSERT_NE(page, nullptr);
  test::LogCapture log;
  PageTestBench::typeInto(page->field("03"), "0a0b0c0d");
  EXPECT_TRUE(page->isModified());

  PageTestBench::selectTab(set, 1);
  EXPECT_EQ(set->currentIndex(), 1);
  EXPECT_TRUE(bench.lastFragmentIs(
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="System Config" length="1">)"
      R"(<Prog-item name="1011" length="1"><Prog-entry name="0000" length="1">)"
      R"(<Prog-data name="03" length="4">0a0b0c0d</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)"));
  ASSERT_FALSE(bench.fragments().isEmpty());
  EXPECT_EQ(bench.fragments().last().programs, QStringList{"1011"});
  EXPECT_TRUE(bench.fragments().last().taken);
  EXPECT_EQ(bench.fieldHex("1011", "0000", "03"), "0a0b0c0d");
  EXPECT_FALSE(page->isModified());
  EXPECT_TRUE(log.contains("Saved values on FrameTestPage"));

  // An unedited page saves nothing when left.
  bench.clearFragments();
  PageTestBench::selectTab(set, 0);
  EXPECT_TRUE(bench.fragments().isEmpty()) << bench.lastFragment().toStdString();
}

TEST_F(PageFrameTest, ARefusedSaveKeepsTheTabAndTheNavigation) {
  FrameTestTabSet* set = install("System Config", {{"1011", {"03"}, "Setup"}, {"1021", {"01"}, "Other"}});
  auto* page = dynamic_cast<FrameTestPage*>(bench.navigate("System Config", "Setup"));
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(page->field("03"), "");
  ASSERT_TRUE(page->isModified());
  bench.errorBoxes();

  PageTestBench::selectTab(set, 1);
  EXPECT_EQ(set->currentIndex(), 0);
  EXPECT_EQ(set->getPrevTabIndex(), 0);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());

  // Leaving the group is refused the same way.
  bench.navigate("System Options");
  EXPECT_EQ(bench.area().getTabbedPanel()->getCurrentGroup(), "System Config");
  EXPECT_EQ(bench.area().getActionArea()->getGroup(), "System Config");
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_FALSE(bench.errorBoxes().isEmpty());
  EXPECT_TRUE(bench.errorBoxes().first().startsWith("Error|Field 03 "));
}

TEST_F(PageFrameTest, DefaultAsksFirstAndReloadsThePageFromTheTemplate) {
  install("System Config", {{"1011", {"03"}, "Setup"}});
  auto* page = dynamic_cast<FrameTestPage*>(bench.navigate("System Config", "Setup"));
  ASSERT_NE(page, nullptr);
  PageTestBench::typeInto(page->field("03"), "0a0b0c0d");
  ASSERT_TRUE(page->saveValues());
  ZVKActionArea* bar = bench.area().getActionArea();
  QPushButton* def = bar->button("DefaultBtn");
  ASSERT_TRUE(def->isVisible());

  bench.answerQuestions(false);
  PageTestBench::click(def);
  ASSERT_EQ(bench.questions().size(), 1);
  EXPECT_EQ(bench.questions().first(),
            "Default|Default values will overwrite current values.  This action is not undoable.  Overwrite?");
  EXPECT_EQ(page->field("03")->text(), "0a0b0c0d");
  EXPECT_EQ(bar->getCommand(), "None");

  bench.answerQuestions(true);
  PageTestBench::click(def);
  bench.settle();
  EXPECT_EQ(page->field("03")->text(), "01011400");
  EXPECT_EQ(bench.fieldHex("1011", "0000", "03"), "01011400");
  EXPECT_FALSE(page->isModified());
  EXPECT_EQ(bar->getCommand(), "None");
}

TEST_F(PageFrameTest, ACommandTheSetDoesNotOfferIsOnlyReset) {
  FrameTestTabSet* set = install("System Config", {{"1011", {"03"}, "Setup"}});
  bench.navigate("System Config");
  ZVKActionArea* bar = bench.area().getActionArea();
  bar->setCommand("SortBtn");
  bar->fireStateChanged();
  EXPECT_EQ(bar->getCommand(), "None");
  EXPECT_TRUE(bench.questions().isEmpty());
  EXPECT_EQ(set->currentIndex(), 0);
}

TEST_F(PageFrameTest, SavedFragmentIsLoggedWithSecretFieldsMaskedButHandedOverWhole) {
  FrameTestTabSet* set = install("System Config", {{"1031", {"01"}, "Password"}, {"1011", {"03"}, "Setup"}});
  auto* page = dynamic_cast<FrameTestPage*>(bench.navigate("System Config", "Password"));
  ASSERT_NE(page, nullptr);
  test::LogCapture log;
  PageTestBench::typeInto(page->field("01"), "3132333400000000");
  PageTestBench::selectTab(set, 1);
  ASSERT_FALSE(bench.fragments().isEmpty());
  EXPECT_TRUE(bench.lastFragment().contains(">3132333400000000<"));
  EXPECT_FALSE(log.contains("3132333400000000"));
  EXPECT_TRUE(log.contains(R"(Save XML: <?xml version="1.0" encoding="UTF-8"?><Data-file>)"));
  EXPECT_TRUE(log.contains(R"(<Prog-data name="01" length="8">****************</Prog-data>)"));
}

TEST_F(PageFrameTest, ClearedPanesAreBuiltAfreshOnTheNextNavigation) {
  FrameTestTabSet* set = install("System Config", {{"1011", {"03"}, "Setup"}});
  bench.navigate("System Config");
  bench.area().clearAllPanes();
  EXPECT_FALSE(set->isBuilt());
  EXPECT_EQ(set->count(), 0);
  EXPECT_EQ(set->getPrevTabIndex(), -1);
  bench.area().getTabbedPanel()->setCurrentGroup(QString());
  bench.navigate("System Config");
  EXPECT_TRUE(set->isBuilt());
  EXPECT_EQ(set->createCount, 2);
  ASSERT_NE(set->testPage(0), nullptr);
  EXPECT_EQ(set->testPage(0)->field("03")->text(), "01011400");
}

TEST_F(PageFrameTest, OwnFocusOrderSkipsDisabledComponentsAndEndsAfterOnePass) {
  FrameTestTabSet* set = install("System Config", {{"1011", {"01", "02", "03"}, "Setup"}});
  bench.navigate("System Config");
  FrameTestPage* page = set->testPage(0);
  ASSERT_NE(page, nullptr);
  PageTraversalPolicy* policy = page->newPolicy();
  for (const char* f : {"03", "01", "02"}) policy->addComponent(page->field(f));
  EXPECT_EQ(policy->getFirstComponent(), page->field("03"));
  EXPECT_EQ(policy->getLastComponent(), page->field("02"));
  EXPECT_EQ(policy->getComponentAfter(page->field("03")), page->field("01"));
  EXPECT_EQ(policy->getComponentAfter(page->field("02")), page->field("03"));
  EXPECT_EQ(policy->getComponentBefore(page->field("03")), page->field("02"));
  page->field("01")->setEnabled(false);
  EXPECT_EQ(policy->getComponentAfter(page->field("03")), page->field("02"));

  // The Tab key follows the order.
  page->field("03")->setFocus();
  PageTestBench::tabAway(page->field("03"));
  EXPECT_TRUE(page->field("02")->hasFocus());

  for (const char* f : {"02", "03"}) page->field(f)->setEnabled(false);
  QWidget* reached = policy->getComponentAfter(page->field("03"));
  EXPECT_TRUE(reached == page->field("01") || reached == page->field("02") || reached == page->field("03"));
}

TEST_F(PageFrameTest, APageIsMadeWhenItsTabIsFirstShownAndTakesTheSetsStateThen) {
  FrameTestTabSet* set = install("Station Config", {{"2101", {"03"}, "Setup"}, {"2101", {"04"}, "Other"}, {"2101", {"01"}, "Third"}},
                                 ZVKTabbedPane::RecordSelector::Station);
  auto* shown = dynamic_cast<FrameTestPage*>(bench.navigate("Station Config", "Other"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown, set->testPage(1));
  EXPECT_EQ(shown->buildCount, 1);
  EXPECT_EQ(shown->field("04")->text(), "00");
  // Neither the first tab's page nor the third is made.
  EXPECT_EQ(set->testPage(0)->buildCount, 0);
  EXPECT_EQ(set->testPage(2)->buildCount, 0);

  // Station 2 differs from the template; the set moves to it and is greyed while the third
  // page is not made: shown then, it is grey and shows station 2.
  ASSERT_TRUE(bench.app().updateProgItem(
      QStringList{"2101"},
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Station Config" length="1">)"
      R"(<Prog-item name="2101" length="1"><Prog-entry name="0001" length="1">)"
      R"(<Prog-data name="01" length="1">07</Prog-data></Prog-entry></Prog-item></Prog-group></Data-file>)"));
  ZVKActionArea* bar = bench.area().getActionArea();
  bar->setStnIndex(2);
  bar->fireStateChanged();
  set->enablePages(false);
  PageTestBench::selectTab(set, 2);
  FrameTestPage* third = set->testPage(2);
  EXPECT_EQ(set->getSelectedPage(), third);
  EXPECT_EQ(third->buildCount, 1);
  EXPECT_EQ(third->getEntryIndex(), 1);
  EXPECT_EQ(third->field("01")->text(), "07");
  EXPECT_FALSE(third->isEnabled());
  EXPECT_EQ(set->testPage(0)->buildCount, 0);
  EXPECT_TRUE(bench.fragments().isEmpty());

  // Cleared, a page never shown goes as it is; the next navigation makes only the page shown.
  bench.area().clearAllPanes();
  bench.area().getTabbedPanel()->setCurrentGroup(QString());
  auto* again = dynamic_cast<FrameTestPage*>(bench.navigate("Station Config"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->buildCount, 1);
  EXPECT_EQ(set->testPage(1)->buildCount, 0);
}

}  // namespace
}  // namespace zvk
