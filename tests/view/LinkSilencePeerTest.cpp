// A system that stops answering in the middle of a session, seen from the main window: the
// scripted system goes silent, refuses every request or sends every answer with a bad CRC
// once it has served the login and the subscription. The session ends as a lost link with
// one message that says the system did not answer, the window stays responsive, the edits
// not sent stay marked changed, and a new connection and Apply send them. Over TCP and over
// a pty pair (the USB link).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <optional>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "MainWindowFixture.h"
#include "model/session/CommThread.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/PeerProcess.h"
#include "support/PeerTranscript.h"
#include "support/ScopedEnv.h"
#include "support/SocatPty.h"
#include "support/TimerSlack.h"
#include "view/bars/ZVKStatusBar.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

using test::PeerProcess;

// The largest gap between two ticks of a 10 ms timer on the user-interface thread: how long
// the window could not repaint or take input because the program held its thread. Time the
// thread spent ready but waiting for a processor is the machine's load, not the program's:
// it is left out (Linux's per-thread scheduler statistics; counted in where they are absent).
class UiProbe {
 public:
  UiProbe() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { tick(); });
    restart();
    m_timer.start();
  }
  // Forgets what went before (the test's own blocking calls are not the window's).
  void restart() {
    m_clock.start();
    m_last = 0;
    m_lastQueuedNs = queuedNs();
    m_max = 0;
  }
  qint64 maxGapMs() {
    tick();
    return m_max;
  }

 private:
  // Nanoseconds this thread has waited in the run queue since it started; 0 when unknown.
  static qint64 queuedNs() {
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() : 0;
  }
  void tick() {
    const qint64 now = m_clock.elapsed();
    const qint64 queued = queuedNs();
    m_max = std::max(m_max, now - m_last - (queued - m_lastQueuedNs) / 1000000);
    m_last = now;
    m_lastQueuedNs = queued;
  }
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_lastQueuedNs = 0;
  qint64 m_max = 0;
};

enum class Link { Tcp, Pty };
enum class During { Retrieve, Apply };

struct Case {
  const char* name;
  const char* fault;  // the scripted system's fault switch
  During during;
  Link link;
  // The program's sleeps overrun, as on a loaded machine: its waits must keep their bounds
  // on the clock, or they outlast the system's own patience and it closes the link.
  bool overrun = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"SilentInMidRetrieveOverTcp", "silent", During::Retrieve, Link::Tcp},
    {"SilentInMidApplyOverTcp", "silent", During::Apply, Link::Tcp},
    {"NakEveryRequestInApplyOverTcp", "nak", During::Apply, Link::Tcp},
    {"BadCrcOnEveryAnswerInRetrieveOverTcp", "bad_crc", During::Retrieve, Link::Tcp},
    {"SilentInMidApplyOverPty", "silent", During::Apply, Link::Pty},
    {"BadCrcOnEveryAnswerInApplyOverPty", "bad_crc", During::Apply, Link::Pty},
    {"BadCrcOnEveryAnswerInRetrieveOverTcpWithOverrunSleeps", "bad_crc", During::Retrieve, Link::Tcp, true},
};

// The peer's program quiet time that ends its fault on a serial line, where it cannot see
// the program connect anew: longer than any ACK wait of the engine at this timing.
constexpr double kFaultQuietSeconds = 4.5;

class LinkSilencePeerTest : public test::MainWindowPeerFixture, public ::testing::WithParamInterface<Case> {
 protected:
  ZVKData& db() { return *app->getZVKData(); }
  int state() const { return app->getZVKAppState()->getAppState(); }

  // The system goes wrong at the first write of the Apply, or at the first read of the
  // retrieve (Line Config, read first): whatever the window itself reads before is answered.
  QString scenario(const Case& c) const {
    const QString quiet = c.link == Link::Pty ? QString::number(kFaultQuietSeconds) : QStringLiteral("null");
    const QString at = c.during == During::Apply ? QStringLiteral(R"({"kind": "write"})")
                                                 : QStringLiteral(R"({"kind": "read", "prog": "3101"})");
    return QStringLiteral(
               R"({"options": {"idle": 20, "linger": 1, "time_limit": 55, "fault": "%1", "fault_at": %3, "fault_quiet": %2},)"
               R"("steps": [)"
               R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
               R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
               R"({"name": "login again", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
               R"({"name": "subscribe again", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
               R"({"name": "terminate", "match": "terminate"}],)"
               R"("always": [{"match": "read", "then": [{"answer": {"read": {"entries": 1, "fields": {"01": "41"}}}}]},)"
               R"({"match": "write", "then": [{"answer": {"write_answer": "FF"}}]},)"
               R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
        .arg(QLatin1String(c.fault), quiet, at);
  }

  ::testing::AssertionResult startPeer(const Case& c) {
    quietEngine();
    peer = std::make_unique<PeerProcess>(dir.path());
    if (c.link == Link::Tcp) {
      if (!peer->startTcp(scenario(c))) return ::testing::AssertionFailure() << peer->output().toStdString();
      return ::testing::AssertionSuccess();
    }
    if (test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty())
      return ::testing::AssertionFailure() << "socat is not installed";
    pty = std::make_unique<test::SocatPty>(dir.path());
    if (!pty->waitReady()) return ::testing::AssertionFailure() << pty->diagnostics().toStdString();
    usbEnv.set(pty->end1());
    if (!peer->startSerial(pty->end2(), scenario(c))) return ::testing::AssertionFailure() << peer->output().toStdString();
    return ::testing::AssertionSuccess();
  }

  // Connects with the configuration that is open (the state machine goes from off line to
  // connecting) and logs in.
  ::testing::AssertionResult connect(Link link) {
    const bool open = link == Link::Tcp
                          ? app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port()))
                          : app->openConnection(false);
    if (!open || !app->connectZVK(QStringLiteral("1234"), QString()))
      return ::testing::AssertionFailure() << "not connected: " << db().getSerialErrorMsg().toStdString() << "; peer "
                                           << peer->output().toStdString();
    return ::testing::AssertionSuccess();
  }

  bool transcriptHas(const QString& kind) const {
    QFile f(dir.path() + QStringLiteral("/transcript.jsonl"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    while (!f.atEnd())
      if (QJsonDocument::fromJson(f.readLine()).object().value(QStringLiteral("ev")).toString() == kind) return true;
    return false;
  }

  std::unique_ptr<test::SocatPty> pty;
  test::ScopedEnv usbEnv{"ZVK_USB_PORT", QString()};
};

TEST_P(LinkSilencePeerTest, EndsAsALostLinkWithOneMessageAndKeepsTheUnsentEdits) {
  const Case& c = GetParam();
  if (c.link == Link::Pty && test::SocatPty::findProgram({QStringLiteral("socat")}).isEmpty())
    GTEST_SKIP() << "socat is not installed";
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(startPeer(c));
  ASSERT_TRUE(app->setTemplateFileNameType(QStringLiteral("ZVK-80/160")));
  app->setSystemType(QStringLiteral("ZVK-80/160"));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  std::optional<test::TimerSlack> slack;
  if (c.overrun) slack.emplace();  // the session's threads are made from here on
  ASSERT_TRUE(connect(c.link));
  // The session's threads keep the slack they were made with; the window's own thread goes
  // back to its default, so that the probe below measures the window, not the slack.
  slack.reset();
  // The window reads what its start page shows first.
  ASSERT_TRUE(waitFor([&] { return state() == ZVKAppState::APP_ONLINE_ALLDATA && db().getReceiveQ()->isQueueEmpty(); }))
      << "state " << state();
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT);
  ASSERT_TRUE(app->isEditOnline());

  // The edits: one program for a retrieve (held while other groups are read), every
  // program for an Apply (several writes, most still queued when the system goes).
  std::vector<ZVKProgItemPtr> edited;
  for (const char* n : {"1011", "2101", "1031"}) {
    ZVKProgItemPtr item = db().getProgItem(QLatin1String(n));
    ASSERT_TRUE(item && !item->getProgEntries().empty()) << n;
    edited.push_back(item);
  }
  if (c.during == During::Retrieve) edited.resize(1);
  for (const ZVKProgItemPtr& item : edited) item->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);

  const int boxesBefore = static_cast<int>(windowView.boxes().size());
  QElapsedTimer took;
  took.start();
  if (c.during == During::Retrieve) {
    for (const char* group : {"System Numbering", "Line Config"})
      ASSERT_TRUE(app->retrieveGroupNext(QLatin1String(group))) << group;
  } else {
    ASSERT_TRUE(app->sendData());
  }
  UiProbe probe;
  const bool ended = waitFor([&] { return windowView.boxes().size() > boxesBefore && state() == ZVKAppState::APP_OFFLINE; },
                             40000);
  const qint64 tookMs = took.elapsed();
  ASSERT_TRUE(ended) << "state " << state() << "; boxes " << windowView.boxes().join(u';').toStdString();
  waitFor([] { return false; }, 300);  // a second box would come now
  gui.drainForTest();
  EXPECT_LT(probe.maxGapMs(), 100) << "the window was blocked";

  // One message, that the system did not answer. At this timing the bound that stands for
  // the shipped 60 s is 60 s scaled by the retry count and pause (7 s at the shipped 1400
  // polls of 5 ms), plus a margin for a busy machine.
  const QStringList boxes = windowView.boxes().mid(boxesBefore);
  ASSERT_EQ(boxes.size(), 1) << boxes.join(u';').toStdString();
  EXPECT_EQ(boxes.first(), QStringLiteral("Error|Lost connection to ZVK: Timed Out Waiting for Response|frame"));
  const CommTiming timing = db().getCommTiming();
  const double scale = 1.0 * timing.retryCount * timing.pauseMs / (CommTiming::kDefaultRetryCount * CommTiming::kDefaultPauseMs);
  EXPECT_LT(tookMs, 60000 * scale + 3000);

  // Off line with the edits not sent, none of them left queued.
  EXPECT_FALSE(db().isConnected());
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  EXPECT_TRUE(db().getSendQ()->isQueueEmpty());
  for (const ZVKProgGroupPtr& g : db().getProgGroups())
    for (const QString& n : g->getProgNumbers())
      if (ZVKProgItemPtr item = g->getProgItem(n)) {
        EXPECT_NE(item->getDataState().getDataState(), ZVKDataState::DATA_SENDQ) << n.toStdString();
      }
  for (const ZVKProgItemPtr& item : edited) EXPECT_FALSE(item->isSentToZVK()) << item->getProgItemNumber().toStdString();

  // A new connection and Apply send them (on a serial line once the system is itself again).
  if (c.link == Link::Pty) {
    ASSERT_TRUE(waitFor([&] { return transcriptHas(QStringLiteral("fault_end")); }, 15000));
  }
  const qsizetype writesBefore = test::peerRequests(dir.path(), QStringLiteral("write")).size();
  ASSERT_TRUE(connect(c.link));
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT);
  ASSERT_TRUE(app->sendData());
  // The Apply has ended once the batch is built, the queue is empty and the state is back.
  ASSERT_TRUE(waitFor([&] {
    const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
    return (!batch || !batch->isRunning()) && db().getSendQ()->isQueueEmpty() && db().isZVKup2date() &&
           state() == ZVKAppState::APP_ONLINE_ALLDATA &&
           std::all_of(edited.begin(), edited.end(), [](const ZVKProgItemPtr& item) {
             return item->getDataState().getDataState() == ZVKDataState::DATA_UNCHANGED;
           });
  }, 20000)) << "state " << state();
  EXPECT_GT(test::peerRequests(dir.path(), QStringLiteral("write")).size(), writesBefore);
  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
  if (HasFailure()) {
    QFile f(dir.path() + QStringLiteral("/transcript.jsonl"));
    f.open(QIODevice::ReadOnly);
    QStringList evs;
    while (!f.atEnd()) {
      const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
      const QString ev = o.value(QStringLiteral("ev")).toString();
      if (ev == u"request" || ev == u"fault" || ev == u"fault_end" || ev == u"connected" || ev == u"cue" || ev == u"step")
        evs << QString::number(o.value(QStringLiteral("t")).toDouble(), 'f', 2) + u' ' + ev + u' ' + o.value(QStringLiteral("kind")).toString() + o.value(QStringLiteral("name")).toString() + o.value(QStringLiteral("what")).toString();
    }
    ADD_FAILURE() << evs.join(u'\n').toStdString() << "\nboxes " << windowView.boxes().join(u';').toStdString() << " took " << tookMs;
  }
}

// The status bar through a retrieve of every group, two of which the system refuses (a
// fail answer, a NAK of the request): "Retrieving Data" and the progress bar stay while the
// reads go on after them, until the last group has ended.
class RetrieveStatusPeerTest : public test::MainWindowPeerFixture {};

TEST_F(RetrieveStatusPeerTest, RefusedGroupsKeepRetrievingDataAndItsProgressUntilTheLastGroup) {
  ZVK_GUI& gui = makeWindow();
  ASSERT_TRUE(startPeerAndConnect(QStringLiteral(
      R"({"options": {"idle": 8, "linger": 1}, "steps": [)"
      R"({"name": "login", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
      R"({"name": "subscribe", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]},)"
      R"({"name": "terminate", "match": "terminate"}],)"
      R"("always": [{"match": {"kind": "read", "prog": "2101"}, "then": [{"answer": {"fail": "01"}}]},)"
      R"({"match": {"kind": "read", "prog": "3101"}, "frame": "nak"},)"
      R"({"match": "read", "then": [{"delay": 0.05}, {"answer": {"read": {"entries": 1, "fields": {"01": "00"}}}}]}]})")));
  ZVKStatusBar* bar = gui.getStatusBar();
  ASSERT_TRUE(waitFor([&] {
    gui.drainForTest();
    return bar->stateLabel()->text() == u"Online";
  }));
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT);
  gui.getMenu()->dispatch(QStringLiteral("SystemRetrieve"));
  SyncQueue* queue = app->getZVKData()->getReceiveQ();
  int afterRefusal = 0;
  QStringList wrong;
  ASSERT_TRUE(waitFor([&] {
    gui.drainForTest();
    const int s = app->getZVKAppState()->getAppState();
    const bool retrieving = s == ZVKAppState::APP_ONLINE_WAITING_ALL || s == ZVKAppState::APP_ONLINE_WAITING_PART;
    // While groups are still queued after a refusal, the bar must say so.
    if (retrieving && !app->getReceiveGroupFailed().isEmpty() && !queue->isQueueEmpty()) {
      ++afterRefusal;
      const QString shown = bar->stateLabel()->text() + (bar->progressBar()->isVisible() ? QStringLiteral(" with its bar") : QString());
      if (shown != u"Retrieving Data with its bar") wrong << shown;
    }
    return !retrieving && queue->isQueueEmpty();
  }, 30000));
  gui.drainForTest();
  EXPECT_GT(afterRefusal, 0) << "no read came after the refusal";
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u", ").toStdString();
  QStringList failed = app->getReceiveGroupFailed();
  failed.sort();
  EXPECT_EQ(failed, (QStringList{QStringLiteral("Line Config"), QStringLiteral("Station Config")}));
  EXPECT_EQ(bar->stateLabel()->text(), QStringLiteral("Online"));
  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, LinkSilencePeerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk
