// The speed-dial import on line, against the scripted system: an import asked for while the
// page still waits for the system's list must not put the workbook's rows over a list the
// page never showed (the rows the workbook leaves out, and the format, saved empty).
#include <gtest/gtest.h>

#include <QPushButton>

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/SyncQueue.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"
#include "support/OnlineBench.h"
#include "support/PageTestBench.h"
#include "support/PeerProcess.h"
#include "support/QuietEngine.h"
#include "support/TempDir.h"
#include "view/panes/ZVKActionArea.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"
#include "view/panes/sys/speeddial/SpeedDialRecord.h"
#include "view/panes/sys/speeddial/SysSpeedDialSetupPage.h"
#include "view/panes/sys/speeddial/SysSpeedDialTabbedPane.h"
#include "view/panes/tables/UndoableTableModel.h"

namespace zvk {
namespace {

using test::PageTestBench;
using test::PeerProcess;
using R = SpeedDialRecord;

// Plays a scripted peer process against the page bench and clicks the import button twice, once
// while the list's answer is held back and once after it is in. SetUp writes the peer's system
// file, connect() starts the peer on a scenario naming that file and logs in, and listRead() is
// the condition polled to learn that the read is over. The record in shopHex ties the ends
// together: it is planted in the file, looked for in the page, and compared with the stored field
// after the group is left.
const QString kGroup = QStringLiteral("System Speed Dial");

class SysSpeedDialImportPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp with bench still null, which is why TearDown tests it before
    // disconnecting.
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    bench = std::make_unique<PageTestBench>(QStringLiteral("ZVK-80/160"), false);
    // The system holds 999 dialable speed dials (1701 = 03) and speed dial 4, which the
    // workbook leaves alone: Line Group 90, 5551234, "Shop".
    QByteArray system = test::builtTemplate(QStringLiteral("ZVKDefaultTemplate.zvt"));
    ASSERT_FALSE(system.isEmpty());
    R shop;
    shop.type = R::LineGroup;
    shop.lineGroup = 90;
    shop.number = QStringLiteral("5551234");
    shop.name = QStringLiteral("Shop");
    shopHex = shop.encodeHex().toLatin1();
    ASSERT_TRUE(test::setField(system, "1702", "0000", "04", shopHex));
    // setField put in the new digits, but the element still declares four bytes. The record takes
    // 2 bytes for type and line group, 7 digits and a zero, 4 letters and a zero: 15 in all, so
    // the length 04 becomes 0f.
    const QByteArray declared = "<Prog-data name=\"04\" length=\"04\">" + shopHex;
    const qsizetype at = system.indexOf(declared);
    ASSERT_GE(at, 0);
    system.replace(at, declared.size(),
                   "<Prog-data name=\"04\" length=\"" + QByteArray::number(shopHex.size() / 2, 16).rightJustified(2, '0') +
                       "\">" + shopHex);
    dir.write(QStringLiteral("system.zvk"), system);
  }
  void TearDown() override {
    SysSpeedDialTabbedPane::setFileChooser({});
    // The chooser is static and would reach later tests if left set. The enabler was built on the
    // bench and its application state, so it goes while both still exist.
    if (bench) bench->app().disconnectZVKNoTerminate();
    enabler.reset();
  }
  // The speed-dial list is answered a while after it is asked for.
  QString scenario() const {
    // The delay on 1702 alone keeps the list outstanding long enough for the first click, while
    // other reads are answered without one.
    return QStringLiteral(R"({"options": {"idle": 20, "linger": 1}, "system": "%1", "steps": [)"
                          R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
                          R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]}],)"
                          R"("always": [{"match": {"kind": "read", "prog": "1702"}, "then": [{"delay": 1.5}, {"answer": {"system": "read"}}]},)"
                          R"({"match": "read", "then": [{"answer": {"system": "read"}}]},)"
                          R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
        .arg(dir.file(QStringLiteral("system.zvk")));
  }
  ::testing::AssertionResult connect() {
    ZVKAdminApp& app = bench->app();
    test::quietEngine(*app.getZVKData());
    enabler = std::make_unique<test::OnlinePageEnabler>(app.getZVKAppState(), bench.get());
    peer = std::make_unique<PeerProcess>(dir.path());
    if (!peer->startTcp(scenario())) return ::testing::AssertionFailure() << peer->output().toStdString();
    return test::connectToPeer(*bench, *peer, QStringLiteral("1234"));
  }
  // An empty receive queue alone could also mean that nothing was asked for yet, so the online
  // state, the group's own pending flag and the enabled pages must agree with it. The null test on
  // the group comes before its use.
  bool listRead() const {
    const int state = bench->app().getZVKAppState()->getAppState();
    const bool online = state == ZVKAppState::APP_ONLINE_NODATA || state == ZVKAppState::APP_ONLINE_PARTDATA ||
                        state == ZVKAppState::APP_ONLINE_ALLDATA;
    const ZVKProgGroupPtr group = bench->app().getProgGroup(kGroup);
    return online && group && !group->isReceivePending() &&
           bench->app().getZVKData()->getReceiveQ()->isQueueEmpty() && bench->area().getPane(kGroup)->isPagesEnabled();
  }

  // Members are destroyed in reverse order, so the peer ends before the folder holding its system
  // file is removed.
  test::TempDir dir;
  QByteArray shopHex;
  std::unique_ptr<PageTestBench> bench;
  std::unique_ptr<PeerProcess> peer;
  std::unique_ptr<test::OnlinePageEnabler> enabler;
};

TEST_F(SysSpeedDialImportPeerTest, AnImportWhileTheListIsStillReadLeavesTheSystemsListWhole) {
  ASSERT_TRUE(connect());
  auto* page = dynamic_cast<SysSpeedDialSetupPage*>(bench->navigate(kGroup));
  ASSERT_NE(page, nullptr);
  ZVKTabbedPane* tabSet = bench->area().getPane(kGroup);
  // Guards the premise: with the list already in, the first click would be an ordinary import and
  // the test would prove nothing.
  ASSERT_FALSE(tabSet->isPagesEnabled()) << "the list is still being read";
  SysSpeedDialTabbedPane::setFileChooser([](QWidget*, const QString&) {
    return QStringLiteral(ZVK_TEST_DATA_DIR "/../fixtures/speeddial/speeddials.xls");
  });
  PageTestBench::click(bench->area().getActionArea()->button("FileImportBtn"));
  ASSERT_TRUE(bench->waitFor([&] { return listRead(); }, 20000));
  bench->settle();

  // The page shows the system's list as read.
  UndoableTableModel* model = page->tableModel();
  // Rows count from 0, so row 3 is speed dial 4, which the workbook does not name.
  EXPECT_EQ(model->getValueAt(3, R::ColNumber).toString(), "5551234");
  EXPECT_EQ(model->getValueAt(3, R::ColName).toString().trimmed(), "Shop");
  // Leaving the group writes nothing the system did not hold.
  bench->clearFragments();
  // Going to another group is what makes the page save, so a list wrongly taken as empty would
  // show up in these two fields.
  bench->navigate(QStringLiteral("System Config"));
  bench->settle();
  EXPECT_EQ(bench->fieldHex(QStringLiteral("1702"), QStringLiteral("0000"), QStringLiteral("04")),
            QString::fromLatin1(shopHex));
  EXPECT_EQ(bench->fieldHex(QStringLiteral("1701"), QStringLiteral("0000"), QStringLiteral("01")), "03");

  // Once the list is in, the import fills the rows the workbook names and keeps the rest.
  page = dynamic_cast<SysSpeedDialSetupPage*>(bench->navigate(kGroup));
  ASSERT_NE(page, nullptr);
  // Coming back may start another delayed read, so the second click waits for the list again. The
  // chooser set earlier still answers it.
  ASSERT_TRUE(bench->waitFor([&] { return listRead(); }, 20000));
  model = page->tableModel();
  PageTestBench::click(bench->area().getActionArea()->button("FileImportBtn"));
  bench->settle();
  // Speed dial 1 comes from the workbook and speed dial 4 from the system, so the two rows
  // together show a merge and not a replacement.
  EXPECT_EQ(model->getValueAt(0, R::ColName).toString().trimmed(), "Front Desk");
  EXPECT_EQ(model->getValueAt(3, R::ColName).toString().trimmed(), "Shop");
}

}  // namespace
}  // namespace zvk
