// The station tab set on the page test bench: its tabs, the station selector moving every
// page to another station's entry, Default, Copy (which saves first and copies to a range of
// stations), enabling by the station's entry, the mailbox-tab rule and the key-data texts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>

#include "support/LogCapture.h"
#include "view/dialogs/CopyDlg.h"
#include "view/dialogs/ImportPane.h"
#include "view/mapping/StationMappingTable.h"
#include "view/panes/stn/config/StnConfigRingAssignPage.h"
#include "view/panes/stn/config/StnConfigTabbedPane.h"
#include "view/panes/stn/config/StnLineChoiceGrid.h"
#include "view/panes/stn/StnPageTestSupport.h"

namespace zvk {
namespace {

using test::PageTestBench;
using namespace test::stn;

// Stations 1-8 get extensions 100-107.
QByteArray numbering(int stations) {
  QByteArray items = R"(<Prog-item name="1311">)";
  for (int s = 0; s < stations; ++s)
    items += QStringLiteral(R"(<Prog-entry name="%1"><Prog-data name="01">%2</Prog-data></Prog-entry>)")
                 .arg(s, 4, 16, QLatin1Char('0'))
                 .arg(100 + s, 4, 16, QLatin1Char('0'))
                 .toUtf8();
  return items + "</Prog-item>";
}

class StnConfigTabbedPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    putConfig(bench, "System Numbering", {"1311"}, numbering(8));
    page = bench.showPage<StnConfigRingAssignPage>("Station Config", "Ring Assign");
    ASSERT_NE(page, nullptr);
    set = dynamic_cast<StnConfigTabbedPane*>(page->tabSet());
    ASSERT_NE(set, nullptr);
  }
  void TearDown() override { StnConfigTabbedPane::setCopyDialogRunner({}); }

  PageTestBench bench;
  StnConfigRingAssignPage* page = nullptr;
  StnConfigTabbedPane* set = nullptr;
};

TEST_F(StnConfigTabbedPaneTest, TabsComeFromOneListInItsOrder) {
  QStringList titles;
  for (int i = 0; i < set->count(); ++i) titles << set->tabText(i);
  QStringList listed;
  for (const auto& t : StnConfigTabbedPane::tabList()) listed << t.title;
  EXPECT_EQ(titles, listed);
  // Only the page shown is made (the mailbox tabs follow the voice-mail type without their
  // pages); each other page is made when its tab is first shown.
  for (int i = 0; i < set->count(); ++i) EXPECT_EQ(set->pageAt(i)->isBuilt(), i == set->currentIndex()) << i;
  // The built-in voice mail, so the mailbox tabs can be shown too.
  putConfig(bench, "Voice Mail", {"4101"}, stationItem("4101", "0000", {{"01", "02"}}));
  for (int i = 0; i < set->count(); ++i) {
    PageTestBench::selectTab(set, i);
    EXPECT_TRUE(set->pageAt(i)->isBuilt()) << i;
  }
}

TEST_F(StnConfigTabbedPaneTest, ChoosingAStationMovesEveryPageToItsEntry) {
  putConfig(bench, "Station Config", {"2132"}, stationItem("2132", "0004", {{"02", "03"}}));
  chooseStation(bench, 5);
  for (ZVKPage* p : set->pages()) EXPECT_EQ(p->entryNumber(), "0004") << p->className().toStdString();
  EXPECT_EQ(page->grid()->box(2)->currentText(), "Delay Ring");
  PageTestBench::choose(page->grid()->box(1), "Always Ring");
  leaveTab(bench, page);
  EXPECT_EQ(bench.fieldHex("2132", "0004", "01"), "01");
  EXPECT_EQ(bench.fieldHex("2132", "0000", "01"), "00");
  EXPECT_EQ(bench.fieldHex("2132", "0004", "02"), "03");

  // The same station again with no command saves and reloads nothing.
  bench.clearFragments();
  PageTestBench::selectTab(set, set->indexOf(page));
  PageTestBench::choose(page->grid()->box(1), "Night Ring");
  chooseStation(bench, 5);
  EXPECT_TRUE(bench.fragments().isEmpty());
  EXPECT_TRUE(page->isModified());
  EXPECT_EQ(page->grid()->box(1)->currentText(), "Night Ring");
}

TEST_F(StnConfigTabbedPaneTest, DefaultAsksFirstAndNoLeavesThePage) {
  PageTestBench::choose(page->grid()->box(1), "Always Ring");
  ASSERT_TRUE(page->saveValues());
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    bench.answerQuestions(yes);
    pressCommand(bench, "DefaultBtn");
    ASSERT_FALSE(bench.questions().isEmpty());
    EXPECT_TRUE(bench.questions().last().startsWith("Default|"));
    EXPECT_EQ(page->grid()->box(1)->currentText(), yes ? "Lamp Only" : "Always Ring");
    EXPECT_EQ(bench.fieldHex("2132", "0000", "01"), yes ? "00" : "01");
  }
}

TEST_F(StnConfigTabbedPaneTest, CopySavesThePageFirstThenCopiesToTheRangeOfStations) {
  QString source;
  StnConfigTabbedPane::setCopyDialogRunner([&](CopyDlg& dialog) {
    source = dialog.sourceField()->text();
    EXPECT_EQ(dialog.windowTitle(), "Copy Station Data");
    for (QCheckBox* box : dialog.programPane()->programBoxes())
      if (box->objectName() == QLatin1String("2132")) box->click();
    dialog.destinationField()->setText(QStringLiteral("102"));
    dialog.throughField()->setText(QStringLiteral("104"));
    dialog.okButton()->click();
  });
  chooseStation(bench, 2);
  PageTestBench::choose(page->grid()->box(7), "Delay Ring");
  pressCommand(bench, "CopyBtn");
  EXPECT_EQ(source, "101");
  ASSERT_FALSE(bench.fragments().isEmpty());
  EXPECT_EQ(bench.fieldHex("2132", "0001", "07"), "03");
  for (const char* entry : {"0002", "0003", "0004"}) EXPECT_EQ(bench.fieldHex("2132", entry, "07"), "03") << entry;
  EXPECT_EQ(bench.fieldHex("2132", "0005", "07"), "00");
  EXPECT_FALSE(set->isCopyDialogOpen());
}

TEST_F(StnConfigTabbedPaneTest, PagesStayDisabledWhileTheStationsEntryIsMissing) {
  // The built-in voice mail, so the mailbox tabs follow the station like the others.
  putConfig(bench, "Voice Mail", {"4101"}, stationItem("4101", "0000", {{"01", "02"}}));
  ASSERT_TRUE(bench.app().getProgItem(QStringLiteral("2101"))->removeProgEntry(QStringLiteral("0006")));
  chooseStation(bench, 7);
  EXPECT_FALSE(set->findEntry(6));
  EXPECT_TRUE(set->findEntry(5));
  EXPECT_FALSE(set->findEntry(-1));
  bench.area().enableAllPages(true);
  // Each page as its tab shows it (pages are made when first shown).
  for (int i = 0; i < set->count(); ++i) {
    EXPECT_TRUE(set->isTabEnabled(i)) << i;
    PageTestBench::selectTab(set, i);
    EXPECT_FALSE(set->pageAt(i)->isEnabled()) << i;
  }
  chooseStation(bench, 6);
  bench.area().enableAllPages(true);
  for (int i = 0; i < set->count(); ++i) {
    PageTestBench::selectTab(set, i);
    EXPECT_TRUE(set->pageAt(i)->isEnabled()) << i;
  }
}

TEST(StnConfigTabbedPaneKeyDataTest, KeyDataTextsByFunction) {
  StationMappingTable mapping;
  mapping.addStationMapping(5, 104, QString(), QStringLiteral("1311"), false);
  mapping.addStationMapping(3, 502, QString(), QStringLiteral("1315"), false);
  const QByteArray deptPort = mapping.getPortForExtension("502", {"1315"}).value_or("").toLatin1();
  ASSERT_FALSE(deptPort.isEmpty());
  struct Case {
    int code;
    const char* data;
    std::optional<QString> text;
    bool logged;
  };
  const Case cases[] = {
      {13, "000a", QStringLiteral("10"), false},
      {3, "0040", QStringLiteral("64"), false},
      {0, "ffff", QString(), false},
      {25, "0003", QString(), false},
      {23, "FFFF", std::nullopt, false},
      {23, "0004", QStringLiteral("104"), false},
      {5, "0004", QStringLiteral("104"), false},
      // Department groups are not hotline targets, but are message-centre ones.
      {5, deptPort.constData(), std::nullopt, false},
      {24, deptPort.constData(), QStringLiteral("502"),
       false},
      {18, "0004", std::nullopt, false},
      {33, "0003", QString(), true},
      {38, "0001", QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.data);
    test::LogCapture log;
    EXPECT_EQ(StnConfigTabbedPane::keyDataText(c.code, QString::fromLatin1(c.data), &mapping), c.text);
    EXPECT_EQ(log.contains("Invalid Function Type"), c.logged);
  }
}

}  // namespace
}  // namespace zvk
