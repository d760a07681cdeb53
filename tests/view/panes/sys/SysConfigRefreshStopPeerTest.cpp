// On line, through the program's windows, against a scripted system slow to answer the link's
// keep-alive: the Communication page's Refresh clicked while the system holds the keep-alive
// waits behind the reads of a page chosen next, and the installer stops the receiving. The
// Refresh's read is never asked, and the configuration still holds the Ethernet settings the
// system had given, so the page shows them and the file the installer saves holds them.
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

class SysConfigRefreshStopPeerTest : public test::EndToEndPeerFixture {};

TEST_F(SysConfigRefreshStopPeerTest, ARefreshStoppedBeforeItsReadKeepsTheEthernetSettings) {
  // The system has DHCP on (Refresh is offered) and its own address, 10.0.0.5.
  const QString system = systemWith({{"1103", "0000", "01", "01"}, {"1104", "0000", "01", "0a000005"}});
  ASSERT_FALSE(system.isEmpty());
  // Each keep-alive is answered after 3 s, within the program's wait for it (3 x 3000 polls);
  // the read of the Dial Actions page chosen after the Refresh after 4 s, time for the stop.
  install.write(QStringLiteral("ZVKSysAdmin.properties"),
                "ZVK40TemplateFile=ZVK40Template.zvt\nZVK180TemplateFile=ZVKDefaultTemplate.zvt\n"
                "ZVKCommPause=1\nZVKCommRetryCount=3000\n");
  const QString steps = QStringList{peerLogin(), peerSubscribe(),
                                    QStringLiteral(R"({"name": "dial actions", "match": {"kind": "read", "prog": "4231"},)"
                                                   R"( "then": [{"delay": 4}, {"answer": {"system": "read"}}]})"),
                                    test::kPeerTerminate}
                            .join(u',');
  const QString scenario =
      QStringLiteral(R"({"options": {"idle": 60, "linger": 1, "time_limit": 300}, "system": "%1", "steps": [%2],)"
                     R"("always": [{"match": "read", "then": [{"answer": {"system": "read"}}]},)"
                     R"({"match": "write", "then": [{"answer": {"system": "write"}}]},)"
                     R"({"match": "heartbeat", "then": [{"delay": 3}, {"answer": {"exec": "00"}}]}]})")
          .arg(system, steps);
  peer = std::make_unique<test::PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startTcp(scenario)) << peer->output().toStdString();
  startProgram();
  app->getZVKData()->setCommThreadSetup([](CommThread& engine) {
    CommThread::Timing t = engine.timing();
    t.heartbeatPeriodMs = 300;
    t.terminateSettleMs = 10;
    engine.setTiming(t);
  });
  ASSERT_TRUE(connectThroughTheScreen(false));
  ASSERT_TRUE(startEditing());

  ASSERT_TRUE(chooseMenu({"Program", "System", "Config", "Communication"}));
  QPushButton* refresh = nullptr;
  ASSERT_TRUE(waitFor([&] {
    refresh = shownPage() ? shownPage()->findChild<QPushButton*>(QStringLiteral("Refresh")) : nullptr;
    return refresh && refresh->isEnabled();
  }, 60000)) << "Refresh is not offered; state " << app->getZVKAppState()->getAppState();
  QLineEdit* address = control<QLineEdit>("IPAddress");
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->text().toStdString(), "10.0.0.5");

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
  ASSERT_TRUE(waitFor([&] {
    QAction* item = menuItem({"Start", "On Line", "Disconnect"});
    return item && item->isEnabled();
  }, 20000));
  ASSERT_TRUE(chooseMenu({"Start", "On Line", "Disconnect"}));
  ASSERT_TRUE(waitFor([&] { return !app->isConnected(); }));
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

}  // namespace
}  // namespace zvk
