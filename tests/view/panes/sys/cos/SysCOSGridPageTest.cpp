// The class-of-service grids on the page test bench: each grid's tab, rows and fragment,
// clicks through the boxes with the All/None row rule, loading other values, undo of a
// row, Default, the software-dependent rows of the Features grid, and the grid codec.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <set>
#include <utility>

#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "view/ViewTestSupport.h"
#include "view/panes/PageFragment.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/cos/SysCOSGridPage.h"
#include "view/panes/sys/cos/SysCOSTabbedPane.h"
#include "view/undo/UndoMediator.h"

namespace zvk {
namespace {

using test::PageTestBench;

const QString kGroup = QStringLiteral("Class of Service");
const QString k80 = QStringLiteral("ZVK-80/160");
const QString k40 = QStringLiteral("ZVK-40");

// (class 1-15, field 1-N) pairs that hold "01".
using Ticks = std::set<std::pair<int, int>>;

// The fragment a grid writes: all 15 classes with all N fields, "01" where ticked.
QByteArray goldenFragment(const char* prog, int fields, const Ticks& ticks) {
  QString text = QStringLiteral(
                     R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Class of Service" length="1">)"
                     R"(<Prog-item name="%1" length="0f">)")
                     .arg(QLatin1String(prog));
  for (int c = 1; c <= 15; ++c) {
    text += QStringLiteral(R"(<Prog-entry name="%1" length="%2">)")
                .arg(c - 1, 4, 16, QLatin1Char('0'))
                .arg(fields, 2, 16, QLatin1Char('0'));
    for (int f = 1; f <= fields; ++f)
      text += QStringLiteral(R"(<Prog-data name="%1" length="1">%2</Prog-data>)")
                  .arg(f, 2, 16, QLatin1Char('0'))
                  .arg(ticks.count({c, f}) ? QStringLiteral("01") : QStringLiteral("00"));
    text += QStringLiteral("</Prog-entry>");
  }
  text += QStringLiteral("</Prog-item></Prog-group></Data-file>");
  return text.toUtf8();
}

// A program item built in code: per class (1-15), the field values as hex texts, "" for a
// missing field; classes not given have no entry.
ZVKProgItemPtr itemWith(const QString& prog, const std::map<int, QStringList>& classes) {
  ZVKProgItemPtr item = ZVKProgItem::create(prog);
  for (const auto& [c, values] : classes) {
    ZVKProgEntryPtr entry = ZVKProgEntry::create(QStringLiteral("%1").arg(c - 1, 4, 16, QLatin1Char('0')));
    for (int f = 0; f < values.size(); ++f) {
      if (values[f].isEmpty()) continue;
      ZVKDataFieldPtr field = ZVKDataField::create(QStringLiteral("%1").arg(f + 1, 2, 16, QLatin1Char('0')),
                                                   QStringLiteral("%1").arg(values[f].size() / 2, 2, 16, QLatin1Char('0')));
      field->addData(values[f]);
      entry->addDataField(field);
    }
    item->addProgEntry(entry);
  }
  return item;
}

QStringList repeated(const char* value, int n) {
  QStringList list;
  for (int i = 0; i < n; ++i) list << QLatin1String(value);
  return list;
}

// With ZVK_PAGE_SHOTS set to a folder, the window is saved there as a picture for a look.
void shoot(QWidget* page, const QString& name) {
  const QByteArray dir = qgetenv("ZVK_PAGE_SHOTS");
  if (!dir.isEmpty()) page->window()->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + ".png");
}

// A row's boxes as text: 15 class marks ("x" ticked, "." clear), then " A" / " N" for the
// All and None boxes when ticked.
QString rowText(SysCOSGridPage* page, int row) {
  QString text;
  for (int c = 1; c <= 15; ++c) text += page->box(row, c)->isChecked() ? u'x' : u'.';
  if (page->box(row, cos::kAllColumn)->isChecked()) text += QStringLiteral(" A");
  if (page->box(row, cos::kNoneColumn)->isChecked()) text += QStringLiteral(" N");
  return text;
}

class SysCOSGridPageTest : public ::testing::Test {
 protected:
  // One bench at a time: each sets and restores the install and home folders.
  void open(const QString& type) {
    bench.reset();
    bench = std::make_unique<PageTestBench>(type);
  }
  SysCOSTabbedPane* pane() { return dynamic_cast<SysCOSTabbedPane*>(bench->area().getPane(kGroup)); }
  SysCOSGridPage* show(const QString& tab) {
    auto* page = bench->showPage<SysCOSGridPage>(kGroup, tab);
    EXPECT_NE(page, nullptr) << tab.toStdString();
    return page;
  }
  // Leaves the page's tab for a neighbour, which saves the page.
  void leave(SysCOSGridPage* page) {
    ZVKTabbedPane* set = page->tabSet();
    PageTestBench::selectTab(set, (set->indexOf(page) + 1) % set->count());
    bench->settle();
  }
  void click(SysCOSGridPage* page, int row, int column) {
    PageTestBench::click(page->box(row, column));
    bench->settle();
  }
  std::unique_ptr<PageTestBench> bench;
};

// ---------------------------------------------------------------- the tab set

TEST_F(SysCOSGridPageTest, TheNineTabsShowTheirGridsInOrder) {
  struct Tab {
    const char* title;
    const char* className;
    const char* frame;
    QStringList labels;
  };
  const QList<Tab> tabs{
      {"Features", "SysCOSFeaturesPage", " Features (1401) ",
       {"System Speed Dial Access", "Extended Ring", "Privacy", "ACD Supervisor", "Soft Keys", "Conversation Record",
        "DND Override", "Allow DID Calls", "DID Camp On", "Allow Name Programming", "Allow Language Setting",
        "Call Screening", "Hotline Auto Transfer", "Allow Room Monitor", "Automation Control"}},
      {"Stations", "SysCOSStationsPage", " Stations (1402) ",
       {"Forced Disconnect", "Barge In", "Camp On Busy Station", "Silent Monitor", "Activate Night Mode",
        "Direct Line Access"}},
      {"SLTs", "SysCOSSLTsPage", " SLTs (1403) ",
       {"Flash for Single Line Sets", "Single Ring", "Special Dial Tone", "HiVolt Msg Waiting Lamp",
        "FSK Msg Waiting Lamp", "Loop Disconnect"}},
      {"Caller ID", "SysCOSCallerIDPage", " Caller ID (1404) ",
       {"Caller ID Display", "2nd Call Caller ID", "3rd Party Caller ID", "Caller ID Display Separator",
        "Outgoing ANI Privacy", "Caller ID Alert Lamp"}},
      {"Distinctive Ring", "SysCOSDistinctiveRingPage", " Distinctive Ring (1405) ",
       {"Ring Type Configuration", "Station Ring Override", "Key Ring Override"}},
      {"Call Forward", "SysCOSCallForwardPage", " Call Forward (1406) ", {"Off-Premise Call Fwd", "Internal Call Fwd"}},
      {"Paging", "SysCOSPagingPage", " Paging (1407) ",
       {"Initiate All Call Page", "Access to Page Zone 1", "Access to Page Zone 2", "Access to Page Zone 3",
        "Access to Page Zone 4", "Access to Page Zone 5", "Access to Page Zone 6", "Access to Page Zone 7"}},
      {"Lines", "SysCOSLinesPage", " Lines (1411) ",
       {"Camp On Busy Lines", "Line Queuing Priority", "Automatic Hold", "Enhance LND", "Unsupervised Conference"}},
      {"Toll Restriction", "SysCOSTollRestrictionPage", " Toll Restriction (1412) ",
       {"Day Walking COS", "Night Walking COS", "Station Locking", "Forced Account Code", "Verify Account Code",
        "Forced (Toll Only) Account Code"}},
  };
  open(k80);
  ASSERT_NE(show("Features"), nullptr);
  SysCOSTabbedPane* set = pane();
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->count(), tabs.size());
  EXPECT_EQ(set->systemType(), k80);
  for (int i = 0; i < tabs.size(); ++i) {
    SCOPED_TRACE(tabs[i].title);
    EXPECT_EQ(set->tabText(i), tabs[i].title);
    PageTestBench::selectTab(set, i);
    ASSERT_EQ(set->currentIndex(), i);
    auto* page = dynamic_cast<SysCOSGridPage*>(set->pageAt(i));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->className(), tabs[i].className);
    EXPECT_EQ(page->findChild<QGroupBox*>("GridFrame")->title(), tabs[i].frame);
    ASSERT_EQ(page->rowCount(), tabs[i].labels.size());
    QStringList shown;
    for (QLabel* label : page->findChild<QWidget*>("GridPanel")->findChildren<QLabel*>()) {
      if (!tabs[i].labels.contains(label->text())) continue;
      shown << label->text();
      // Each option shows whole.
      EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
          << label->text().toStdString();
    }
    EXPECT_EQ(shown, tabs[i].labels);
    EXPECT_EQ(page->findChild<QWidget*>("GridPanel")->height(), 26 * page->rowCount() + 26);
    EXPECT_TRUE(page->box(0, 1)->isEnabled());
  }
  EXPECT_EQ(set->featuresPage(), set->pageAt(0));
  EXPECT_EQ(set->sltsPage(), set->pageAt(2));
  EXPECT_EQ(cos::columnTitles().join(u','), "Option,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,All,None");
  shoot(set->pageAt(0), "syscos-features");

  set->releaseTabs();
  EXPECT_EQ(set->getPrevTabIndex(), -1);
  EXPECT_TRUE(set->systemType().isEmpty());
  EXPECT_EQ(set->featuresPage(), nullptr);
  EXPECT_EQ(set->sltsPage(), nullptr);
}

// ---------------------------------------------------------------- golden fragments

// Every grid, edited through its boxes from the template (all clear) and left: the fragment
// holds the whole program.
TEST_F(SysCOSGridPageTest, EachGridSavesItsClicksAsTheWholeProgram) {
  struct Click {
    int row;
    int column;
  };
  struct Case {
    QString type;
    const char* tab;
    const char* prog;
    int fields;
    QList<Click> clicks;
    Ticks ticks;
  };
  auto classes = [](int field, int from, int to) {
    Ticks t;
    for (int c = from; c <= to; ++c) t.insert({c, field});
    return t;
  };
  auto join = [](Ticks a, const Ticks& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  const QList<Case> cases{
      // Class 12 is entry 000b; option 11 is field 0b.
      {k80, "Features", "1401", 15, {{10, 12}}, {{12, 11}}},
      // All on the last row, then class 15 cleared again.
      {k80, "Stations", "1402", 6, {{0, 1}, {5, cos::kAllColumn}, {5, 15}}, join({{1, 1}}, classes(6, 1, 14))},
      // On the larger model the fourth row is the high-voltage lamp, field 04.
      {k80, "SLTs", "1403", 6, {{3, 1}}, {{1, 4}}},
      {k80, "Caller ID", "1404", 6, {{5, 15}, {2, 8}}, {{15, 6}, {8, 3}}},
      // All, then None: the row ends clear.
      {k80, "Distinctive Ring", "1405", 3, {{1, cos::kAllColumn}, {1, cos::kNoneColumn}, {2, 3}}, {{3, 3}}},
      {k80, "Call Forward", "1406", 2, {{0, cos::kAllColumn}, {1, 2}}, join(classes(1, 1, 15), {{2, 2}})},
      {k80, "Paging", "1407", 8, {{7, 7}, {0, 1}}, {{7, 8}, {1, 1}}},
      {k80, "Lines", "1411", 5, {{4, cos::kAllColumn}, {4, 7}}, join(classes(5, 1, 6), classes(5, 8, 15))},
      {k80, "Toll Restriction", "1412", 6, {{5, 10}, {5, 10}, {0, 2}}, {{2, 1}}},
      // On the ZVK-40 the fourth row is the FSK lamp, field 05; field 04 stays 00.
      {k40, "SLTs", "1403", 6, {{3, 1}, {4, cos::kAllColumn}}, join({{1, 5}}, classes(6, 1, 15))},
  };
  QString openType;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " on " + c.type.toStdString());
    // One configuration per system type: each case edits a program of its own.
    if (c.type != openType) open(openType = c.type);
    SysCOSGridPage* page = show(QLatin1String(c.tab));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isModified());
    for (const Click& k : c.clicks) click(page, k.row, k.column);
    EXPECT_TRUE(page->isModified());
    shoot(page, QStringLiteral("syscos-%1-%2").arg(QLatin1String(c.prog), c.type == k40 ? "40" : "80"));
    test::LogCapture log;
    leave(page);
    ASSERT_FALSE(bench->fragments().isEmpty());
    EXPECT_EQ(bench->fragments().last().programs, QStringList{QLatin1String(c.prog)});
    EXPECT_TRUE(bench->lastFragmentIs(goldenFragment(c.prog, c.fields, c.ticks)));
    EXPECT_TRUE(log.contains("Saved values on " + page->className()));
    EXPECT_FALSE(page->isModified());
    // The configuration holds what the page wrote.
    EXPECT_EQ(bench->fieldHex(QLatin1String(c.prog), "0000", "01"), c.ticks.count({1, 1}) ? "01" : "00");
  }
}

// The exact text of one small grid, written out in full.
TEST_F(SysCOSGridPageTest, CallForwardFragmentText) {
  open(k80);
  SysCOSGridPage* page = show("Call Forward");
  ASSERT_NE(page, nullptr);
  click(page, 0, 1);
  click(page, 1, 15);
  leave(page);
  QByteArray golden =
      R"(<?xml version="1.0" encoding="UTF-8"?><Data-file><Prog-group name="Class of Service" length="1">)"
      R"(<Prog-item name="1406" length="0f">)"
      R"(<Prog-entry name="0000" length="02"><Prog-data name="01" length="1">01</Prog-data><Prog-data name="02" length="1">00</Prog-data></Prog-entry>)";
  for (const char* entry : {"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008", "0009", "000a", "000b",
                            "000c", "000d"})
    golden += QByteArray(R"(<Prog-entry name=")") + entry +
              R"(" length="02"><Prog-data name="01" length="1">00</Prog-data><Prog-data name="02" length="1">00</Prog-data></Prog-entry>)";
  golden +=
      R"(<Prog-entry name="000e" length="02"><Prog-data name="01" length="1">00</Prog-data><Prog-data name="02" length="1">01</Prog-data></Prog-entry>)"
      R"(</Prog-item></Prog-group></Data-file>)";
  EXPECT_TRUE(bench->lastFragmentIs(golden));
}

// ---------------------------------------------------------------- loading other values

TEST_F(SysCOSGridPageTest, LoadsOtherValuesAndSavesEveryFieldBack) {
  struct Case {
    QString type;
    const char* tab;
    const char* prog;
    int fields;
    std::map<int, QStringList> classes;  // per class: field values, "" for a missing field
    QStringList rows;                    // row texts after the load (rowText)
    int shortEntries;                    // "not enough data fields" lines
    Ticks saved;                         // "01" fields of the save after one more click
  };
  const QList<Case> cases{
      // Only a single byte 01 ticks: 02, ff and 0100 load clear. Class 2 has every option.
      {k80,
       "Stations",
       "1402",
       6,
       {{1, {"01", "02", "ff", "0100", "01", "00"}}, {2, repeated("01", 6)}},
       {"xx.............", ".x.............", ".x.............", ".x.............", "xx.............",
        ".x............."},
       0,
       {{1, 1}, {1, 5}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}},
      // An entry short of fields logs once and loads what it has; the save writes it whole.
      {k80,
       "Distinctive Ring",
       "1405",
       3,
       {{3, {"01"}}, {4, {"01", "", "01"}}},
       {"..xx...........", "............... N", "...x..........."},
       2,
       {{3, 1}, {4, 1}, {4, 3}}},
      // On the ZVK-40 a stored 01 in field 04 has no row and is saved 00.
      {k40,
       "SLTs",
       "1403",
       6,
       {{1, {"00", "00", "00", "01", "01", "00"}}},
       {"............... N", "............... N", "............... N", "x..............", "............... N"},
       0,
       {{1, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tab) + " on " + c.type.toStdString());
    open(c.type);
    SysCOSGridPage* page = show(QLatin1String(c.tab));
    ASSERT_NE(page, nullptr);
    test::LogCapture log;
    page->invokeLoadValues(itemWith(QLatin1String(c.prog), c.classes));
    bench->settle();
    QStringList rows;
    for (int r = 0; r < page->rowCount(); ++r) rows << rowText(page, r);
    EXPECT_EQ(rows, QStringList(c.rows));
    EXPECT_EQ(log.count(QStringLiteral("ProgItem %1:  not enough data fields").arg(QLatin1String(c.prog))),
              c.shortEntries);
    EXPECT_FALSE(page->isModified());

    // A click on a class already clear elsewhere (class 15, first row) and back again keeps
    // the values but marks the page changed.
    click(page, 0, 15);
    click(page, 0, 15);
    leave(page);
    EXPECT_TRUE(bench->lastFragmentIs(goldenFragment(c.prog, c.fields, c.saved)));
  }
}

TEST_F(SysCOSGridPageTest, AMissingEntryLeavesItsColumnAndOtherProgramsAreIgnored) {
  open(k80);
  SysCOSGridPage* page = show("Lines");
  ASSERT_NE(page, nullptr);
  page->invokeLoadValues(itemWith("1411", {{6, repeated("01", 5)}, {7, repeated("01", 5)}}));
  bench->settle();
  EXPECT_EQ(rowText(page, 0), ".....xx........");
  // Class 6 missing now: its column stays ticked while class 7 clears.
  page->invokeLoadValues(itemWith("1411", {{7, repeated("00", 5)}}));
  bench->settle();
  EXPECT_EQ(rowText(page, 0), ".....x.........");
  // Another program's item changes nothing.
  page->invokeLoadValues(itemWith("1412", {{1, repeated("01", 6)}}));
  bench->settle();
  EXPECT_EQ(rowText(page, 0), ".....x.........");
  // Nor does a reload while the page holds an edit.
  click(page, 1, 2);
  page->invokeLoadValues(itemWith("1411", {{2, repeated("00", 5)}, {6, repeated("00", 5)}}));
  bench->settle();
  EXPECT_EQ(rowText(page, 0), ".....x.........");
  EXPECT_EQ(rowText(page, 1), ".x...x.........");
  EXPECT_TRUE(page->isModified());
}

// ---------------------------------------------------------------- the row rule

TEST_F(SysCOSGridPageTest, AllAndNoneFollowEveryClick) {
  struct Case {
    const char* what;
    QStringList start;  // "01"/"00" per class of row 0
    QList<int> clicks;  // columns of row 0
    const char* row;    // rowText after the clicks
  };
  const QList<Case> cases{
      {"loaded full row", repeated("01", 15), {}, "xxxxxxxxxxxxxxx A"},
      {"loaded empty row", repeated("00", 15), {}, "............... N"},
      {"clearing class 7 of a full row", repeated("01", 15), {7}, "xxxxxx.xxxxxxxx"},
      {"ticking it again", repeated("01", 15), {7, 7}, "xxxxxxxxxxxxxxx A"},
      {"All on a ticked All", repeated("01", 15), {cos::kAllColumn}, "xxxxxxxxxxxxxxx A"},
      {"None on some ticked", {"01", "00", "01"}, {cos::kNoneColumn}, "............... N"},
      {"None twice", {"01", "00", "01"}, {cos::kNoneColumn, cos::kNoneColumn}, "............... N"},
      {"All on none", repeated("00", 15), {cos::kAllColumn}, "xxxxxxxxxxxxxxx A"},
      {"the first tick clears None", repeated("00", 15), {3}, "..x............"},
  };
  open(k80);
  SysCOSGridPage* page = show("Stations");
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<int, QStringList> classes;
    for (int k = 1; k <= 15; ++k) {
      const QString value = k <= c.start.size() ? c.start[k - 1] : QStringLiteral("00");
      // Row 1 is fully ticked throughout: clicks on row 0 must leave it alone.
      classes[k] = QStringList{value, QStringLiteral("01"), QStringLiteral("00"), QStringLiteral("00"),
                               QStringLiteral("00"), QStringLiteral("00")};
    }
    page->setModified(false);
    page->invokeLoadValues(itemWith("1402", classes));
    bench->settle();
    for (int column : c.clicks) click(page, 0, column);
    EXPECT_EQ(rowText(page, 0), c.row);
    EXPECT_EQ(rowText(page, 1), "xxxxxxxxxxxxxxx A");
    EXPECT_EQ(page->isModified(), !c.clicks.isEmpty());
  }
}

// One click is one edit of its row: undo puts the row back whole, redo applies it again.
TEST_F(SysCOSGridPageTest, UndoAndRedoPutTheWholeRowBack) {
  open(k80);
  SysCOSGridPage* page = show("Paging");
  ASSERT_NE(page, nullptr);
  QUndoStack* undo = bench->area().getUndoMediator()->getUndoManager();
  click(page, 2, 4);
  click(page, 2, cos::kAllColumn);
  ASSERT_EQ(rowText(page, 2), "xxxxxxxxxxxxxxx A");
  undo->undo();
  EXPECT_EQ(rowText(page, 2), "...x...........");
  undo->undo();
  EXPECT_EQ(rowText(page, 2), "............... N");
  undo->redo();
  undo->redo();
  EXPECT_EQ(rowText(page, 2), "xxxxxxxxxxxxxxx A");
  click(page, 2, cos::kNoneColumn);
  undo->undo();
  EXPECT_EQ(rowText(page, 2), "xxxxxxxxxxxxxxx A");
  // Ctrl+Z on a box of the grid undoes too.
  click(page, 3, 1);
  page->box(3, 1)->setFocus();
  zvk::test::keyClickWithControl(page->box(3, 1), Qt::Key_Z);
  EXPECT_EQ(rowText(page, 3), "............... N");
  // A save ends the history.
  leave(page);
  EXPECT_FALSE(undo->canUndo());
}

// ---------------------------------------------------------------- defaults and enabling

TEST_F(SysCOSGridPageTest, DefaultAsksThenReloadsTheTemplate) {
  open(k80);
  SysCOSGridPage* page = show("Caller ID");
  ASSERT_NE(page, nullptr);
  click(page, 0, cos::kAllColumn);
  leave(page);
  page = show("Caller ID");
  ASSERT_EQ(bench->fieldHex("1404", "0005", "01"), "01");
  ZVKActionArea* bar = bench->area().getActionArea();

  QPushButton* def = bar->button("DefaultBtn");
  ASSERT_TRUE(def->isVisible());
  bench->answerQuestions(false);
  PageTestBench::click(def);
  bench->settle();
  EXPECT_EQ(bench->questions().size(), 1);
  EXPECT_EQ(bench->questions().value(0),
            "Default|Default values will overwrite current values.  This action is not undoable.  Overwrite?");
  EXPECT_EQ(rowText(page, 0), "xxxxxxxxxxxxxxx A");
  EXPECT_EQ(bar->getCommand(), "None");

  test::LogCapture log;
  bench->answerQuestions(true);
  PageTestBench::click(def);
  bench->settle();
  EXPECT_EQ(rowText(page, 0), "............... N");
  EXPECT_EQ(bench->fieldHex("1404", "0005", "01"), "00");
  EXPECT_TRUE(log.contains("Default values loaded on SysCOSCallerIDPage"));
  EXPECT_FALSE(page->isModified());
}

TEST_F(SysCOSGridPageTest, FeaturesRowsFollowTheConnectedSoftware) {
  open(k80);
  SysCOSGridPage* page = show("Features");
  ASSERT_NE(page, nullptr);
  SoftwareSupport& support = bench->app().getZVKData()->getSoftwareSupport();
  // A release before the automation option lacks field 0f of program 1401.
  support.setSystemVersion("033100");
  support.createProgsNotSupported(support.getSystemVersion());
  pane()->enablePages(true);
  for (int row = 0; row < page->rowCount(); ++row) {
    SCOPED_TRACE(row);
    for (int column : {1, 15, cos::kAllColumn, cos::kNoneColumn})
      EXPECT_EQ(page->box(row, column)->isEnabled(), row != 14);
  }
  // Other grids do not consult the software (a page is made when its tab is first shown).
  PageTestBench::selectTab(pane(), 1);
  auto* stations = dynamic_cast<SysCOSGridPage*>(pane()->pageAt(1));
  EXPECT_TRUE(stations->box(5, 1)->isEnabled());
  pane()->enablePages(false);
  for (SysCOSGridPage* p : {page, stations})
    for (int row = 0; row < p->rowCount(); ++row) EXPECT_FALSE(p->box(row, cos::kNoneColumn)->isEnabled());
}

// Cleared and built again, the SLTs grid follows the configuration open at that time.
TEST_F(SysCOSGridPageTest, ARebuiltSLTsGridFollowsTheNewSystemType) {
  open(k80);
  SysCOSGridPage* page = show("SLTs");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->rowCount(), 6);
  // As closing the configuration does it.
  bench->area().getTabbedPanel()->setCurrentGroup(QString());
  bench->area().clearAllPanes();
  EXPECT_TRUE(pane()->systemType().isEmpty());
  bench->app().setTemplateFileNameType(k40);
  bench->app().setSystemType(k40);
  ASSERT_TRUE(bench->app().fileNew(bench->app().getTemplateFileName()));
  bench->settle();
  page = show("SLTs");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->systemType(), k40);
  EXPECT_EQ(page->rowCount(), 5);
  EXPECT_EQ(page->rowFields(), (QList<int>{1, 2, 3, 5, 6}));
}

// ---------------------------------------------------------------- the codec

TEST(SysCOSGridCodecTest, EncodedValuesDecodeToThemselves) {
  PageTestBench bench;
  struct Case {
    const char* prog;
    SystemModel model;
    std::function<bool(int row, int c)> tick;
  };
  const QList<Case> cases{
      {"1401", SystemModel::ZVK80, [](int r, int c) { return (r + c) % 3 == 0; }},
      {"1403", SystemModel::ZVK40, [](int r, int c) { return r == c % 5; }},
      {"1403", SystemModel::ZVK80, [](int, int c) { return c == 15; }},
      {"1406", SystemModel::ZVK80, [](int, int) { return true; }},
      {"1412", SystemModel::ZVK80, [](int r, int c) { return r == 5 && c > 7; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prog);
    const SysCOSGridDesc* grid = cos::findGrid(QLatin1String(c.prog));
    ASSERT_NE(grid, nullptr);
    const QList<int> rows = grid->rowFields(c.model);
    std::vector<cos::ClassValues> values(static_cast<size_t>(rows.size()));
    for (size_t r = 0; r < values.size(); ++r)
      for (int k = 1; k <= 15; ++k) values[r][static_cast<size_t>(k - 1)] = c.tick(static_cast<int>(r), k);
    const bool hiddenField = rows.size() < grid->fieldCount();
    if (hiddenField) {
      PageFragment before(kGroup);
      before.item(QLatin1String(c.prog)).entry("0003").hexData("04", "01");
      ASSERT_TRUE(bench.app().updateProgItem(QStringList{QLatin1String(c.prog)}, before.toBytes()));
      ASSERT_EQ(bench.fieldHex(c.prog, "0003", "04"), "01");
    }
    PageFragment out(kGroup);
    cos::encode(out, *grid, rows, values);
    ASSERT_TRUE(bench.app().updateProgItem(QStringList{QLatin1String(c.prog)}, out.toBytes()));
    ZVKProgItemPtr item = bench.app().getProgItem(QLatin1String(c.prog));
    ASSERT_NE(item, nullptr);
    const cos::DecodedGrid decoded = cos::decode(*item, rows, grid->fieldCount());
    EXPECT_TRUE(decoded.shortEntries.isEmpty());
    ASSERT_EQ(decoded.rows.size(), values.size());
    for (size_t r = 0; r < values.size(); ++r)
      for (size_t k = 0; k < 15; ++k) EXPECT_EQ(decoded.rows[r][k], std::optional<bool>(values[r][k])) << r << "/" << k;
    // A field without a row is written 00 whatever the configuration held.
    if (hiddenField) {
      EXPECT_EQ(bench.fieldHex(c.prog, "0003", "04"), "00");
    }
  }
}

TEST(SysCOSGridCodecTest, DecodeReadsOnlyASingleByteOneAsYes) {
  struct Case {
    const char* value;  // "" for a missing field
    std::optional<bool> decoded;
  };
  const QList<Case> cases{{"01", true}, {"00", false}, {"02", false}, {"ff", false}, {"0100", false},
                          {"0001", false}, {"", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ZVKProgItemPtr item = itemWith("1406", {{9, {QLatin1String(c.value), "01"}}});
    const cos::DecodedGrid grid = cos::decode(*item, {1, 2}, 2);
    EXPECT_EQ(grid.rows[0][8], c.decoded);
    EXPECT_EQ(grid.rows[1][8], std::optional<bool>(true));
    // Classes without an entry stay undecided.
    EXPECT_EQ(grid.rows[0][0], std::nullopt);
    // Its entry holds one field of two when the first is missing.
    EXPECT_EQ(grid.shortEntries, *c.value ? QStringList() : QStringList{"0008"});
  }
}

}  // namespace
}  // namespace zvk
