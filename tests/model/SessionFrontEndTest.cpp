// The connect and request front ends of the configuration database against the scripted
// telephone-system peer: a whole session over loopback TCP, the same over a socat pty pair
// as the USB link, the modem dialogue against the peer's AT modem, the user's apply and
// single writes, a maintenance request with a pending answer, and the update-utility
// hand-over on USB.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <memory>
#include <string_view>

#include "fixtures/FullConfigBuilder.h"
#include "model/session/CommThread.h"
#include "model/IZVKAppState.h"
#include "model/session/ModemConnectionThread.h"
#include "model/transport/SerialConnection.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/session/ZVKConnectProcessingThread.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/JoinAtExit.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "support/ScopedEnv.h"
#include "support/SessionDoubles.h"
#include "support/SocatPty.h"
#include "support/TempDir.h"

namespace zvk {
namespace {

using test::JoinAtExit;
using test::LogCapture;
using test::PeerProcess;
using test::ScopedEnv;
using test::SessionAppState;
using test::SessionController;
using test::SocatPty;

// Polls the condition about every 2 ms on the calling thread, so that results made on other
// threads can be checked without a fixed sleep. The condition is tested before the deadline, so
// one that already holds succeeds even with a time-out of 0. False only says that the time ran
// out; the caller's macro has to turn it into a failure.
bool waitFor(const std::function<bool()>& cond, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(2);
  }
  return true;
}

// The steps are joined with commas into the JSON array. The extra text goes in right after the
// options object, so a non-empty one must bring its own leading comma: `, "modem": true` gives
// `{"options": {...}, "modem": true, "steps": [...]}`. Both markers are replaced in one call, so a
// percent sign and digit inside the extra text would not be taken for the second marker.
QString scenario(const QStringList& steps, const QString& extra = QString()) {
  return QStringLiteral(R"({"options": {"idle": 8, "linger": 1}%1, "steps": [%2]})").arg(extra, steps.join(u','));
}

// In a login answer 0F lets the session open. The same step with FF is the refusal, although FF in
// an exec or write answer stands for success.
const QString kLogin = QStringLiteral(R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F"}}]})");
// A session script that ends with this step needs the test to disconnect before it waits for the
// peer's end; otherwise the step is never reached.
const QString kTerminate = QStringLiteral(R"({"name": "terminate", "match": "terminate"})");

// Joins the database to a peer process through doubles for the application state and the
// controller. A test starts the peer with a script, opens the link, logs in, works, disconnects
// and only then looks at what the peer recorded.
class SessionFrontEndPeerTest : public ::testing::Test {
 protected:
  SessionFrontEndPeerTest() {
    controller.appState = &appState;
    controller.pause = 1;
    controller.retryCount = 1000;
    data.setAppState(&appState);
    // The hook gets an engine whose timing can still be changed. It captures the fixture and reads
    // its fields when it runs, so a test may set lexerIdleLooks after construction as long as it
    // does so before it opens a connection.
    data.setCommThreadSetup([this](CommThread& engine) {
      CommThread::Timing t = engine.timing();
      // A minute is far longer than these sessions last, so no periodic heartbeat comes between
      // the messages the peer's script waits for.
      t.heartbeatPeriodMs = 60000;
      t.terminateSettleMs = 10;
      t.updateCmdSettleMs = 10;
      t.modemGuardMs = 50;  // the peer's modem needs no guard time
      // At 0 the engine keeps its own number of looks, so only a test that sets the field gives up
      // the normal quiet time.
      if (lexerIdleLooks > 0) t.parser.lexer.idleLooks = lexerIdleLooks;
      engine.setTiming(t);
    });
  }
  // The disconnect runs in the destructor's body, while the peer and the pty pair still exist,
  // because members are destroyed only after it. It also runs after a skipped test and after one
  // that has disconnected already, so it has to work without an engine.
  ~SessionFrontEndPeerTest() override { data.disconnectZVK(10); }

  void SetUp() override {
    // The skip returns before the peer is made, so the pointer stays null. It leaves only this
    // function, which is why a derived SetUp has to ask IsSkipped() before it goes on.
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
    peer = std::make_unique<PeerProcess>(dir.path());
  }
  // Gives a bool instead of skipping by itself, because GTEST_SKIP returns only from the function
  // it stands in; the skip must be in the test or in SetUp. False covers both a missing program
  // and a pair that did not become ready.
  bool needSocat() {
    if (SocatPty::findProgram({QStringLiteral("socat")}).isEmpty()) return false;
    pty = std::make_unique<SocatPty>(dir.path());
    return pty->waitReady();
  }
  // Waits up to 20 s for the peer's exit code and adds its output to the failure, since the reason
  // for a script that did not match is known only to that process. The result is returned as well,
  // so the caller's own line shows in the report.
  bool peerDone() {
    const int code = peer->finish(20000);
    if (code != 0) ADD_FAILURE() << "peer: " << peer->output().toStdString();
    return code == 0;
  }
  // Reads the records the peer leaves in the temporary directory. Call it after peerDone(), when
  // the process has ended and no further record can come.
  QList<test::PeerRequestRecord> requests(const QString& kind) const { return test::peerRequests(dir.path(), kind); }

  // When set, the link's quiet time (a look is 5 ms) that ends its input, and the drain
  // after a modem's final answer, for tests that do not check that time.
  int lexerIdleLooks = 0;
  // Declared before the peer and the pty pair, which work in this directory. Members are destroyed
  // in reverse order, so the directory goes after both.
  test::TempDir dir;
  SessionAppState appState;
  SessionController controller;
  // Must stay below the controller and the application state: it holds pointers to both, and the
  // reverse order of destruction takes the database down first.
  ZVKData data{&controller};
  std::unique_ptr<PeerProcess> peer;
  std::unique_ptr<SocatPty> pty;
};

// ---------------------------------------------------------------- TCP

TEST_F(SessionFrontEndPeerTest, TcpSessionConnectsSubscribesRunsAPendingRequestAndDisconnects) {
  // The backup request gets two answers, F0 at once and FF 0.2 s later. The gap makes the test
  // pass through the pending state instead of seeing the final code straight away.
  ASSERT_TRUE(peer->startTcp(scenario({
      kLogin,
      QStringLiteral(R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})"),
      QStringLiteral(R"({"name": "backup", "match": {"op": 5},
                         "then": [{"answer": {"exec": "F0"}}, {"delay": 0.2}, {"answer": {"exec": "FF"}}]})"),
      kTerminate})))
      << peer->output().toStdString();

  // Opening gives an engine with an open link but no session yet. The login is a step of its own,
  // and isConnected() is expected to hold only after it.
  ASSERT_TRUE(data.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())));
  ASSERT_TRUE(data.getCommThread());
  ASSERT_TRUE(data.connectZVK(QStringLiteral("1234"), QString())) << data.getSerialErrorMsg().toStdString();
  EXPECT_TRUE(data.isConnected());
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral(""));

  EXPECT_TRUE(data.subscribeMsgs(QStringLiteral("01FA")));
  // Accepted and pending: the front end queues the fetch of the final answer, whose code
  // the caller then polls.
  EXPECT_TRUE(data.backupSystem());
  // The final code arrives on another thread some time after backupSystem() has returned, hence
  // the polling. Upper case is forced because the letter case of the code is not what is checked
  // here.
  EXPECT_TRUE(waitFor([&] { return data.getOperationResultCode().toUpper() == QLatin1String("FF"); }))
      << data.getOperationResultCode().toStdString();
  EXPECT_FALSE(data.isOperationInProgress());

  // A disconnect both ends the session and lets the engine go. The counts of one login and one
  // terminate below show that neither message was repeated on the way.
  EXPECT_TRUE(data.disconnectZVK());
  EXPECT_FALSE(data.getCommEngine());
  EXPECT_FALSE(data.isConnected());
  EXPECT_TRUE(peerDone());
  EXPECT_EQ(requests(QStringLiteral("login")).size(), 1);
  EXPECT_EQ(requests(QStringLiteral("terminate")).size(), 1);
}

TEST_F(SessionFrontEndPeerTest, RefusedLoginLeavesItsTextAndNoEngine) {
  // The script has no terminate step: after a refused login the peer must be able to end without
  // one, and peerDone() would report it otherwise.
  ASSERT_TRUE(peer->startTcp(scenario(
      {QStringLiteral(R"({"name": "login", "match": "login", "then": [{"answer": {"login": "FF"}}]})")})))
      << peer->output().toStdString();
  ASSERT_TRUE(data.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())));
  // The failed connect cleans up by itself. The test makes no disconnect, yet the engine is gone
  // afterwards, while the text and the result code stay readable for the screen.
  EXPECT_FALSE(data.connectZVK(QStringLiteral("9999"), QString()));
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("Password Incorrect"));
  EXPECT_EQ(data.getConnectResultCode().toUpper(), QStringLiteral("FF"));
  EXPECT_FALSE(data.getCommEngine());
  EXPECT_FALSE(data.isConnected());
  EXPECT_TRUE(peerDone());
  EXPECT_EQ(requests(QStringLiteral("login")).size(), 1);
}

TEST_F(SessionFrontEndPeerTest, ConnectWithAClosedLinkSaysInvalidConnectionMode) {
  // Nobody listens on the port: the engine is made, its link stays closed.
  ASSERT_TRUE(peer->startTcp(scenario({kLogin})));
  // Taken before the reset, because the number is read from the peer object that the next line
  // destroys.
  const QString port = QString::number(peer->port());
  peer.reset();  // the peer is gone, its port closed
  // Two separate failures: the open returns false because nothing answers, and the connect then
  // finds an engine whose link is closed. It is the connect that leaves the text and the code 01
  // and lets that engine go.
  EXPECT_FALSE(data.openConnection(QStringLiteral("127.0.0.1"), port));
  EXPECT_FALSE(data.connectZVK(QStringLiteral("1234"), QString()));
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("Invalid Connection Mode"));
  EXPECT_EQ(data.getConnectResultCode(), QStringLiteral("01"));
  EXPECT_FALSE(data.getCommEngine());
  peer = std::make_unique<PeerProcess>(dir.path());  // for the fixture's tear-down
}

TEST_F(SessionFrontEndPeerTest, ConnectThreadRunsTheScreensConnectProcessing) {
  ASSERT_TRUE(peer->startTcp(scenario({kLogin, kTerminate}))) << peer->output().toStdString();
  // Plays a connect screen whose processing is run by the thread. The login is tried only if the
  // link opened, because && stops at the first false.
  struct Screen : IConnectProcessor {
    void connectProcessing() override {
      result = data->openConnection(QStringLiteral("127.0.0.1"), port) &&
               data->connectZVK(QStringLiteral("1234"), QString());
    }
    ZVKData* data = nullptr;
    QString port;
    // Atomic because the connect thread writes it and the test's thread reads it.
    std::atomic<bool> result{false};
  } screen;
  // Both fields are set before the thread starts, since connectProcessing() uses them without a
  // check. The screen is a local object, so the thread has to end before the test returns.
  screen.data = &data;
  screen.port = QString::number(peer->port());
  auto thread = ZVKConnectProcessingThread::create(QString::fromLatin1(ZVKConnectProcessingThread::kThreadName),
                                                   &screen);
  thread->stopConnectProcessing();  // not running yet: no effect
  EXPECT_FALSE(thread->isStopRequested());
  ASSERT_TRUE(thread->start());
  ASSERT_TRUE(thread->waitForEnd(20000));
  EXPECT_TRUE(screen.result.load());
  EXPECT_TRUE(data.disconnectZVK());
  EXPECT_TRUE(peerDone());
}

// ---------------------------------------------------------------- apply and writes

TEST_F(SessionFrontEndPeerTest, ApplySendsChangedGroupsSystemConfigLastAndMarksThemInStep) {
  fixtures::FullConfigBuilder::build(data);
  data.getSoftwareSupport().setSystemVersion(QStringLiteral("031243"), QString());
  // Every station's type, one numbering program and the identification are changed.
  ZVKProgItemPtr type = data.getProgItem(QStringLiteral("2101"));
  // Entries and item hold their states separately, so both are marked: the entries say which
  // stations have to be sent, the item that the program has changes.
  for (const ZVKProgEntryPtr& entry : type->getProgEntries()) entry->setDataState(ZVKDataState::DATA_CHANGED);
  type->setDataState(ZVKDataState::DATA_CHANGED);
  data.getProgItem(QStringLiteral("1301"))->setDataState(ZVKDataState::DATA_CHANGED);
  data.getProgItem(QStringLiteral("1011"))->setDataState(ZVKDataState::DATA_CHANGED);
  ASSERT_FALSE(data.isZVKup2date());

  // 130 writes are expected: 128 station entries of program 2101, one for 1301 and one for 1011. A
  // surplus write would find no step left for it, and a missing one would keep the peer from going
  // on to terminate.
  ASSERT_TRUE(peer->startTcp(scenario({kLogin,
                                       QStringLiteral(R"({"name": "writes", "match": "write", "times": 130,
                                                          "then": [{"answer": {"write_answer": "FF"}}]})"),
                                       kTerminate})))
      << peer->output().toStdString();
  ASSERT_TRUE(data.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())));
  ASSERT_TRUE(data.connectZVK(QStringLiteral("1234"), QString())) << data.getSerialErrorMsg().toStdString();

  auto thread = ZVKBuildSendMsgThread::create(QString::fromLatin1(ZVKBuildSendMsgThread::kThreadName), &data);
  // A failed ASSERT returns from the test at once. The guard is there to join the thread on that
  // path too, before the fixture takes down the database the thread works on.
  JoinAtExit join(thread);
  ASSERT_TRUE(thread->start());
  ASSERT_TRUE(thread->waitForEnd(20000));
  // The end of the build thread does not mean that the system has answered the writes. Both
  // conditions are needed: an empty queue alone could still leave a last write without its answer.
  EXPECT_TRUE(waitFor([&] { return data.isZVKup2date() && data.getSendQ()->isQueueEmpty(); }, 30000));
  // Waited for separately, because the action need not have been posted at the moment the last
  // state changes.
  EXPECT_TRUE(waitFor([&] { return appState.count(IZVKAppState::ACTION_SEND_COMPLETE) >= 1; }));
  EXPECT_TRUE(data.getSendMsgFailed().isEmpty()) << data.getSendMsgFailed().join(u',').toStdString();

  // The peer accepted the writes, so the changed marks must be gone from the single entries, not
  // just from the database's overall view.
  for (const ZVKProgEntryPtr& entry : type->getProgEntries())
    EXPECT_EQ(entry->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  EXPECT_EQ(data.getProgItem(QStringLiteral("1301"))->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  EXPECT_EQ(data.getProgItem(QStringLiteral("1011"))->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);

  EXPECT_TRUE(data.disconnectZVK());
  EXPECT_TRUE(peerDone());
  const auto writes = requests(QStringLiteral("write"));
  // An ASSERT because last() below needs a list that is not empty.
  ASSERT_EQ(writes.size(), 130);
  // "W", session byte, then the program number's two bytes.
  auto program = [](const test::PeerRequestRecord& r) { return r.message.mid(6, 2).toHex(); };
  // Program 1011 belongs to System Config, which has to follow the other groups however early it
  // stands in the tree.
  EXPECT_EQ(program(writes.last()), QByteArray("1011"));
  // Counts the writes for 2101. 128 is one for each station entry from 0000 to 007f, so a station
  // sent twice in place of another program would show here.
  int stationWrites = 0;
  for (const auto& w : writes) stationWrites += program(w) == "2101" ? 1 : 0;
  EXPECT_EQ(stationWrites, 128);
}

TEST_F(SessionFrontEndPeerTest, SingleWriteIsInStepOnlyWhenTheSystemAcceptedIt) {
  fixtures::FullConfigBuilder::build(data);
  // The two steps differ only in the answer code, FF against 01. They are played in order, so the
  // test waits for the first write to take effect before it sends the second.
  ASSERT_TRUE(peer->startTcp(scenario({kLogin,
                                       QStringLiteral(R"({"name": "accepted", "match": {"kind": "write", "prog": "1022"},
                                                          "then": [{"answer": {"write_answer": "FF"}}]})"),
                                       QStringLiteral(R"({"name": "refused", "match": {"kind": "write", "prog": "1023"},
                                                          "then": [{"answer": {"write_answer": "01"}}]})"),
                                       kTerminate})))
      << peer->output().toStdString();
  ASSERT_TRUE(data.openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())));
  ASSERT_TRUE(data.connectZVK(QStringLiteral("1234"), QString())) << data.getSerialErrorMsg().toStdString();

  ZVKProgItemPtr accepted = data.getProgItem(QStringLiteral("1022"));
  ZVKProgItemPtr refused = data.getProgItem(QStringLiteral("1023"));
  accepted->setDataState(ZVKDataState::DATA_CHANGED);
  refused->setDataState(ZVKDataState::DATA_CHANGED);
  // True says only that the write was taken on for sending. The refused program below returns true
  // as well; whether the system accepted it shows later in the state or in the failure list.
  EXPECT_TRUE(data.sendWriteMsg(QStringLiteral("1022"), QStringLiteral("FFFF")));
  EXPECT_TRUE(waitFor([&] { return accepted->getDataState().getDataState() == ZVKDataState::DATA_UNCHANGED; }));
  EXPECT_TRUE(data.sendWriteMsg(QStringLiteral("1023"), QStringLiteral("FFFF")));
  // The wait is on the failure list because a refused item keeps its state, which leaves no change
  // there to wait for.
  EXPECT_TRUE(waitFor([&] { return !data.getSendMsgFailed().isEmpty(); }));
  EXPECT_EQ(refused->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  // One item still marked as changed is enough to keep the whole database out of step.
  EXPECT_FALSE(data.isZVKup2date());

  EXPECT_TRUE(data.disconnectZVK());
  EXPECT_TRUE(peerDone());
}

// ---------------------------------------------------------------- USB

TEST_F(SessionFrontEndPeerTest, UsbSessionOverAPtyPair) {
  if (!needSocat()) GTEST_SKIP() << "socat is not installed or made no pty pair";
  // The program finds its USB port through this variable. It gets one end of the pair and the peer
  // the other, so bytes written by one side are read by the other as on a cable.
  ScopedEnv port("ZVK_USB_PORT", pty->end1());
  ASSERT_TRUE(peer->startSerial(pty->end2(), scenario({kLogin, kTerminate}))) << peer->output().toStdString();
  // The argument chooses what uses the USB link: false is the normal session, true the update
  // utility.
  ASSERT_TRUE(data.openConnection(false)) << data.getSerialErrorMsg().toStdString();
  ASSERT_TRUE(data.connectZVK(QStringLiteral("1234"), QString())) << data.getSerialErrorMsg().toStdString();
  EXPECT_TRUE(data.isConnected());
  // The fixed speed of the USB link. A modem link takes its speed from the CONNECT line instead.
  EXPECT_EQ(data.getSerialConnection()->getParameters().getBaudRate(), 38400);
  EXPECT_TRUE(data.disconnectZVK());
  EXPECT_FALSE(data.getCommEngine());
  EXPECT_TRUE(peerDone());
  EXPECT_EQ(requests(QStringLiteral("login")).size(), 1);
  EXPECT_EQ(requests(QStringLiteral("terminate")).size(), 1);
}

TEST_F(SessionFrontEndPeerTest, UsbWithoutTheSystemsPortSaysSo) {
  ScopedEnv port("ZVK_USB_PORT", QStringLiteral(""));
  EXPECT_FALSE(data.openConnection(false));
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("USB Error  -  Check ZVK USB Connection"));
  // The failure is told in two ways, as a text to show and as one action to the application state.
  // A count of exactly 1 rules out a second message for the same failed open.
  EXPECT_EQ(appState.count(IZVKAppState::ACTION_SERIALERR), 1);
  EXPECT_FALSE(data.getCommEngine());
}

// An update thread that answers as soon as it is started.
class FakeUpdateThread : public ISysUpdateThread {
 public:
  bool openConnection() override {
    open = true;
    return true;
  }
  void closeConnection() override {
    open = false;
    ++closes;
  }
  bool isOpenConnection() const override { return open.load(); }
  bool isConnected() const override { return connected.load(); }
  // Connected at once and without a real thread, so connectZVK() finds the answer on its first
  // look.
  void start() override { connected = true; }
  // The stops are counted so that a test can tell a single hand-back from a repeated one. The link
  // flag stays as it is, because closing is a call of its own.
  void stopThread() override {
    ++stops;
    connected = false;
  }
  std::atomic<bool> open{false};
  std::atomic<bool> connected{false};
  std::atomic<int> closes{0};
  std::atomic<int> stops{0};
};

TEST_F(SessionFrontEndPeerTest, UpdateUtilityTakesTheEnginesPlaceOnUsb) {
  // The path is never created. That is enough here, since the fake thread does not touch the port.
  ScopedEnv port("ZVK_USB_PORT", dir.path() + QStringLiteral("/ttyZVK"));
  // The test keeps a share of the thread, so its counters can still be read once the database has
  // let it go.
  auto update = std::make_shared<FakeUpdateThread>();
  QString madeAs;
  // The factory captures locals by reference, while the database is a fixture member and outlives
  // them. It is called inside openConnection(), and the test takes it away again before those
  // locals end.
  data.setSysUpdateThreadFactory(
      [&](const QString& name, ZVKData* owner, const std::shared_ptr<SerialConnection>& serial) {
        madeAs = name;
        EXPECT_EQ(owner, &data);
        EXPECT_TRUE(serial);
        return update;
      });
  ASSERT_TRUE(data.openConnection(true));
  EXPECT_EQ(madeAs, QStringLiteral("SysUpdateThread"));
  EXPECT_EQ(data.getSysUpdateThread(), update);
  EXPECT_TRUE(data.openConnection(true));  // its link is open already
  // The update link has no login, so null texts are accepted and success depends only on the
  // thread being connected.
  EXPECT_TRUE(data.connectZVK(QString(), QString()));
  EXPECT_TRUE(data.isConnected());
  EXPECT_TRUE(data.disconnectZVK());
  EXPECT_EQ(update->stops.load(), 1);
  EXPECT_FALSE(data.getSysUpdateThread());
  EXPECT_FALSE(data.isConnected());

  // A normal USB open closes an update thread's link first.
  data.setSysUpdateThreadFactory(nullptr);
  ASSERT_TRUE(data.openConnection(true) == false);  // no factory: refused with a text
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("USB Error  -  Update Utility not Available"));
}

// ---------------------------------------------------------------- modem

// The controller's modem connect, as the modem connect thread calls it.
struct ModemConnector : IModemConnector {
  // Called on the modem connect thread, not on the test's. The data pointer has to be set before a
  // dial starts, as the modem fixture does in SetUp.
  bool openModemConnection(ModemConnectionThread* thread, const QString& portName,
                           const QString& phoneNumber) override {
    return data->openModemConnection(thread, portName, phoneNumber);
  }
  ZVKData* data = nullptr;
};

class ModemSessionPeerTest : public SessionFrontEndPeerTest {
 protected:
  void SetUp() override {
    SessionFrontEndPeerTest::SetUp();
    // Without this check the function would go on after a skip in the base class and start a pty
    // pair for a test that will not run.
    if (IsSkipped()) return;
    if (!needSocat()) GTEST_SKIP() << "socat is not installed or made no pty pair";
    connector.data = &data;
  }
  // Starts the peer's modem with the AT steps (and link steps after CONNECT).
  bool startModem(const QStringList& steps, const QStringList& extraArgs = {}) {
    // The peer takes the second end of the pair and dial() gives the program the first. The extra
    // text makes the peer answer AT lines before any link message.
    return peer->startSerial(pty->end2(), scenario(steps, QStringLiteral(R"(, "modem": true)")), extraArgs);
  }
  std::shared_ptr<ModemConnectionThread> dial(const QString& number) {
    // Returns as soon as the thread has started, so a test can act in the middle of the dialogue,
    // for instance to cancel it. The caller has to wait for the end before it reads the result.
    auto thread = ModemConnectionThread::create(QString::fromLatin1(ModemConnectionThread::kThreadName), &connector,
                                                pty->end1(), number);
    EXPECT_TRUE(thread->start());
    return thread;
  }
  // The raw bytes in the order the peer got them, AT commands and session messages alike, so both
  // the start and the end of a call can be checked on one array.
  QByteArray sent() const { return peer->received(); }

  ModemConnector connector;
};

TEST_F(ModemSessionPeerTest, DialsLogsInAndHangsUp) {
  ASSERT_TRUE(startModem({QStringLiteral(R"({"at": "ATZ", "reply": "OK"})"),
                          QStringLiteral(R"({"at": "ATQ0V1E0X4", "reply": "OK"})"),
                          QStringLiteral(R"({"at": "ATDT5551234567", "reply": "CONNECT 19200"})"), kLogin,
                          kTerminate}))
      << peer->output().toStdString();
  // Brackets, space and hyphen are typed as a user would. The script waits for ATDT5551234567, so
  // the dial matches only if they have been stripped.
  auto thread = dial(QStringLiteral("(555) 123-4567"));
  ASSERT_TRUE(thread->waitForEnd(20000));
  ASSERT_TRUE(thread->getResult()) << data.getSerialErrorMsg().toStdString();
  EXPECT_TRUE(data.hasModemConnection());
  // Taken from the modem's answer: CONNECT 19200 sets the rate to 19200.
  EXPECT_EQ(data.getSerialConnection()->getParameters().getBaudRate(), 19200);
  ASSERT_TRUE(data.connectZVK(QStringLiteral("1234"), QString())) << data.getSerialErrorMsg().toStdString();
  EXPECT_TRUE(data.disconnectZVK());
  EXPECT_TRUE(peerDone());

  const QByteArray bytes = sent();
  // The three commands must come in this order with nothing between them. Only the start is
  // compared, because the session's messages follow.
  EXPECT_TRUE(bytes.startsWith("ATZ\rATQ0V1E0X4\rATDT5551234567\r")) << bytes.left(40).toStdString();
  // Hang-up after the session: back to command mode, then the hang-up command.
  EXPECT_TRUE(bytes.endsWith("+++ATH\r")) << bytes.right(20).toHex().toStdString();
  EXPECT_EQ(requests(QStringLiteral("terminate")).size(), 1);

  // The serial connection that carried the modem then serves a USB link as a USB link.
  ScopedEnv usbPort("ZVK_USB_PORT", dir.path() + QStringLiteral("/ttyZVK-missing"));
  // The open fails on the missing port, yet the connection must have lost its modem marks by then.
  // Otherwise a later USB session would be handled as a modem call.
  EXPECT_FALSE(data.openConnection(false));
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("USB Error  -  Unable to Find Communication Port"));
  EXPECT_FALSE(data.getSerialConnection()->isModemSerialPort());
  EXPECT_FALSE(data.hasModemConnection());
}

TEST_F(ModemSessionPeerTest, ModemAnswersEndTheAttemptWithTheirTexts) {
  struct Case {
    const char* name;
    QStringList steps;
    const char* timeout;
    QString text;
  };
  const QString resetOk = QStringLiteral(R"({"at": "ATZ", "reply": "OK"})");
  // Only the beginning of the line is given. The program sends ATQ0V1E0X4 here, and likewise ATDT
  // in the steps below stands for the dial with its number.
  const QString initOk = QStringLiteral(R"({"at": "ATQ0", "reply": "OK"})");
  const Case cases[] = {
      {"busy", {resetOk, initOk, QStringLiteral(R"({"at": "ATDT", "reply": "BUSY"})")}, "10",
       QStringLiteral("Dialed Number is Busy")},
      {"no carrier", {resetOk, initOk, QStringLiteral(R"({"at": "ATDT", "reply": "NO CARRIER"})")}, "10",
       QStringLiteral("Modem Lost Carrier")},
      {"busy at reset", {QStringLiteral(R"({"at": "ATZ", "reply": "BUSY"})")}, "10",
       QStringLiteral("Dialed Number is Busy")},
      {"error at init", {resetOk, QStringLiteral(R"({"at": "ATQ0", "reply": "ERROR"})")}, "10",
       QStringLiteral("Error Response from Modem")},
      {"silent reset", {QStringLiteral(R"({"at": "ATZ", "reply": null})")}, "0.5",
       QStringLiteral("No Response from Modem")},
      {"silent dial", {resetOk, initOk, QStringLiteral(R"({"at": "ATDT", "reply": null})")}, "0.5",
       QStringLiteral("Timed Out Waiting for Answer")},
  };
  // Each final answer is drained for the link's quiet time before it ends the attempt (a
  // real modem may send more lines after it); the peer's modem sends none, so a short quiet
  // time finds the same answers.
  lexerIdleLooks = 40;
  // 40 looks of 5 ms make a quiet time of 200 ms, which the shorter linger of 0.5 still outlasts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A script is used up by its run, so each case gets a peer of its own.
    peer = std::make_unique<PeerProcess>(dir.path());
    // After its last step the peer waits for more input before it ends. In command mode its
    // modem answers any further line by its default rules, so no input could fail it there:
    // where its modem answered, a shorter wait (past the program's drain) ends the case
    // sooner and finds the same; where it stays silent (the cases with the short modem
    // time-out), it stays on the line until the program has given up.
    const bool silent = std::string_view(c.timeout) != "10";
    // In the silent cases the linger of 1 outlasts the modem time-out of 0.5, so it is the program
    // that gives up and not the peer that leaves.
    const QString linger = silent ? QStringLiteral("1") : QStringLiteral("0.5");
    ASSERT_TRUE(startModem(c.steps, {QStringLiteral("--linger"), linger})) << peer->output().toStdString();
    // Set before the dial, because the thread starts inside dial() and may read the preference at
    // once.
    controller.setPreference(QStringLiteral("ModemTimeout"), QString::fromLatin1(c.timeout));
    auto thread = dial(QStringLiteral("5551234"));
    ASSERT_TRUE(thread->waitForEnd(20000));
    EXPECT_FALSE(thread->getResult());
    EXPECT_EQ(data.getSerialErrorMsg(), c.text);
    // A failed dial closes the link but leaves the engine in place, so the pointer can be used
    // here. The disconnect at the end of the loop removes it before the next case.
    EXPECT_FALSE(data.getCommThread()->isOpenConnection());
    EXPECT_TRUE(peerDone());
    data.disconnectZVK();
  }
}

TEST_F(ModemSessionPeerTest, CancelWhileWaitingForTheAnswer) {
  ASSERT_TRUE(startModem({QStringLiteral(R"({"at": "ATZ", "reply": "OK"})"),
                          QStringLiteral(R"({"at": "ATQ0", "reply": "OK"})"),
                          QStringLiteral(R"({"at": "ATDT", "reply": null})")}))
      << peer->output().toStdString();
  auto thread = dial(QStringLiteral("5551234"));
  // The cancel must come after the number has gone out. Earlier it would test the stop before
  // dialling, which has a test of its own below.
  ASSERT_TRUE(waitFor([&] { return sent().contains("ATDT5551234\r"); }));
  // A cancel sets two flags: the general stop that ends the waiting, and the mark that it came
  // from the user, which decides the text.
  thread->cancelModemConnect();
  EXPECT_TRUE(thread->getStopModemConnect());
  EXPECT_TRUE(thread->isCancelledModemConnect());
  ASSERT_TRUE(thread->waitForEnd(5000));
  EXPECT_FALSE(thread->getResult());
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("Cancelled by User"));
  EXPECT_TRUE(peerDone());
}

// A dial stopped before it has spoken to the modem still leaves its reason: the connect
// screens end the attempt on it at once rather than at their own time-out.
TEST_F(ModemSessionPeerTest, DialStoppedBeforeTheModemIsSpokenToSaysWhy) {
  struct Case {
    const char* name;
    bool cancelled;  // the user's cancel; otherwise the screens' time-out
    const char* text;
  };
  const Case cases[] = {{"cancel", true, "Cancelled by User"}, {"time-out", false, "No Response from Modem"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied first, so that the text found after the run comes from this case and not from the
    // one before.
    data.setSerialErrorMsg(QString());
    auto thread = ModemConnectionThread::create(QString::fromLatin1(ModemConnectionThread::kThreadName), &connector,
                                                pty->end1(), QStringLiteral("5551234"));
    // Both calls stop the dial; only the text tells them apart. A cancel leaves "Cancelled by
    // User", a plain stop "No Response from Modem".
    if (c.cancelled)
      thread->cancelModemConnect();
    else
      thread->stopModemConnect();
    // Runs the thread's work on the test's own thread. The stop is thus certain to be set before
    // the first step, with no race against a starting thread, and no modem script is needed.
    thread->runHere();
    EXPECT_FALSE(thread->getResult());
    EXPECT_EQ(data.getSerialErrorMsg().toStdString(), c.text);
    EXPECT_FALSE(data.hasModemConnection());
    EXPECT_FALSE(data.getSerialConnection()->isOpen());
  }
}

TEST_F(ModemSessionPeerTest, EmptyInitialisationIsSkippedAndBadTextsNeverReachTheModem) {
  // The script has no step for an initialisation line, so one that was sent all the same would
  // meet the dial step and not match it.
  ASSERT_TRUE(startModem({QStringLiteral(R"({"at": "ATZ", "reply": "OK"})"),
                          QStringLiteral(R"({"at": "ATDT", "reply": "BUSY"})")}))
      << peer->output().toStdString();
  controller.setPreference(QStringLiteral("ModemInit"), QStringLiteral(""));
  auto thread = dial(QStringLiteral("5551234"));
  ASSERT_TRUE(thread->waitForEnd(20000));
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("Dialed Number is Busy"));
  EXPECT_TRUE(peerDone());
  // The whole stream is compared, which also rules out a lone carriage return in place of the
  // skipped initialisation.
  EXPECT_EQ(sent(), QByteArray("ATZ\rATDT5551234\r"));

  // Refused before the port is touched.
  data.disconnectZVK();
  // The text after the semicolon would be a further command on the dial line. The number is
  // refused as a whole instead of being cut down to its digits.
  auto refused = dial(QStringLiteral("5551234;ATH"));
  ASSERT_TRUE(refused->waitForEnd(5000));
  EXPECT_FALSE(refused->getResult());
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("Modem Error  -  Invalid Phone Number"));
  data.disconnectZVK();
  // The carriage return inside the text would end the initialisation line, and the modem would
  // take ATDT911 as a command of its own. The check has to find it before anything is written.
  controller.setPreference(QStringLiteral("ModemInit"), QStringLiteral("ATQ0\rATDT911"));
  auto badInit = dial(QStringLiteral("5551234"));
  ASSERT_TRUE(badInit->waitForEnd(5000));
  EXPECT_FALSE(badInit->getResult());
  EXPECT_EQ(data.getSerialErrorMsg(), QStringLiteral("Modem Error  -  Invalid Modem Initialization String"));
  EXPECT_FALSE(data.getSerialConnection()->isOpen());
}

}  // namespace
}  // namespace zvk
