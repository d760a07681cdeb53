// The set-up page's clock commands on line ("Apply ", "To PC Time", "To Time Server") against
// a stand-in engine with scripted answers: the waits, each outcome's box and log line, the
// read of program 1021 that follows, and the enabling of the commands.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "support/LogCapture.h"
#include "support/StillWatch.h"
#include "view/panes/sys/SysConfigTestSupport.h"
#include "view/panes/sys/config/SysConfigSetupPage.h"

namespace zvk {
namespace {

using test::child;
using test::PageTestBench;
using Box = SysConfigCommandUi::Box;

// The ToPcTimeOutcomes and ToTimeServerOutcomes cases both expect this text, as a command the
// system accepts at once with FF shows the same wait either way.
const QString kSyncWait = QStringLiteral("Please wait for ZVK to synchronize the time...");
const QString kSyncTitle = QStringLiteral("Synchronize to Network Time Server");

// The pause the e-mail page's test makes before asking the system (two seconds): it lasts its
// time, and the window's event loop turns throughout, so the window paints.
TEST(SysConfigCommandUiTest, APauseLastsItsTimeWithTheWindowsEventLoopTurning) {
  SysConfigCommandUi::setInstance(nullptr);
  test::StillWatch watch;
  SysConfigCommandUi::instance().pause(600);
  watch.stop();
  EXPECT_GE(watch.total(), 600);
  // A plain sleep of 600 ms would satisfy the lower bound above but leave one gap of about 600 ms,
  // so the longest gap is held to half of the pause.
  EXPECT_LT(watch.stillest(), 300) << "the window stood still for " << watch.stillest() << " ms of " << watch.total();
}

// The seconds go out as four bytes, highest first: 1767225600 is 0x6955B900. Its last byte is
// zero, so the expected array is given its length, as a plain C string would end after three
// bytes.
TEST(SysConfigSetupTimeRulesTest, PcTimeBytesAndTheFirewallPort) {
  // 1 January 2026 00:00:00 UTC.
  EXPECT_EQ(SysConfigSetupPage::pcTimeBytes(1767225600), QByteArray("\x69\x55\xB9\x00", 4));
  // Four different bytes show a swapped order at once, which a value with repeated bytes could
  // hide.
  EXPECT_EQ(SysConfigSetupPage::pcTimeBytes(0x01020304), QByteArray("\x01\x02\x03\x04", 4));
  // The port changes between two neighbouring values: 0x34203 still gives 37 and 0x34204 gives
  // 123, as does the higher 0x34312. The firewall text in ToTimeServerOutcomes names port 37, so
  // that test relies on the lower side.
  EXPECT_EQ(SysConfigSetupPage::timeServerPort(0x34203), "37 (TIME)");
  EXPECT_EQ(SysConfigSetupPage::timeServerPort(0x34204), "123 (NTP)");
  EXPECT_EQ(SysConfigSetupPage::timeServerPort(0x34312), "123 (NTP)");
}

// A shown Setup page joined to an engine that answers from a script. Tests script the engine,
// click a command, then compare what ui recorded, what was logged and what the bench's
// configuration holds.
class SysConfigSetupCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = bench.showPage<SysConfigSetupPage>("System Config", "Setup");
    ASSERT_NE(page, nullptr);
    // Keeps the case in which the time server's result never comes from holding up the run.
    bench.app().setSyncTimeServerTimeout(1);
    test::goOnline(bench, engine);
  }
  // This body runs before the members are destroyed, so the bench is taken down with the engine
  // already reporting no link.
  ~SysConfigSetupCommandsTest() override { engine->connected = false; }

  // Zone, time server and its name as the time-server command needs them.
  void readyTimeServer() {
    PageTestBench::choose(child<QComboBox>(page, "TimeZone"), "Eastern");
    // A click toggles the box, so it is clicked only when off; calling this again must not switch
    // the time server off.
    if (!child<QCheckBox>(page, "TSEnable")->isChecked()) PageTestBench::click(child<QCheckBox>(page, "TSEnable"));
    PageTestBench::typeInto(child<QLineEdit>(page, "ServerName"), "pool.ntp.org");
    PageTestBench::pressEnter(child<QLineEdit>(page, "ServerName"));
  }
  // Whether program 1021 was dropped to be read again.
  bool dateTimeFetchedAgain() const { return bench.fieldHex("1021", "0000", "02").isEmpty(); }
  // A command that reads 1021 again leaves its fields empty, so the loops call this before each
  // case; otherwise one fetched case would make the following ones look fetched too.
  void putDateTimeBack() { test::putConfig(bench, {"1021"}, test::item("1021", {"090500", "0c0f141a"})); }

  PageTestBench bench;
  test::SysConfigRecordingUi ui;
  std::shared_ptr<test::SysConfigEngine> engine = std::make_shared<test::SysConfigEngine>();
  SysConfigSetupPage* page = nullptr;
};

TEST_F(SysConfigSetupCommandsTest, CommandsFollowZoneServerAndState) {
  QPushButton* apply = child<QPushButton>(page, "Apply");
  QPushButton* toPc = child<QPushButton>(page, "ToPCTime");
  QPushButton* toServer = child<QPushButton>(page, "ToTimeServer");
  EXPECT_TRUE(apply->isEnabled());
  // "Local" allows neither clock command, whatever the server.
  PageTestBench::click(child<QCheckBox>(page, "TSEnable"));
  PageTestBench::typeInto(child<QLineEdit>(page, "ServerName"), "pool.ntp.org");
  PageTestBench::pressEnter(child<QLineEdit>(page, "ServerName"));
  // A server is now enabled and named, so the zone alone is what holds both commands back.
  EXPECT_FALSE(toPc->isEnabled());
  EXPECT_FALSE(toServer->isEnabled());
  readyTimeServer();
  EXPECT_TRUE(toPc->isEnabled());
  EXPECT_TRUE(toServer->isEnabled());
  // No name: no time server.
  PageTestBench::typeInto(child<QLineEdit>(page, "ServerName"), "");
  PageTestBench::pressEnter(child<QLineEdit>(page, "ServerName"));
  EXPECT_FALSE(toServer->isEnabled());
  // Setting the clock from the PC needs a zone but no server, so clearing the name leaves it
  // available.
  EXPECT_TRUE(toPc->isEnabled());
  PageTestBench::typeInto(child<QLineEdit>(page, "ServerName"), "time.example.net");
  // readyTimeServer left the box on, so this click switches it off and the next one on again. The
  // name was typed without Enter, and the command coming back shows that it was taken all the
  // same.
  PageTestBench::click(child<QCheckBox>(page, "TSEnable"));
  EXPECT_FALSE(toServer->isEnabled());
  PageTestBench::click(child<QCheckBox>(page, "TSEnable"));
  EXPECT_TRUE(toServer->isEnabled());

  // Sending: the commands are not available.
  ASSERT_TRUE(bench.app().getZVKAppState()->updateState(IZVKAppState::ACTION_SEND));
  bench.settle();
  EXPECT_FALSE(apply->isEnabled());
  EXPECT_FALSE(toServer->isEnabled());
  // The end of the sending alone must bring the commands back, as the zone and the server have not
  // been touched meanwhile.
  ASSERT_TRUE(bench.app().getZVKAppState()->updateState(IZVKAppState::ACTION_SEND_COMPLETE));
  bench.settle();
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_TRUE(toServer->isEnabled());
}

TEST_F(SysConfigSetupCommandsTest, ApplySavesTheClockAndSendsIt) {
  test::LogCapture log;
  PageTestBench::typeInto(child<QLineEdit>(page, "Time"), "13:45");
  PageTestBench::click(child<QPushButton>(page, "Apply"));
  // Hour, minute and second take one byte each: 13 is 0d, 45 is 2d, and the seconds are 00. The
  // time was typed without Enter, so the click on Apply has to take it from the field.
  EXPECT_EQ(bench.fieldHex("1021", "0000", "01"), "0d2d00");
  EXPECT_TRUE(log.contains("Send 1021 request succeeded")) << log.all().toStdString();
  // An unchanged page still saves its clock for the command.
  bench.clearFragments();
  // The fragments were cleared just before, so the single one counted belongs to this second
  // click, made with nothing changed on the page.
  PageTestBench::click(child<QPushButton>(page, "Apply"));
  EXPECT_EQ(bench.fragments().size(), 1);
  EXPECT_TRUE(bench.lastFragment().contains(R"(<Prog-item name="1021")"));
}

TEST_F(SysConfigSetupCommandsTest, ToPcTimeOutcomes) {
  struct Case {
    const char* what;
    // The engine's answer to the command; no value means that it gives none.
    std::optional<QString> code;
    const char* connectCode;
    QStringList waits;
    std::vector<std::pair<QString, QString>> boxes;  // title, text (all error boxes)
    // Null where no line is looked for.
    const char* logLine;
    bool fetched;
  };
  // FF alone counts as accepted: it shows the wait and reads 1021 again. Code 00 is the one
  // refusal with a box; 01 and any other code are only logged, the unknown one with its value, 7e.
  // A lost link shows no box here.
  const QList<Case> cases{
      {"accepted", QStringLiteral("FF"), "", {kSyncWait}, {}, "Send SyncPCTime succeeded", true},
      {"no Ethernet", QStringLiteral("00"), "", {},
       {{QStringLiteral("SyncTimeServer Error"), QStringLiteral("SyncTimeServer error:  No ethernet connection.")}},
       "SyncPCTime error:  No ethernet connection.", false},
      {"not configured", QStringLiteral("01"), "", {}, {}, "SyncPCTime error:  Network Time Settings not configured.",
       false},
      {"other code", QStringLiteral("7e"), "", {}, {}, "SyncPCTime error:  unknown return code 7e", false},
      {"link lost", std::nullopt, "FF", {}, {}, nullptr, false},
  };
  readyTimeServer();
  // A fixed PC clock makes the logged time the same on every run.
  ui.clock = QDateTime::fromSecsSinceEpoch(1767225600);  // 1 January 2026 00:00:00 UTC
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putDateTimeBack();
    // A link code arrives while the request waits for its answer (the front end empties it
    // before the request goes).
    const QString linkCode = QLatin1String(c.connectCode);
    // The engine holds this function, so it captures a plain pointer; a shared one would have the
    // engine keep itself alive. The code is captured by value.
    engine->onPoll = [e = engine.get(), linkCode] {
      if (!linkCode.isEmpty()) e->setConnectResultCode(linkCode);
    };
    engine->script({c.code});
    ui.reset();
    test::LogCapture log;
    PageTestBench::click(child<QPushButton>(page, "ToPCTime"));
    EXPECT_TRUE(log.contains("Time: 1767225600"));
    EXPECT_EQ(ui.waits, c.waits);
    // Fatal on a mismatch, because the loop below indexes the recorded boxes by the expected
    // count.
    ASSERT_EQ(ui.boxes.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(ui.boxes[i].title, c.boxes[i].first);
      EXPECT_EQ(ui.boxes[i].text, c.boxes[i].second);
      EXPECT_EQ(ui.boxes[i].kind, Box::Error);
    }
    if (c.logLine) {
      EXPECT_TRUE(log.contains(QLatin1String(c.logLine)));
    }
    // The general failure line belongs to the three refusals, 00, 01 and 7e; neither the accepted
    // command nor the lost link may log it.
    EXPECT_EQ(log.contains("Send SyncPCTime failed"), !c.fetched && QByteArray(c.connectCode).isEmpty());
    EXPECT_EQ(dateTimeFetchedAgain(), c.fetched);
    EXPECT_FALSE(log.contains("Retrieve of 1021 data failed."));
  }
  // The last case sets a link code at each poll; without this it would go on doing so while the
  // fixture is taken down.
  engine->onPoll = nullptr;
}

TEST_F(SysConfigSetupCommandsTest, ToTimeServerOutcomes) {
  const QString firewall = QStringLiteral(
      "Network Time Sync Failed: \nCheck for possible problems:\n1. Invalid Time Server\n"
      "2. UDP Port 37 (TIME) Blocked by Firewall\n3. Incorrect Ethernet Settings (1104)");
  struct Case {
    const char* what;
    // The first entry answers the command itself. After F0 a second entry gives the outcome of the
    // synchronizing, and no value there means that none comes.
    std::vector<std::optional<QString>> script;
    // A change to the recorded windows or to the engine that the case needs, such as losing the
    // link; empty otherwise.
    std::function<void(test::SysConfigRecordingUi&, test::SysConfigEngine&)> during;
    QString wait;
    std::optional<test::SysConfigRecordingUi::Shown> box;
    bool fetched;
    const char* resultLog;
  };
  auto shown = [&](const QString& text, Box kind) {
    return std::optional<test::SysConfigRecordingUi::Shown>({kSyncTitle, text, kind, false});
  };
  // FF ends the command with the short wait, and 00 with an error box and no wait. F0 opens the
  // network time dialog, whose result is logged: 0 passed, 1 no answer, 2 link lost, -1 closed by
  // the user, or the system's own code, as 3. Closing the dialog shows no box but still reads 1021
  // again, as a success does.
  const QList<Case> cases{
      {"synchronised at once", {QStringLiteral("FF")}, {}, kSyncWait, std::nullopt, true, nullptr},
      {"passed", {QStringLiteral("F0"), QStringLiteral("ff")}, {}, NetworkTimeSyncDlg::TITLE,
       shown(QStringLiteral("Network Time Sync Succeeded."), Box::Passed), true, "NetworkTimeSync result: 0"},
      {"failed", {QStringLiteral("F0"), QStringLiteral("03")}, {}, NetworkTimeSyncDlg::TITLE,
       shown(firewall, Box::Error), false, "NetworkTimeSync result: 3"},
      {"no answer", {QStringLiteral("F0"), std::nullopt}, {}, NetworkTimeSyncDlg::TITLE,
       shown(QStringLiteral("Network Time Sync Failed: \nNo response in allotted time."), Box::Error), false,
       "NetworkTimeSync result: 1"},
      {"link lost", {QStringLiteral("F0"), std::nullopt},
       [](auto&, test::SysConfigEngine& e) { e.connected = false; }, NetworkTimeSyncDlg::TITLE,
       shown(QStringLiteral("Network Time Sync Failed: \nLost Connection"), Box::Information), false,
       "NetworkTimeSync result: 2"},
      {"closed by the user", {QStringLiteral("F0"), std::nullopt},
       [](test::SysConfigRecordingUi& u, auto&) { u.closeWaits = true; }, NetworkTimeSyncDlg::TITLE, std::nullopt,
       true, "NetworkTimeSync result: -1"},
      {"refused", {QStringLiteral("00")}, {}, QString(),
       shown(QStringLiteral("Network Time Sync Failed: \nNo Ethernet Connection."), Box::Error), false, nullptr},
  };
  readyTimeServer();
  engine->answerAfterPolls = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    putDateTimeBack();
    test::prepareCommand(ui, *engine, c.script, c.during);
    test::LogCapture log;
    PageTestBench::click(child<QPushButton>(page, "ToTimeServer"));
    EXPECT_EQ(ui.waits, c.wait.isEmpty() ? QStringList() : QStringList{c.wait});
    ASSERT_EQ(ui.boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(ui.boxes[0].title, c.box->title);
      EXPECT_EQ(ui.boxes[0].text, c.box->text);
      EXPECT_EQ(ui.boxes[0].kind, c.box->kind);
    }
    // Cases settled by the first answer never reach the dialog, so they have no result line to
    // look for.
    if (c.resultLog) {
      EXPECT_TRUE(log.contains(QLatin1String(c.resultLog)));
    }
    EXPECT_EQ(dateTimeFetchedAgain(), c.fetched);
  }
}

TEST_F(SysConfigSetupCommandsTest, ToTimeServerWithoutALinkShowsTheLinkErrorAndDisconnects) {
  readyTimeServer();
  // The link goes only after the page is ready, so the command is still enabled and finds the loss
  // itself when clicked.
  engine->connected = false;
  bench.app().setSerialErrorMsg(QStringLiteral("Connection to the ZVK lost."));
  PageTestBench::click(child<QPushButton>(page, "ToTimeServer"));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].title, kSyncTitle);
  EXPECT_EQ(ui.boxes[0].text, "Connection to the ZVK lost.");
  // Either way of disconnecting will do, so the two counts are added.
  EXPECT_GE(engine->disconnects.load() + engine->noTerminateDisconnects.load(), 1);
}

TEST_F(SysConfigSetupCommandsTest, InformationButtonOpensTheTimeServerList) {
  PageTestBench::click(child<QPushButton>(page, "TimeServerInfo"));
  // The address is recorded by ui, so no browser opens during the test.
  ASSERT_EQ(ui.urls.size(), 1);
  EXPECT_EQ(ui.urls[0], QUrl(QString::fromLatin1(SysConfigSetupPage::TIMESERVERINFO_URI)));
}

}  // namespace
}  // namespace zvk
