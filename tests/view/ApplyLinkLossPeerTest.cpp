// Apply against the scripted system at the shipped timing (pauses of 5 ms, 1400 retries), as
// an installer meets it: what an Apply leaves marked once the system has taken it, what a
// link lost afterwards or in the middle of it leaves changed and sends again at the next
// connection, and a system that acknowledges every write and never answers one.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "MainWindowFixture.h"
#include "model/CommTiming.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "view/menus/ZVKMenu.h"

namespace zvk {
namespace {

using test::PeerProcess;

const QString kLogin = QStringLiteral(
    R"({"name": "%1", "match": "login", "then": [{"answer": {"login": "0F", "version": "031243"}}]},)"
    R"({"name": "%2", "match": {"op": 14}, "then": [{"answer": {"exec": "FF"}}]})");

class ApplyLinkLossPeerTest : public test::MainWindowPeerFixture {
 protected:
  ApplyLinkLossPeerTest() { writeSettings(); }
  int retryCount() const override { return CommTiming::kDefaultRetryCount; }
  int pauseMs() const override { return CommTiming::kDefaultPauseMs; }

  ZVKData& db() { return *app->getZVKData(); }
  int state() const { return app->getZVKAppState()->getAppState(); }
  // On line and idle: every group held, or those the system has (the small template has
  // groups that the catalogue lists and the system does not hold).
  bool onLine() const { return state() == ZVKAppState::APP_ONLINE_ALLDATA || state() == ZVKAppState::APP_ONLINE_PARTDATA; }

  // The peer holds the small template as its programs: reads are answered from them and
  // writes stored in them. steps follow the login and the subscription.
  QString scenario(const QString& steps) const {
    return QStringLiteral(R"({"options": {"idle": 30, "linger": 1, "time_limit": 120}, "system": "%1", "steps": [%2, %3],)"
                          R"("always": [{"match": "read", "then": [{"answer": {"system": "read"}}]},)"
                          R"({"match": "heartbeat", "then": [{"answer": {"exec": "00"}}]}]})")
        .arg(install.file(QString::fromLatin1(k80Template)), kLogin.arg(u"login", u"subscribe"), steps);
  }
  static QString loginAgain() { return kLogin.arg(u"login again", u"subscribe again"); }

  // Logs in with the configuration that is open; until the start page's reads are over.
  ::testing::AssertionResult connect() {
    if (!app->openConnection(QStringLiteral("127.0.0.1"), QString::number(peer->port())) ||
        !app->connectZVK(QStringLiteral("1234"), QString()))
      return ::testing::AssertionFailure() << "not connected: " << db().getSerialErrorMsg().toStdString() << "; peer "
                                           << peer->output().toStdString();
    if (!waitFor([&] { return db().isConnected() && db().getReceiveQ()->isQueueEmpty() && !app->getZVKAppState()->isUpdateConnect(); }))
      return ::testing::AssertionFailure() << "the start page's reads did not end; state " << state();
    return ::testing::AssertionSuccess();
  }
  // As an installer starts: a new connection without a file, Edit, and Retrieve of every
  // group, so that the window holds what the system holds.
  ::testing::AssertionResult startSession(const QString& steps) {
    ZVK_GUI& gui = makeWindow();
    quietEngine();
    peer = std::make_unique<PeerProcess>(dir.path());
    if (!peer->startTcp(scenario(steps))) return ::testing::AssertionFailure() << peer->output().toStdString();
    if (!app->getZVKAppState()->updateState(ZVKAppState::ACTION_CONNECT_OPEN))
      return ::testing::AssertionFailure() << "the connect state was refused";
    if (auto r = connect(); !r) return r;
    app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT);
    if (!app->isEditOnline()) return ::testing::AssertionFailure() << "not editing on line; state " << state();
    gui.getMenu()->dispatch(QStringLiteral("SystemRetrieve"));
    if (!waitFor([&] { return onLine() && db().getReceiveQ()->isQueueEmpty(); }, 30000))
      return ::testing::AssertionFailure() << "the retrieve did not end; state " << state();
    if (!app->getReceiveGroupFailed().isEmpty())
      return ::testing::AssertionFailure() << "groups not read: " << app->getReceiveGroupFailed().join(u' ').toStdString();
    if (const std::string changed = programsIn(ZVKDataState::DATA_CHANGED); !changed.empty())
      return ::testing::AssertionFailure() << "changed before any edit: " << changed;
    return ::testing::AssertionSuccess();
  }

  // A new value in one field, marked as a page marks what it saves: the program changed and,
  // in the per-port groups, the entry too.
  void edit(const char* prog, const char* entry, const char* hex) {
    ZVKProgItemPtr item = db().getProgItem(QLatin1String(prog));
    ASSERT_TRUE(item) << prog;
    ZVKProgEntryPtr e = item->getProgEntry(QLatin1String(entry));
    ASSERT_TRUE(e) << prog << "/" << entry;
    ZVKDataFieldPtr field = e->getDataField(QStringLiteral("01"));
    ASSERT_TRUE(field) << prog << "/" << entry;
    field->clearData();
    field->addData(QLatin1String(hex));
    item->setDataState(ZVKDataState::DATA_CHANGED);
    if (item->isInWeightedGroup()) e->setDataState(ZVKDataState::DATA_CHANGED);
  }

  // The programs of the tree in a state (for the per-port programs, also those with an entry
  // in it),
  // in order, with blanks between.
  std::string programsIn(int wanted) {
    QStringList out;
    for (const ZVKProgGroupPtr& g : db().getProgGroups())
      for (const QString& n : g->getProgNumbers()) {
        ZVKProgItemPtr item = g->getProgItem(n);
        if (!item) continue;
        bool in = item->getDataState().getDataState() == wanted;
        if (item->isInWeightedGroup())
          for (const ZVKProgEntryPtr& e : item->getProgEntries()) in = in || e->getDataState().getDataState() == wanted;
        if (in) out << n;
      }
    out.sort();
    return out.join(u' ').toStdString();
  }

  // The programs of each write request the peer took, in order ("2101 | 1011").
  std::string writes(int from = 0) const {
    QStringList out;
    QFile f(dir.file(QStringLiteral("transcript.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
      const QJsonObject ev = QJsonDocument::fromJson(f.readLine()).object();
      if (ev.value(QStringLiteral("ev")).toString() != u"request" || ev.value(QStringLiteral("kind")).toString() != u"write")
        continue;
      QStringList progs;
      for (const QJsonValue& w : ev.value(QStringLiteral("writes")).toArray()) {
        const QString prog = w.toObject().value(QStringLiteral("prog")).toString();
        if (!progs.contains(prog)) progs << prog;
      }
      out << progs.join(u' ');
    }
    return QStringList(out.mid(from)).join(QStringLiteral(" | ")).toStdString();
  }

  // Until the Apply is over: the batch built, its requests served, the state back on line.
  bool applied() {
    return waitFor([&] {
      const std::shared_ptr<ZVKBuildSendMsgThread> batch = app->getSendThread();
      return (!batch || !batch->isRunning()) && db().getSendQ()->isQueueEmpty() && onLine();
    }, 20000);
  }

  // Until the lost link has been told: a new box and the session off line.
  ::testing::AssertionResult toldOfTheLoss(int boxesBefore, int ms) {
    const bool told = waitFor([&] {
      return windowView.boxes().size() > boxesBefore && !db().isConnected() &&
             (state() == ZVKAppState::APP_OFFLINE || state() == ZVKAppState::APP_NOACTIVE);
    }, ms);
    if (!told) return ::testing::AssertionFailure() << "state " << state() << "; boxes " << windowView.boxes().join(u';').toStdString();
    waitFor([] { return false; }, 300);  // a second box would come now
    const QStringList boxes = windowView.boxes().mid(boxesBefore);
    if (boxes.size() != 1) return ::testing::AssertionFailure() << "boxes " << boxes.join(u';').toStdString();
    return ::testing::AssertionSuccess();
  }

  const std::string none;
};

// An Apply of two edits that the system takes leaves nothing queued, also of the programs
// of the same groups that it did not carry; a link killed afterwards then finds nothing
// unsent, and no program the user never touched is changed.
TEST_F(ApplyLinkLossPeerTest, AnAnsweredApplyLeavesNothingForALaterLostLinkToSendAgain) {
  ASSERT_TRUE(startSession(
      QStringLiteral(R"({"name": "writes", "match": "write", "times": 2, "then": [{"answer": {"system": "write"}}]})")));
  edit("1011", "0000", "4142");
  edit("2101", "0001", "07");
  ASSERT_EQ(programsIn(ZVKDataState::DATA_CHANGED), "1011 2101");
  ASSERT_TRUE(app->sendData());
  ASSERT_TRUE(applied()) << "state " << state();
  ASSERT_TRUE(waitFor([&] { return programsIn(ZVKDataState::DATA_SENDQ).empty(); }, 5000))
      << programsIn(ZVKDataState::DATA_SENDQ);
  EXPECT_EQ(programsIn(ZVKDataState::DATA_CHANGED), none);
  EXPECT_EQ(writes(), "2101 | 1011");

  const int boxesBefore = static_cast<int>(windowView.boxes().size());
  peer->kill();
  ASSERT_TRUE(toldOfTheLoss(boxesBefore, 20000));
  EXPECT_FALSE(app->hasUnsentEditsFromLostLink());
  if (db().getNumProgGroups() > 0) {
    EXPECT_EQ(programsIn(ZVKDataState::DATA_CHANGED), none);
  }
}

// The system takes the frame of the Apply's second write and drops the link before it
// answers: that write's program is changed again, the one answered stays in step and no
// program the user never touched is changed. The next connection's Apply writes that
// program and nothing else.
TEST_F(ApplyLinkLossPeerTest, ALinkLostInMidApplyChangesAgainOnlyWhatWasNotAnswered) {
  ASSERT_TRUE(startSession(
      QStringLiteral(R"({"name": "first write", "match": "write", "then": [{"answer": {"system": "write"}}]},)"
                     R"({"name": "cut", "match": "write", "then": [{"drop": true}]},)") +
      loginAgain() +
      QStringLiteral(R"(, {"name": "writes again", "match": "write", "times": "*", "then": [{"answer": {"system": "write"}}]},)"
                     R"({"name": "terminate", "match": "terminate"})")));
  edit("1011", "0000", "4142");
  edit("2101", "0001", "07");
  const int boxesBefore = static_cast<int>(windowView.boxes().size());
  ASSERT_TRUE(app->sendData());
  ASSERT_TRUE(toldOfTheLoss(boxesBefore, 30000));
  EXPECT_EQ(state(), ZVKAppState::APP_OFFLINE);
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  EXPECT_EQ(writes(), "2101 | 1011");
  EXPECT_EQ(programsIn(ZVKDataState::DATA_CHANGED), "1011");
  EXPECT_EQ(programsIn(ZVKDataState::DATA_SENDQ), none);

  ASSERT_TRUE(connect());
  app->getZVKAppState()->updateState(ZVKAppState::ACTION_EDIT);
  ASSERT_TRUE(app->sendData());
  ASSERT_TRUE(applied()) << "state " << state();
  ASSERT_TRUE(waitFor([&] { return db().isZVKup2date() && programsIn(ZVKDataState::DATA_SENDQ).empty(); }, 5000));
  EXPECT_EQ(writes(2), "1011");
  ASSERT_TRUE(app->disconnectZVK(false));
  EXPECT_EQ(peer->finish(20000), 0) << peer->output().toStdString();
}

// A system that acknowledges every write and never answers one: one message that it did
// not answer within a minute, as for a system that stops acknowledging, off line with
// both programs changed again for the next connection.
TEST_F(ApplyLinkLossPeerTest, ASystemThatAcknowledgesWritesAndNeverAnswersIsALostLinkWithinAMinute) {
  ASSERT_TRUE(startSession(QStringLiteral(R"({"name": "unanswered", "match": "write", "times": 2}, {"name": "terminate", "match": "terminate"})")));
  edit("1011", "0000", "4142");
  edit("2101", "0001", "07");
  const int boxesBefore = static_cast<int>(windowView.boxes().size());
  QElapsedTimer took;
  took.start();
  ASSERT_TRUE(app->sendData());
  ASSERT_TRUE(toldOfTheLoss(boxesBefore, 60000));
  EXPECT_LT(took.elapsed(), 60000);
  EXPECT_EQ(windowView.boxes().mid(boxesBefore).first().toStdString(),
            "Error|Lost connection to ZVK: Timed Out Waiting for Response|frame");
  EXPECT_EQ(state(), ZVKAppState::APP_OFFLINE);
  EXPECT_TRUE(app->hasUnsentEditsFromLostLink());
  EXPECT_EQ(writes(), "2101 | 1011");
  EXPECT_EQ(programsIn(ZVKDataState::DATA_CHANGED), "1011 2101");
  EXPECT_EQ(programsIn(ZVKDataState::DATA_SENDQ), none);
}

}  // namespace
}  // namespace zvk
