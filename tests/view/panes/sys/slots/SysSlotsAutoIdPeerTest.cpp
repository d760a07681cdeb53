// The automatic card identification of the slot tab set on line against the scripted
// telephone system over loopback TCP: the system's report of program 1200 changes no card on
// its own; Auto-Id makes the ZVK-80/160 slot pages and the ZVK-40 port pages take the cards it
// reports, with free ports, save them and bring the count back to 0; a refused read and a
// session that ends leave no count behind that a later report could act on.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "support/QuietEngine.h"
#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/PageTestBench.h"
#include "support/PeerProcess.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/sys/slots/SysSlotsPage.h"
#include "view/panes/sys/slots/SysSlotsSmallPortsPage.h"
#include "view/panes/sys/slots/SysSlotsTabbedPane.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::PeerProcess;

// One slot entry of the system's report: card category (00 none, 01 station, 02 line) and
// the card's code.
struct Slot {
  const char* entry;
  const char* category;
  const char* code;
};

// The peer's answer to a read of 1200: the slots with card id 05, firmware 2.1 and "Idle".
QString reportAnswer(const QList<Slot>& report) {
  QStringList entries;
  for (const Slot& s : report)
    entries << QStringLiteral(R"({"entry": "%1", "fields": {"01": "%2", "02": "%3", "03": "05", "04": "21", "05": "00"}})")
                   .arg(QLatin1String(s.entry), QLatin1String(s.category), QLatin1String(s.code));
  return QStringLiteral(R"({"answer": {"items": [{"prog": "1200", "entries": [%1]}]}})").arg(entries.join(u','));
}

const QString kRead1200 = QStringLiteral(R"({"kind": "read", "prog": "1200"})");

class SysSlotsAutoIdPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  }
  void TearDown() override {
    if (bench) bench->app().disconnectZVKNoTerminate();
  }

  // Connects a bench holding the system type's template to a peer that logs in as that type
  // and answers every read of 1200 with the report (after the steps, which come first).
  void connect(const QString& systemType, const QList<Slot>& report, const QStringList& steps = {}) {
    bench = std::make_unique<PageTestBench>(systemType, true);
    ZVKAdminApp& app = bench->app();
    test::quietEngine(*app.getZVKData());
    const QString type = systemType == u"ZVK-40" ? QStringLiteral("00") : QStringLiteral("10");
    QStringList all{
        QStringLiteral(R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "systype": "%1", "version": "031243"}}]})")
            .arg(type),
        QStringLiteral(R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})")};
    all << steps << QStringLiteral(R"({"name": "terminate", "match": "terminate"})");
    const QString scenario =
        QStringLiteral(R"({"options": {"idle": 15, "linger": 1}, "steps": [%1], "always": [)"
                       R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]},)"
                       R"({"match": %2, "then": [%3]},)"
                       R"({"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "00"}}}}]},)"
                       R"({"match": "write", "then": [{"answer": {"write_answer": "FF"}}]}]})")
            .arg(all.join(u','), kRead1200, reportAnswer(report));
    peer = std::make_unique<PeerProcess>(dir.path());
    ASSERT_TRUE(peer->startTcp(scenario)) << peer->output().toStdString();
    ASSERT_TRUE(app.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) &&
                app.connectZVK(QStringLiteral("1234"), QString()))
        << app.getZVKData()->getSerialErrorMsg().toStdString();
    ASSERT_TRUE(waitForState(ZVKAppState::APP_ONLINE_ALLDATA));
    ASSERT_EQ(app.getSystemType(), systemType);
  }
  bool waitForState(int state) {
    return bench->waitFor([&] { return bench->app().getZVKAppState()->getAppState() == state; }, 20000);
  }
  // Shows the slot tab set; showing it reads the system's report afresh.
  SysSlotsTabbedPane* showSlots() {
    ZVKPage* first = bench->navigate(QStringLiteral("System Slots"));
    auto* set = first ? qobject_cast<SysSlotsTabbedPane*>(first->tabSet()) : nullptr;
    EXPECT_NE(set, nullptr);
    EXPECT_TRUE(bench->waitFor([&] {
      ZVKProgItemPtr item = bench->app().getProgItem(QStringLiteral("1200"));
      return item && item->getNumProgEntries() > 0 &&
             bench->app().getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA;
    }, 20000)) << "the report did not come";
    bench->settle();
    return set;
  }
  // An action bar button ("AutoIdBtn", "InitBtn"), as the user presses it.
  void press(const char* command) {
    QPushButton* button = bench->area().getActionArea()->button(QLatin1String(command));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << command;
    PageTestBench::click(button);
  }
  void pressAutoId() { press("AutoIdBtn"); }
  bool countBackToZero() {
    return bench->waitFor([&] {
      return bench->app().getCheckCount() == 0 &&
             bench->app().getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA;
    }, 20000);
  }
  // Ends the session; every step must have been used.
  void finish() {
    ASSERT_TRUE(bench->app().disconnectZVK(false));
    EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  }
  template <class P>
  P* page(SysSlotsTabbedPane* set, int tab) {
    PageTestBench::selectTab(set, tab);
    bench->settle();
    return dynamic_cast<P*>(set->getSelectedPage());
  }
  // The number of the fields named by the pattern (%1 = 1..count) that hold a port.
  static int portsShown(QWidget* page, const QString& pattern, int count) {
    int shown = 0;
    for (int n = 1; n <= count; ++n) {
      auto* field = page->findChild<QLineEdit*>(pattern.arg(n));
      EXPECT_NE(field, nullptr) << pattern.arg(n).toStdString();
      if (field && field->text().toInt() > 0) ++shown;
    }
    return shown;
  }
  static QList<int> portsOf(QWidget* page, const QString& pattern, int count) {
    QList<int> ports;
    for (int n = 1; n <= count; ++n) {
      auto* field = page->findChild<QLineEdit*>(pattern.arg(n));
      EXPECT_NE(field, nullptr) << pattern.arg(n).toStdString();
      ports << (field ? field->text().toInt() : -1);
    }
    return ports;
  }
  static QString chosen(QWidget* page, const char* box) {
    auto* b = page->findChild<QComboBox*>(QLatin1String(box));
    EXPECT_NE(b, nullptr) << box;
    return b ? b->currentText() : QString();
  }

  test::TempDir dir;
  std::unique_ptr<PageTestBench> bench;
  std::unique_ptr<PeerProcess> peer;
};

TEST_F(SysSlotsAutoIdPeerTest, SlotPagesTakeTheReportedCardsOnlyWhenAsked) {
  // Slot 1 a "16 KSPB", slot 2 a "4 LNCB", slot 3 an "8 ANPB", slot 4 empty; slots 5 to 8 are
  // not in the report, so the count is left over once the answer has reached every page.
  ASSERT_NO_FATAL_FAILURE(
      connect(QStringLiteral("ZVK-80/160"), {{"0000", "01", "02"}, {"0001", "02", "01"}, {"0002", "01", "06"}, {"0003", "00", "00"}}));
  SysSlotsTabbedPane* set = showSlots();
  ASSERT_NE(set, nullptr);
  auto* slot1 = page<SysSlotsPage>(set, 0);
  auto* slot2 = page<SysSlotsPage>(set, 1);
  auto* slot3 = page<SysSlotsPage>(set, 2);
  ASSERT_TRUE(slot1 && slot2 && slot3);
  // The report shows, and changes nothing planned.
  EXPECT_EQ(slot1->findChild<QLineEdit*>("Card Type")->text(), "16 KSPB");
  EXPECT_EQ(slot1->findChild<QLineEdit*>("Status")->text(), "Idle");
  // A slot first shown on line, after the report came, shows the report as well.
  EXPECT_EQ(slot3->findChild<QLineEdit*>("Card Type")->text(), "8 ANPB");
  EXPECT_EQ(slot3->findChild<QLineEdit*>("Status")->text(), "Idle");
  const QString plannedSlot1 = chosen(slot1, "CardTypeOps");
  ASSERT_NE(plannedSlot1, "16 KSPB");
  ASSERT_NE(chosen(slot2, "LineTypeOps"), "4 LNCB");
  ASSERT_NE(chosen(slot3, "CardTypeOps"), "8 ANPB");
  const QString plannedSlot2 = chosen(slot2, "CardTypeOps");

  bench->clearFragments();
  test::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(pressAutoId());
  ASSERT_TRUE(countBackToZero()) << "count " << bench->app().getCheckCount() << " state "
                                 << bench->app().getZVKAppState()->getAppState();
  ASSERT_TRUE(bench->waitFor([&] { return chosen(slot1, "CardTypeOps") == u"16 KSPB"; }, 20000)) << log.all().toStdString();
  bench->settle();
  EXPECT_EQ(chosen(slot2, "LineTypeOps"), "4 LNCB");
  // A line card's report leaves the slot's station card alone.
  EXPECT_EQ(chosen(slot2, "CardTypeOps"), plannedSlot2);
  EXPECT_EQ(chosen(slot3, "CardTypeOps"), "8 ANPB");
  // Each new card has free ports, and each page kept its card at once.
  EXPECT_EQ(portsShown(slot1, QStringLiteral("Primary Port %1 in slot 1"), 16), 16);
  EXPECT_EQ(portsShown(slot2, QStringLiteral("Line Port %1 in slot 2"), 30), 4);
  EXPECT_EQ(portsShown(slot3, QStringLiteral("Primary Port %1 in slot 3"), 16), 8);
  EXPECT_FALSE(slot1->isModified() || slot2->isModified() || slot3->isModified());
  EXPECT_EQ(bench->fieldHex("1201", "0000", "01"), "02");
  EXPECT_EQ(bench->fieldHex("1211", "0001", "01"), "01");
  EXPECT_EQ(bench->fieldHex("1201", "0002", "01"), "06");
  EXPECT_NE(bench->fieldHex("1202", "0000", "10"), "0000");
  ASSERT_NO_FATAL_FAILURE(finish());
}

// The bar offers no AutoID on a ZVK-40: Init starts the identification there, after putting
// every page back to its first layout.
TEST_F(SysSlotsAutoIdPeerTest, SmallSystemInitTakesTheReportedExpansionCards) {
  // Expansion slot 1 an "8 ANPB" (code 6), slot 2 an "8 KSPB", the line expansion slot a
  // "4 LNCB": three entries, the count of a ZVK-40.
  ASSERT_NO_FATAL_FAILURE(connect(QStringLiteral("ZVK-40"), {{"0000", "01", "01"},
                                                            {"0001", "01", "06"},
                                                            {"0002", "01", "01"},
                                                            {"0006", "02", "01"}}));
  SysSlotsTabbedPane* set = showSlots();
  ASSERT_NE(set, nullptr);
  auto* stations = page<SysSlotsSmallPortsPage>(set, 0);
  auto* lines = page<SysSlotsSmallPortsPage>(set, 1);
  ASSERT_TRUE(stations && lines);
  EXPECT_FALSE(bench->area().getActionArea()->button(QStringLiteral("AutoIdBtn"))->isEnabled());
  ASSERT_EQ(chosen(stations, "ExpCard1TypeOps"), "Unassigned");
  ASSERT_EQ(chosen(stations, "ExpCard2TypeOps"), "Unassigned");
  ASSERT_EQ(chosen(lines, "ExpansionBoardTypeOps"), "Unassigned");

  test::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(press("InitBtn"));
  ASSERT_TRUE(countBackToZero()) << "count " << bench->app().getCheckCount() << " state "
                                 << bench->app().getZVKAppState()->getAppState();
  ASSERT_TRUE(bench->waitFor([&] { return chosen(lines, "ExpansionBoardTypeOps") == u"4 LNCB"; }, 20000));
  EXPECT_EQ(chosen(stations, "ExpCard1TypeOps"), "8 ANPB");
  EXPECT_EQ(chosen(stations, "ExpCard2TypeOps"), "8 KSPB");
  // Init gave the main board ports 1 to 8 and lines 1 to 4; each card takes the next free block.
  const QList<int> card1{9, 10, 11, 12, 13, 14, 15, 16}, card2{17, 18, 19, 20, 21, 22, 23, 24};
  EXPECT_EQ(portsOf(stations, QStringLiteral("Primary Port %1 in ExpCard1"), 8), card1);
  EXPECT_EQ(portsOf(stations, QStringLiteral("Primary Port %1 in ExpCard2"), 8), card2);
  EXPECT_EQ(portsOf(lines, QStringLiteral("Main Board %1"), 4), QList<int>({1, 2, 3, 4}));
  EXPECT_EQ(portsOf(lines, QStringLiteral("Expansion Card %1"), 4), QList<int>({5, 6, 7, 8}));
  // Each page kept its cards at once.
  EXPECT_FALSE(stations->isModified() || lines->isModified());
  EXPECT_TRUE(log.contains("Saved values on SysSlotsStationsPage"));
  EXPECT_TRUE(log.contains("Saved values on SysSlotsLinesPage"));
  EXPECT_EQ(bench->fieldHex("1201", "0001", "01"), "06");
  EXPECT_EQ(bench->fieldHex("1201", "0002", "01"), "01");
  EXPECT_EQ(bench->fieldHex("1211", "0006", "01"), "01");
  EXPECT_EQ(bench->fieldHex("1202", "0002", "08"), "0018");
  EXPECT_EQ(bench->fieldHex("1212", "0006", "04"), "0008");
  PageTestBench::selectTab(set, 0);
  bench->settle();
  test::saveScreenshot(stations, QStringLiteral("SysSlotsStationsPage-autoid"));
  PageTestBench::selectTab(set, 1);
  bench->settle();
  test::saveScreenshot(lines, QStringLiteral("SysSlotsLinesPage-autoid"));
  ASSERT_NO_FATAL_FAILURE(finish());
}

// A count left pending would let the next report change cards nobody asked for.
TEST_F(SysSlotsAutoIdPeerTest, RefusedReadAndEndedSessionLeaveNoCount) {
  // The first read of 1200 (showing the tab set) is answered, the Auto-Id read refused.
  ASSERT_NO_FATAL_FAILURE(connect(QStringLiteral("ZVK-80/160"), {{"0000", "01", "02"}},
                                  {QStringLiteral(R"({"name": "shown", "match": %1, "then": [%2]})")
                                       .arg(kRead1200, reportAnswer({{"0000", "01", "02"}})),
                                   QStringLiteral(R"({"name": "refused", "match": %1, "then": [{"answer": {"fail": "02"}}]})")
                                       .arg(kRead1200)}));
  SysSlotsTabbedPane* set = showSlots();
  ASSERT_NE(set, nullptr);
  auto* slot1 = page<SysSlotsPage>(set, 0);
  ASSERT_NE(slot1, nullptr);
  const QString planned = chosen(slot1, "CardTypeOps");
  ASSERT_NE(planned, "16 KSPB");
  ASSERT_NO_FATAL_FAILURE(pressAutoId());
  ASSERT_TRUE(countBackToZero()) << "count " << bench->app().getCheckCount() << " state "
                                 << bench->app().getZVKAppState()->getAppState();
  // The next report (showing the group again reads it) is only shown.
  bench->navigate(QStringLiteral("System Config"));
  showSlots();
  EXPECT_EQ(slot1->findChild<QLineEdit*>("Card Type")->text(), "16 KSPB");
  EXPECT_EQ(chosen(slot1, "CardTypeOps"), planned);

  // A count still pending when the session ends goes with it.
  bench->app().setCheckCount(8);
  ASSERT_NO_FATAL_FAILURE(finish());
  EXPECT_TRUE(bench->waitFor([&] { return bench->app().getCheckCount() == 0; }, 5000))
      << "count " << bench->app().getCheckCount();
  // Off line the request itself fails: no count either.
  test::LogCapture log;
  set->autoIDSlots();
  EXPECT_TRUE(log.contains("retrieve failed: prog 1200"));
  EXPECT_EQ(bench->app().getCheckCount(), 0);
}

}  // namespace
}  // namespace zvk
