// The maintenance and subscription front ends of the configuration database against a
// stand-in engine: what each request queues, how each result rule reads the system's
// code, the operation flag, the bounded waits, and requests without a session.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "model/IZVKAppState.h"
#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "model/ZVKData.h"
#include "support/LogCapture.h"
#include "support/SessionDoubles.h"
#include "support/FrontEndTestSupport.h"

namespace zvk {
namespace {

using test::drain;
using test::FrontEndEngine;
using test::LogCapture;
using test::SessionAppState;
using test::SessionController;


class MaintenanceRequestTest : public ::testing::Test {
 protected:
  // retryCount times pause bounds a request's wait for its answer, 20 times 1 ms here, so a silent
  // engine costs little time. The state starts as something other than Sending, which keeps the
  // voice-mail requests out of their second wait.
  MaintenanceRequestTest() {
    controller.appState = &appState;
    controller.retryCount = 20;
    controller.pause = 1;
    data.setAppState(&appState);
    appState.state = IZVKAppState::APP_ONLINE_WAITING_ALL;
    // Samples the operation flag from inside the running request, at the moment the engine is
    // reset; read after the request returns, it would be clear again.
    engine->onReset = [this] { flagAtReset.push_back(data.isOperationInProgress()); };
  }
  void connect() { data.setCommEngine(engine); }

  SessionAppState appState;
  SessionController controller;
  ZVKData data{&controller};
  std::shared_ptr<FrontEndEngine> engine = std::make_shared<FrontEndEngine>();
  std::vector<bool> flagAtReset;
};

// The name serves the trace and also picks requests out of the list by text comparison, in the
// withdrawal test and the leftover-code test. Renaming such an entry, initCIDLog for one, makes
// the loop there skip it without a failure.
struct NamedRequest {
  const char* name;
  std::function<bool(ZVKData&)> run;
};

// The arguments are well formed, so a false result comes from the missing session or the ended
// wait, not from a message that could not be built. A request added here goes through both tests
// that run the whole list.
const std::vector<NamedRequest>& everyRequest() {
  static const std::vector<NamedRequest> requests{
      {"initSystem", [](ZVKData& d) { return d.initSystem(0); }},
      {"resetSystemWithDate", [](ZVKData& d) { return d.resetSystemWithDate(QStringLiteral("0a0b0c0d0e0f10"), 0); }},
      {"resetStationPort", [](ZVKData& d) { return d.resetStationPort(QStringLiteral("0010")); }},
      {"initTollRest", [](ZVKData& d) { return d.initTollRest(); }},
      {"initCIDLog", [](ZVKData& d) { return d.initCIDLog(); }},
      {"backupSystem", [](ZVKData& d) { return d.backupSystem(); }},
      {"restoreSystem", [](ZVKData& d) { return d.restoreSystem(); }},
      {"syncTimeServer", [](ZVKData& d) { return d.syncTimeServer(); }},
      {"releaseDHCP", [](ZVKData& d) { return d.releaseDHCP(); }},
      {"renewDHCP", [](ZVKData& d) { return d.renewDHCP(); }},
      {"syncPCTime", [](ZVKData& d) { return d.syncPCTime(QByteArray("\x5f\x00\x00\x01", 4)); }},
      {"testSMTPSettings", [](ZVKData& d) { return d.testSMTPSettings(); }},
      {"backupVellora",
       [](ZVKData& d) { return d.backupVellora(QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02"); }},
      {"restoreVellora",
       [](ZVKData& d) { return d.restoreVellora(QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02"); }},
      {"initVellora", [](ZVKData& d) { return d.initVellora(); }},
      {"maintVellora",
       [](ZVKData& d) {
         return d.maintVellora(QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02");
       }},
      {"updateSystemSoftware",
       [](ZVKData& d) {
         const QString empty = QStringLiteral("");
         return d.updateSystemSoftware(QStringLiteral("Test Mode"), empty, empty, empty);
       }},
      {"updateSystem", [](ZVKData& d) { return d.updateSystem(); }},
      {"refreshHomeAutomationData", [](ZVKData& d) { return d.refreshHomeAutomationData(); }},
      {"sendNOP", [](ZVKData& d) { return d.sendNOP(); }},
      {"subscribeMsgs", [](ZVKData& d) { return d.subscribeMsgs(QStringLiteral("01FA")); }},
  };
  return requests;
}

TEST_F(MaintenanceRequestTest, WithoutASessionEveryRequestFailsAndSaysNotConnected) {
  // No engine, then an engine whose login has not succeeded.
  for (bool withEngine : {false, true}) {
    // The pass without an engine has to come first, since connect() is not undone between passes.
    if (withEngine) {
      engine->connected = false;
      connect();
    }
    for (const NamedRequest& r : everyRequest()) {
      SCOPED_TRACE(std::string(r.name) + (withEngine ? " (not logged in)" : " (no engine)"));
      LogCapture log;
      EXPECT_FALSE(r.run(data));
      EXPECT_TRUE(log.contains(QStringLiteral("NotConnected")));
      EXPECT_TRUE(data.getSendQ()->isQueueEmpty());
      EXPECT_EQ(data.getSendMsgCount(), 0);
      EXPECT_FALSE(data.isSendMsgQueueLoaded());
      EXPECT_FALSE(data.isOperationInProgress());
    }
  }
  EXPECT_EQ(engine->resets(), 0);
}

// F0 in either case is success for backupSystem and puts a second item, the ProcessRsp marker,
// behind the request. A final code such as 0F is a failure and leaves the request alone on the
// queue.
TEST_F(MaintenanceRequestTest, PendingAnswerQueuesTheFetchOfTheFinalAnswer) {
  connect();
  for (const char* pending : {"F0", "f0"}) {
    SCOPED_TRACE(pending);
    engine->script({QString::fromLatin1(pending), std::nullopt});
    // Taken anew in each pass, because draining the queue does not lower the count: the second
    // pass starts from what the first one left.
    const int before = data.getSendMsgCount();
    EXPECT_TRUE(data.backupSystem());
    const auto items = drain(*data.getSendQ());
    ASSERT_EQ(items.size(), 2u);
    // The request's frame (DLE STX …), then the marker.
    EXPECT_TRUE(TextQData::textOf(items[0]).startsWith(QStringLiteral("1002")));
    EXPECT_EQ(TextQData::textOf(items[1]), QStringLiteral("ProcessRsp"));
    EXPECT_EQ(data.getSendMsgCount(), before + 2);
    EXPECT_TRUE(data.isSendMsgQueueLoaded());
    // The caller sees no code until the engine has fetched the final answer.
    EXPECT_EQ(data.getOperationResultCode(), QString());
  }

  engine->script({QStringLiteral("0F")});
  EXPECT_FALSE(data.backupSystem());
  EXPECT_EQ(drain(*data.getSendQ()).size(), 1u);
}

// The same code means different things by request. F0 is success with a marker for syncTimeServer
// but a plain failure for renewDHCP; FF is success for initCIDLog but a failure for
// testSMTPSettings; sendNOP takes even 00 as success, because having an answer is enough.
TEST_F(MaintenanceRequestTest, ResultRulesReadTheCodeIgnoringCase) {
  connect();
  struct Case {
    const char* name;
    std::function<bool(ZVKData&)> run;
    std::optional<QString> code;
    bool result;
    // True where ProcessRsp must follow the request, making two items. It needs its own column
    // because success does not decide it: FF for the time server succeeds without a marker.
    bool marker;
  };
  const std::vector<Case> cases{
      {"time server FF", [](ZVKData& d) { return d.syncTimeServer(); }, QStringLiteral("ff"), true, false},
      {"time server F0", [](ZVKData& d) { return d.syncTimeServer(); }, QStringLiteral("F0"), true, true},
      {"time server 00", [](ZVKData& d) { return d.syncTimeServer(); }, QStringLiteral("00"), false, false},
      {"FF rule ff", [](ZVKData& d) { return d.initCIDLog(); }, QStringLiteral("ff"), true, false},
      {"FF rule F0", [](ZVKData& d) { return d.renewDHCP(); }, QStringLiteral("F0"), false, false},
      {"FF rule silent", [](ZVKData& d) { return d.releaseDHCP(); }, std::nullopt, false, false},
      {"pending FF", [](ZVKData& d) { return d.testSMTPSettings(); }, QStringLiteral("FF"), false, false},
      {"pending silent", [](ZVKData& d) { return d.updateSystem(); }, std::nullopt, false, false},
      {"any code 00", [](ZVKData& d) { return d.sendNOP(); }, QStringLiteral("00"), true, false},
      {"any code silent", [](ZVKData& d) { return d.sendNOP(); }, std::nullopt, false, false},
      {"subscription FF", [](ZVKData& d) { return d.subscribeMsgs(QStringLiteral("01FA")); }, QStringLiteral("FF"),
       true, false},
      {"subscription 00", [](ZVKData& d) { return d.subscribeMsgs(QStringLiteral("01FA")); }, QStringLiteral("00"),
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine->script({c.code, std::nullopt});
    EXPECT_EQ(c.run(data), c.result);
    const auto items = drain(*data.getSendQ());
    // Nothing takes the request off the queue here, so one left unanswered is taken back.
    ASSERT_EQ(items.size(), !c.code ? 0u : c.marker ? 2u : 1u);
    if (c.marker) {
      EXPECT_EQ(TextQData::textOf(items[1]), QStringLiteral("ProcessRsp"));
    }
  }
}

// resetStationPort runs between two flagged requests, so its false entry also shows that the first
// of them had cleared the flag when it ended.
TEST_F(MaintenanceRequestTest, OperationFlagIsSetExactlyWhileAFlaggedRequestRuns) {
  connect();
  engine->script({QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("FF")});
  EXPECT_TRUE(data.initSystem(-1));          // flagged
  EXPECT_TRUE(data.resetStationPort(QStringLiteral("0003")));  // not flagged
  EXPECT_TRUE(data.refreshHomeAutomationData());            // flagged
  EXPECT_EQ(flagAtReset, (std::vector<bool>{true, false, true}));
  EXPECT_FALSE(data.isOperationInProgress());
}

// A refusal and a silence both return false, but just the refusal has a code to log: 00 gives the
// failure line, the unanswered second request gives none.
TEST_F(MaintenanceRequestTest, StationPortFailureIsLoggedWithItsCode) {
  connect();
  engine->script({QStringLiteral("00"), std::nullopt});
  LogCapture log;
  EXPECT_FALSE(data.resetStationPort(QStringLiteral("0003")));
  EXPECT_TRUE(log.contains(QStringLiteral("Reset Station Port Failed: 00")));
  log.clear();
  EXPECT_FALSE(data.resetStationPort(QStringLiteral("0003")));
  EXPECT_FALSE(log.contains(QStringLiteral("Reset Station Port Failed")));
}

// Input that cannot become a message is refused without reaching the engine, even with a session:
// a null text, a missing time, a port that is not hexadecimal, one byte where the other tests pass
// two.
TEST_F(MaintenanceRequestTest, BuildFailuresQueueNothingAndLeaveTheFlagClear) {
  connect();
  LogCapture log;
  EXPECT_FALSE(data.updateSystemSoftware(QStringLiteral("Test Mode"), QString(), {}, {}));
  EXPECT_FALSE(data.syncPCTime(std::nullopt));
  EXPECT_TRUE(log.contains(QStringLiteral("PC Time not specified.")));
  EXPECT_FALSE(data.resetStationPort(QStringLiteral("zz")));
  EXPECT_FALSE(data.backupVellora(QStringLiteral("0001"), QStringLiteral("0002"), QByteArray("\x01", 1)));
  EXPECT_TRUE(data.getSendQ()->isQueueEmpty());
  EXPECT_EQ(data.getSendMsgCount(), 0);
  EXPECT_FALSE(data.isOperationInProgress());
  EXPECT_EQ(engine->resets(), 0);
}

// Three requests make four items: restore, backup, init, and the marker that the F0 answer to
// initVellora adds. Restore and init must be SendQData under the group Vellora, while the backup
// is plain text.
TEST_F(MaintenanceRequestTest, VoiceMailRequestsQueueTheirForms) {
  connect();
  engine->script({QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("F0"), std::nullopt});
  LogCapture log;
  EXPECT_TRUE(data.restoreVellora(QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02"));
  EXPECT_TRUE(log.contains(QStringLiteral("Pushed restore request on SendQ")));
  EXPECT_TRUE(data.backupVellora(QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02"));
  EXPECT_TRUE(data.initVellora());
  const auto items = drain(*data.getSendQ());
  ASSERT_EQ(items.size(), 4u);
  auto restore = std::dynamic_pointer_cast<SendQData>(items[0]);
  ASSERT_TRUE(restore);
  EXPECT_EQ(restore->getGroupName(), QStringLiteral("Vellora"));
  EXPECT_EQ(restore->getEntryNum(), -1);
  EXPECT_TRUE(restore->getProgItems().isEmpty());
  EXPECT_TRUE(restore->getMsg().startsWith(QStringLiteral("1002")));
  EXPECT_FALSE(TextQData::textOf(items[1]).isNull());  // the backup goes as text
  auto init = std::dynamic_pointer_cast<SendQData>(items[2]);
  ASSERT_TRUE(init);
  EXPECT_EQ(init->getGroupName(), QStringLiteral("Vellora"));
  EXPECT_EQ(TextQData::textOf(items[3]), QStringLiteral("ProcessRsp"));
}

// What is measured is a further wait of the voice-mail requests while the application state is
// Sending. It ends when its steps run out, when the state changes or when the session goes away,
// and in none of these does the answered request turn into a failure.
TEST_F(MaintenanceRequestTest, SendingWaitIsBoundedAndEndsWithTheSession) {
  connect();
  appState.state = IZVKAppState::APP_ONLINE_SENDING;
  controller.retryCount = 10;  // at most 10 steps of 30 ms

  engine->script({QStringLiteral("FF")});
  LogCapture log;
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(data.backupVellora(QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02"));
  EXPECT_GE(clock.elapsed(), 250);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_TRUE(log.contains(QStringLiteral("Waiting for backupVRB operation to change state from Sending")));

  // The state leaves Sending: the wait ends at its next look.
  controller.retryCount = 100000;
  engine->script({QStringLiteral("FF")});
  // With 100000 steps of 30 ms the bound is about 50 minutes, so a return within 3 seconds has to
  // come from the state change 100 ms in.
  std::thread mover([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    appState.state = IZVKAppState::APP_ONLINE_WAITING_ALL;
  });
  clock.restart();
  EXPECT_TRUE(data.restoreVellora(QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02"));
  // The thread must be joined before it goes out of scope, since destroying a joinable std::thread
  // ends the program. That is why the check before it is an EXPECT: an ASSERT could return past
  // the join.
  mover.join();
  EXPECT_LT(clock.elapsed(), 3000);

  // The session ends while the state stays Sending.
  appState.state = IZVKAppState::APP_ONLINE_SENDING;
  engine->script({QStringLiteral("FF")});
  std::thread ender([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    data.setCommEngine(nullptr);
  });
  clock.restart();
  EXPECT_TRUE(data.backupVellora(QStringLiteral("0001"), QStringLiteral("0002"), "\x01\x02"));
  ender.join();
  EXPECT_LT(clock.elapsed(), 3000);
}

// Covers two ways out of the wait for an answer, the deadline and an inactivity code that turns up
// on the engine meanwhile. In both the request returns false.
TEST_F(MaintenanceRequestTest, ResultWaitIsBoundedAndEndsAtTheInactivityCode) {
  connect();
  controller.retryCount = 30;
  engine->script({std::nullopt});
  // The bound is 30 pauses on the clock: a sleep that overruns makes for fewer looks.
  QElapsedTimer took;
  took.start();
  EXPECT_FALSE(data.backupSystem());
  EXPECT_GE(took.elapsed(), 30 * controller.pause.load());
  EXPECT_GE(engine->polls(), 2);
  EXPECT_LE(engine->polls(), 32);

  // The session times out during the wait: the wait stops at the next read and copies the code.
  // The bound is wide here, so that a loaded machine still makes the looks that come first.
  controller.retryCount = 2000;
  const int before = engine->polls();
  // The poll count runs on across requests, so the hook works with the difference from before. The
  // code arrives at the third poll, and the limit of 5 below leaves a little slack, far under the
  // 2000 pauses allowed.
  engine->onPoll = [&] {
    if (engine->polls() - before == 3) engine->setConnectResultCode(QStringLiteral("ff"));
  };
  engine->script({std::nullopt});
  EXPECT_FALSE(data.backupSystem());
  EXPECT_LE(engine->polls() - before, 5);
  EXPECT_EQ(data.getConnectResultCode(), QStringLiteral("ff"));
  // The hook refers to a local variable of this body, while the engine belongs to the fixture and
  // outlives it.
  engine->onPoll = nullptr;
}

// The wait runs from the moment the request is queued, so it can run out while the engine
// is still busy with what was queued before (a whole retrieve, say). A request the engine
// has not taken by then is taken back: reported failed, it never reaches the system. One
// the engine has taken stays sent, answered or not.
TEST_F(MaintenanceRequestTest, RequestStillQueuedWhenItsWaitEndsIsNeverSent) {
  connect();
  controller.retryCount = 5;
  // An item the request did not queue. It stands in front, so a withdrawal that removed the head
  // of the queue instead of the request's own item would be caught below.
  const auto ahead = TextQData::create(QStringLiteral("ahead"));
  for (const NamedRequest& r : everyRequest()) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(data.getSendQ()->push(ahead));
    const int before = data.getSendMsgCount();
    engine->script({std::nullopt});
    EXPECT_FALSE(r.run(data));
    EXPECT_TRUE(data.wasRequestWithdrawn());
    EXPECT_EQ(data.getSendMsgCount(), before);
    const auto items = drain(*data.getSendQ());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], ahead);
  }

  // The engine takes the request during the wait; no answer comes. The wait is a deadline:
  // it is long enough here for the engine to look in on a loaded machine.
  controller.retryCount = 300;
  QueueItemPtr taken;
  for (const NamedRequest& r : everyRequest()) {
    if (std::string(r.name) != "initTollRest" && std::string(r.name) != "subscribeMsgs") continue;
    SCOPED_TRACE(std::string(r.name) + " (taken)");
    // An item left from the previous pass would keep the hook below from popping again.
    taken.reset();
    const int before = data.getSendMsgCount();
    engine->script({std::nullopt});
    // Plays the engine: once a poll has been counted in this pass it pops the first item, and
    // taken stops it from popping twice. The value of from is copied when the hook is made, so it
    // does not move with the count.
    engine->onPoll = [&, from = engine->polls()] {
      if (!taken && engine->polls() - from >= 1) taken = data.getSendQ()->pop();
    };
    EXPECT_FALSE(r.run(data));
    EXPECT_FALSE(data.wasRequestWithdrawn());
    ASSERT_TRUE(taken);
    EXPECT_TRUE(TextQData::textOf(taken).startsWith(QStringLiteral("1002")));
    EXPECT_EQ(data.getSendMsgCount(), before + 1);
  }
  engine->onPoll = nullptr;

  // An answered request after a withdrawn one is not counted as withdrawn.
  engine->script({std::nullopt, QStringLiteral("FF")});
  // Silence answers the first request and FF the second. The last drain finds one item: the silent
  // request was taken back, the answered one is still queued because nothing pops it here.
  EXPECT_FALSE(data.initCIDLog());
  EXPECT_TRUE(data.wasRequestWithdrawn());
  EXPECT_TRUE(data.initCIDLog());
  EXPECT_FALSE(data.wasRequestWithdrawn());
  EXPECT_EQ(drain(*data.getSendQ()).size(), 1u);
}

// FF is planted on both the engine and the database before the request. Were it still there when
// the wait starts, the wait would stop as at an inactivity timeout and miss the answer that comes
// later.
TEST_F(MaintenanceRequestTest, AnInactivityCodeLeftFromAnEarlierExchangeDoesNotEndTheNextWait) {
  connect();
  // Holds the answer back past the first look; one that was there at once could hide a leftover
  // code ending the wait.
  engine->answerAfterPolls = 2;
  for (const NamedRequest& r : everyRequest()) {
    if (std::string(r.name) != "initCIDLog" && std::string(r.name) != "subscribeMsgs") continue;
    SCOPED_TRACE(r.name);
    engine->setConnectResultCode(QStringLiteral("FF"));
    data.setConnectResultCode(QStringLiteral("FF"));
    engine->script({QStringLiteral("FF")});
    EXPECT_TRUE(r.run(data));
    EXPECT_EQ(engine->getConnectResultCode(), QStringLiteral(""));
    EXPECT_EQ(data.getConnectResultCode(), QStringLiteral(""));
    drain(*data.getSendQ());
  }
}

TEST_F(MaintenanceRequestTest, SecretsOfTheRequestNeverReachTheLog) {
  connect();
  data.setSessionPassword(QStringLiteral("Pw9x"));
  engine->script({QStringLiteral("FF"), QStringLiteral("FF")});
  LogCapture log;
  EXPECT_TRUE(data.initSystem(0));
  EXPECT_TRUE(data.restoreSystem());
  // Lowering the case lets one search find hexadecimal digits written either way; the texts
  // searched for must then be lower case too.
  const QString all = log.all().toLower();
  EXPECT_FALSE(all.contains(QStringLiteral("pw9x")));
  EXPECT_FALSE(all.contains(QStringLiteral("50773978")));  // "Pw9x" in hexadecimal
}

}  // namespace
}  // namespace zvk
