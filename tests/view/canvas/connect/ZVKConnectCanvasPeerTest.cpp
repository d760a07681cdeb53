// The connect screen's Connect button against the scripted telephone-system peer: over TCP
// loopback, and a modem dial over a socat pty pair.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <atomic>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "ConnectScreenFixture.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "model/transport/SerialConnection.h"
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
const QString kSubscribe =
    QStringLiteral(R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})");
const QString kTerminate = QStringLiteral(R"({"name": "terminate", "match": "terminate", "optional": true})");
QString login(const char* code) {
  return QStringLiteral(R"({"name": "login", "match": "login", "then": [{"answer": {"login": "%1", "version": "031243"}}]})")
      .arg(QString::fromLatin1(code));
}

// When the user's Cancel reaches a modem dial.
enum class CancelPoint {
  BeforeTheExchange,  // the dial's engine is made, nothing has been written to the modem
  WhileDialling,      // the modem has the dial command and has not answered
};

class ZVKConnectCanvasPeerTest : public test::ConnectScreenFixture {
 protected:
  int retryCount() const override { return 1000; }
  void SetUp() override {
    writeSettings();  // this fixture's retry count
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  }
  void TearDown() override {
    if (app) app->disconnectZVKNoTerminate();
  }
  static void shortenTiming(CommThread& engine) {
    CommThread::Timing t = engine.timing();
    t.heartbeatPeriodMs = 60000;
    t.terminateSettleMs = 10;
    t.modemGuardMs = 50;
    engine.setTiming(t);
  }
  // The application ready to connect with the preferences given, its engine's timing
  // shortened.
  C& newConnectionScreen(const QList<std::pair<QString, QString>>& prefs = {}) {
    start();
    for (const auto& [key, value] : prefs) setPref(key, value);
    app->getZVKData()->setCommThreadSetup(&shortenTiming);
    app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN);
    return screen(C::CANVASTYPE_NEW);
  }
  void cancelThenConnectAgain(CancelPoint point);
  void unansweredDial(const char* modemSteps, const char* reason);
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
  ASSERT_TRUE(peer->startTcp(scenario({login("0F"), kSubscribe, kTerminate})))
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

// The cancelled dial ends with its reason well before the screen's time-out, leaves no
// worker, no dial thread and no open port behind, and the next Connect dials and logs in.
void ZVKConnectCanvasPeerTest::cancelThenConnectAgain(CancelPoint point) {
  if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) GTEST_SKIP() << "socat is not installed";
  test::SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  // The modem answers every command but the first attempt's dial (held while dialling);
  // the second attempt's dial gets the modem's own CONNECT.
  QStringList steps;
  if (point == CancelPoint::WhileDialling) {
    steps << QStringLiteral(R"({"at": "ATZ", "reply": "OK"})") << QStringLiteral(R"({"at": "ATQ0", "reply": "OK"})")
          << QStringLiteral(R"({"at": "ATDT", "reply": null})");
  }
  steps << login("0F") << kSubscribe << kTerminate;
  peer = std::make_unique<PeerProcess>(dir.path());
  // The modem stays quiet while the screen shows the failure and gets ready again.
  ASSERT_TRUE(peer->startSerial(pty.end2(), scenario(steps, QStringLiteral(R"(, "modem": true)")),
                                {QStringLiteral("--idle"), QStringLiteral("30")}))
      << peer->output().toStdString();
  C& s = newConnectionScreen({{QStringLiteral("ModemPort"), pty.end1()}, {QStringLiteral("ModemTimeout"), QStringLiteral("15")}});
  click(s.modemButton());
  type(s.dialField(), QStringLiteral("5551234"));
  ASSERT_EQ(s.getProgressLimit(), 30);  // fifteen seconds in half-second ticks

  // Before the exchange the press is made from the dial's own thread, which waits until the
  // user-interface thread has handled it: the dial goes on only with the cancel in place.
  std::atomic<int> engines{0};
  std::atomic<bool> offered{false};
  std::atomic<bool> held{false};
  app->getZVKData()->setCommThreadSetup([&](CommThread& engine) {
    shortenTiming(engine);
    if (point != CancelPoint::BeforeTheExchange || engines++ != 0) return;
    QMetaObject::invokeMethod(
        &s,
        [&] {
          s.drainForTest();  // what the connect worker posted before it started the dial
          offered = s.connectButton()->isEnabled() && s.connectButton()->text() == QLatin1String("Cancel");
          s.connectButton()->click();
        },
        Qt::BlockingQueuedConnection);
    held = true;
  });
  click(s.connectButton());
  if (point == CancelPoint::BeforeTheExchange) {
    ASSERT_TRUE(waitFor([&] { return held.load(); }, 20000));
    EXPECT_TRUE(offered.load()) << "Cancel was not offered when the dial started";
  } else {
    ASSERT_TRUE(waitFor([&] { return peer->received().contains("ATDT5551234\r"); }, 20000)) << peer->output().toStdString();
    EXPECT_EQ(s.statusText(), "Connecting over Modem");
    ASSERT_TRUE(waitFor([&] { return s.connectButton()->isEnabled(); }));
    EXPECT_EQ(s.connectButton()->text(), "Cancel");
    click(s.connectButton());
  }

  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Connection Failed"), 25000)) << s.statusText().toStdString();
  EXPECT_EQ(s.detailText(), "Cancelled by User");
  EXPECT_LT(s.getTimerCnt(), s.getProgressLimit()) << "the attempt ended at the screen's time-out";
  EXPECT_FALSE(s.isConnectInProgress());
  EXPECT_FALSE(app->isConnected());
  EXPECT_FALSE(app->getZVKData()->getSerialConnection()->isOpen());
  EXPECT_EQ(app->getZVKAppState()->getAppState(), ZVKAppState::APP_CONNECT_START);
  EXPECT_EQ(pref(QStringLiteral("DIAL1")), "5551234");
  EXPECT_TRUE(s.recentConnections().isEmpty());

  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Ready to Connect"), 15000)) << s.statusText().toStdString();
  ASSERT_EQ(s.connectButton()->text(), "Connect");
  click(s.connectButton());
  ASSERT_TRUE(waitFor([&] { return s.statusText().startsWith(QLatin1String("Connected over Modem")); }, 20000))
      << s.statusText().toStdString() << " / " << s.detailText().toStdString() << "\n"
      << peer->output().toStdString();
  EXPECT_TRUE(app->isConnected());
  EXPECT_EQ(s.recentConnections().size(), 1);
  const QByteArray sent = peer->received();
  EXPECT_EQ(sent.count("ATDT5551234\r"), point == CancelPoint::WhileDialling ? 2 : 1) << sent.left(80).toStdString();
}

// A modem that never answers, or a number that never answers, ends the attempt at the
// screen's time-out with the dial's own reason: nobody pressed Cancel.
void ZVKConnectCanvasPeerTest::unansweredDial(const char* modemSteps, const char* reason) {
  if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) GTEST_SKIP() << "socat is not installed";
  test::SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startSerial(pty.end2(), scenario({QString::fromUtf8(modemSteps)}, QStringLiteral(R"(, "modem": true)")),
                                {QStringLiteral("--idle"), QStringLiteral("30")}))
      << peer->output().toStdString();
  C& s = newConnectionScreen({{QStringLiteral("ModemPort"), pty.end1()}, {QStringLiteral("ModemTimeout"), QStringLiteral("2")}});
  click(s.modemButton());
  type(s.dialField(), QStringLiteral("5551234"));
  ASSERT_EQ(s.getProgressLimit(), 4);
  click(s.connectButton());
  ASSERT_TRUE(waitForStatus(s, QStringLiteral("Connection Failed"), 25000)) << s.statusText().toStdString();
  EXPECT_EQ(s.detailText().toStdString(), reason);
  EXPECT_FALSE(app->isConnected());
  EXPECT_FALSE(app->getZVKData()->getSerialConnection()->isOpen());
  EXPECT_TRUE(waitForStatus(s, QStringLiteral("Ready to Connect"), 15000)) << s.statusText().toStdString();
}

TEST_F(ZVKConnectCanvasPeerTest, SilentModemFailsAtTheTimeOutWithItsReason) {
  unansweredDial(R"({"at": "ATZ", "reply": null})", "No Response from Modem");
}

TEST_F(ZVKConnectCanvasPeerTest, UnansweredNumberFailsAtTheTimeOutWithItsReason) {
  unansweredDial(R"({"at": "ATZ", "reply": "OK"}, {"at": "ATQ0", "reply": "OK"}, {"at": "ATDT", "reply": null})",
                 "Timed Out Waiting for Answer");
}

// A modem port that takes no bytes (its output held, as by an adapter that has hung): the
// dial's first command never leaves the port, so the dial cannot end at the screen's
// time-out. The screen still ends the attempt, and its window keeps answering meanwhile.
TEST_F(ZVKConnectCanvasPeerTest, ModemPortThatTakesNoBytesFailsWithoutFreezingTheWindow) {
  if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) GTEST_SKIP() << "socat is not installed";
  test::SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  // Output held on the port's terminal: every write to it waits.
  const int held = ::open(pty.end1().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::tcflow(held, TCOOFF), 0);
  C& s = newConnectionScreen({{QStringLiteral("ModemPort"), pty.end1()}, {QStringLiteral("ModemTimeout"), QStringLiteral("2")}});
  click(s.modemButton());
  type(s.dialField(), QStringLiteral("5551234"));
  ASSERT_EQ(s.getProgressLimit(), 4);

  // The longest time the window's thread went without turning its event loop.
  QElapsedTimer sinceLast;
  qint64 longestGap = 0;
  QTimer beat;
  beat.setInterval(10);
  QObject::connect(&beat, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceLast.restart()); });
  sinceLast.start();
  beat.start();
  click(s.connectButton());
  const bool failed = waitForStatus(s, QStringLiteral("Connection Failed"), 25000);
  QTest::qWait(50);  // the beat after the failure is shown
  beat.stop();
  EXPECT_TRUE(failed) << s.statusText().toStdString();
  EXPECT_LT(longestGap, 500) << "the window did not answer for " << longestGap << " ms";
  EXPECT_FALSE(s.detailText().isEmpty());
  EXPECT_FALSE(app->isConnected());
  ::tcflow(held, TCOON);
  ::close(held);
  EXPECT_TRUE(waitForStatus(s, QStringLiteral("Ready to Connect"), 15000)) << s.statusText().toStdString();
  EXPECT_TRUE(waitFor([&] { return !s.isConnectInProgress(); }, 15000));
  EXPECT_FALSE(app->getZVKData()->getSerialConnection()->isOpen());
}

// The screen closed (the program's window closed) while the dial's first command is held in
// a port that takes no bytes: the screen goes at once rather than keeping the window frozen
// until the dial gives up on its write, and the dial ends with it, letting go of the port.
TEST_F(ZVKConnectCanvasPeerTest, ScreenClosedWhileTheModemPortTakesNoBytesGoesAtOnce) {
  if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) GTEST_SKIP() << "socat is not installed";
  test::SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  const int held = ::open(pty.end1().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::tcflow(held, TCOOFF), 0);
  test::LogCapture log;
  C& s = newConnectionScreen({{QStringLiteral("ModemPort"), pty.end1()}, {QStringLiteral("ModemTimeout"), QStringLiteral("30")}});
  click(s.modemButton());
  type(s.dialField(), QStringLiteral("5551234"));
  click(s.connectButton());
  // The modem's reset is on its way to the port, which does not take it.
  ASSERT_TRUE(waitFor([&] { return log.contains(QStringLiteral("Write Msg = 41545a0d")); }, 10000)) << log.all().toStdString();
  QTest::qWait(300);
  ASSERT_TRUE(s.isConnectInProgress());

  QElapsedTimer clock;
  clock.start();
  screens.clear();
  const qint64 closing = clock.elapsed();
  EXPECT_LT(closing, 3000) << "the window stayed frozen for " << closing << " ms";
  EXPECT_TRUE(waitFor([&] { return !app->getZVKData()->getSerialConnection()->isOpen(); }, 5000));
  EXPECT_FALSE(app->isConnected());
  ::tcflow(held, TCOON);
  ::close(held);
}

// Cancel is offered while the modem dials, and only then: once the line is up the login
// cannot be cancelled, and a Cancel still offered would be a press that does nothing.
TEST_F(ZVKConnectCanvasPeerTest, CancelIsNoLongerOfferedOnceTheModemLineIsUp) {
  if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) GTEST_SKIP() << "socat is not installed";
  test::SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  // The system takes its time over the login.
  const QString slowLogin = QStringLiteral(
      R"({"name": "login", "match": "login", "then": [{"delay": 2}, {"answer": {"login": "0F", "version": "031243"}}]})");
  peer = std::make_unique<PeerProcess>(dir.path());
  ASSERT_TRUE(peer->startSerial(pty.end2(), scenario({slowLogin, kSubscribe, kTerminate}, QStringLiteral(R"(, "modem": true)"))))
      << peer->output().toStdString();
  C& s = newConnectionScreen({{QStringLiteral("ModemPort"), pty.end1()}, {QStringLiteral("ModemTimeout"), QStringLiteral("15")}});
  click(s.modemButton());
  type(s.dialField(), QStringLiteral("5551234"));
  click(s.connectButton());
  ASSERT_TRUE(waitFor([&] { return s.connectButton()->isEnabled(); }, 20000));
  EXPECT_EQ(s.connectButton()->text(), "Cancel");
  // The login request is on the line: the dial is over.
  ASSERT_TRUE(waitFor([&] { return peer->received().contains(QByteArray("\x10\x05\x10\x02", 4)); }, 20000))
      << peer->output().toStdString();
  s.drainForTest();
  EXPECT_EQ(s.statusText(), "Connecting over Modem");
  EXPECT_FALSE(s.connectButton()->isEnabled());
  ASSERT_TRUE(waitFor([&] { return s.statusText().startsWith(QLatin1String("Connected over Modem")); }, 20000))
      << s.statusText().toStdString() << " / " << s.detailText().toStdString();
  EXPECT_TRUE(app->isConnected());
}

TEST_F(ZVKConnectCanvasPeerTest, CancelBeforeTheModemExchangeEndsTheAttempt) {
  cancelThenConnectAgain(CancelPoint::BeforeTheExchange);
}

TEST_F(ZVKConnectCanvasPeerTest, CancelDuringAModemDialEndsTheAttempt) {
  cancelThenConnectAgain(CancelPoint::WhileDialling);
}

}  // namespace
}  // namespace zvk
