// On line, through the program's windows, against a scripted system slow to answer the link's
// keep-alive: the Communication page's Refresh clicked while the system holds the keep-alive
// waits behind the reads of a page chosen next, and the installer stops the receiving. The
// Refresh's read is never asked, and the configuration still holds the Ethernet settings the
// system had given, so the page shows them and the file the installer saves holds them.
// Refresh clicked again after a visit to that page, while the first read still waits behind
// the page's reads, and the system refusing or dropping the one read then asked: the
// configuration still holds the settings as well.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

#include "view/EndToEndPeerFixture.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "model/session/SyncQueue.h"
#include "support/ConfigFields.h"
#include "support/LogCapture.h"
#include "view/bars/ZVKToolbar.h"

namespace zvk {
namespace {

using test::peerLogin;
using test::peerSubscribe;

class SysConfigRefreshStopPeerTest : public test::EndToEndPeerFixture {
 protected:
  // The system has DHCP on (Refresh is offered) and its own address, 10.0.0.5. Each keep-alive
  // is answered after 3 s, within the program's wait for it (3 x 3000 polls); the steps
  // follow the log-in, reads are answered from the system.
  ::testing::AssertionResult startSlowKeepAlivePeer(const QStringList& steps) {
    const QString system = systemWith({{"1103", "0000", "01", "01"}, {"1104", "0000", "01", "0a000005"}});
    if (system.isEmpty()) return ::testing::AssertionFailure() << "no system file";
    install.write(QStringLiteral("ZVKSysAdmin.properties"),
                  "ZVK40TemplateFile=ZVK40Template.zvt\nZVK180TemplateFile=ZVKDefaultTemplate.zvt\n"
                  "ZVKCommPause=1\nZVKCommRetryCount=3000\n");
    const QString scenario =
        QStringLiteral(R"({"options": {"idle": 60, "linger": 1, "time_limit": 300}, "system": "%1", "steps": [%2],)"
                       R"("always": [{"match": "read", "then": [{"answer": {"system": "read"}}]},)"
                       R"({"match": "write", "then": [{"answer": {"system": "write"}}]},)"
                       R"({"match": "heartbeat", "then": [{"delay": 3}, {"answer": {"exec": "00"}}]}]})")
            .arg(system, (QStringList{peerLogin(), peerSubscribe()} + steps).join(u','));
    peer = std::make_unique<test::PeerProcess>(dir.path());
    if (!peer->startTcp(scenario)) return ::testing::AssertionFailure() << peer->output().toStdString();
    return ::testing::AssertionSuccess();
  }
  // Program started, connected, editing, keep-alives every 300 ms, and the edit given left to
  // apply: the Communication page shown with its Refresh offered and the system's address.
  QPushButton* communicationPageWithRefresh(const test::PageEdit* leftToApply = nullptr) {
    startProgram();
    app->getZVKData()->setCommThreadSetup([](CommThread& engine) {
      CommThread::Timing t = engine.timing();
      t.heartbeatPeriodMs = 300;
      t.terminateSettleMs = 10;
      engine.setTiming(t);
    });
    if (!connectThroughTheScreen(false) || !startEditing() ||
        (leftToApply && !leaveTheNameToApply(*leftToApply)) ||
        !chooseMenu({"Program", "System", "Config", "Communication"})) {
      ADD_FAILURE() << "not on line and editing; state " << app->getZVKAppState()->getAppState();
      return nullptr;
    }
    QPushButton* refresh = nullptr;
    if (!waitFor([&] {
          refresh = shownPage() ? shownPage()->findChild<QPushButton*>(QStringLiteral("Refresh")) : nullptr;
          return refresh && refresh->isEnabled();
        }, 60000)) {
      ADD_FAILURE() << "Refresh is not offered; state " << app->getZVKAppState()->getAppState();
      return nullptr;
    }
    QLineEdit* address = control<QLineEdit>("IPAddress");
    EXPECT_EQ(address ? address->text().toStdString() : "no field", "10.0.0.5");
    return refresh;
  }
  // Refresh as a keep-alive has just gone out, so that its read waits for the system's answer
  // to it; then the Dial Actions page, whose reads are asked first; then the Communication page
  // again and its Refresh once more, all before the keep-alive is answered.
  ::testing::AssertionResult refreshTwiceAroundAnotherPage(QPushButton* refresh) {
    auto heartbeats = [&] { return test::peerRequests(dir.path(), QStringLiteral("heartbeat")).size(); };
    const qsizetype beats = heartbeats();
    if (!waitFor([&] { return heartbeats() > beats; }, 20000))
      return ::testing::AssertionFailure() << "no keep-alive went out";
    test::LogCapture log;
    QTest::mouseClick(refresh, Qt::LeftButton);
    if (auto r = chooseMenu({"Program", "Voice Mail", "Dial Actions", "Dial Action Table"}); !r) return r;
    if (auto r = chooseMenu({"Program", "System", "Config", "Communication"}); !r) return r;
    QPushButton* again = nullptr;
    if (!waitFor([&] {
          again = shownPage() ? shownPage()->findChild<QPushButton*>(QStringLiteral("Refresh")) : nullptr;
          return again && again->isEnabled();
        }, 2000))
      return ::testing::AssertionFailure() << "Refresh is not offered again; state "
                                           << app->getZVKAppState()->getAppState();
    QTest::mouseClick(again, Qt::LeftButton);
    // The premise: the second read found the first still queued below the other page's reads.
    if (!log.contains(QStringLiteral("found duplicate at")))
      return ::testing::AssertionFailure() << "the first read was no longer queued behind others:\n"
                                           << log.all().toStdString();
    return ::testing::AssertionSuccess();
  }
  // The configuration, and a save of it, hold the address the system had given.
  void expectTheAddressKept() {
    EXPECT_EQ(fieldHex(QStringLiteral("1104"), QStringLiteral("0000"), QStringLiteral("01")).toStdString(),
              "0a000005");
    expectSaved({{QStringLiteral("1104"), QStringLiteral("0000"), QStringLiteral("01"),
                  QStringLiteral("0a000005")}});
  }
};

TEST_F(SysConfigRefreshStopPeerTest, ARefreshStoppedBeforeItsReadKeepsTheEthernetSettings) {
  // The read of the Dial Actions page chosen after the Refresh is answered after 4 s, time for
  // the stop.
  ASSERT_TRUE(startSlowKeepAlivePeer(
      {QStringLiteral(R"({"name": "dial actions", "match": {"kind": "read", "prog": "4231"},)"
                      R"( "then": [{"delay": 4}, {"answer": {"system": "read"}}]})"),
       test::kPeerTerminate}));
  QPushButton* refresh = communicationPageWithRefresh();
  ASSERT_NE(refresh, nullptr);

  // Refresh as a keep-alive has just gone out: its read waits for the system's answer to it,
  // and the page chosen next has its reads asked first.
  auto heartbeats = [&] { return test::peerRequests(dir.path(), QStringLiteral("heartbeat")).size(); };
  const qsizetype beats = heartbeats();
  ASSERT_TRUE(waitFor([&] { return heartbeats() > beats; }, 20000));
  test::LogCapture log;
  QTest::mouseClick(refresh, Qt::LeftButton);
  ASSERT_TRUE(chooseMenu({"Program", "Voice Mail", "Dial Actions", "Dial Action Table"}));

  // Stop on the tool bar while the page's read waits for its answer, and Yes to its question.
  // The tool bar offers Stop once the keep-alive is answered and the page's read is asked.
  QToolButton* stop = nullptr;
  ASSERT_TRUE(waitFor([&] {
    stop = gui->getToolBar()->button(QStringLiteral("StopBtn"));
    return stop && stop->isEnabled();
  }, 20000)) << "state " << app->getZVKAppState()->getAppState();
  modals.expect([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box || !box->button(QMessageBox::Yes)) return false;
    modals.answered << box->windowTitle();
    QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    return true;
  });
  QTest::mouseClick(stop, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] {
    return modals.allAnswered() && app->getZVKData()->getReceiveQ()->isQueueEmpty() &&
           app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_PARTDATA;
  }, 30000)) << "state " << app->getZVKAppState()->getAppState();
  settle();
  EXPECT_EQ(modals.answered, QStringList{QStringLiteral("Stop Receiving?")});
  // The premise: the Refresh's read was still queued when the stop let it go.
  EXPECT_TRUE(log.contains(QStringLiteral("Receive stopped: ")) && !log.contains(QStringLiteral("Receive stopped: 0 ")))
      << log.all().toStdString();

  EXPECT_EQ(fieldHex(QStringLiteral("1104"), QStringLiteral("0000"), QStringLiteral("01")).toStdString(), "0a000005");
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Communication"}));
  ASSERT_TRUE(waitFor([&] {
    QLineEdit* shown = control<QLineEdit>("IPAddress");
    return shown && shown->text() == u"10.0.0.5";
  }, 20000)) << (control<QLineEdit>("IPAddress") ? control<QLineEdit>("IPAddress")->text().toStdString() : "no field");

  // What a save of the configuration keeps of this system.
  expectSaved({{QStringLiteral("1104"), QStringLiteral("0000"), QStringLiteral("01"),
                QStringLiteral("0a000005")}});
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join(u'\n').toStdString();
  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

// The system refuses the one read then asked: the program goes back to what it held, and the
// page shown again shows the address.
TEST_F(SysConfigRefreshStopPeerTest, ARefreshClickedTwiceWhoseReadIsRefusedKeepsTheEthernetSettings) {
  ASSERT_TRUE(startSlowKeepAlivePeer(
      {QStringLiteral(R"({"name": "refresh", "match": {"kind": "read", "progs": ["1104"]},)"
                      R"( "then": [{"answer": {"system": "read", "refuse": {"1104": "01"}}}]})"),
       test::kPeerTerminate}));
  QPushButton* refresh = communicationPageWithRefresh();
  ASSERT_NE(refresh, nullptr);
  ASSERT_TRUE(refreshTwiceAroundAnotherPage(refresh));
  ASSERT_TRUE(waitFor([&] {
    return app->getZVKData()->getReceiveQ()->isQueueEmpty() &&
           app->getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_PARTDATA;
  }, 30000)) << "state " << app->getZVKAppState()->getAppState();
  settle();
  expectTheAddressKept();
  ASSERT_TRUE(chooseMenu({"Program", "Voice Mail", "Dial Actions", "Dial Action Table"}));
  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Communication"}));
  ASSERT_TRUE(waitFor([&] {
    QLineEdit* shown = control<QLineEdit>("IPAddress");
    return shown && shown->text() == u"10.0.0.5";
  }, 20000)) << (control<QLineEdit>("IPAddress") ? control<QLineEdit>("IPAddress")->text().toStdString() : "no field");
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  ASSERT_TRUE(disconnectThroughTheMenu());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

// The system drops the link at the one read then asked, while an edit of the system's name
// waits to be applied: the configuration kept off line holds the address.
TEST_F(SysConfigRefreshStopPeerTest, ARefreshClickedTwiceWhoseReadTheLinkDropsAtKeepsTheEthernetSettings) {
  ASSERT_TRUE(startSlowKeepAlivePeer({QStringLiteral(
      R"({"name": "refresh", "match": {"kind": "read", "progs": ["1104"]}, "then": [{"drop": true}]})")}));
  const test::PageEdit name = test::fivePageEdits().front();
  QPushButton* refresh = communicationPageWithRefresh(&name);
  ASSERT_NE(refresh, nullptr);
  ASSERT_TRUE(refreshTwiceAroundAnotherPage(refresh));
  ASSERT_TRUE(waitFor([&] {
    return !errorBoxes.isEmpty() && !app->isConnected() &&
           app->getZVKAppState()->getAppState() == ZVKAppState::APP_OFFLINE;
  }, 60000)) << errorBoxes.join(u'\n').toStdString() << "; state " << app->getZVKAppState()->getAppState();
  settle();
  expectTheAddressKept();
  EXPECT_EQ(fieldHex(name.prog, name.entry, name.field).toStdString(), name.hex.toStdString());
  EXPECT_TRUE(modals.unexpected.isEmpty()) << modals.unexpected.join(u'\n').toStdString();
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

}  // namespace
}  // namespace zvk
