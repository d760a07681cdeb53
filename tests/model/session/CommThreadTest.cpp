// The communication engine against the scripted telephone-system peer over loopback TCP:
// login and its result codes, retrieves, writes, heartbeat, the inactivity answer, a
// dropped link, bad peers; and the engine's smaller duties over an in-memory link.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "model/CommTiming.h"
#include "model/session/CommThread.h"
#include "model/session/SyncQueue.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/link/ZVKL2Msg.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "model/session/ModemConnectionThread.h"
#include "model/transport/SerialConnection.h"
#include "model/transport/ZVKSocketClient.h"
#include "model/transport/PlainLinkTransport.h"
#include "support/LogCapture.h"
#include "support/L2TestDoubles.h"
#include "utils/Latin1.h"
#include "support/PeerProcess.h"
#include "support/ScriptedLink.h"
#include "support/SessionDoubles.h"
#include "support/SocatPty.h"
#include "support/TempDir.h"
#include "support/TimerSlack.h"

namespace zvk {
namespace {

using test::SessionAppState;
using test::SessionController;

bool waitFor(const std::function<bool()>& cond, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(2);
  }
  return true;
}

// One decoded request the peer received.
struct PeerRequest {
  QString kind;
  QByteArray message;  // the application message
  double t = 0;        // seconds since the peer started
};

// A session of the engine over loopback TCP against the peer.
class EngineSession {
 public:
  EngineSession() {
    controller.appState = &appState;
    data = std::make_unique<ZVKData>(&controller);
    data->setAppState(&appState);
  }
  ~EngineSession() { end(); }

  // Starts the peer with the scenario; false (with the peer's output in the test log) when
  // it does not come up.
  bool startPeer(const QString& scenario, const QStringList& extraArgs = {}) {
    peer = std::make_unique<test::PeerProcess>(dir.path());
    if (peer->startTcp(scenario, extraArgs)) return true;
    ADD_FAILURE() << "peer did not start: " << peer->output().toStdString();
    return false;
  }

  // Makes the engine (shrunk periods), opens the link, and starts the thread with the
  // password; waits until the login has succeeded or failed.
  bool connect(const QString& password = QStringLiteral("1234"), const QString& connectData = QStringLiteral("")) {
    auto socket = std::make_shared<ZVKSocketClient>(QStringLiteral("127.0.0.1"), QString::number(peer->port()));
    useEngine(std::make_shared<CommThread>(QStringLiteral("ZVKCommThread"), data.get(), socket));
    return engine->openConnection() && login(password, connectData);
  }
  void useEngine(std::shared_ptr<CommThread> made) {
    engine = std::move(made);
    engine->setTiming(timing);
    data->setCommEngine(engine);
  }
  // Starts the thread of an engine whose link is open and waits for the login's outcome.
  bool login(const QString& password = QStringLiteral("1234"), const QString& connectData = QStringLiteral("")) {
    data->setSessionPassword(password);
    data->setConnectData(connectData);
    engine->start();
    waitFor([&] { return engine->isConnected() || !engine->isRunning(); }, 30000);
    if (!engine->isConnected() && qEnvironmentVariableIsSet("ZVK_TEST_TRACE"))
      qWarning() << "not connected:" << data->getSerialErrorMsg() << peer->output();
    return engine->isConnected();
  }

  // Ends the session (terminate when connected) and waits for the engine.
  void end() {
    if (!engine) return;
    engine->disconnectZVK();
    EXPECT_TRUE(engine->waitForEnd(30000));
    data->setCommEngine(nullptr);
    engine.reset();
  }

  // Waits for the peer to end; true when every scripted step was done.
  bool peerDone(int timeoutMs = 20000) {
    const int code = peer->finish(timeoutMs);
    if (code != 0) ADD_FAILURE() << "peer: " << peer->output().toStdString();
    return code == 0;
  }

  QList<PeerRequest> requests() const {
    QList<PeerRequest> out;
    QFile f(dir.file(QStringLiteral("transcript.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
      const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
      if (ev.value(QStringLiteral("ev")).toString() != QLatin1String("request")) continue;
      out.append({ev.value(QStringLiteral("kind")).toString(),
                  QByteArray::fromHex(ev.value(QStringLiteral("hex")).toString().toLatin1()),
                  ev.value(QStringLiteral("t")).toDouble()});
    }
    return out;
  }
  // How many times the peer sent a control byte or frame ("EOT", "ENQ", "frame").
  int countTx(const QString& what) const {
    QFile f(dir.file(QStringLiteral("transcript.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    while (!f.atEnd()) {
      const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
      n += ev.value(QStringLiteral("ev")).toString() == QLatin1String("tx") &&
                   ev.value(QStringLiteral("what")).toString() == what
               ? 1
               : 0;
    }
    return n;
  }
  int countRequests(const QString& kind) const {
    int n = 0;
    for (const PeerRequest& r : requests()) n += r.kind == kind ? 1 : 0;
    return n;
  }

  QString serialError() const { return data->getSerialErrorMsg(); }

  test::TempDir dir;
  SessionAppState appState;
  SessionController controller;
  std::unique_ptr<ZVKData> data;
  std::unique_ptr<test::PeerProcess> peer;
  std::shared_ptr<CommThread> engine;
  CommThread::Timing timing = [] {
    CommThread::Timing t;
    t.heartbeatPeriodMs = 60000;  // tests that want a heartbeat shrink it
    t.terminateSettleMs = 10;
    t.updateCmdSettleMs = 10;
    t.modemGuardMs = 50;  // the peer's modem needs no guard time
    t.parser.lexer.idleLooks = 40;  // the lexer's quiet time after a modem answer: 200 ms
    return t;
  }();
};

const char* const kLogin0F = R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F"}}]})";
const char* const kTerminate = R"({"name": "terminate", "match": "terminate"})";
const char* const kAnyReads = R"({"name": "reads", "match": "read", "times": "*",
                                   "then": [{"answer": {"read": {"entries": 2, "fields": {"01": "41"}}}}]})";

QString scenario(std::initializer_list<const char*> steps, const char* always = nullptr) {
  QStringList parts;
  for (const char* s : steps) parts << QString::fromUtf8(s);
  QString text = QStringLiteral(R"({"options": {"idle": 8, "linger": 1}, "steps": [)") + parts.join(u',') +
                 QStringLiteral("]");
  if (always) text += QStringLiteral(R"(, "always": [)") + QString::fromUtf8(always) + QStringLiteral("]");
  return text + QStringLiteral("}");
}

// The program items of a group made in advance, each with a counting listener, as a
// configuration opened before the retrieve has them.
struct ListenedItems {
  ~ListenedItems() {
    for (auto& [item, listener] : items) item->removeChangeListener(listener.get());
  }
  void add(const ZVKProgGroupPtr& group, const QString& prog) {
    auto item = ZVKProgItem::create(prog);
    group->addProgItem(item);
    auto listener = std::make_unique<Counter>();
    item->addChangeListener(listener.get());
    items.emplace_back(item, std::move(listener));
  }
  struct Counter : ChangeListener {
    void stateChanged(const ChangeEvent&) override { count.fetch_add(1); }
    std::atomic<int> count{0};
  };
  std::vector<std::pair<ZVKProgItemPtr, std::unique_ptr<Counter>>> items;
};

// ---- Login ----------------------------------------------------------------------------

TEST(CommThreadLoginPeerTest, AcceptedLoginSetsTheSystemAndTerminatesAtTheEnd) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, kTerminate})));
  ASSERT_TRUE(s.connect());
  EXPECT_EQ(s.serialError(), QString());
  EXPECT_EQ(s.data->getSystemType(), QStringLiteral("ZVK-80/160"));
  EXPECT_EQ(s.data->getSystemVersionInt(), 0x34312);
  EXPECT_EQ(s.data->getPwdLevel(), QStringLiteral("01"));
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("login")), 1);
  EXPECT_EQ(s.countRequests(QStringLiteral("terminate")), 1);
}

// The login request on the wire: one 33-byte application message with the password in its
// 8-byte field, the connect data in its 13-byte field and the login mode (256 with connect
// data, else the controller's).
TEST(CommThreadLoginPeerTest, LoginRequestOnTheWire) {
  struct Case {
    const char* connectData;
    QByteArray mode;
  };
  for (const Case& c : {Case{"", QByteArray("\x00\x00", 2)}, Case{"5551234", QByteArray("\x01\x00", 2)}}) {
    SCOPED_TRACE(c.connectData);
    EngineSession s;
    ASSERT_TRUE(s.startPeer(scenario({kLogin0F, kTerminate})));
    ASSERT_TRUE(s.connect(QStringLiteral("1234"), QString::fromLatin1(c.connectData)));
    s.end();
    ASSERT_TRUE(s.peerDone());
    const QList<PeerRequest> requests = s.requests();
    ASSERT_FALSE(requests.isEmpty());
    QByteArray expected = QByteArray("\x00\x00\x00\x1b" "P\xff", 6) + c.mode + QByteArray("1234\0\0\0\0", 8) +
                          QByteArray("\x03\x00", 2);
    QByteArray connect(c.connectData);
    connect.append(QByteArray(13 - connect.size(), '\0'));
    expected += connect + QByteArray("\xff\xff", 2);
    EXPECT_EQ(requests.first().kind, QStringLiteral("login"));
    EXPECT_EQ(requests.first().message.size(), 33);
    EXPECT_EQ(requests.first().message.toHex(), expected.toHex());
    // The wire starts ENQ, then the frame with the 33 bytes' length.
    EXPECT_TRUE(s.peer->received().startsWith(QByteArray("\x10\x05\x10\x02\x00\x00\x00\x21", 8)));
  }
}

// Each result code of the login answer, and a system that never acknowledges the login:
// the exact text the user is shown, and no second attempt after a failure.
TEST(CommThreadLoginPeerTest, ResultCodesAndTheirTexts) {
  struct Case {
    const char* name;
    const char* step;
    bool connected;
    const char* text;
    // The engine waits 3 x this many pauses for an acknowledgement. The login the system
    // never acknowledges sits the whole wait through; a shorter one (still far beyond a
    // loopback answer) ends it sooner with the same outcome.
    int retryCount = 2000;
  };
  const Case cases[] = {
      {"0F", R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F"}}]})", true, ""},
      {"unknown 00", R"({"name": "login", "match": "login", "then": [{"answer": {"login": "00"}}]})", true, ""},
      {"02", R"({"name": "login", "match": "login", "then": [{"answer": {"login": "02"}}]})", false,
       "Another Programming Session is Active  -  Logout Other Session and Try Again"},
      {"FF", R"({"name": "login", "match": "login", "then": [{"answer": {"login": "ff"}}]})", false,
       "Password Incorrect"},
      {"F1", R"({"name": "login", "match": "login", "then": [{"answer": {"login": "F1"}}]})", false,
       "Incompatible System Software"},
      {"fail answer", R"({"name": "login", "match": "login", "then": [{"answer": {"fail": "01"}}]})", false,
       "System Rejected Login Command"},
      {"no ACK", R"({"name": "login", "match": "login", "frame": "silent"})", false,
       "System not Responding to Login Command  -  Another Programming Session May be Active", 400},
      {"NAK", R"({"name": "login", "match": "login", "frame": "nak"})", false,
       "System not Responding to Login Command  -  Another Programming Session May be Active"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSession s;
    s.controller.retryCount = c.retryCount;
    ASSERT_TRUE(s.startPeer(scenario({c.step, R"({"name": "terminate", "match": "terminate", "optional": true})"})));
    EXPECT_EQ(s.connect(), c.connected);
    EXPECT_EQ(s.serialError(), QString::fromUtf8(c.text));
    if (!c.connected) {
      EXPECT_TRUE(waitFor([&] { return !s.engine->isRunning(); }));
      EXPECT_FALSE(s.engine->isOpenConnection());
    }
    s.end();
    s.peerDone();
    EXPECT_EQ(s.countRequests(QStringLiteral("login")), 1);
    EXPECT_EQ(s.countRequests(QStringLiteral("terminate")), c.connected ? 1 : 0);
  }
}

// ---- Retrieve -------------------------------------------------------------------------

TEST(CommThreadRetrievePeerTest, GroupRetrieveFillsTheTreeAndRaisesTheActions) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, kAnyReads, kTerminate})));
  ASSERT_TRUE(s.connect());
  const QString groupName = QStringLiteral("System Speed Dial");
  auto group = ZVKProgGroup::create(groupName);
  ASSERT_TRUE(s.data->addProgGroup(group));
  ListenedItems listened;
  for (const QString& prog : group->getProgNumbers()) listened.add(group, prog);
  ASSERT_EQ(listened.items.size(), 2u);

  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_PART;
  group->setReceivePending(true);
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(groupName)));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 1; }));
  // The group counts as retrieved, so the all-data check and later retrievals see it.
  EXPECT_TRUE(group->isEntryMarked());
  EXPECT_FALSE(group->isReceivePending());

  for (const auto& [item, listener] : listened.items) {
    SCOPED_TRACE(item->getProgItemNumber().toStdString());
    EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
    ASSERT_TRUE(item->getProgEntry(QStringLiteral("0001")));
    EXPECT_EQ(item->getProgEntry(QStringLiteral("0000"))->getDataField(QStringLiteral("01"))->getData(),
              QByteArray("A"));
    EXPECT_EQ(listener->count.load(), 1);
  }
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_RETRIEVE), 1);
  EXPECT_TRUE(s.data->getReceiveGroupFailed().isEmpty());
  EXPECT_FALSE(s.controller.progressCalls().isEmpty());
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("read")), 1);
}

// The engine serves reads between two writes of a batch when the system transmits: a read
// that empties the queue then tells the retrieve's end while the state is still sending, so
// that the batch's end does not lead back to a wait for a retrieve that is over.
TEST(CommThreadRetrievePeerTest, AReadThatEndsWhileABatchIsSentStillEndsTheRetrieve) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, kAnyReads, kTerminate})));
  ASSERT_TRUE(s.connect());
  const QString groupName = QStringLiteral("Slots1200only");
  ASSERT_TRUE(s.data->addProgGroup(ZVKProgGroup::create(groupName)));
  s.appState.state = IZVKAppState::APP_ONLINE_SENDING;
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(groupName)));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 1; }));
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_RETRIEVE), 1);
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("read")), 1);
}

// The user's Stop Receiving: the read under way ends, the reads still queued are never
// asked, and the retrieve's end is told at once. The stop holds for that retrieve only: a
// read queued afterwards is served as any other.
TEST(CommThreadRetrievePeerTest, StopReceivingLetsTheQueuedReadsGoAndEndsTheRetrieve) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F,
       R"({"name": "reads", "match": "read", "times": "*", "then": [{"delay": 0.3}, {"answer": {"read": {"entries": 1}}}]})",
       kTerminate})));
  ASSERT_TRUE(s.connect());
  const QStringList groups{QStringLiteral("System Speed Dial"), QStringLiteral("Voice Mail"),
                           QStringLiteral("Slots1200only")};
  for (const QString& name : groups) ASSERT_TRUE(s.data->addProgGroup(ZVKProgGroup::create(name)));
  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_ALL;
  for (const QString& name : groups) ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(name)));
  // The stop comes while the system is still answering the first read.
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("read")) == 1; }));
  test::LogCapture log;
  s.data->stopReceiveZVK();
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 1; }));
  EXPECT_TRUE(s.data->getReceiveQ()->isQueueEmpty());
  EXPECT_TRUE(s.data->getProgGroup(groups[0])->isEntryMarked());
  EXPECT_FALSE(s.data->getProgGroup(groups[1])->isEntryMarked());
  EXPECT_FALSE(s.data->getProgGroup(groups[1])->isReceivePending());
  EXPECT_TRUE(log.contains(QStringLiteral("Receive stopped: 2 queued reads not asked")));

  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(groups[2])));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 2; }));
  EXPECT_TRUE(s.data->getProgGroup(groups[2])->isEntryMarked());
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("read")), 2);
}

// Every group of the catalogue, queued by name, each read in one exchange; the completion
// is raised once, when the queue has run empty.
TEST(CommThreadRetrievePeerTest, FullRetrieveOfEveryGroup) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, kAnyReads, kTerminate})));
  ASSERT_TRUE(s.connect());
  const QStringList groups = ZVKData::getGroupCatalogue();
  for (const QString& name : groups) ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(name)));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) >= 1; }, 60000));
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE), 1);
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_RETRIEVE), groups.size());
  EXPECT_TRUE(s.data->getReceiveGroupFailed().isEmpty()) << s.data->getReceiveGroupFailed().join(u',').toStdString();
  for (const QString& name : groups) {
    ZVKProgGroupPtr group = s.data->getProgGroup(name);
    ASSERT_TRUE(group) << name.toStdString();
    for (const QString& prog : group->getProgNumbers())
      EXPECT_TRUE(s.data->getProgItem(prog)) << name.toStdString() << " " << prog.toStdString();
  }
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// ---- Send queue items and their programs ------------------------------------------------

// A changed program with one changed entry.
ZVKProgGroupPtr groupOf(ZVKData& data, const QString& groupName) {
  ZVKProgGroupPtr group = data.getProgGroup(groupName);
  if (!group) {
    group = ZVKProgGroup::create(groupName);
    data.addProgGroup(group);
  }
  return group;
}

// An entry holding field 01 = "A", in the given state.
ZVKProgEntryPtr entryWithField(const QString& number, int state) {
  auto entry = ZVKProgEntry::create(number);
  auto field = ZVKDataField::create(QStringLiteral("01"), QStringLiteral("01"));
  field->addData(QStringLiteral("41"));
  entry->addDataField(field);
  entry->setDataState(state);
  return entry;
}

ZVKProgItemPtr queuedProgram(ZVKData& data, const QString& groupName, const QString& prog) {
  ZVKProgGroupPtr group = groupOf(data, groupName);
  auto item = ZVKProgItem::create(prog);
  item->addProgEntry(entryWithField(QStringLiteral("0000"), ZVKDataState::DATA_CHANGED));
  group->addProgItem(item);
  item->setDataState(ZVKDataState::DATA_CHANGED);
  return item;
}

// The write request of the program as the send batch queues it; the program is then
// marked as waiting in the send queue.
std::shared_ptr<SendQData> writeItem(ZVKData& data, const QString& groupName, const ZVKProgItemPtr& item,
                                     bool build = true) {
  auto send = std::make_shared<SendQData>();
  send->setGroupName(groupName);
  send->putProgItem(item->getProgItemNumber(), item);
  if (build) {
    ZVKMsg msg(&data);
    EXPECT_TRUE(msg.buildWriteMsg(item));
    send->setMsg(msg.getL2MsgString(), msg.getL2MsgSecret());
  }
  item->setDataState(ZVKDataState::DATA_SENDQ);
  return send;
}

// Program 2101 of "Station Config" with entries 0000-0003 in step, of which a page changed
// entry 0002, and the per-port write of that entry as the Apply batch queues it: the entry
// waits as DATA_SENDQ, and by the weighted-group rule the program then counts as in step.
struct QueuedPortWrite {
  ZVKProgItemPtr item;
  ZVKProgEntryPtr entry;
  std::shared_ptr<SendQData> write;
};
constexpr int kPortEntry = 2;

QueuedPortWrite queuedPortWrite(ZVKData& data) {
  const QString name = QStringLiteral("Station Config");
  ZVKProgGroupPtr group = groupOf(data, name);
  auto item = ZVKProgItem::create(QStringLiteral("2101"));
  for (int i = 0; i < 4; ++i)
    item->addProgEntry(entryWithField(ZVKProgGroup::entryNumberText(i), ZVKDataState::DATA_UNCHANGED));
  group->addProgItem(item);
  QueuedPortWrite out{item, item->getProgEntry(ZVKProgGroup::entryNumberText(kPortEntry)),
                      std::make_shared<SendQData>()};
  item->setDataState(ZVKDataState::DATA_CHANGED);
  out.entry->setDataState(ZVKDataState::DATA_CHANGED);
  out.write->setGroupName(name);
  out.write->setEntryNum(kPortEntry);
  ZVKMsg msg(&data);
  EXPECT_TRUE(msg.buildWriteGroupMsg(group, kPortEntry));
  out.write->setMsg(msg.getL2MsgString());
  out.write->setProgItems(msg.getWrittenProgItems());
  out.entry->setDataState(ZVKDataState::DATA_SENDQ);
  EXPECT_TRUE(item->isSentToZVK());
  return out;
}

// The put-back change is unsent again: the configuration is not in step, and the next
// Apply's message for that entry carries the program.
void expectSentByTheNextApply(ZVKData& data, const QueuedPortWrite& w) {
  EXPECT_EQ(w.entry->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_FALSE(w.item->isSentToZVK());
  EXPECT_FALSE(data.isZVKup2date());
  ZVKMsg msg(&data);
  EXPECT_TRUE(msg.buildWriteGroupMsg(w.item->getGroup(), kPortEntry));
  EXPECT_EQ(msg.getWrittenProgItems().value(QStringLiteral("2101")), w.item);
}

// ---- Heartbeat and the end of a session -------------------------------------------------

// An idle session sends its heartbeat after the quiet period, and again a period after
// each; the session goes on.
TEST(CommThreadHeartbeatPeerTest, HeartbeatAfterTheQuietPeriod) {
  EngineSession s;
  s.timing.heartbeatPeriodMs = 250;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F, R"({"name": "beats", "match": "heartbeat", "times": 2, "then": [{"answer": {"exec": "00"}}]})",
       R"({"name": "more beats", "match": "heartbeat", "times": "*", "then": [{"answer": {"exec": "00"}}]})",
       kTerminate})));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("heartbeat")) >= 2; }));
  EXPECT_TRUE(s.engine->isConnected());
  s.end();
  EXPECT_TRUE(s.peerDone());
  const QList<PeerRequest> requests = s.requests();
  ASSERT_GE(requests.size(), 3);
  EXPECT_EQ(requests[1].kind, QStringLiteral("heartbeat"));
  EXPECT_EQ(requests[2].kind, QStringLiteral("heartbeat"));
  EXPECT_GE(requests[1].t - requests[0].t, 0.2);  // not before the quiet period
  EXPECT_GE(requests[2].t - requests[1].t, 0.2);
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 0);
}

// The session ends while the system's answer to a heartbeat is still to come: the answer
// is taken first and the terminate follows it. Before, the engine's ENQ crossed the
// system's, neither side acknowledged the other's, and the terminate never went out.
TEST(CommThreadHeartbeatPeerTest, EndWhileAnAnswerIsOwedLetsTheAnswerComeFirst) {
  EngineSession s;
  s.controller.retryCount = 5000;  // the answer's start is waited for 5 s at most, well past the delay
  s.timing.heartbeatPeriodMs = 100;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F,
       R"({"name": "slow beat", "match": "heartbeat", "then": [{"silence": 1}, {"answer": {"exec": "00"}}]})",
       kTerminate},
      R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]})")));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("heartbeat")) >= 1; }));
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("terminate")), 1);
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 0);
}

// The system ends an idle session: the heartbeat's fail answer "FF" gives the inactivity
// text and one ACTION_SERIALERR; the engine sends nothing more (no terminate) and ends.
TEST(CommThreadHeartbeatPeerTest, InactivityAnswerEndsTheSessionOnce) {
  EngineSession s;
  s.timing.heartbeatPeriodMs = 150;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F, R"({"name": "idle out", "match": "heartbeat", "then": [{"answer": {"fail": "FF"}}]})"})));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(waitFor([&] { return !s.engine->isRunning(); }));
  QThread::msleep(500);  // three more periods: no second report
  EXPECT_EQ(s.serialError(), QStringLiteral("Programming Session timed out due to inactivity; Disconnecting."));
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
  EXPECT_FALSE(s.engine->isConnected());
  EXPECT_FALSE(s.engine->isOpenConnection());
  EXPECT_EQ(s.data->getMsgSentCount().value_or(-1), 0);
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("terminate")), 0);
  EXPECT_EQ(s.countRequests(QStringLiteral("heartbeat")), 1);
}

// A heartbeat that gets no answer at all ends the session as a lost link: the text says the
// system did not answer, not that a write failed (none did).
TEST(CommThreadHeartbeatPeerTest, SilentSystemEndsTheSessionWithAClearText) {
  EngineSession s;
  s.controller.retryCount = 30;
  s.controller.pause = 2;
  s.timing.heartbeatPeriodMs = 150;
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, R"({"name": "silence", "match": "heartbeat"})"})));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(waitFor([&] { return !s.engine->isRunning(); }, 20000));
  // Whether the peer's close comes before the end of the answer wait or after it.
  EXPECT_TRUE(s.serialError() == QStringLiteral("Lost connection to ZVK: Timed Out Waiting for Response") ||
              s.serialError() == QStringLiteral("Lost connection to ZVK: Connection Dropped"))
      << s.serialError().toStdString();
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
  s.end();
  s.peerDone();
}

// The system drops the link of an idle session: the engine opens it again and logs in anew,
// without bothering the user.
TEST(CommThreadSessionPeerTest, DroppedLinkIsFollowedByANewLogin) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, R"({"name": "drop", "do": [{"drop": true}]})",
                                    R"({"name": "login again", "match": "login", "then": [{"answer": {"login": "0F"}}]})",
                                    kTerminate})));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("login")) == 2 && s.engine->isConnected(); }));
  EXPECT_TRUE(s.engine->isRunning());
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 0);
  EXPECT_EQ(s.serialError(), QString());
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("terminate")), 1);
}

// The link of an idle session is lost and cannot be taken up again: the system is gone (no
// connection is taken any more), or it takes the new connection but refuses the new login.
// The user is told once that the link was lost; why the new open or login failed is only
// logged.
TEST(CommThreadSessionPeerTest, LinkLostAndNotTakenUpAgainIsToldAsALostLink) {
  struct Case {
    const char* name;
    const char* relogin;  // the step that meets the new login; none: the system is gone
    const char* detail;   // what the log says of the failure
  };
  const Case cases[] = {
      {"system gone", nullptr, "The open after the lost link failed: Ethernet Error  -  Unable to Connect"},
      {"login refused", R"({"name": "refused", "match": "login", "then": [{"answer": {"login": "02"}}]})",
       "The login after the lost link failed: Another Programming Session is Active  -  Logout Other Session"},
      {"login not answered", R"({"name": "no answer", "enq": "silent", "times": 4})",
       "The login after the lost link failed: System not Responding to Login Command  -  Another Programming"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSession s;
    s.controller.retryCount = 100;  // the unanswered login's ACK waits
    s.controller.pause = 2;
    test::LogCapture log;
    if (!c.relogin) {
      ASSERT_TRUE(s.startPeer(scenario({kLogin0F})));
    } else {
      ASSERT_TRUE(s.startPeer(scenario({kLogin0F, R"({"name": "drop", "do": [{"drop": true}]})", c.relogin})));
    }
    ASSERT_TRUE(s.connect());
    if (!c.relogin) s.peer.reset();
    ASSERT_TRUE(waitFor([&] { return !s.engine->isRunning(); }, 20000));
    EXPECT_EQ(s.serialError().toStdString(), "Lost connection to ZVK: Connection Dropped");
    EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
    EXPECT_TRUE(log.contains(QString::fromLatin1(c.detail))) << log.all().toStdString();
    s.end();
  }
}

// A system that NAKs one read, then answers garbage to another: each read fails on its own
// (recorded as a retrieve failure), the session goes on, and the next read succeeds.
TEST(CommThreadSessionPeerTest, NakAndGarbageFailOneReadEach) {
  EngineSession s;
  s.controller.retryCount = 30;
  s.controller.pause = 2;
  ASSERT_TRUE(s.startPeer(
      scenario({kLogin0F, R"({"name": "nak", "match": "read", "frame": "nak"})",
                R"({"name": "garbage", "match": "read", "then": [{"garbage": 200}]})",
                R"({"name": "good", "match": "read", "then": [{"answer": {"read": {"entries": 1}}}]})", kTerminate})));
  ASSERT_TRUE(s.connect());
  const QStringList groups{QStringLiteral("System Speed Dial"), QStringLiteral("Slots1200only"),
                           QStringLiteral("Voice Mail")};
  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_ALL;
  for (const QString& g : groups) ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(g)));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 1; }, 30000));
  EXPECT_EQ(s.data->getReceiveGroupFailed(), groups.mid(0, 2));
  // A failed group is neither held nor still on its way, so it may be asked for again.
  for (const QString& g : groups.mid(0, 2)) {
    ZVKProgGroupPtr failed = s.data->getProgGroup(g);
    ASSERT_TRUE(failed) << g.toStdString();
    EXPECT_FALSE(failed->isReceivePending()) << g.toStdString();
    EXPECT_FALSE(failed->isEntryMarked()) << g.toStdString();
  }
  EXPECT_TRUE(s.engine->isConnected());
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 0);
  ZVKProgGroupPtr good = s.data->getProgGroup(groups[2]);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->getNumProgItems(), good->getProgNumbers().size());
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// A message the system sends on its own (DLE SUB) is applied to the tree between the
// engine's exchanges, with the update-connect flag set while it is applied.
TEST(CommThreadSessionPeerTest, SubMessageUpdatesTheTree) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F,
       R"({"name": "push", "do": [{"delay": 0.3}, {"answer": {"items": [{"prog": "1701", "entries": [{"entry": "0000", "fields": {"01": "5a"}}]}]}, "sub": true}]})",
       kTerminate})));
  auto group = ZVKProgGroup::create(QStringLiteral("System Speed Dial"));
  ASSERT_TRUE(s.data->addProgGroup(group));
  auto item = ZVKProgItem::create(QStringLiteral("1701"));
  ASSERT_TRUE(group->addProgItem(item));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(waitFor([&] { return item->getProgEntry(QStringLiteral("0000")) != nullptr; }));
  EXPECT_EQ(item->getProgEntry(QStringLiteral("0000"))->getDataField(QStringLiteral("01"))->getData(), QByteArray("Z"));
  ASSERT_TRUE(waitFor([&] { return s.appState.updateConnectCalls().size() == 2; }));
  EXPECT_EQ(s.appState.updateConnectCalls(), (std::vector<bool>{true, false}));
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// During a long answer wait the engine repeats its ENQ every period, which the system
// acknowledges; the answer that finally comes is taken.
TEST(CommThreadSessionPeerTest, LongAnswerWaitRepeatsTheEnq) {
  EngineSession s;
  // The period is counted in pauses: the system's own pause keeps the count close to the
  // clock on a loaded machine.
  s.controller.pause = 5;
  s.timing.answerEnqPeriodMs = 100;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F,
       R"({"name": "slow read", "match": "read", "then": [{"delay": 0.6}, {"answer": {"read": {"entries": 1}}}]})",
       kTerminate})));
  ASSERT_TRUE(s.connect());
  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_PART;
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 1; }));
  EXPECT_TRUE(s.data->getReceiveGroupFailed().isEmpty());
  EXPECT_TRUE(s.data->getProgItem(QStringLiteral("1702")));
  s.end();
  EXPECT_TRUE(s.peerDone());
  // ENQ before the login, the read and the terminate, and at least three while waiting.
  EXPECT_GE(s.peer->received().count(QByteArray("\x10\x05", 2)), 6);
}

// A retrieve asked just as the system drops an idle link is either refused at the call or
// served after the engine's new login; it is never emptied away unreported.
TEST(CommThreadSessionPeerTest, RetrieveAskedAsTheLinkDropsIsServedOrRefused) {
  EngineSession s;
  s.controller.pause = 40;  // the engine notices the drop up to one pause later
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, R"({"name": "drop", "do": [{"delay": 0.3}, {"drop": true}]})",
                                    R"({"name": "login again", "match": "login", "then": [{"answer": {"login": "0F"}}]})",
                                    R"({"name": "read", "match": "read", "optional": true,
                                        "then": [{"answer": {"read": {"entries": 1}}}]})",
                                    kTerminate})));
  ASSERT_TRUE(s.connect());
  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_PART;
  ILinkTransport* socket = s.engine->getTransport();
  ASSERT_TRUE(waitFor([&] { return !socket->isLinkUp(); }));
  const bool accepted = s.data->receiveData(QStringList{QStringLiteral("System Speed Dial")});
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("login")) == 2 && s.engine->isConnected(); }));
  if (accepted) {
    EXPECT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 1; }));
    EXPECT_TRUE(s.data->getProgItem(QStringLiteral("1702")));
    EXPECT_EQ(s.countRequests(QStringLiteral("read")), 1);
  } else {
    QThread::msleep(100);
    EXPECT_EQ(s.countRequests(QStringLiteral("read")), 0);
    EXPECT_TRUE(s.data->getReceiveQ()->isQueueEmpty());
  }
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 0);
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// Every sleep of the engine's threads made to overrun, as on a loaded machine where a 5-ms
// pause takes several times as long (a timer slack of 20 ms makes each one last about
// 25 ms): at the shipped timing a system that acknowledges nothing after the login is still
// a lost link after two ACK waits of 21 s, the bound of 3 x 1400 pauses on the clock, and
// not after two times 4200 stretched sleeps.
TEST(CommThreadSessionPeerTest, OverrunSleepsDoNotStretchTheAckWaits) {
  if (!test::TimerSlack::available()) GTEST_SKIP() << "the timer slack is Linux's";
  test::TimerSlack slack;
  EngineSession s;
  s.controller.pause = CommTiming::kDefaultPauseMs;
  s.controller.retryCount = CommTiming::kDefaultRetryCount;
  ASSERT_TRUE(s.startPeer(QStringLiteral(
      R"({"options": {"idle": 60, "linger": 1, "time_limit": 90, "fault": "silent", "fault_after": 1}, "steps": [)"
      R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F"}}]},)"
      R"({"name": "never reached", "match": "terminate"}]})")));
  ASSERT_TRUE(s.connect());
  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_PART;
  const qint64 ackWaitMs = 3LL * CommTiming::kDefaultRetryCount * CommTiming::kDefaultPauseMs;
  test::LogCapture log;
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("Voice Mail"))));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_SERIALERR) == 1; }, 2 * ackWaitMs + 8000))
      << "after " << clock.elapsed() << " ms";
  const qint64 took = clock.elapsed();
  EXPECT_EQ(s.serialError().toStdString(), CommThread::noResponseText().toStdString());
  EXPECT_GE(took, 2 * ackWaitMs - 100);
  EXPECT_LT(took, 2 * ackWaitMs + 3000);
  // The two waits that ran out took far fewer looks than their 4200 pauses: the sleeps did
  // overrun, and the clock ended the waits.
  std::vector<int> looks;
  for (const QString& line : log.messages())
    if (line.startsWith(QStringLiteral("Wait For ACK:  retry cnt = "))) looks.push_back(line.mid(27).toInt());
  std::sort(looks.begin(), looks.end(), std::greater<>());
  ASSERT_GE(looks.size(), 2u);
  EXPECT_GT(looks[1], 0);
  EXPECT_LT(looks[0], 3 * CommTiming::kDefaultRetryCount / 2);
  s.end();
}

// A system that closes the link while the engine waits for its answer: the wait ends at
// once with the dropped-link text, not at the next repeated ENQ.
TEST(CommThreadSessionPeerTest, LinkClosedDuringAnAnswerWaitEndsItAtOnce) {
  EngineSession s;
  s.timing.answerEnqPeriodMs = 20000;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F, R"({"name": "read then drop", "match": "read", "then": [{"delay": 0.2}, {"drop": true}]})"})));
  ASSERT_TRUE(s.connect());
  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_PART;
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_SERIALERR) == 1; }, 15000));
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(s.serialError().toStdString(), "Lost connection to ZVK: Connection Dropped");
  // The failure is raised first, then the session is ended.
  EXPECT_TRUE(waitFor([&] { return !s.engine->isConnected(); }));
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// A system that closes the link in place of acknowledging a request: the ACK wait ends at
// once, and the session ends with the link's loss, not with a write failing an ACK wait
// later.
TEST(CommThreadSessionPeerTest, LinkClosedInPlaceOfTheAckEndsTheWaitAtOnce) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, R"({"name": "read then drop", "match": "read", "frame": "drop"})"})));
  ASSERT_TRUE(s.connect());
  s.appState.state = IZVKAppState::APP_ONLINE_WAITING_PART;
  const qint64 ackWaitMs = 3LL * s.controller.retryCount.load() * s.controller.pause.load();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_SERIALERR) == 1; }, 3 * ackWaitMs));
  EXPECT_LT(clock.elapsed(), ackWaitMs / 2);
  EXPECT_NE(s.serialError().toStdString(), ZVKSocketClient::failedWriteMsg().toStdString());
  s.end();
}

// While a maintenance request runs, a failed group read is passed over without a failure
// entry; otherwise it is listed.
TEST(CommThreadSessionPeerTest, FailedReadDuringAnOperationIsNotListed) {
  EngineSession s;
  // Refused in two ways, an answered refusal between: two unanswered requests in a row
  // would end the session as a lost link.
  ASSERT_TRUE(s.startPeer(scenario({kLogin0F, R"({"name": "nak", "match": "read", "frame": "nak"})",
                                    R"({"name": "refused", "match": "read", "then": [{"answer": {"fail": "01"}}]})",
                                    kTerminate})));
  ASSERT_TRUE(s.connect());
  s.data->setOperationInProgress(true);
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(waitFor([&] { return s.data->getReceiveQ()->isQueueEmpty() && s.countRequests(QStringLiteral("read")) == 1; }));
  QThread::msleep(50);
  EXPECT_TRUE(s.data->getReceiveGroupFailed().isEmpty());
  s.data->setOperationInProgress(false);
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("Voice Mail"))));
  ASSERT_TRUE(waitFor([&] { return !s.data->getReceiveGroupFailed().isEmpty(); }));
  EXPECT_EQ(s.data->getReceiveGroupFailed(), QStringList{QStringLiteral("Voice Mail")});
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// An operation queued behind a long read whose wait ends before the read does is reported
// failed and never reaches the system; asked again on a quiet link, it goes out and succeeds.
TEST(CommThreadSessionPeerTest, OperationWhoseWaitEndsBehindALongReadIsNeverSent) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F, R"({"name": "long read", "match": "read", "then": [{"delay": 1.0}, {"answer": {"read": {"entries": 1}}}]})",
       R"({"name": "toll", "match": {"op": 3}, "then": [{"answer": {"exec": "FF"}}]})", kTerminate})));
  ASSERT_TRUE(s.connect());
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("read")) == 1; }));

  s.controller.retryCount = 100;  // a wait of about 100 ms, well inside the read's second
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(s.data->initTollRest());
  EXPECT_LT(clock.elapsed(), 900);
  EXPECT_TRUE(s.data->wasRequestWithdrawn());

  // The read ends (login and read each end with the peer's EOT); the engine is then free to
  // send whatever is queued.
  ASSERT_TRUE(waitFor([&] { return s.countTx(QStringLiteral("EOT")) >= 2; }));
  QThread::msleep(300);
  EXPECT_EQ(s.countRequests(QStringLiteral("op")), 0);

  s.controller.retryCount = 2000;
  EXPECT_TRUE(s.data->initTollRest());
  EXPECT_FALSE(s.data->wasRequestWithdrawn());
  EXPECT_EQ(s.countRequests(QStringLiteral("op")), 1);
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// ---- Send queue ---------------------------------------------------------------------------

// Writes wait for the send-ready flag, then go out in queue order with ACTION_SEND before
// each and one ACTION_SEND_COMPLETE; what the system accepted ("FF") is in step, what it
// refused stays changed and is listed, and a request that could not be built is listed
// without anything sent.
TEST(CommThreadSendPeerTest, WritesMarkAcceptedProgramsAndListTheRest) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F, R"({"name": "accepted", "match": {"kind": "write", "prog": "1701"}, "then": [{"answer": {"write_answer": "FF"}}]})",
       R"({"name": "refused", "match": {"kind": "write", "prog": "1702"}, "then": [{"answer": {"write_answer": "01"}}]})",
       kTerminate})));
  ASSERT_TRUE(s.connect());
  const QString speedDial = QStringLiteral("System Speed Dial");
  auto accepted = queuedProgram(*s.data, speedDial, QStringLiteral("1701"));
  auto refused = queuedProgram(*s.data, speedDial, QStringLiteral("1702"));
  auto unbuilt = queuedProgram(*s.data, QStringLiteral("System Timers"), QStringLiteral("1601"));
  SyncQueue* sendQ = s.data->getSendQ();
  ASSERT_TRUE(sendQ->push(writeItem(*s.data, speedDial, accepted)));
  ASSERT_TRUE(sendQ->push(writeItem(*s.data, speedDial, refused)));
  ASSERT_TRUE(sendQ->push(writeItem(*s.data, QStringLiteral("System Timers"), unbuilt, false)));
  QThread::msleep(150);
  EXPECT_EQ(s.countRequests(QStringLiteral("write")), 0);  // not before the batch is complete
  EXPECT_EQ(sendQ->size(), 3);

  s.data->setSendMsgQueueLoaded(true);
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_SEND_COMPLETE) == 1; }));
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SEND), 3);
  EXPECT_FALSE(s.data->isSendMsgQueueLoaded());
  EXPECT_EQ(accepted->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  EXPECT_EQ(refused->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(unbuilt->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(s.data->getSendMsgFailed(), (QStringList{speedDial, QStringLiteral("System Timers")}));
  EXPECT_TRUE(s.engine->isConnected());
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("write")), 2);
}

// A refused per-port write puts the entry's change back on its program; a program the
// system took while refusing one of its fields ("FF" for the program, another code for the
// field) is not stored either: it stays changed and is listed. Fields answered "FF" count
// as stored.
TEST(CommThreadSendPeerTest, RefusedPortWritesAndRefusedFieldsStayChanged) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F, R"({"name": "port refused", "match": {"kind": "write", "prog": "2101"}, "then": [{"answer": {"write_answer": "01"}}]})",
       R"({"name": "field refused", "match": {"kind": "write", "prog": "1701"},
           "then": [{"answer": {"payloads": ["413a1701ff00000105ffffffff"]}}]})",
       R"({"name": "fields stored", "match": {"kind": "write", "prog": "1702"},
           "then": [{"answer": {"payloads": ["413a1702ff000001ff02ffffffffff"]}}]})",
       kTerminate})));
  ASSERT_TRUE(s.connect());
  const QString speedDial = QStringLiteral("System Speed Dial");
  const QueuedPortWrite port = queuedPortWrite(*s.data);
  auto fieldRefused = queuedProgram(*s.data, speedDial, QStringLiteral("1701"));
  auto stored = queuedProgram(*s.data, speedDial, QStringLiteral("1702"));
  SyncQueue* sendQ = s.data->getSendQ();
  ASSERT_TRUE(sendQ->push(port.write));
  ASSERT_TRUE(sendQ->push(writeItem(*s.data, speedDial, fieldRefused)));
  ASSERT_TRUE(sendQ->push(writeItem(*s.data, speedDial, stored)));
  test::LogCapture log;
  s.data->setSendMsgQueueLoaded(true);
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_SEND_COMPLETE) == 1; }));
  expectSentByTheNextApply(*s.data, port);
  EXPECT_EQ(fieldRefused->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(stored->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  EXPECT_EQ(s.data->getSendMsgFailed(), (QStringList{QStringLiteral("Station Config"), speedDial}));
  EXPECT_TRUE(log.contains(QStringLiteral("Write of program 1701 field 0000/01 answered 05")));
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// Editing online: pending writes interrupt a retrieve after its current group, and a
// write of "System Slots" on a ZVK-80/160 has "Slots1200only" read again first.
TEST(CommThreadSendPeerTest, OnlineEditingSendsBeforeFurtherReads) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(scenario(
      {kLogin0F, R"({"name": "first read", "match": "read", "then": [{"delay": 0.3}, {"answer": {"read": {"entries": 1}}}]})",
       R"({"name": "write", "match": "write", "then": [{"answer": {"write_answer": "FF"}}]})",
       R"({"name": "other reads", "match": "read", "times": "*", "then": [{"answer": {"read": {"entries": 1}}}]})",
       kTerminate})));
  ASSERT_TRUE(s.connect());
  s.appState.editOnline = true;
  auto slotItem = queuedProgram(*s.data, QStringLiteral("System Slots"), QStringLiteral("1201"));
  // The write is queued and released while the first of two reads is under way.
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("Voice Mail"))));
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("read")) == 1; }));
  ASSERT_TRUE(s.data->getSendQ()->push(writeItem(*s.data, QStringLiteral("System Slots"), slotItem)));
  s.data->setSendMsgQueueLoaded(true);
  ASSERT_TRUE(waitFor([&] { return s.data->getReceiveQ()->isQueueEmpty() && s.countRequests(QStringLiteral("read")) == 2; }));
  const QList<PeerRequest> requests = s.requests();
  ASSERT_GE(requests.size(), 4);
  EXPECT_EQ(requests[1].kind, QStringLiteral("read"));
  EXPECT_EQ(requests[2].kind, QStringLiteral("write"));
  EXPECT_EQ(requests[3].kind, QStringLiteral("read"));
  EXPECT_EQ(slotItem->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  EXPECT_EQ(s.controller.retrieveNextCalls(), QStringList{QStringLiteral("Slots1200only")});
  // Ending while the second read's answer is still on its way would cut that answer off:
  // wait until the peer has sent it (login, two reads and the write each end with EOT).
  EXPECT_TRUE(waitFor([&] { return s.countTx(QStringLiteral("EOT")) >= 4; }));
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// A write answered with the inactivity fail answer ends the session: text, one
// ACTION_SERIALERR, both queues empty, both counts 0, and every unsent program changed.
TEST(CommThreadSendPeerTest, InactivityAnswerToAWrite) {
  EngineSession s;
  ASSERT_TRUE(s.startPeer(
      scenario({kLogin0F, R"({"name": "write", "match": "write", "then": [{"delay": 0.3}, {"answer": {"fail": "FF"}}]})"})));
  ASSERT_TRUE(s.connect());
  const QString speedDial = QStringLiteral("System Speed Dial");
  auto first = queuedProgram(*s.data, speedDial, QStringLiteral("1701"));
  auto second = queuedProgram(*s.data, speedDial, QStringLiteral("1702"));
  ASSERT_TRUE(s.data->getSendQ()->push(writeItem(*s.data, speedDial, first)));
  ASSERT_TRUE(s.data->getSendQ()->push(writeItem(*s.data, speedDial, second)));
  s.data->setSendMsgCount(2);
  s.data->setSendMsgQueueLoaded(true);
  // A retrieve queued while the first write waits for its answer.
  ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("write")) == 1; }));
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("Voice Mail"))));
  ASSERT_TRUE(waitFor([&] { return !s.engine->isRunning(); }));
  EXPECT_EQ(s.serialError(), CommThread::inactivityText());
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
  EXPECT_TRUE(s.data->getSendQ()->isQueueEmpty());
  EXPECT_TRUE(s.data->getReceiveQ()->isQueueEmpty());
  EXPECT_EQ(s.data->getSendMsgCount(), 0);
  EXPECT_EQ(s.data->getMsgSentCount().value_or(-1), 0);
  EXPECT_EQ(first->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(second->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_TRUE(s.data->getSendMsgFailed().isEmpty());
  s.end();
  EXPECT_TRUE(s.peerDone());
}

// ---- Serial links -------------------------------------------------------------------------

// A pty pair from socat stands in for the USB port or the modem line.
class SerialSession : public EngineSession {
 public:
  bool setUp() {
    if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty() || test::PeerProcess::python().isEmpty())
      return false;
    pty = std::make_unique<test::SocatPty>(dir.path());
    if (!pty->waitReady()) {
      ADD_FAILURE() << pty->diagnostics().toStdString();
      return false;
    }
    SerialParameters parameters;
    parameters.setPortName(pty->end1());
    serial = std::make_shared<SerialConnection>(parameters);
    useEngine(std::make_shared<CommThread>(QStringLiteral("ZVKCommThread"), data.get(), serial));
    return true;
  }
  bool startSerialPeer(const QString& scenarioText) {
    peer = std::make_unique<test::PeerProcess>(dir.path());
    if (peer->startSerial(pty->end2(), scenarioText)) return true;
    ADD_FAILURE() << "peer did not start: " << peer->output().toStdString();
    return false;
  }

  std::unique_ptr<test::SocatPty> pty;
  std::shared_ptr<SerialConnection> serial;
};

TEST(CommThreadSerialPeerTest, UsbSessionOverAPtyPair) {
  SerialSession s;
  if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
  ASSERT_TRUE(s.startSerialPeer(scenario({kLogin0F, kAnyReads, kTerminate})));
  ASSERT_TRUE(s.engine->openConnection());
  EXPECT_EQ(s.engine->getTransport()->medium(), ILinkTransport::Medium::Usb);
  ASSERT_TRUE(s.login());
  ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
  ASSERT_TRUE(waitFor([&] { return s.appState.count(IZVKAppState::ACTION_RETRIEVE_COMPLETE) == 1; }));
  EXPECT_TRUE(s.data->getProgItem(QStringLiteral("1702")));
  s.end();
  EXPECT_TRUE(s.peerDone());
  EXPECT_EQ(s.countRequests(QStringLiteral("login")), 1);
  EXPECT_EQ(s.countRequests(QStringLiteral("terminate")), 1);
}

// The USB cable pulled out in a session, between exchanges or while a read waits for its
// answer: the session ends within seconds as a dropped connection, told once.
TEST(CommThreadSerialPeerTest, UsbPortGoneEndsTheSessionAsADroppedConnection) {
  for (const bool duringRead : {false, true}) {
    SCOPED_TRACE(duringRead ? "during a read" : "between exchanges");
    SerialSession s;
    if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
    s.timing.heartbeatPeriodMs = 60000;
    s.useEngine(s.engine);
    ASSERT_TRUE(s.startSerialPeer(scenario(
        {kLogin0F, R"({"name": "reads", "match": "read", "times": "*", "then": [{"delay": 20}]})"})));
    ASSERT_TRUE(s.engine->openConnection());
    ASSERT_TRUE(s.login());
    if (duringRead) {
      ASSERT_TRUE(s.data->getReceiveQ()->push(TextQData::create(QStringLiteral("System Speed Dial"))));
      ASSERT_TRUE(waitFor([&] { return s.countRequests(QStringLiteral("read")) >= 1; }));
    }
    QElapsedTimer clock;
    clock.start();
    s.pty->unplug();
    ASSERT_TRUE(s.engine->waitForEnd(15000));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(s.engine->isOpenConnection());
    // A write the engine was making as the cable went may be the reason told.
    const QString text = s.serialError();
    EXPECT_TRUE(text == QLatin1String("Lost connection to ZVK: Connection Dropped") ||
                text == QLatin1String("USB Error  -  Failed Writing to ZVK USB Port"))
        << text.toStdString();
    EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
  }
}

// The port of a modem line lost in a session (a USB modem pulled out): a dialled line is
// not opened again by itself, so the session ends, and the user is told of it once.
TEST(CommThreadSerialPeerTest, ModemPortGoneEndsTheSessionAndTellsIt) {
  SerialSession s;
  if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
  s.timing.modemGuardMs = 50;
  s.timing.heartbeatPeriodMs = 60000;
  s.useEngine(s.engine);
  ASSERT_TRUE(s.startSerialPeer(QStringLiteral(R"({"modem": true, "options": {"idle": 6, "linger": 1}, "steps": [)") +
                                QString::fromUtf8(kLogin0F) + QStringLiteral("]}")));
  auto attempt = ModemConnectionThread::create(QStringLiteral("ModemConnThd"), nullptr, s.pty->end1(),
                                               QStringLiteral("5551234"));
  ASSERT_TRUE(s.engine->openModemConnection(attempt.get(), QStringLiteral("5551234")));
  ASSERT_TRUE(s.login());
  s.pty->unplug();
  ASSERT_TRUE(s.engine->waitForEnd(15000));
  EXPECT_FALSE(s.engine->isOpenConnection());
  EXPECT_EQ(s.serialError(), QStringLiteral("Lost connection to ZVK: Connection Dropped"));
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
}

// Line events of the serial port: data starts the parser thread; a carrier that comes up,
// or a break on a port without a rate list, leaves the session alone; a lost carrier closes
// the link and tells the user.
TEST(CommThreadSerialPeerTest, LineEvents) {
  SerialSession s;
  if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
  ASSERT_TRUE(s.engine->openConnection());
  const int rate = s.serial->getParameters().getBaudRate();
  s.engine->serialEvent({SerialPortEvent::DataAvailable, false, true});
  EXPECT_TRUE(s.engine->hasL2ParserThread());
  s.engine->serialEvent({SerialPortEvent::CarrierDetect, false, true});
  s.engine->serialEvent({SerialPortEvent::BreakInterrupt, false, true});
  EXPECT_TRUE(s.engine->isOpenConnection());
  EXPECT_EQ(s.serial->getParameters().getBaudRate(), rate);
  EXPECT_EQ(s.serialError(), QString());
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 0);

  s.engine->serialEvent({SerialPortEvent::CarrierDetect, true, false});
  EXPECT_FALSE(s.engine->isOpenConnection());
  EXPECT_FALSE(s.serial->isOpen());
  EXPECT_FALSE(s.engine->hasL2ParserThread());
  EXPECT_EQ(s.serialError(), QStringLiteral("Lost connection to ZVK: Modem Connection Dropped"));
  EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
}

// A modem session closed from outside its thread while it runs (the carrier lost, as the
// serial port's event thread tells it; a disconnect without the terminate message): the
// modem is hung up without a word of the session in between ("+++" then ATH, no new login
// over the line being hung up), and a lost carrier is told once, as a dropped modem
// connection.
TEST(CommThreadSerialPeerTest, ModemSessionClosedFromOutsideHangsUpWithoutANewLogin) {
  struct Case {
    const char* name;
    bool carrierLost;
    const char* text;
  };
  for (const Case& c : {Case{"carrier lost", true, "Lost connection to ZVK: Modem Connection Dropped"},
                        Case{"disconnect without terminate", false, ""}}) {
    SCOPED_TRACE(c.name);
    SerialSession s;
    if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
    s.timing.modemGuardMs = 300;
    s.timing.heartbeatPeriodMs = 60000;
    s.useEngine(s.engine);
    ASSERT_TRUE(s.startSerialPeer(QStringLiteral(R"({"modem": true, "options": {"idle": 6, "linger": 1}, "steps": [)") +
                                  QString::fromUtf8(kLogin0F) + QStringLiteral("]}")));
    auto attempt = ModemConnectionThread::create(QStringLiteral("ModemConnThd"), nullptr, s.pty->end1(),
                                                 QStringLiteral("5551234"));
    ASSERT_TRUE(s.engine->openModemConnection(attempt.get(), QStringLiteral("5551234")));
    ASSERT_TRUE(s.login());
    const qsizetype before = s.peer->received().size();
    std::thread outside([&] {
      if (c.carrierLost)
        s.engine->serialEvent({SerialPortEvent::CarrierDetect, true, false});
      else
        s.engine->disconnectZVKNoTerminate();
    });
    outside.join();
    ASSERT_TRUE(s.engine->waitForEnd(20000));
    EXPECT_FALSE(s.engine->isOpenConnection());
    EXPECT_EQ(s.serialError(), QString::fromUtf8(c.text));
    EXPECT_EQ(s.appState.count(IZVKAppState::ACTION_SERIALERR), c.carrierLost ? 1 : 0);
    // Nothing but the hang-up (and the login answer's last acknowledgements) after the close.
    EXPECT_TRUE(waitFor([&] { return s.peer->received().endsWith("+++ATH\r"); }, 5000))
        << s.peer->received().mid(before).toHex(' ').toStdString();
    const QByteArray after = s.peer->received().mid(before);
    EXPECT_FALSE(after.contains(QByteArray("\x10\x05", 2)) || after.contains(QByteArray("\x10\x02", 2)))
        << after.toHex(' ').toStdString();
    EXPECT_EQ(s.countRequests(QStringLiteral("login")), 1);
  }
}

// A whole session's debug log (login, a read of the password program answered with the
// password, writes of it, an operation carrying the session password, heartbeats,
// terminate) holds neither the password, the connect data nor their hexadecimal forms, on
// every link: the USB and modem links trace each frame they write ("Write Msg = ").
enum class SecretLink { Tcp, Usb, Modem };
const char* const kOptionalTerminate = R"({"name": "terminate", "match": "terminate", "optional": true})";

void expectNoSecretInSessionLog(SecretLink link) {
  const QString password = QStringLiteral("S3cr37pw");
  const QString hex = QString::fromLatin1(text::toBytes(password).toHex());
  const QString connectData = QStringLiteral("7Kq9Zx2");
  const QString connectHex = QString::fromLatin1(text::toBytes(connectData).toHex());
  SerialSession s;
  s.timing.heartbeatPeriodMs = 300;
  const QString readAnswer =
      QStringLiteral(R"({"name": "read", "match": "read", "then": [{"answer": {"items": [{"prog": "1031", "entries": [{"entry": "0000", "fields": {"01": "%1", "02": "%2"}}]}]}}]})")
          .arg(hex, connectHex);
  const QByteArray readStep = readAnswer.toUtf8();
  QString steps = scenario({kLogin0F, readStep.constData(),
                            R"({"name": "write", "match": "write", "then": [{"answer": {"write_answer": "FF"}}]})",
                            R"({"name": "init", "match": {"op": 0}, "then": [{"answer": {"exec": "FF"}}]})",
                            R"({"name": "beat", "match": "heartbeat", "then": [{"answer": {"exec": "00"}}]})",
                            // The modem's hang-up may come before the terminate's exchange.
                            link == SecretLink::Modem ? kOptionalTerminate : kTerminate},
                           R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]})");
  test::LogCapture cap;
  std::shared_ptr<ModemConnectionThread> attempt;
  if (link == SecretLink::Tcp) {
    ASSERT_TRUE(s.startPeer(steps));
    ASSERT_TRUE(s.connect(password, connectData));
  } else {
    if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
    if (link == SecretLink::Modem) steps.insert(1, QStringLiteral(R"("modem": true, )"));
    ASSERT_TRUE(s.startSerialPeer(steps));
    if (link == SecretLink::Usb) {
      ASSERT_TRUE(s.engine->openConnection());
    } else {
      attempt = ModemConnectionThread::create(QStringLiteral("ModemConnThd"), nullptr, s.pty->end1(),
                                              QStringLiteral("5551234"));
      ASSERT_TRUE(s.engine->openModemConnection(attempt.get(), QStringLiteral("5551234")));
    }
    ASSERT_TRUE(s.login(password, connectData));
  }
  // The program read refreshes a program the configuration has.
  auto config = ZVKProgGroup::create(QStringLiteral("System Config"));
  ASSERT_TRUE(s.data->addProgGroup(config));
  ASSERT_TRUE(config->addProgItem(ZVKProgItem::create(QStringLiteral("1031"))));
  ASSERT_TRUE(s.data->getReceiveQ()->push(std::invoke([] {
    auto r = std::make_shared<ReceiveQData>();
    r->setGroupName(QStringLiteral("System Config"));
    r->setProgNumber(QStringLiteral("1031"));
    return r;
  })));
  ZVKProgItemPtr secret = s.data->getProgItem(QStringLiteral("1031"));
  ASSERT_TRUE(waitFor([&] { return secret->getProgEntry(QStringLiteral("0000")) != nullptr; }));
  secret->getProgEntry(QStringLiteral("0000"))->setDataState(ZVKDataState::DATA_CHANGED);
  secret->setDataState(ZVKDataState::DATA_CHANGED);
  // The write as the send batch queues it, and an operation with the session password as
  // the front ends queue it.
  s.data->setSessionPassword(password);
  ZVKMsg init(s.data.get());
  ASSERT_TRUE(init.buildInitSystemMsg(0));
  ASSERT_TRUE(s.data->getSendQ()->push(writeItem(*s.data, QStringLiteral("System Config"), secret)));
  ASSERT_TRUE(s.data->getSendQ()->push(CommThread::makeSendQItem(init)));
  s.data->setSendMsgQueueLoaded(true);
  // The session ends once a heartbeat has been answered, not in the middle of its answer.
  ASSERT_TRUE(waitFor([&] { return cap.contains(QStringLiteral("HeartBeat succeeded")); }));
  s.end();
  EXPECT_TRUE(s.peerDone());
  ASSERT_GE(s.countRequests(QStringLiteral("write")), 1);
  EXPECT_TRUE(cap.contains(QStringLiteral("Send Write: ")));
  if (link != SecretLink::Tcp) {
    EXPECT_TRUE(cap.contains(QStringLiteral("Write Msg = ")));
  }
  for (const QString& line : cap.lines()) {
    // Byte dumps with separators count as well.
    QString flat = line;
    flat.remove(u'|').remove(u' ');
    for (const QString& secretText : {password, connectData})
      EXPECT_FALSE(line.contains(secretText, Qt::CaseSensitive)) << line.toStdString();
    for (const QString& secretHex : {hex, connectHex})
      EXPECT_FALSE(flat.contains(secretHex, Qt::CaseInsensitive)) << line.toStdString();
  }
}

TEST(CommThreadSecretsPeerTest, NoSecretInTheSessionLog) {
  for (const auto& [name, link] : {std::pair{"tcp", SecretLink::Tcp}, std::pair{"usb", SecretLink::Usb},
                                   std::pair{"modem", SecretLink::Modem}}) {
    SCOPED_TRACE(name);
    expectNoSecretInSessionLog(link);
  }
}

// The modem dialogue against a scripted AT modem: each outcome with its text, and the
// session over the line once connected.
TEST(CommThreadModemDialoguePeerTest, Outcomes) {
  struct Case {
    const char* name;
    const char* modemSteps;  // AT steps before the link steps
    const char* number;
    bool connected;
    const char* text;
    bool cancel;
  };
  const Case cases[] = {
      {"connect", "", "555-1234", true, "", false},
      {"busy", R"({"at": "ATD", "reply": "BUSY"},)", "5551234", false, "Dialed Number is Busy", false},
      {"no carrier", R"({"at": "ATD", "reply": "NO CARRIER"},)", "5551234", false, "Modem Lost Carrier", false},
      {"silent modem", R"({"at": "ATZ", "reply": null, "optional": true},)", "5551234", false, "No Response from Modem",
       false},
      {"cancelled", R"({"at": "ATD", "reply": null, "optional": true},)", "5551234", false, "Cancelled by User", true},
      {"not a number", "", "555;ATH", false, "Modem Error  -  Invalid Phone Number", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialSession s;
    if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
    s.controller.setPreference(QStringLiteral("ModemTimeout"), QStringLiteral("2"));
    const QString text = QStringLiteral(R"({"modem": true, "options": {"idle": 6, "linger": 1}, "steps": [)") +
                         QString::fromUtf8(c.modemSteps) + QString::fromUtf8(kLogin0F) + u',' +
                         QStringLiteral(R"({"name": "terminate", "match": "terminate", "optional": true}]})");
    ASSERT_TRUE(s.startSerialPeer(text));
    auto attempt = ModemConnectionThread::create(QStringLiteral("ModemConnThd"), nullptr, s.pty->end1(),
                                                 QString::fromLatin1(c.number));
    std::thread canceller;
    if (c.cancel) canceller = std::thread([&] {
      QThread::msleep(400);
      attempt->cancelModemConnect();
    });
    test::LogCapture cap;
    const bool opened = s.engine->openModemConnection(attempt.get(), QString::fromLatin1(c.number));
    if (canceller.joinable()) canceller.join();
    if (opened != c.connected && qEnvironmentVariableIsSet("ZVK_TEST_TRACE"))
      qWarning().noquote() << cap.all() << s.peer->output();
    EXPECT_EQ(opened, c.connected);
    EXPECT_EQ(s.serialError(), QString::fromUtf8(c.text));
    if (c.connected) {
      EXPECT_TRUE(s.engine->hasModemConnection());
      EXPECT_EQ(s.engine->getFailedWriteMsg(), QStringLiteral("Modem Error  -  Failed Writing to Serial Port"));
      EXPECT_TRUE(s.login());
      EXPECT_TRUE(s.peer->received().contains("ATDT5551234\r"));
    } else {
      EXPECT_FALSE(s.engine->isOpenConnection());
    }
    s.end();
    if (c.connected) {
      EXPECT_TRUE(s.peerDone());
      // Hung up: back to command mode, then ATH.
      EXPECT_TRUE(s.peer->received().endsWith("+++ATH\r"));
    }  // a peer still waiting for a login is ended with the session object
  }
}

// Hanging up a modem line: silence for the guard time, "+++", the modem's "OK" heard (the
// parser thread still reads the line), and ATH no sooner than the guard time after "+++".
TEST(CommThreadModemDialoguePeerTest, HangUpHearsTheOkAndKeepsTheGuardTimes) {
  SerialSession s;
  if (!s.setUp()) GTEST_SKIP() << "socat and python3 are needed";
  s.timing.modemGuardMs = 300;
  s.timing.modemOkWaitMs = 1500;
  s.useEngine(s.engine);
  ASSERT_TRUE(s.startSerialPeer(QStringLiteral(R"({"modem": true, "options": {"idle": 6, "linger": 1}, "steps": [)") +
                                QString::fromUtf8(kLogin0F) + u',' + QString::fromUtf8(kTerminate) +
                                QStringLiteral(R"(, {"at": "+++", "reply": "OK", "delay": 0.3}, {"at": "ATH", "reply": "OK"}]})")));
  auto attempt = ModemConnectionThread::create(QStringLiteral("ModemConnThd"), nullptr, s.pty->end1(),
                                               QStringLiteral("5551234"));
  ASSERT_TRUE(s.engine->openModemConnection(attempt.get(), QStringLiteral("5551234")));
  ASSERT_TRUE(s.login());
  test::LogCapture cap;
  s.end();
  EXPECT_TRUE(s.peerDone());
  const QString log = cap.all();
  const qsizetype hangUp = log.indexOf(QStringLiteral("closeModemConnection"));
  ASSERT_GE(hangUp, 0);
  EXPECT_TRUE(log.mid(hangUp).contains(QStringLiteral("Modem status: 2 Modem error: 0"))) << log.mid(hangUp).toStdString();
  EXPECT_TRUE(s.peer->received().endsWith("+++ATH\r"));
  // Times the peer saw: the last byte before "+++", "+++" itself, and ATH.
  double before = -1, plus = -1, ath = -1;
  QFile f(s.dir.file(QStringLiteral("transcript.jsonl")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  double last = -1;
  while (!f.atEnd()) {
    const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
    if (ev.value(QStringLiteral("ev")).toString() != QLatin1String("rx")) continue;
    const double t = ev.value(QStringLiteral("t")).toDouble();
    const QString text = ev.value(QStringLiteral("text")).toString();
    if (ev.value(QStringLiteral("what")).toString() == QLatin1String("AT") && text == QLatin1String("+++")) {
      plus = t;
    } else if (ev.value(QStringLiteral("what")).toString() == QLatin1String("AT") && text == QLatin1String("ATH")) {
      ath = t;
    } else if (plus < 0 && ev.value(QStringLiteral("hex")).toString() != QLatin1String("2b")) {
      last = t;
    }
    if (plus < 0) before = last;
  }
  ASSERT_GE(plus, 0);
  ASSERT_GE(ath, 0);
  EXPECT_GE(plus - before, 0.25);
  EXPECT_GE(ath - plus, 0.29);
}

// ---- Over an in-memory link ---------------------------------------------------------

const QByteArray kEnqPair("\x10\x05", 2);
const QByteArray kAckPair("\x10\x06", 2);
const QByteArray kNakPair("\x10\x15", 2);
const QByteArray kEotPair("\x10\x04", 2);

// An engine over a scripted link (not started: the test thread runs its steps), with the
// link parser thread reading what the link is fed.
class LinkEngine {
 public:
  explicit LinkEngine(int retryCount = 20) {
    controller.appState = &appState;
    controller.retryCount = retryCount;
    data = std::make_unique<ZVKData>(&controller);
    data->setAppState(&appState);
    data->setSessionId(QStringLiteral("3a"));
    link = std::make_shared<test::ScriptedLink>();
    engine = std::make_shared<CommThread>(QStringLiteral("ZVKCommThread"), data.get(), std::make_shared<PlainLinkTransport>(link));
    EXPECT_TRUE(engine->openConnection());
  }
  ~LinkEngine() { engine->closeConnection(); }

  // The link answers every ENQ and every frame with ACK, or with the given pair.
  void answerWith(const QByteArray& toEnq, const QByteArray& toFrame) {
    link->setResponder([=](const QByteArray& written) -> QByteArray {
      if (written == kEnqPair) return toEnq;
      if (written.startsWith(QByteArray("\x10\x02", 2))) return toFrame;
      return {};
    });
  }
  // Application message of the i-th frame written.
  QByteArray frameMessage(int i) const {
    int n = 0;
    for (const QByteArray& w : link->writes()) {
      if (!w.startsWith(QByteArray("\x10\x02", 2))) continue;
      if (n++ == i) return ZVKL2Msg::decodeFrame(w).payload;
    }
    return {};
  }

  SessionAppState appState;
  SessionController controller;
  std::unique_ptr<ZVKData> data;
  std::shared_ptr<test::ScriptedLink> link;
  std::shared_ptr<CommThread> engine;
};

TEST(CommThreadLinkPeerTest, TransferStatusCodes) {
  LinkEngine e;
  EXPECT_TRUE(e.engine->sendTarMsg(quint8{0x06}));
  EXPECT_TRUE(e.engine->sendTarMsg(QByteArray("\x10\xf0", 2)));
  EXPECT_FALSE(e.engine->sendTarMsg(QByteArray("\x01\x02\x03", 3)));
  EXPECT_EQ(e.link->written(), QByteArray("\x10\x06\x10\xf0", 4));

  test::LogCapture cap;
  e.link->failWritesFrom(0);
  EXPECT_FALSE(e.engine->sendTarMsg(quint8{0x06}));
  EXPECT_TRUE(cap.contains(QStringLiteral("sendTarMsg failed = 6")));
  // The failed write told the user, so the session's failure handling runs.
  EXPECT_FALSE(e.data->getSerialErrorMsg().isEmpty());
  EXPECT_EQ(e.appState.count(IZVKAppState::ACTION_SERIALERR), 1);
}

// The update command carries the session password in an 8-byte field, zero-padded; a
// password longer than the field is refused before anything is written.
TEST(CommThreadLinkPeerTest, UpdateCommandField) {
  LinkEngine e;
  e.answerWith(kAckPair, kAckPair);
  e.data->setSessionPassword(QStringLiteral("1234"));
  test::LogCapture cap;
  ASSERT_TRUE(e.engine->negotiateZVKUpdateCmd());
  const QByteArray message = e.frameMessage(0);
  ASSERT_FALSE(message.isEmpty());
  EXPECT_EQ(static_cast<quint8>(message.at(7)), ZVKL3Msg::L3_OP_UPDATE_CMD);
  EXPECT_TRUE(message.contains(QByteArray("\x55" "1234\0\0\0\0", 9))) << message.toHex().toStdString();
  EXPECT_TRUE(e.link->written().endsWith(kEotPair));
  EXPECT_FALSE(cap.all().contains(QStringLiteral("31323334")));

  e.data->setSessionPassword(QStringLiteral("123456789"));
  const int before = e.link->writes().size();
  EXPECT_FALSE(e.engine->sendUpdateCmd());
  EXPECT_EQ(e.link->writes().size(), before);
}

// A NAK ends the ACK wait at once and fails that exchange only: the next one, answered
// with ACK, succeeds.
TEST(CommThreadLinkPeerTest, NakFailsOneExchangeOnly) {
  LinkEngine e(200);
  e.answerWith(kAckPair, kNakPair);
  QElapsedTimer clock;
  clock.start();
  test::LogCapture cap;
  EXPECT_FALSE(e.engine->sendWrite(QStringLiteral("1002000000014110030000")));
  EXPECT_LT(clock.elapsed(), 300);  // far below the 3 x 200 polls of a missing ACK
  EXPECT_TRUE(cap.contains(QStringLiteral("Received NAK while waiting for an ACK")));
  e.answerWith(kAckPair, kAckPair);
  EXPECT_TRUE(e.engine->sendENQ());
  EXPECT_TRUE(e.engine->sendWrite(QStringLiteral("1002000000014110030000")));
}

TEST(CommThreadLinkPeerTest, SendWriteConvertsPairsAndRefusesNonHex) {
  LinkEngine e;
  e.answerWith(kAckPair, kAckPair);
  e.link->setResponder([](const QByteArray&) { return kAckPair; });
  EXPECT_TRUE(e.engine->sendWrite(QStringLiteral("10")));
  EXPECT_EQ(e.link->writes().last(), QByteArray("\x10", 1));
  EXPECT_TRUE(e.engine->sendWrite(QStringLiteral("0aFf7")));  // a last odd digit is ignored
  EXPECT_EQ(e.link->writes().last(), QByteArray("\x0a\xff", 2));
  const int before = e.link->writes().size();
  EXPECT_FALSE(e.engine->sendWrite(QStringLiteral("zz")));
  EXPECT_FALSE(e.engine->sendWrite(QString()));
  EXPECT_EQ(e.link->writes().size(), before);
}

// While the system sends a message of its own the engine does not start its ENQ; when the
// message does not end within R polls the exchange fails without writing anything.
TEST(CommThreadLinkPeerTest, NoEnqWhileTheSystemSends) {
  LinkEngine e(20);
  e.answerWith(kAckPair, kAckPair);
  e.engine->setSubMsgProcessing(true);
  EXPECT_FALSE(e.engine->sendENQ());
  EXPECT_TRUE(e.link->writes().isEmpty());
  EXPECT_FALSE(e.engine->getCommThreadSendEnq());
  e.engine->setSubMsgProcessing(false);
  EXPECT_TRUE(e.engine->sendENQ());
}

// The system's ENQ for the answer crosses the keep-alive ENQ of a long answer wait: the
// collision is logged, and the system's ENQ and answer are still taken.
TEST(CommThreadLinkPeerTest, KeepAliveEnqGivesWayToTheAnswer) {
  LinkEngine e(20);
  CommThread::Timing t = e.engine->timing();
  t.answerEnqPeriodMs = 20;
  e.engine->setTiming(t);
  const QByteArray answer = test::systemFrame(QByteArray::fromHex("00000005433a00000fffff")) + kEotPair;
  auto acks = std::make_shared<int>(0);
  e.link->setResponder([&, acks](const QByteArray& written) -> QByteArray {
    if (written == kEnqPair) return kEnqPair;  // the system's own ENQ, sent at the same moment
    if (written == kAckPair && (*acks)++ == 0) return answer;
    return {};
  });
  test::LogCapture cap;
  EXPECT_TRUE(e.engine->processResponse());
  EXPECT_EQ(e.engine->getL3MsgResp(), QStringLiteral("00000005433a00000fffff"));
  EXPECT_TRUE(cap.contains(QStringLiteral("SUBMSG Collision with CommThread")));
  EXPECT_FALSE(cap.contains(QStringLiteral("Missing ACK for ENQ")));
}

// A link whose writes stall (the link parser thread hangs in the ACK it writes), closed and
// then freed with the engine: the close unblocks the write, or the engine cuts the thread
// off before it goes; nothing touches the session after the engine's end.
TEST(CommThreadLinkPeerTest, StalledParserNeverOutlivesTheEngine) {
  class StallingLink : public test::ScriptedLink {
   public:
    explicit StallingLink(bool honoursInterrupt) : m_honours(honoursInterrupt) {}
    void interrupt() override {
      std::lock_guard lock(m_mutex);
      m_interrupted = true;
      m_wake.notify_all();
    }
    bool stalling() const { return m_stalling.load(); }
    bool stallEnded() const { return m_ended.load(); }

   protected:
    bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override {
      if (bytes != kAckPair) return ScriptedLink::writeBytes(bytes, secret);
      m_stalling.store(true);
      std::unique_lock lock(m_mutex);
      m_wake.wait_for(lock, std::chrono::milliseconds(1500), [&] { return m_honours && m_interrupted; });
      m_ended.store(true);
      return false;
    }

   private:
    const bool m_honours;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_interrupted = false;
    std::atomic<bool> m_stalling{false};
    std::atomic<bool> m_ended{false};
  };
  for (const bool honours : {true, false}) {
    SCOPED_TRACE(honours ? "the close ends the write" : "the write ignores the close");
    SessionAppState appState;
    SessionController controller;
    controller.appState = &appState;
    auto data = std::make_unique<ZVKData>(&controller);
    data->setAppState(&appState);
    auto link = std::make_shared<StallingLink>(honours);
    auto engine = std::make_shared<CommThread>(QStringLiteral("ZVKCommThread"), data.get(), std::make_shared<PlainLinkTransport>(link));
    CommThread::Timing t = engine->timing();
    t.parserJoinMs = 100;
    t.parserJoinStepMs = 10;
    engine->setTiming(t);
    ASSERT_TRUE(engine->openConnection());
    link->feed(kEnqPair);
    ASSERT_TRUE(waitFor([&] { return link->stalling(); }));
    QElapsedTimer clock;
    clock.start();
    engine->closeConnection();
    EXPECT_LT(clock.elapsed(), 1200);
    EXPECT_EQ(link->stallEnded(), honours);
    engine.reset();
    const QString errorAtTheEnd = data->getSerialErrorMsg();
    ASSERT_TRUE(waitFor([&] { return link->stallEnded(); }));
    QThread::msleep(100);
    EXPECT_EQ(data->getSerialErrorMsg(), errorAtTheEnd);
  }
}

// The data is closed while a group's retrieval waits in the queue: the group is emptied
// as its exchange starts (at the ENQ). The read that goes out is the one looked at before
// the exchange, with the group's programs; a read of no program would never be answered and
// would hold every request queued behind it for the whole answer wait. A group with no
// program from the start sends nothing at all.
TEST(CommThreadLinkTest, GroupEmptiedAsItsReadStartsStillAsksForItsPrograms) {
  // Waits long enough for an ACK on a busy machine; the read's answer comes at once.
  LinkEngine e(200);
  auto group = ZVKProgGroup::create(QStringLiteral("System Speed Dial"));
  const QStringList programs = group->getProgNumbers();
  ASSERT_FALSE(programs.isEmpty());
  CommThread* const engine = e.engine.get();
  e.link->setResponder([group, engine](const QByteArray& written) -> QByteArray {
    if (written == kEnqPair) group->releaseMemory();
    if (written == kEotPair) engine->addL3MsgResp(QStringLiteral("00000005433a00000fffff"));
    return written == kEnqPair || written.startsWith(QByteArray("\x10\x02", 2)) ? kAckPair : QByteArray();
  });
  e.engine->negotiateReceive(group, -1);
  const QByteArray read = e.frameMessage(0).toHex();
  for (const QString& prog : programs) EXPECT_TRUE(read.contains("523a" + prog.toLatin1())) << read.toStdString();

  const int writes = e.link->writes().size();
  EXPECT_TRUE(e.engine->negotiateReceive(group, -1));
  EXPECT_EQ(e.link->writes().size(), writes);
}

// The raw link is handed over (a voice-mail backup) as soon as the answer that allows it
// is taken, and the system's EOT that ends the answer follows the acknowledgement: the
// hand-over lets the parser read it, or the backup would take it for the start of its
// stream. A system that never sends it holds the hand-over for the answer wait at most.
TEST(CommThreadLinkTest, HandOverOfTheRawLinkWaitsForTheAnswersEnd) {
  for (const bool eotComes : {true, false}) {
    SCOPED_TRACE(eotComes ? "the EOT comes late" : "the EOT never comes");
    LinkEngine e(400);  // an answer wait of some 0.6 s with the test double's pause
    const QByteArray frame = ZVKL2Msg::buildL2Msg(QByteArray("ABC"));
    e.link->feed(kEnqPair + frame);
    ASSERT_TRUE(waitFor([&] { return !e.data->getL3MsgQ()->isQueueEmpty(); }));
    std::thread system([&] {
      if (!eotComes) return;
      QThread::msleep(150);
      e.link->feed(kEotPair);
    });
    QElapsedTimer clock;
    clock.start();
    e.engine->stopAndWaitParser();
    const qint64 waited = clock.elapsed();
    system.join();
    if (eotComes) {
      EXPECT_GE(waited, 100);
      EXPECT_EQ(e.link->available(), 0) << "the EOT was left for the raw link";
    } else {
      EXPECT_LT(waited, 5000);
    }
  }
}

// Answers are queued with their log form masked; the answer wait takes them off the queue.
TEST(CommThreadLinkPeerTest, MissingAnswerIsBoundedAndReported) {
  LinkEngine e(5);
  test::LogCapture cap;
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(e.engine->processResponse());
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_TRUE(cap.contains(QStringLiteral("Still didn't receive a response")));
  ASSERT_TRUE(e.engine->addL3MsgResp(QStringLiteral("00000005433a00000fffff")));
  EXPECT_TRUE(e.engine->processResponse());
  EXPECT_EQ(e.engine->getL3MsgResp(), QStringLiteral("00000005433a00000fffff"));
}

// A sub-message is taken only while a session is logged in.
TEST(CommThreadLinkPeerTest, SubMessagesOnlyDuringASession) {
  LinkEngine e;
  EXPECT_FALSE(e.engine->addSubMsg(QStringLiteral("0000")));
  EXPECT_TRUE(e.data->getSubMsgQ()->isQueueEmpty());
}

TEST(CommThreadLinkPeerTest, DroppedWritesLeaveTheirProgramsChanged) {
  LinkEngine e;
  auto a = queuedProgram(*e.data, QStringLiteral("System Speed Dial"), QStringLiteral("1701"));
  auto b = queuedProgram(*e.data, QStringLiteral("System Speed Dial"), QStringLiteral("1702"));
  ASSERT_TRUE(e.data->getSendQ()->push(writeItem(*e.data, QStringLiteral("System Speed Dial"), a)));
  ASSERT_TRUE(e.data->getSendQ()->push(writeItem(*e.data, QStringLiteral("System Speed Dial"), b)));
  e.engine->setStopSend(true);
  EXPECT_TRUE(e.data->getSendQ()->isQueueEmpty());
  EXPECT_TRUE(e.engine->isStopSend());
  EXPECT_EQ(a->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_EQ(b->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
}

// Writes still queued when the link closes never reached the system: a per-port entry's
// change goes back on its program.
TEST(CommThreadLinkPeerTest, ClosingTheLinkPutsAQueuedPortChangeBack) {
  LinkEngine e;
  const QueuedPortWrite port = queuedPortWrite(*e.data);
  ASSERT_TRUE(e.data->getSendQ()->push(port.write));
  e.engine->closeConnection();
  EXPECT_TRUE(e.data->getSendQ()->isQueueEmpty());
  expectSentByTheNextApply(*e.data, port);
}

// Frames are logged with the login, the operations that carry the session password and
// the writes of secret programs masked; the masked form a message brings along is kept.
TEST(CommThreadLinkPeerTest, LoggableFrameText) {
  LinkEngine e;
  ZVKMsg login(e.data.get());
  login.buildPasswordMsg(QStringLiteral("S3cr37pw"), QStringLiteral("5551234"), 0);
  const QString loginHex = login.getL2MsgString();
  const QString masked = CommThread::loggableFrameText(loginHex);
  EXPECT_EQ(masked.size(), loginHex.size());
  EXPECT_FALSE(masked.contains(QStringLiteral("5333637233377077")));
  EXPECT_TRUE(masked.startsWith(loginHex.left(12)));

  e.data->setSessionPassword(QStringLiteral("4321"));
  ZVKMsg init(e.data.get());
  ASSERT_TRUE(init.buildInitSystemMsg(0));
  EXPECT_FALSE(CommThread::loggableFrameText(init.getL2MsgString()).contains(QStringLiteral("34333231")));

  auto secret = queuedProgram(*e.data, QStringLiteral("System Config"), QStringLiteral("1031"));
  ZVKMsg write(e.data.get());
  ASSERT_TRUE(write.buildWriteMsg(secret));
  EXPECT_NE(CommThread::loggableFrameText(write.getL2MsgString()), write.getL2MsgString());

  ZVKMsg nop(e.data.get());
  ASSERT_TRUE(nop.buildNOPMsg());
  EXPECT_EQ(CommThread::loggableFrameText(nop.getL2MsgString()), nop.getL2MsgString());
  EXPECT_EQ(CommThread::loggableFrameText(QStringLiteral("100200000001ff")), QStringLiteral("100200000001**"));
  EXPECT_EQ(CommThread::loggableFrameText(QStringLiteral("10020000zz")), QStringLiteral("**********"));

  auto item = CommThread::makeSendQItem(login);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text(), loginHex);
  EXPECT_EQ(item->logText(), login.getL2MsgLogText());
  ZVKMsg empty(e.data.get());
  EXPECT_FALSE(CommThread::makeSendQItem(empty));
}

// A queued frame reaches the link with the mask of its secret bytes, which the USB and
// modem links use in their write trace; a frame queued without one but holding secrets is
// masked after its header.
TEST(CommThreadLinkPeerTest, FrameWritesCarryTheirSecretMask) {
  LinkEngine e;
  e.answerWith(kAckPair, kAckPair);
  e.data->setSessionPassword(QStringLiteral("4321"));
  ZVKMsg init(e.data.get());
  ASSERT_TRUE(init.buildInitSystemMsg(0));
  ASSERT_FALSE(init.getL2MsgSecret().isEmpty());
  auto item = CommThread::makeSendQItem(init);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->secret(), init.getL2MsgSecret());
  ZVKMsg nop(e.data.get());
  ASSERT_TRUE(nop.buildNOPMsg());
  const qsizetype initSize = init.getL2MsgBytes()->size();

  struct Case {
    const char* name;
    const ZVKMsg& msg;
    SecretMask given;
    SecretMask written;
  } cases[] = {
      {"mask carried", init, init.getL2MsgSecret(), init.getL2MsgSecret()},
      {"mask missing", init, {}, {{ZVKL2Msg::HEADER_SIZE, initSize - ZVKL2Msg::HEADER_SIZE}}},
      {"nothing secret", nop, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype before = e.link->writes().size();
    ASSERT_TRUE(e.engine->sendWrite(c.msg.getL2MsgString(), QString(), c.given));
    ASSERT_EQ(e.link->writes().size(), before + 1);
    EXPECT_EQ(e.link->writes().last(), *c.msg.getL2MsgBytes());
    EXPECT_EQ(e.link->writeSecrets().last(), c.written);
  }
}

}  // namespace
}  // namespace zvk
