// The System Config pages' live commands against the scripted telephone-system peer over
// loopback TCP: the clock commands of the set-up page, the DHCP lease commands of the
// communication page and the SMTP send test of the e-mail page, each outcome's wait, box or
// log line for the system's answer codes, with a time-out among them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "support/QuietEngine.h"
#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "model/session/SyncQueue.h"
#include "model/tree/ZVKProgGroup.h"
#include "support/ConfigFields.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "support/TempDir.h"
#include "view/dialogs/TimeoutDlg.h"
#include "view/panes/sys/SysConfigTestSupport.h"
#include "view/panes/sys/config/SysConfigCommPage.h"
#include "view/panes/sys/config/SysConfigEmailPage.h"
#include "view/panes/sys/config/SysConfigSetupPage.h"

namespace zvk {
namespace {

using test::child;
using test::PageTestBench;
using test::PeerProcess;
using Box = SysConfigCommandUi::Box;

// How the system answers one command: its first answer code (none: no answer at all), and
// for a command it takes on and reports later ("F0"), the later code (none: never). A first
// answer held back for `firstDelay` seconds comes after the program stopped waiting for it.
struct Answer {
  std::optional<QString> first;
  std::optional<QString> later;
  double firstDelay = 0;
};

QString commandStep(int op, const Answer& a) {
  QStringList actions;
  if (a.firstDelay > 0) actions << QStringLiteral(R"({"delay": %1})").arg(a.firstDelay);
  if (a.first) actions << QStringLiteral(R"({"answer": {"exec": "%1"}})").arg(*a.first);
  if (a.later) actions << QStringLiteral(R"({"delay": 0.1}, {"answer": {"exec": "%1"}})").arg(*a.later);
  return QStringLiteral(R"({"name": "op %1 %2", "match": {"op": %1}, "then": [%3]})")
      .arg(op)
      .arg(a.first.value_or(QStringLiteral("none")) + u'/' + a.later.value_or(QStringLiteral("none")))
      .arg(actions.join(u','));
}

class SysConfigCommandsPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    makeBench(200);
    // A wait lasts 60 ticks: 3 s for the peer's later answer on a loaded machine.
    ui.tickMs = 50;
  }
  // The bench whose link waits firstAnswerMs for a request's first answer (its polls are 1 ms
  // apart). The cases that answer too late on purpose need the short bound.
  void makeBench(int firstAnswerMs) {
    bench.reset();  // first: it puts back the environment the new one would take
    bench = std::make_unique<PageTestBench>(QStringLiteral("ZVK-80/160"), true, firstAnswerMs);
    bench->app().setSyncTimeServerTimeout(1);
    bench->app().setConnectionType(1);
  }
  void TearDown() override {
    if (bench) bench->app().disconnectZVKNoTerminate();
  }

  // Connects to a peer that logs in, subscribes, then answers the steps in order; reads,
  // writes and heartbeats are answered whenever they come.
  void connect(const QStringList& steps, bool terminated = true) {
    ZVKAdminApp& app = bench->app();
    test::quietEngine(*app.getZVKData());
    QStringList all{
        QStringLiteral(R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]})"),
        QStringLiteral(R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})")};
    all << steps;
    if (terminated) all << QStringLiteral(R"({"name": "terminate", "match": "terminate"})");
    const QString scenario =
        QStringLiteral(R"({"options": {"idle": 15, "linger": 1}, "steps": [%1], "always": [)"
                       R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]},)"
                       R"({"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "00"}}}}]},)"
                       R"({"match": "write", "then": [{"answer": {"write_answer": "FF"}}]}]})")
            .arg(all.join(u','));
    peer = std::make_unique<PeerProcess>(dir.path());
    ASSERT_TRUE(peer->startTcp(scenario)) << peer->output().toStdString();
    ASSERT_TRUE(app.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) &&
                app.connectZVK(QStringLiteral("1234"), QString()))
        << app.getZVKData()->getSerialErrorMsg().toStdString();
    ASSERT_TRUE(bench->waitFor(
        [&] { return app.getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA; }));
    bench->settle();
  }
  // Ends the session; every step of the scenario must have been used.
  void finish() {
    // A late answer still on its way first (the session shows "sending" until it is read).
    EXPECT_TRUE(bench->waitFor(
        [&] { return bench->app().getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA; }));
    test::LogCapture log;
    ASSERT_TRUE(bench->app().disconnectZVK(false));
    EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString() << log.all().toStdString();
  }
  // Waits until the program's field holds the peer's answer to the read that follows a
  // command ("00"), or checks that it still holds what the case put there.
  void expectFetched(const char* prog, bool fetched, const QString& before) {
    if (fetched)
      EXPECT_TRUE(bench->waitFor([&] { return bench->fieldHex(QLatin1String(prog), "0000", "01") == u"00"; }))
          << bench->fieldHex(QLatin1String(prog), "0000", "01").toStdString();
    else
      EXPECT_EQ(bench->fieldHex(QLatin1String(prog), "0000", "01"), before);
  }

  // The set-up page with what the clock commands need: a time zone and a time server.
  SysConfigSetupPage* showClockReady() {
    auto* page = bench->showPage<SysConfigSetupPage>("System Config", "Setup");
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    PageTestBench::choose(child<QComboBox>(page, "TimeZone"), "Eastern");
    if (!child<QCheckBox>(page, "TSEnable")->isChecked())
      PageTestBench::click(child<QCheckBox>(page, "TSEnable"));
    PageTestBench::typeInto(child<QLineEdit>(page, "ServerName"), "pool.ntp.org");
    PageTestBench::pressEnter(child<QLineEdit>(page, "ServerName"));
    return page;
  }

  // The e-mail page with what the SMTP test needs: mail on, server, port and sender.
  SysConfigEmailPage* showSmtpReady() {
    auto* page = bench->showPage<SysConfigEmailPage>("System Config", "Email");
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    if (!child<QCheckBox>(page, "SMTPEnable")->isChecked()) PageTestBench::click(child<QCheckBox>(page, "SMTPEnable"));
    PageTestBench::typeInto(child<QLineEdit>(page, "SMTPServer"), "smtp.example.com");
    PageTestBench::typeInto(child<QLineEdit>(page, "SMTPPort"), "25");
    PageTestBench::typeInto(child<QLineEdit>(page, "Sender"), "pbx@example.com");
    PageTestBench::pressEnter(child<QLineEdit>(page, "Sender"));
    return page;
  }

  test::TempDir dir;
  std::unique_ptr<PageTestBench> bench;
  std::unique_ptr<PeerProcess> peer;
  test::SysConfigRecordingUi ui;
};

const QString kSyncWait = QStringLiteral("Please wait for ZVK to synchronize the time...");
const QString kSyncTitle = QStringLiteral("Synchronize to Network Time Server");

TEST_F(SysConfigCommandsPeerTest, ClockCommandsShowEachAnswersOutcome) {
  // The port named is the one the connected system's software asks its time server on.
  auto firewall = [&] {
    return QStringLiteral("Network Time Sync Failed: \nCheck for possible problems:\n1. Invalid Time Server\n2. UDP Port ") +
           SysConfigSetupPage::timeServerPort(bench->app().getSystemVersionInt()) +
           QStringLiteral(" Blocked by Firewall\n3. Incorrect Ethernet Settings (1104)");
  };
  struct Case {
    const char* what;
    const char* button;
    int op;
    Answer answer;
    QString wait;
    std::optional<test::SysConfigRecordingUi::Shown> box;
    const char* logLine;
    bool fetched;
  };
  auto shown = [](const QString& title, const QString& text, Box kind) {
    return std::optional<test::SysConfigRecordingUi::Shown>({title, text, kind, kind == Box::Passed});
  };
  const QString ff = QStringLiteral("FF"), pending = QStringLiteral("F0");
  // The time-outs come last: an answer that never comes keeps the link busy for a while.
  const QList<Case> cases{
      {"PC time taken", "ToPCTime", 9, {ff, {}}, kSyncWait, std::nullopt, "Send SyncPCTime succeeded", true},
      {"PC time, no Ethernet", "ToPCTime", 9, {QStringLiteral("00"), {}}, QString(),
       shown(QStringLiteral("SyncTimeServer Error"), QStringLiteral("SyncTimeServer error:  No ethernet connection."),
             Box::Error),
       "SyncPCTime error:  No ethernet connection.", false},
      {"PC time, not configured", "ToPCTime", 9, {QStringLiteral("01"), {}}, QString(), std::nullopt,
       "SyncPCTime error:  Network Time Settings not configured.", false},
      {"time server at once", "ToTimeServer", 7, {ff, {}}, kSyncWait, std::nullopt, nullptr, true},
      {"time server passed", "ToTimeServer", 7, {pending, QStringLiteral("ff")}, NetworkTimeSyncDlg::TITLE,
       shown(kSyncTitle, QStringLiteral("Network Time Sync Succeeded."), Box::Passed), "NetworkTimeSync result: 0",
       true},
      {"time server failed", "ToTimeServer", 7, {pending, QStringLiteral("03")}, NetworkTimeSyncDlg::TITLE,
       shown(kSyncTitle, QStringLiteral("firewall"), Box::Error), "NetworkTimeSync result: 3", false},
      {"time server refused", "ToTimeServer", 7, {QStringLiteral("00"), {}}, QString(),
       shown(kSyncTitle, QStringLiteral("Network Time Sync Failed: \nNo Ethernet Connection."), Box::Error), nullptr,
       false},
      {"time server never reports", "ToTimeServer", 7, {pending, {}}, NetworkTimeSyncDlg::TITLE,
       shown(kSyncTitle, QStringLiteral("Network Time Sync Failed: \nNo response in allotted time."), Box::Error),
       "NetworkTimeSync result: 1", false},
      {"PC time answered too late", "ToPCTime", 9, {ff, {}, 1.5}, QString(), std::nullopt, "Send SyncPCTime failed",
       false},
  };
  QStringList steps;
  for (const Case& c : cases) steps << commandStep(c.op, c.answer);
  ASSERT_NO_FATAL_FAILURE(connect(steps));

  auto* page = showClockReady();
  ASSERT_NE(page, nullptr);
  ui.clock = QDateTime::fromSecsSinceEpoch(1767225600);  // 1 January 2026 00:00:00 UTC
  const QString before = QStringLiteral("090500");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::putConfig(*bench, {"1021"}, test::item("1021", {before, "0c0f141a"}));
    // The read after the previous command takes the session through its retrieving state.
    ASSERT_TRUE(bench->waitFor([&] { return child<QPushButton>(page, c.button)->isEnabled(); }));
    ui.reset();
    test::LogCapture log;
    PageTestBench::click(child<QPushButton>(page, c.button));
    EXPECT_EQ(ui.waits, c.wait.isEmpty() ? QStringList() : QStringList{c.wait});
    ASSERT_EQ(ui.boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(ui.boxes[0].title, c.box->title);
      EXPECT_EQ(ui.boxes[0].text, c.box->text == u"firewall" ? firewall() : c.box->text)
          << ui.boxes[0].text.toStdString();
      EXPECT_EQ(ui.boxes[0].kind, c.box->kind);
    }
    if (c.logLine) EXPECT_TRUE(log.contains(QLatin1String(c.logLine))) << log.all().toStdString();
    expectFetched("1021", c.fetched, before);
  }
  // The PC's clock travels as four bytes, seconds since 1970, high byte first.
  bool clockSent = false;
  for (const test::PeerRequestRecord& r : test::peerRequests(dir.path(), QStringLiteral("op")))
    clockSent = clockSent || r.message.toHex().contains("6955b900");
  EXPECT_TRUE(clockSent);
  finish();
}

// A busy system answers the PC-time command after the program stopped waiting for it, while
// the program waits for its next command's answer: that command shows its own outcome (the
// time server refused: no Ethernet), not the PC time's late "taken".
TEST_F(SysConfigCommandsPeerTest, ACommandAnsweredTooLateLeavesTheNextCommandItsOwnAnswer) {
  // The first answer is waited for 2 s; the late one comes 2.8 s after its request, in the
  // middle of the wait for the next.
  makeBench(2000);
  ASSERT_NO_FATAL_FAILURE(
      connect({commandStep(9, {QStringLiteral("FF"), {}, 2.8}), commandStep(7, {QStringLiteral("00"), {}})}));
  auto* page = showClockReady();
  ASSERT_NE(page, nullptr);
  test::LogCapture log;
  PageTestBench::click(child<QPushButton>(page, "ToPCTime"));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_TRUE(log.contains(QLatin1String("Send SyncPCTime failed"))) << log.all().toStdString();
  ASSERT_TRUE(bench->waitFor([&] { return child<QPushButton>(page, "ToTimeServer")->isEnabled(); }));
  ui.reset();
  PageTestBench::click(child<QPushButton>(page, "ToTimeServer"));
  EXPECT_EQ(ui.waits, QStringList());
  ASSERT_EQ(ui.boxes.size(), 1u) << ui.waits.join(u'|').toStdString() << log.all().toStdString();
  EXPECT_EQ(ui.boxes[0].title, kSyncTitle);
  EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Network Time Sync Failed: \nNo Ethernet Connection."));
  EXPECT_EQ(ui.boxes[0].kind, Box::Error);
  finish();
}

TEST_F(SysConfigCommandsPeerTest, DhcpLeaseCommandsAndRefresh) {
  struct Case {
    const char* button;
    std::optional<Answer> answer;  // none: no command reaches the system
    QString wait;
    const char* logLine;
    bool fetched;
  };
  const QString ff = QStringLiteral("FF");
  const QList<Case> cases{
      {"Release", Answer{ff, {}}, QStringLiteral("Please wait for ZVK to release DHCP settings ..."),
       "Send releaseDHCP succeeded", true},
      {"Renew", Answer{QStringLiteral("ff"), {}}, QStringLiteral("Please wait for ZVK to renew DHCP settings ..."),
       "Send renewDHCP succeeded", true},
      {"Release", Answer{QStringLiteral("01"), {}}, QString(), "releaseDHCP error:  DHCP not enabled.", false},
      {"Renew", Answer{QStringLiteral("00"), {}}, QString(), "renewDHCP error:  No ethernet connection.", false},
      {"Renew", Answer{QStringLiteral("42"), {}}, QString(), "renewDHCP error:  unknown return code 42", false},
      {"Refresh", std::nullopt, QString(), nullptr, true},
      {"Renew", Answer{ff, {}, 1.5}, QString(), "Send renewDHCP failed", false},  // answered too late
  };
  QStringList steps;
  for (const Case& c : cases)
    if (c.answer) steps << commandStep(8, *c.answer);
  test::putConfig(*bench, {"1103"}, test::item("1103", {"01"}));
  ASSERT_NO_FATAL_FAILURE(connect(steps));

  auto* page = bench->showPage<SysConfigCommPage>("System Config", "Communication");
  ASSERT_NE(page, nullptr);
  page->enablePage(true);
  const QString before = QStringLiteral("c0a8010a");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + (c.answer ? c.answer->first.value_or("no answer").toStdString() : ""));
    test::putConfig(*bench, {"1104"}, test::item("1104", {before}));
    // The read after the previous command takes the session through its retrieving state.
    ASSERT_TRUE(bench->waitFor([&] { return child<QPushButton>(page, c.button)->isEnabled(); }));
    ui.reset();
    test::LogCapture log;
    PageTestBench::click(child<QPushButton>(page, c.button));
    EXPECT_EQ(ui.waits, c.wait.isEmpty() ? QStringList() : QStringList{c.wait});
    if (c.logLine) EXPECT_TRUE(log.contains(QLatin1String(c.logLine))) << log.all().toStdString();
    EXPECT_TRUE(ui.boxes.empty());
    expectFetched("1104", c.fetched, before);
  }
  finish();
}

// A Refresh the system does not answer with the Ethernet settings (it refuses the read, or
// its answer leaves the program out) keeps the settings held before it: the page goes on
// showing them, and a save of the configuration and a later Apply carry them, where the
// program stood empty and a saved file held no Ethernet settings at all.
TEST_F(SysConfigCommandsPeerTest, RefreshTheSystemDoesNotAnswerKeepsTheHeldEthernetSettings) {
  struct Case {
    const char* what;
    const char* answer;
  };
  const QList<Case> cases{
      {"read refused", R"({"fail": "01", "prog": "1104"})"},
      {"answer without the program", R"({"payloads": []})"},
  };
  QStringList steps;
  for (const Case& c : cases)
    steps << QStringLiteral(R"({"name": "%1", "match": {"kind": "read", "progs": ["1104"]}, "then": [{"answer": %2}]})")
                 .arg(QLatin1String(c.what), QLatin1String(c.answer));
  test::putConfig(*bench, {"1103"}, test::item("1103", {"01"}));
  // 192.168.1.10, 255.255.255.0, 192.168.1.1, DNS 8.8.8.8 and 8.8.4.4, ports 8000 and 80.
  const QStringList held{"c0a8010a", "ffffff00", "c0a80101", "08080808", "08080404", "1f40", "0050",
                         "0011223344ff", "00000000"};
  test::putConfig(*bench, {"1104"}, test::item("1104", held));
  ASSERT_NO_FATAL_FAILURE(connect(steps));

  auto* page = bench->showPage<SysConfigCommPage>("System Config", "Communication");
  ASSERT_NE(page, nullptr);
  page->enablePage(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(bench->waitFor([&] { return child<QPushButton>(page, "Refresh")->isEnabled(); }));
    ASSERT_EQ(child<QLineEdit>(page, "IPAddress")->text(), "192.168.1.10");
    const qsizetype readsBefore = test::peerRequests(dir.path(), QStringLiteral("read")).size();
    PageTestBench::click(child<QPushButton>(page, "Refresh"));
    // The read has been answered once the system has seen it and the session is back with
    // all the data, nothing queued or pending.
    ASSERT_TRUE(bench->waitFor([&] {
      const ZVKProgGroupPtr group = bench->app().getProgGroup(QStringLiteral("System Config"));
      return test::peerRequests(dir.path(), QStringLiteral("read")).size() > readsBefore && group &&
             !group->isReceivePending() && bench->app().getZVKData()->getReceiveQ()->isQueueEmpty() &&
             bench->app().getZVKAppState()->getAppState() == ZVKAppState::APP_ONLINE_ALLDATA;
    }));
    bench->settle();
    QStringList now;
    for (int i = 0; i < held.size(); ++i)
      now << bench->fieldHex("1104", "0000", QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(now.join(u' ').toStdString(), held.join(u' ').toStdString());
    EXPECT_EQ(child<QLineEdit>(page, "IPAddress")->text().toStdString(), "192.168.1.10");
    EXPECT_EQ(child<QLineEdit>(page, "AdminPort")->text().toStdString(), "8000");
    // What the installer keeps of this system: the file saved now.
    const QString saved = dir.file(QStringLiteral("after-refresh.zvk"));
    ASSERT_TRUE(bench->app().fileSave(saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const test::FieldMap fields = test::fieldsOf(file.readAll());
    EXPECT_EQ(fields.value(test::fieldKey("1104", "0000", "01")).toStdString(), "c0a8010a");
    EXPECT_EQ(fields.value(test::fieldKey("1104", "0000", "06")).toStdString(), "1f40");
  }
  finish();
}

TEST_F(SysConfigCommandsPeerTest, SmtpTestShowsEachAnswersMessage) {
  struct Case {
    const char* what;
    Answer answer;
    const char* message;
    Box kind;
    bool waited;
  };
  const QString pending = QStringLiteral("F0");
  const QList<Case> cases{
      {"passed", {pending, QStringLiteral("FF")}, "SMTP Send Passed.", Box::Passed, true},
      {"authentication failed, upper case", {pending, QStringLiteral("0A")},
       "SMTP Send Failed: \nAuthentication failed.  \nCheck user name and password.", Box::Error, true},
      {"POP3 authentication failed", {pending, QStringLiteral("0f")},
       "SMTP Send Failed: \nPOP3 Authentication failed.  \nCheck user name and password.", Box::Error, true},
      {"settings", {pending, QStringLiteral("03")}, "SMTP Send Failed: \nCheck SMTP and POP3 settings.", Box::Error,
       true},
      {"address", {pending, QStringLiteral("04")}, "SMTP Send Failed: \nInvalid Email address", Box::Error, true},
      {"no server", {pending, QStringLiteral("05")},
       "SMTP Send Failed: \nCould not connect to Server. \nCheck Server name and port.", Box::Error, true},
      {"server silent", {pending, QStringLiteral("06")},
       "SMTP Send Failed: \nNo response from Server. \nCheck port and encryption.", Box::Error, true},
      {"encryption required", {pending, QStringLiteral("07")}, "SMTP Send Failed: \nEncryption required.",
       Box::Error, true},
      {"encryption unsupported", {pending, QStringLiteral("08")},
       "SMTP Send Failed: \nEncryption not supported by Server.", Box::Error, true},
      {"authentication required", {pending, QStringLiteral("09")}, "SMTP Send Failed: \nAuthentication required.",
       Box::Error, true},
      {"mail from rejected", {pending, QStringLiteral("0B")},
       "SMTP Send Failed: \nMail From rejected. \nCheck email address.", Box::Error, true},
      {"mail to rejected", {pending, QStringLiteral("0c")},
       "SMTP Send Failed: \nMail To rejected. \nCheck email address.", Box::Error, true},
      {"no POP3 server", {pending, QStringLiteral("0d")},
       "SMTP Send Failed: \nCould not connect to POP3 Server. \nCheck Server name and port.", Box::Error, true},
      {"POP3 server silent", {pending, QStringLiteral("0E")},
       "SMTP Send Failed: \nNo response from POP3 Server. \nCheck port and encryption.", Box::Error, true},
      {"unlisted code", {pending, QStringLiteral("10")}, "SMTP Send Failed: \nNo response in allotted time.",
       Box::Error, true},
      {"refused", {QStringLiteral("00"), {}}, "SMTP Send Failed: \nNo Ethernet Connection.", Box::Error, false},
      {"never reports", {pending, {}}, "SMTP Send Failed: \nNo response in allotted time.", Box::Error, true},
  };
  // Every case is answered at once, so nothing here needs the short wait for a first answer;
  // a loaded machine stretches the exchange past it, and an SMTP test taken as refused while
  // the system went on with it would give its later answer to the next case.
  makeBench(2000);
  QStringList steps;
  for (const Case& c : cases) steps << commandStep(10, c.answer);
  ASSERT_NO_FATAL_FAILURE(connect(steps));

  SysConfigEmailPage* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(page = showSmtpReady());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(child<QPushButton>(page, "TestSettings")->isEnabled());
  int writesBefore = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(bench->waitFor([&] { return child<QPushButton>(page, "TestSettings")->isEnabled(); }));
    ui.reset();
    test::LogCapture log;
    PageTestBench::click(child<QPushButton>(page, "TestSettings"));
    EXPECT_TRUE(log.contains("Send 1105 request succeeded")) << log.all().toStdString();
    EXPECT_EQ(ui.waits, c.waited ? QStringList{TestSMTPDlg::TITLE} : QStringList());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].title, "SMTP Test");
    EXPECT_EQ(ui.boxes[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(ui.boxes[0].kind, c.kind);
    // The settings reached the system before each test, edited or not.
    auto writes = [&] { return static_cast<int>(test::peerRequests(dir.path(), QStringLiteral("write")).size()); };
    EXPECT_TRUE(bench->waitFor([&] { return writes() > writesBefore; }));
    writesBefore = writes();
  }
  finish();
}

TEST_F(SysConfigCommandsPeerTest, SmtpTestLosingTheLinkSaysSo) {
  // The system takes the test on, then the link goes.
  ASSERT_NO_FATAL_FAILURE(connect({QStringLiteral(
      R"({"name": "test then drop", "match": {"op": 10}, "then": [{"answer": {"exec": "F0"}}, {"delay": 0.2}, {"drop": true}]})")},
                                  false));
  SysConfigEmailPage* page = nullptr;
  ASSERT_NO_FATAL_FAILURE(page = showSmtpReady());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(bench->waitFor([&] { return child<QPushButton>(page, "TestSettings")->isEnabled(); }));
  test::LogCapture log;
  PageTestBench::click(child<QPushButton>(page, "TestSettings"));
  EXPECT_EQ(ui.waits, QStringList{TestSMTPDlg::TITLE});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, "SMTP Test");
  EXPECT_EQ(ui.boxes[0].text, "Email Test failed:  connection lost.");
  EXPECT_EQ(ui.boxes[0].kind, Box::Error);
  EXPECT_TRUE(log.contains("TestSMTP result: 2"));
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

}  // namespace
}  // namespace zvk
