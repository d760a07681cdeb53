// The application object's programming session against the scripted telephone-system peer
// over loopback TCP: connect, login with the software check and the subscription, retrieve,
// Apply with its two warnings, disconnect, and a link lost in mid-Apply.
#include <gtest/gtest.h>

#include <QThread>

#include "ControllerFixture.h"
#include "model/session/CommThread.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"

namespace zvk {
namespace {

using test::LogCapture;
using test::PeerProcess;

// Joins the steps with commas into the array of one JSON document, in the order given. Each entry
// must already be a complete JSON object, as the helpers below build them, because nothing is
// quoted or checked here.
QString scenario(const QStringList& steps) {
  return QStringLiteral(R"({"options": {"idle": 8, "linger": 1}, "steps": [%1]})").arg(steps.join(u','));
}
QString login(const char* version) {
  // The version goes into the answer as text, so its leading zero survives: login("031243")
  // answers "031243". No system type is sent; the test that needs one writes its own login step.
  return QStringLiteral(R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "%1"}}]})")
      .arg(QLatin1String(version));
}
const QString kSubscribe =
    QStringLiteral(R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})");
const QString kTerminate = QStringLiteral(R"({"name": "terminate", "match": "terminate"})");
// A retrieve may send a number of reads that the script does not fix, hence the "*". Each gets the
// same one-entry answer, so tests look at states and request counts rather than at the values
// read.
const QString kReads = QStringLiteral(R"({"name": "reads", "match": "read", "times": "*",
                                          "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "41"}}}}]})");
// Like kReads, but for the writes of an Apply; a script without this step or a "cut" step has no
// entry for a write.
const QString kWrites = QStringLiteral(R"({"name": "writes", "match": "write", "times": "*",
                                           "then": [{"answer": {"write_answer": "FF"}}]})");

class SessionPeerTest : public test::ControllerFixture {
 protected:
  // The settings are written in the constructor so that they exist before SetUp() makes the
  // application.
  SessionPeerTest() { writeSettings(); }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp before makeApp(), and googletest still runs TearDown, which is
    // why TearDown tests app before using it.
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    makeApp();
    // Must be installed before connect(). It copies the engine's timing and changes three values,
    // leaving the rest as they were. One minute between heartbeats is longer than the longest
    // single wait here (30 s), which keeps them out of the scripted exchanges, and the 10 ms
    // settle times keep the tests short.
    db().setCommThreadSetup([](CommThread& engine) {
      CommThread::Timing t = engine.timing();
      t.heartbeatPeriodMs = 60000;
      t.terminateSettleMs = 10;
      t.updateCmdSettleMs = 10;
      engine.setTiming(t);
    });
  }
  void TearDown() override {
    // Runs also after a failed ASSERT has left a test halfway, so a session still open is ended
    // before the peer and its directory are destroyed.
    if (app) app->disconnectZVKNoTerminate();
  }
  int retryCount() const override { return 1000; }
  // Dereferences without a check, so it is valid only after makeApp().
  ZVKData& db() { return *app->getZVKData(); }
  int state() const { return app->getAppState()->getAppState(); }
  // A test may call this again for a second system: the old peer object is replaced and the new
  // one works in the same directory. Finish the first peer before that. The port is known only
  // once this has returned true.
  bool startPeer(const QStringList& steps) {
    peer = std::make_unique<PeerProcess>(dir.path());
    return peer->startTcp(scenario(steps));
  }
  // The login is tried only if the link opened. On false the reason is read from
  // getSerialErrorMsg(), as the callers do.
  bool connect() {
    return app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) &&
           app->connectZVK(QStringLiteral("1234"), QString());
  }
  // The order matters: the template type is chosen first, because getTemplateFileName() is then
  // read for fileNew(). If the type is refused, the system type is left alone and no file is made.
  // The comma operator merely fits the setSystemType() call into the condition.
  bool newFor(const QString& type) {
    return app->setTemplateFileNameType(type) && (app->setSystemType(type), app->fileNew(app->getTemplateFileName()));
  }
  // Marks programs as edited without loading a configuration, creating the group and the items
  // that are missing. Existing ones are reused, so calling it twice adds no duplicates.
  void addChanged(const QString& group, const QStringList& numbers) {
    ZVKProgGroupPtr g = db().getProgGroup(group);
    if (!g) {
      g = ZVKProgGroup::create(group);
      db().addProgGroup(g);
    }
    for (const QString& n : numbers) {
      ZVKProgItemPtr item = db().getProgItem(n);
      if (!item) {
        // The item is fetched again through the database, which finds it because its group was
        // added above; the new pointer is the one marked below.
        g->addProgItem(ZVKProgItem::create(n));
        item = db().getProgItem(n);
      }
      item->setDataState(ZVKDataState::DATA_CHANGED);
    }
  }
  // Reads the transcript in dir, so ask for the final counts after peer->finish(). Tests that
  // start several peers expect counts for the latest one alone, for example one "terminate" in
  // each pass.
  QList<test::PeerRequestRecord> requests(const QString& kind) const { return test::peerRequests(dir.path(), kind); }
  // A new ZVK-80/160 configuration taken on line and edited there; the system drops the link
  // at the first request of the kind ("write": an Apply's).
  ::testing::AssertionResult connectEditingToASystemThatCutsTheFirst(const char* kind = "write") {
    // The script has no step after the cut, so whatever follows the first request of that kind
    // needs a new peer.
    if (!startPeer({login("031243"), kSubscribe,
                    QStringLiteral(R"({"name": "cut", "match": "%1", "then": [{"drop": true}]})").arg(QLatin1String(kind))}))
      return ::testing::AssertionFailure() << peer->output().toStdString();
    // The configuration has to exist before connecting: with one open the session comes up holding
    // all data, without one it comes up with none.
    if (!newFor(QStringLiteral("ZVK-80/160"))) return ::testing::AssertionFailure() << "no new configuration";
    if (!connect()) return ::testing::AssertionFailure() << db().getSerialErrorMsg().toStdString();
    app->getAppState()->updateState(ZVKAppState::ACTION_EDIT);
    return ::testing::AssertionSuccess();
  }

  // Declared before peer, so it is destroyed after it and the directory outlives the process that
  // works in it.
  test::TempDir dir;
  std::unique_ptr<PeerProcess> peer;
};

TEST_F(SessionPeerTest, ConnectWithAFileRetrieveApplyAndDisconnect) {
  ASSERT_TRUE(startPeer({login("031243"), kSubscribe, kReads, kWrites, kTerminate})) << peer->output().toStdString();
  ASSERT_TRUE(newFor(QStringLiteral("ZVK-40")));
  LogCapture log;
  ASSERT_TRUE(connect()) << db().getSerialErrorMsg().toStdString();
  EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_ALLDATA);  // 5 -> 7 -> 11
  EXPECT_TRUE(log.messages().contains(QStringLiteral("Subscribe to msgs:  succeeded")));
  EXPECT_EQ(requests(QStringLiteral("op")).size(), 1);

  // Returning true means only that the retrieve has started. Its end shows as the change from 9 to
  // 11 in the log; the connect reached 11 from 7, so its own log line cannot be taken for this
  // one.
  ASSERT_TRUE(app->retrieveGroupNext(QStringLiteral("Line Config")));
  EXPECT_TRUE(waitFor([&] { return log.messages().contains(QStringLiteral("PrevState: 9 changed to NewState: 11")); }));
  EXPECT_EQ(requests(QStringLiteral("read")).size(), 1);

  // Gives Apply something to send; the next check makes sure the database really counts as out of
  // step, since otherwise the send would prove nothing.
  db().getProgItem(QStringLiteral("1011"))->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
  ASSERT_FALSE(db().isZVKup2date());
  ASSERT_TRUE(app->sendData());
  EXPECT_TRUE(view.asked().isEmpty());
  // A queued write already counts as sent, so wait for the batch's end (12 -> 11) rather
  // than for the database to read as in step.
  EXPECT_TRUE(waitFor([&] { return log.messages().contains(QStringLiteral("PrevState: 12 changed to NewState: 11")); }));
  EXPECT_TRUE(db().isZVKup2date());
  EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_ALLDATA);
  // A lower bound, because how many messages one program takes is not what this test settles.
  EXPECT_GE(requests(QStringLiteral("write")).size(), 1);

  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(state(), ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CLOSED);
  EXPECT_EQ(db().getNumProgGroups(), 0);
  EXPECT_TRUE(log.messages().contains(QStringLiteral("CurrentAppState in DisconnectZVK: 11")));
  EXPECT_TRUE(log.messages().contains(QStringLiteral("Disconnect reason: 4")));
  // The peer is finished before the terminate requests are counted, so that the transcript is
  // complete by then.
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  EXPECT_EQ(requests(QStringLiteral("terminate")).size(), 1);
  EXPECT_TRUE(view.boxes().isEmpty());
}

TEST_F(SessionPeerTest, SoftwareBelowThreeIsRefusedAndThreeIsAccepted) {
  struct Case {
    const char* version;
    bool accepted;
  };
  // The two versions sit on either side of the limit: 029999 is the last one refused, 030000 the
  // first accepted.
  for (const Case& c : {Case{"029999", false}, Case{"030000", true}}) {
    SCOPED_TRACE(c.version);
    // The refused case has no subscribe step, since the session must end right after the login.
    const QStringList steps = c.accepted ? QStringList{login(c.version), kSubscribe, kTerminate}
                                         : QStringList{login(c.version), kTerminate};
    ASSERT_TRUE(startPeer(steps)) << peer->output().toStdString();
    ASSERT_TRUE(app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN));  // the connect screen
    LogCapture log;
    EXPECT_EQ(connect(), c.accepted);
    if (c.accepted) {
      // No configuration was opened, so an accepted connection ends without data, unlike the test
      // above.
      EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_NODATA);
      EXPECT_EQ(db().getSerialErrorMsg(), QString());
      ASSERT_TRUE(app->disconnectZVK(false));
    } else {
      EXPECT_EQ(db().getSerialErrorMsg(), QStringLiteral("Incompatible System Software"));
      EXPECT_TRUE(log.messages().contains(QStringLiteral("Disconnect reason: 4")));
      EXPECT_EQ(state(), ZVKAppState::APP_CONNECT_START);  // back where the connection started
      EXPECT_FALSE(db().isConnected());
      // A refusal leaves the machine on the connect screen. These three actions lead it back to
      // APP_NOACTIVE, the state checked below, from which the next pass starts.
      app->getZVKAppState()->updateState(ZVKAppState::ACTION_DISCONNECT);
      app->getZVKAppState()->updateState(ZVKAppState::ACTION_ADDRBOOK_OPEN);
      app->getZVKAppState()->updateState(ZVKAppState::ACTION_ADDRBOOK_CLOSE);
    }
    EXPECT_EQ(state(), ZVKAppState::APP_NOACTIVE);
    EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
    EXPECT_EQ(requests(QStringLiteral("terminate")).size(), 1);
    EXPECT_EQ(requests(QStringLiteral("op")).size(), c.accepted ? 1 : 0);  // subscribed only when accepted
  }
}

TEST_F(SessionPeerTest, ApplyAsksAboutCommunicationSettingsThenWarnsAboutVoipProfiles) {
  ASSERT_TRUE(startPeer({login("031243"), kSubscribe, kWrites, kTerminate})) << peer->output().toStdString();
  ASSERT_TRUE(connect()) << db().getSerialErrorMsg().toStdString();
  // The first group is what raises the question and the second what raises the warning. Both are
  // marked together so that one Apply has to go through the two in turn.
  addChanged(QStringLiteral("System Config"), {QStringLiteral("1102"), QStringLiteral("1103"), QStringLiteral("1104")});
  addChanged(QStringLiteral("System VoIP"),
             {QStringLiteral("1812"), QStringLiteral("1813"), QStringLiteral("1814"), QStringLiteral("1815")});
  const QString question = QStringLiteral(
      "question|Changes have been made to System Communications Settings that may \n"
      "affect future connectivity. These changes will not take effect until\n"
      "the ZVK System Administrator has been disconnected.  Send anyway?");
  const QString warning = QStringLiteral(
      "Warning|Changes have been made to the VoIP Profiles \n"
      "These changes will not take effect until the ZVK System has been reset.");
  struct Case {
    IAppUi::Answer answer;
    bool ok;
    QStringList asked;
    bool cancelledLine;
    bool sends;
  };
  // The sending case must stay last: the three before it send nothing and so leave the programs
  // marked for the next one. No ends quietly, Cancel logs the cancelled line, and Yes leads on to
  // the warning, where declining logs that line too.
  const Case cases[] = {
      {IAppUi::Answer::No, true, {question}, false, false},
      {IAppUi::Answer::Cancel, true, {question}, true, false},
      {IAppUi::Answer::Yes, false, {question, warning}, true, false},
      {IAppUi::Answer::Yes, true, {question, warning}, false, true},
  };
  for (const Case& c : cases) {
    view.answer = c.answer;
    view.warningOk = c.ok;
    // The view collects its questions over the whole test, so each case compares only those added
    // since this count. The log capture is new in each pass for the same reason.
    const int askedBefore = static_cast<int>(view.asked().size());
    LogCapture log;
    EXPECT_EQ(app->sendData(), c.sends);
    EXPECT_EQ(view.asked().mid(askedBefore), c.asked);
    EXPECT_EQ(log.messages().contains(QStringLiteral("Cancelled Send")), c.cancelledLine);
  }
  // The last case only started the batch. Waiting for its thread keeps the disconnect from cutting
  // into the writes.
  ASSERT_TRUE(app->getSendThread());
  EXPECT_TRUE(app->getSendThread()->waitForEnd(20000));
  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

// A link lost while Apply runs: exactly one error box, a clean disconnect, no deadlock
// between the user-interface thread's disconnect and the engine's actions. Repeated (the
// environment variable ZVK_APPLY_ERROR_LOOPS sets how often) to shake out races.
TEST_F(SessionPeerTest, LinkLostInMidApplyGivesOneBoxAndACleanDisconnect) {
  // Two passes when the variable is unset. A value that is not a number reads as 0, and then no
  // pass runs.
  const int loops = qEnvironmentVariableIsSet("ZVK_APPLY_ERROR_LOOPS") ? qEnvironmentVariableIntValue("ZVK_APPLY_ERROR_LOOPS") : 2;
  for (int i = 0; i < loops; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(startPeer({login("031243"), kSubscribe,
                           QStringLiteral(R"({"name": "cut", "match": "write", "then": [{"drop": true}]})")}))
        << peer->output().toStdString();
    ASSERT_TRUE(newFor(QStringLiteral("ZVK-80/160")));
    ASSERT_TRUE(connect()) << db().getSerialErrorMsg().toStdString();
    ASSERT_EQ(state(), ZVKAppState::APP_ONLINE_ALLDATA);
    // Marks the whole configuration so that the batch still has plenty to send when the first
    // write cuts the link.
    db().setAllDataState(ZVKDataState::DATA_CHANGED);
    const int boxesBefore = static_cast<int>(view.boxes().size());
    ASSERT_TRUE(app->sendData());
    // Waits for both the box and the state, as either may come first. Without online editing the
    // loss closes the configuration, hence APP_NOACTIVE here and no groups below.
    ASSERT_TRUE(waitFor([&] { return view.boxes().size() > boxesBefore && state() == ZVKAppState::APP_NOACTIVE; },
                        30000))
        << "state " << state();
    // Give a second box every chance to show up.
    waitFor([] { return false; }, 200);
    const QStringList boxes = view.boxes().mid(boxesBefore);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(u';').toStdString();
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Error|"))) << boxes.first().toStdString();
    EXPECT_FALSE(db().isConnected());
    EXPECT_FALSE(db().getCommEngine());
    EXPECT_EQ(db().getNumProgGroups(), 0);
    // The send thread may outlive the disconnect for a moment. It is waited for so that it does
    // not run on into the next pass.
    if (auto thread = app->getSendThread()) {
      EXPECT_TRUE(thread->waitForEnd(10000));
    }
    peer->finish(5000);
  }
}

// The same loss while editing on line: the configuration stays open off line, unsaved,
// with the programs not sent still marked; a new connection is made with it and Apply
// sends them; a plain Disconnect afterwards closes the data as before.
TEST_F(SessionPeerTest, LinkLostInMidOnlineApplyKeepsTheEditsForANewConnection) {
  ASSERT_TRUE(connectEditingToASystemThatCutsTheFirst());
  ASSERT_TRUE(app->isEditOnline());
  // Everything edited: the batch is still being queued when the link goes.
  ZVKProgItemPtr edited;
  // Picks the first program that has entries; once edited is set, the later ones are passed over.
  for (const ZVKProgGroupPtr& g : db().getProgGroups())
    for (const QString& n : g->getProgNumbers())
      if (ZVKProgItemPtr item = g->getProgItem(n); item && !edited && !item->getProgEntries().empty()) edited = item;
  ASSERT_TRUE(edited);
  edited->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
  const int boxesBefore = static_cast<int>(view.boxes().size());
  ASSERT_TRUE(app->sendData());
  // APP_OFFLINE instead of APP_NOACTIVE is the difference that editing on line makes: the data is
  // kept.
  ASSERT_TRUE(waitFor([&] { return view.boxes().size() > boxesBefore && state() == ZVKAppState::APP_OFFLINE; },
                      30000))
      << "state " << state();
  waitFor([] { return false; }, 200);
  EXPECT_EQ(view.boxes().size(), boxesBefore + 1);
  EXPECT_FALSE(db().isConnected());
  EXPECT_FALSE(app->isEditOnline());
  EXPECT_GT(db().getNumProgGroups(), 0);
  // Nothing is left marked queued: every program the system did not take is changed.
  EXPECT_FALSE(edited->isSentToZVK());
  for (const ZVKProgGroupPtr& g : db().getProgGroups())
    for (const QString& n : g->getProgNumbers())
      if (ZVKProgItemPtr item = g->getProgItem(n))
        EXPECT_NE(item->getDataState().getDataState(), ZVKDataState::DATA_SENDQ) << n.toStdString();
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  peer->finish(5000);

  ASSERT_TRUE(startPeer({login("031243"), kSubscribe, kWrites, kTerminate})) << peer->output().toStdString();
  // No new file is made first. Reaching APP_ONLINE_ALLDATA shows that the kept configuration is
  // the one taken on line, and connecting clears the flag for unsent edits.
  ASSERT_TRUE(connect()) << db().getSerialErrorMsg().toStdString();
  EXPECT_EQ(state(), ZVKAppState::APP_ONLINE_ALLDATA);
  EXPECT_FALSE(app->hasUnsentEditsFromLostLink());
  // The lost link ended online editing, so it has to be entered again before Apply.
  app->getAppState()->updateState(ZVKAppState::ACTION_EDIT);
  ASSERT_TRUE(app->sendData());
  // In step only once the system has answered the write.
  ASSERT_TRUE(waitFor([&] { return db().isZVKup2date() && edited->getDataState().getDataState() == ZVKDataState::DATA_UNCHANGED; }, 30000));
  EXPECT_FALSE(requests(QStringLiteral("write")).isEmpty());
  // The program can read as in step before the batch has ended, so the state is waited for
  // separately before disconnecting.
  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_ALLDATA; }, 30000)) << "state " << state();
  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(state(), ZVKAppState::APP_NOACTIVE);
  EXPECT_EQ(db().getNumProgGroups(), 0);
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

// Edits a lost link left unsent are taken only to a system of their own type: a new
// connection to a ZVK-40 with ZVK-80/160 edits is refused with its reason before anything is
// sent, and the configuration, its type and its marks stay off line for the right system.
TEST_F(SessionPeerTest, KeptEditsAreNotTakenToASystemOfAnotherType) {
  // The edit is never sent: the link goes at a read.
  ASSERT_TRUE(connectEditingToASystemThatCutsTheFirst("read"));
  ZVKProgItemPtr edited = db().getProgItem(QStringLiteral("1011"));
  ASSERT_TRUE(edited);
  edited->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
  // Starts the read that makes the peer drop the link. The marked program is never applied, so its
  // mark must come through the loss untouched.
  ASSERT_TRUE(app->retrieveGroupNext(QStringLiteral("Voice Mail")));
  ASSERT_TRUE(waitFor([&] { return app->hasUnsentEditsFromLostLink() && state() == ZVKAppState::APP_OFFLINE; }, 30000))
      << "state " << state();
  peer->finish(5000);

  // The one login answer here that carries a system type; the refusal expected below names it as
  // ZVK-40. There is no subscribe step, because the session has to end before subscribing.
  ASSERT_TRUE(startPeer({QStringLiteral(R"({"name": "login", "match": "login",)"
                                        R"( "then": [{"answer": {"login": "0F", "version": "031243", "systype": "00"}}]})"),
                         kTerminate}))
      << peer->output().toStdString();
  EXPECT_FALSE(connect());
  EXPECT_EQ(db().getSerialErrorMsg().toStdString(),
            "Cannot send the open configuration for system type: ZVK-80/160 to a system of type: ZVK-40");
  EXPECT_EQ(state(), ZVKAppState::APP_OFFLINE);
  EXPECT_FALSE(db().isConnected());
  EXPECT_EQ(app->getSystemType().toStdString(), "ZVK-80/160");
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  EXPECT_EQ(app->getFileState()->getFileState(), ZVKFileState::FILE_CHANGED);
  // Compares pointers: the very same item must still be in the database, not an equal one loaded
  // afresh.
  EXPECT_EQ(db().getProgItem(QStringLiteral("1011")), edited);
  EXPECT_FALSE(edited->isSentToZVK());
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  // Checked after the peer has finished, so a late write would be in the transcript too.
  EXPECT_TRUE(requests(QStringLiteral("write")).isEmpty());
}

// ---------------------------------------------------------------- without a peer

class SessionReasonTest : public test::ControllerFixture {};

// Drives the state machine by hand, so it needs neither python3 nor a link.
TEST_F(SessionReasonTest, DisconnectReasonFollowsStateAndInactivity) {
  makeApp();
  ZVKAppState& machine = *app->getZVKAppState();
  // These two actions bring the machine to state 8, from which the next step starts.
  for (int a : {30, 33}) machine.updateState(a);
  EXPECT_EQ(app->disconnectReason(), 4);
  machine.updateState(ZVKAppState::ACTION_STARTSUBMSG);  // 8 -> 9
  ASSERT_EQ(machine.getAppState(), ZVKAppState::APP_ONLINE_WAITING_PART);
  EXPECT_EQ(app->disconnectReason(), 0x14);
  app->setSerialErrorMsg(QStringLiteral("Programming Session timed out due to inactivity; Disconnecting."));
  // The inactivity message takes precedence over the state: state 9 gave 0x14 a moment ago and now
  // gives 1, and state 11 below gives 1 as well.
  EXPECT_EQ(app->disconnectReason(), 1);
  machine.updateState(ZVKAppState::ACTION_RETRIEVE_COMPLETE);  // 9 -> 11
  EXPECT_EQ(app->disconnectReason(), 1);
}

// With no session, each operation must return its refusal at once instead of reaching for a
// missing engine. The hardware check gets a null pointer here and still has to answer NoData.
TEST_F(SessionReasonTest, WithoutASessionTheSessionOperationsRefuse) {
  makeApp();
  EXPECT_FALSE(app->sendData());
  EXPECT_FALSE(app->retrieveGroupNext(QStringLiteral("System Config")));
  EXPECT_FALSE(app->getNumberingPlan());
  EXPECT_FALSE(app->getLangPromptInstallVersions());
  EXPECT_EQ(app->checkSlotsHardware(nullptr), ZVKAdminApp::HardwareCheck::NoData);
  // No type has been set yet, so this is the picture for the default. The ZVK-80/160 picture below
  // uses only the part of the type before the slash.
  EXPECT_EQ(app->getStatusCanvasImageFileName(), QStringLiteral("/ZVK-40 Connect Screen 3.png"));
  app->setSystemType(QStringLiteral("ZVK-80/160"));
  EXPECT_EQ(app->getStatusCanvasImageFileName(), QStringLiteral("/ZVK-80 Connect Screen 3.png"));
}

}  // namespace
}  // namespace zvk
