// The connect screen's Connect button against the scripted telephone-system peer: over TCP
// loopback, and a modem dial over a socat pty pair.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QRegularExpression>

#include "ConnectScreenFixture.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/SocatPty.h"
#include "view/canvas/connect/ConnectRules.h"

namespace zvk {
namespace {

using test::PeerProcess;
using C = ZVKConnectCanvas;

QString scenario(const QStringList& steps, const QString& extra = QString()) {
  return QStringLiteral(R"({"options": {"idle": 8, "linger": 1}%1, "steps": [%2]})").arg(extra, steps.join(u','));
}
const QString kTerminate = QStringLiteral(R"({"name": "terminate", "match": "terminate", "optional": true})");
QString login(const char* code) {
  return QStringLiteral(R"({"name": "login", "match": "login", "then": [{"answer": {"login": "%1", "version": "031243"}}]})")
      .arg(QString::fromLatin1(code));
}

class ZVKConnectCanvasPeerTest : public test::ConnectScreenFixture {
 protected:
  int retryCount() const override { return 1000; }
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  }
  void TearDown() override {
    if (app) app->disconnectZVKNoTerminate();
  }
  // The application ready to connect, its engine's timing shortened.
  C& newConnectionScreen() {
    start();
    app->getZVKData()->setCommThreadSetup([](CommThread& engine) {
      CommThread::Timing t = engine.timing();
      t.heartbeatPeriodMs = 60000;
      t.terminateSettleMs = 10;
      t.modemGuardMs = 50;
      engine.setTiming(t);
    });
    app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN);
    return screen(C::CANVASTYPE_NEW);
  }
  bool waitForStatus(C& s, const QString& text, int ms = 20000) {
    return waitFor([&] { return s.statusText() == text; }, ms);
  }
  test::TempDir dir;
  std::unique_ptr<PeerProcess> peer;
};

TEST_F(ZVKConnectCanvasPeerTest, ConnectsOverEthernetAndRemembersTheConnection) {
  test::LogCapture log;
  C& s = newConnectionScreen();
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startTcp(scenario({login("0F"), QStringLiteral(R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})"), kTerminate})))
      << peer->output().toStdString();
  const QString port = QString::number(peer->port());
  type(s.addressField(), QStringLiteral("127.0.0.1"));
  type(s.portField(), port);
  type(s.passwordField(), QStringLiteral("ZVKadmin"));
  click(s.rememberBox());
  click(s.connectButton());
  EXPECT_TRUE(s.isConnectInProgress() || app->isConnected());
  EXPECT_EQ(s.connectButton()->text(), "Cancel");
  EXPECT_FALSE(s.connectButton()->isEnabled());
  EXPECT_FALSE(s.addressField()->isEnabled());

  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Connected over Ethernet:  127.0.0.1")))
      << s.statusText().toStdString() << " / " << s.detailText().toStdString();
  EXPECT_EQ(s.getLoginPassword(), "98523646");
  EXPECT_TRUE(app->isConnected());
  EXPECT_EQ(s.progressBar()->text(), "100%");
  EXPECT_FALSE(s.connectButton()->isEnabled());
  // The address (without its port) heads the history; the recent list holds the port and,
  // protected, the remembered password.
  EXPECT_EQ(pref(QStringLiteral("IP1")), "127.0.0.1");
  EXPECT_EQ(pref(QStringLiteral("ConnectType")), "Ethernet");
  EXPECT_EQ(connect::decodeRecent(pref(QStringLiteral("RECENT1"))), "Ethernet:^ZVKadmin:127.0.0.1:" + port);
  EXPECT_FALSE(QByteArray::fromBase64(pref(QStringLiteral("RECENT1")).toLatin1()).contains("ZVKadmin"));
  EXPECT_EQ(s.recentConnections().size(), 1);
  // Neither the typed password nor its keypad form reaches the log, as text or as hex (also
  // with the separators of a hex dump removed).
  ASSERT_GT(log.count(QStringLiteral("")), 0) << "the session wrote no log to scan";
  QString compact = log.all();
  compact.remove(QRegularExpression(QStringLiteral("[\\s:,.-]")));
  for (const char* secret : {"ZVKadmin", "98523646"}) {
    const QString hex = QString::fromLatin1(QByteArray(secret).toHex());
    EXPECT_FALSE(log.all().contains(QString::fromLatin1(secret))) << secret;
    EXPECT_FALSE(compact.contains(hex, Qt::CaseInsensitive)) << secret;
  }
}

TEST_F(ZVKConnectCanvasPeerTest, RefusedPasswordFailsWithTheLinksErrorAndFreesTheScreen) {
  C& s = newConnectionScreen();
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startTcp(scenario({login("FF"), kTerminate}))) << peer->output().toStdString();
  type(s.addressField(), QStringLiteral("127.0.0.1"));
  type(s.portField(), QString::number(peer->port()));
  type(s.passwordField(), QStringLiteral("9999"));
  click(s.connectButton());
  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Connection Failed"))) << s.statusText().toStdString();
  EXPECT_EQ(s.detailText(), "Password Incorrect");
  EXPECT_FALSE(app->isConnected());
  EXPECT_EQ(app->getConnectionType(), connect::CONNTYPE_UNDEF);
  EXPECT_TRUE(s.recentConnections().isEmpty());
  EXPECT_FALSE(s.connectButton()->isEnabled());
  // Five seconds later (ten ticks) the screen is ready again.
  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Ready to Connect"), 15000));
  EXPECT_EQ(s.connectButton()->text(), "Connect");
  EXPECT_TRUE(s.connectButton()->isEnabled());
  EXPECT_TRUE(s.addressField()->isEnabled());
}

TEST_F(ZVKConnectCanvasPeerTest, SilentPeerTimesOutInHalfSecondTicks) {
  // The link waits longer for the system than the screen does.
  install.write(QStringLiteral("ZVKSysAdmin.properties"),
                QByteArray("ZVK40TemplateFile=") + k40Template + "\nZVK180TemplateFile=" + k80Template +
                    "\nZVKCommPause=1\nZVKCommRetryCount=3000\n");
  C& s = newConnectionScreen();
  peer = std::make_unique<PeerProcess>(dir.path());
  // The login frame is acknowledged and never answered; the peer keeps the link open.
  ASSERT_TRUE(peer->startTcp(scenario({QStringLiteral(R"({"name": "login", "match": "login"})"),
                                       QStringLiteral(R"({"name": "never", "match": {"op": 250}})")})))
      << peer->output().toStdString();
  type(s.addressField(), QStringLiteral("127.0.0.1"));
  type(s.portField(), QString::number(peer->port()));
  s.setProgressLimit(3);
  QElapsedTimer clock;
  clock.start();
  click(s.connectButton());
  EXPECT_EQ(s.progressBar()->maximum(), 3);
  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Connection Failed"))) << s.statusText().toStdString();
  EXPECT_GE(clock.elapsed(), 1400);  // three ticks of 500 ms
  EXPECT_EQ(s.getTimerCnt(), 3);
  EXPECT_EQ(s.detailText(), "Timed Out Waiting for Response") << peer->output().toStdString();
  EXPECT_FALSE(app->isConnected());
  // The worker lets go once the screen closed the link.
  EXPECT_TRUE(waitFor([&] { return !s.isConnectInProgress(); }));
}

TEST_F(ZVKConnectCanvasPeerTest, CancelDuringAModemDialEndsTheAttempt) {
  if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) GTEST_SKIP() << "socat is not installed";
  test::SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startSerial(pty.end2(),
                                scenario({QStringLiteral(R"({"at": "ATZ", "reply": "OK"})"),
                                          QStringLiteral(R"({"at": "ATQ0", "reply": "OK"})"),
                                          QStringLiteral(R"({"at": "ATDT", "reply": null})")},
                                         QStringLiteral(R"(, "modem": true)"))))
      << peer->output().toStdString();
  start();
  setPref(QStringLiteral("ModemPort"), pty.end1());
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN);
  C& s = screen(C::CANVASTYPE_NEW);
  click(s.modemButton());
  type(s.dialField(), QStringLiteral("5551234"));
  click(s.connectButton());
  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Connecting over Modem")));
  ASSERT_TRUE(waitFor([&] { return s.connectButton()->isEnabled(); }));
  EXPECT_EQ(s.connectButton()->text(), "Cancel");
  click(s.connectButton());
  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Connection Failed"))) << s.statusText().toStdString();
  EXPECT_EQ(s.detailText(), "Cancelled by User");
  EXPECT_EQ(pref(QStringLiteral("DIAL1")), "5551234");
  EXPECT_TRUE(s.recentConnections().isEmpty());
}

}  // namespace
}  // namespace zvk
