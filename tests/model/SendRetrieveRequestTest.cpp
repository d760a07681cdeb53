// The retrieve and send front ends of the configuration database against a stand-in engine
// that sends nothing: what the send-batch build queues and marks, the stop in mid-batch,
// single-program writes, retrieve requests at the tail and head of the receive queue, and
// the discarding of unsent changes.
#include <gtest/gtest.h>

#include <QMap>
#include <atomic>
#include <memory>

#include "fixtures/FullConfigBuilder.h"
#include "model/IZVKAppState.h"
#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "support/LogCapture.h"
#include "support/SessionDoubles.h"
#include "support/FrontEndTestSupport.h"
#include "support/JoinAtExit.h"

namespace zvk {
namespace {

using test::drain;
using test::FrontEndEngine;
using test::JoinAtExit;
using test::LogCapture;
using test::SessionAppState;
using test::SessionController;


// Stops the batch at the given look at the stop flag.
class StopAfter : public ISendBatchControl {
 public:
  explicit StopAfter(int looks) : m_looks(looks) {}
  bool isStopSend() const override { return m_seen.fetch_add(1) >= m_looks; }
  int looks() const { return m_seen.load(); }

 private:
  const int m_looks;
  mutable std::atomic<int> m_seen{0};
};

class SendRetrieveRequestTest : public ::testing::Test {
 protected:
  SendRetrieveRequestTest() {
    controller.appState = &appState;
    data.setAppState(&appState);
  }
  void connect() { data.setCommEngine(engine); }
  // The full configuration, every program and entry changed.
  void fullChangedConfig() {
    fixtures::FullConfigBuilder::build(data);
    ASSERT_TRUE(data.setAllDataState(ZVKDataState::DATA_CHANGED));
  }
  std::vector<ZVKProgItemPtr> changedItems() {
    std::vector<ZVKProgItemPtr> out;
    for (const ZVKProgItemPtr& item : data.getProgItems())
      if (!item->isSentToZVK()) out.push_back(item);
    return out;
  }

  SessionAppState appState;
  SessionController controller;
  ZVKData data{&controller};
  std::shared_ptr<FrontEndEngine> engine = std::make_shared<FrontEndEngine>();
};

TEST_F(SendRetrieveRequestTest, ApplyQueuesEveryChangedGroupWithSystemConfigLast) {
  connect();
  fullChangedConfig();
  data.getSoftwareSupport().setSystemVersion(QStringLiteral("031243"), QString());
  auto thread = ZVKBuildSendMsgThread::create(QString::fromLatin1(ZVKBuildSendMsgThread::kThreadName), &data);
  JoinAtExit join(thread);
  ASSERT_TRUE(thread->start());
  // The full changed configuration: a heavy batch in a sanitizer build on a busy machine.
  ASSERT_TRUE(thread->waitForEnd(90000));
  EXPECT_TRUE(thread->getResult());

  const auto items = drain(*data.getSendQ());
  ASSERT_FALSE(items.empty());
  QStringList order;
  QMap<QString, QList<int>> entries;
  for (const QueueItemPtr& item : items) {
    auto send = std::dynamic_pointer_cast<SendQData>(item);
    ASSERT_TRUE(send);
    EXPECT_TRUE(send->getMsg().startsWith(QStringLiteral("1002")));
    if (order.isEmpty() || order.last() != send->getGroupName()) order.append(send->getGroupName());
    entries[send->getGroupName()].append(send->getEntryNum());
  }
  EXPECT_EQ(order.last(), QStringLiteral("System Config"));
  EXPECT_EQ(order.count(QStringLiteral("System Config")), 1);
  // One message per entry index in the per-port groups, by the catalogue weight.
  QList<int> stations, lines;
  for (int i = 0; i < 128; ++i) stations.append(i);
  for (int i = 0; i < 64; ++i) lines.append(i);
  EXPECT_EQ(entries.value(QStringLiteral("Station Config")), stations);
  EXPECT_EQ(entries.value(QStringLiteral("Line Config")), lines);
  EXPECT_EQ(entries.value(QStringLiteral("Class of Service")), QList<int>{-1});
  for (const char* never : {"Slots1200only", "VOIP1800only", "Schedules3800only", "VM4200only", "Update9001"})
    EXPECT_FALSE(entries.contains(QString::fromLatin1(never))) << never;

  EXPECT_EQ(data.getSendMsgCount(), static_cast<int>(items.size()));
  EXPECT_TRUE(data.isSendMsgQueueLoaded());
  // Queued writes wait as DATA_SENDQ until the engine has sent them.
  for (const char* prog : {"1011", "1101", "2101"}) {
    ZVKProgItemPtr item = data.getProgItem(QString::fromLatin1(prog));
    ASSERT_TRUE(item) << prog;
    if (item->isInWeightedGroup())
      EXPECT_EQ(item->getProgEntry(QStringLiteral("0005"))->getDataState().getDataState(), ZVKDataState::DATA_SENDQ);
    else
      EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_SENDQ) << prog;
  }
}

TEST_F(SendRetrieveRequestTest, StationConfigTakesItsWeightNotTheLastRetrievesProgressWeight) {
  connect();
  fullChangedConfig();
  // A retrieve of one entry leaves the progress weight at 1.
  data.getProgGroup(QStringLiteral("Station Config"))->setGroupItemWeight(1);
  StopAfter never(1 << 30);
  EXPECT_TRUE(data.sendChangedGroups(&never));
  int stationMessages = 0;
  for (const QueueItemPtr& item : drain(*data.getSendQ()))
    if (auto send = std::dynamic_pointer_cast<SendQData>(item); send->getGroupName() == QLatin1String("Station Config"))
      ++stationMessages;
  EXPECT_EQ(stationMessages, 128);
}

TEST_F(SendRetrieveRequestTest, RoutingMailboxesOfAnOldSystemGoAsSixteenMessagesAndEndInStep) {
  connect();
  fullChangedConfig();
  data.getSoftwareSupport().setSystemVersion(QStringLiteral("010000"), QString());
  ASSERT_LT(data.getSystemVersionInt(), 0x10010);
  // The mailbox pages change single entries.
  for (const QString& number : data.getProgGroup(QStringLiteral("Routing Mailboxes"))->getProgNumbers())
    for (const ZVKProgEntryPtr& entry : data.getProgItem(number)->getProgEntries())
      entry->setDataState(ZVKDataState::DATA_CHANGED);
  StopAfter never(1 << 30);
  EXPECT_TRUE(data.sendChangedGroups(&never));
  QList<int> routing;
  for (const QueueItemPtr& item : drain(*data.getSendQ()))
    if (auto send = std::dynamic_pointer_cast<SendQData>(item); send->getGroupName() == QLatin1String("Routing Mailboxes"))
      routing.append(send->getEntryNum());
  EXPECT_EQ(routing.size(), 16);
  for (const QString& number : data.getProgGroup(QStringLiteral("Routing Mailboxes"))->getProgNumbers())
    EXPECT_EQ(data.getProgItem(number)->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED) << number.toStdString();
}

TEST_F(SendRetrieveRequestTest, StopInMidBatchLeavesNothingQueuedAndTheChangesUnsent) {
  connect();
  fullChangedConfig();
  const size_t changedBefore = changedItems().size();
  ASSERT_GT(changedBefore, 0u);
  for (int stopAt : {1, 5, 60}) {
    SCOPED_TRACE(stopAt);
    StopAfter control(stopAt);
    LogCapture log;
    data.sendChangedGroups(&control);
    EXPECT_TRUE(data.getSendQ()->isQueueEmpty());
    EXPECT_EQ(data.getSendMsgCount(), 0);
    EXPECT_FALSE(data.isSendMsgQueueLoaded());
    EXPECT_TRUE(log.contains(QStringLiteral("StopSend in Sending")));
    EXPECT_EQ(changedItems().size(), changedBefore);
    EXPECT_FALSE(data.isZVKup2date());
  }

  // A stop asked for before the thread runs has no effect: the batch runs in full.
  auto thread = ZVKBuildSendMsgThread::create(QString::fromLatin1(ZVKBuildSendMsgThread::kThreadName), &data);
  thread->stopSend();
  EXPECT_FALSE(thread->isStopSend());
  JoinAtExit join(thread);
  ASSERT_TRUE(thread->start());
  ASSERT_TRUE(thread->waitForEnd(90000));
  EXPECT_FALSE(data.getSendQ()->isQueueEmpty());
}

// Stops the batch once the given entry's write is queued.
class StopOnceQueued : public ISendBatchControl {
 public:
  explicit StopOnceQueued(ZVKProgEntryPtr entry) : m_entry(std::move(entry)) {}
  bool isStopSend() const override { return m_entry->getDataState().getDataState() == ZVKDataState::DATA_SENDQ; }

 private:
  ZVKProgEntryPtr m_entry;
};

// One station changed, Apply started and stopped once that station's write is queued: the
// program is changed again, and the next Apply sends that station.
TEST_F(SendRetrieveRequestTest, AStoppedBatchPutsAPortChangeBackOnItsProgram) {
  connect();
  fixtures::FullConfigBuilder::build(data);
  ASSERT_TRUE(data.isZVKup2date());
  const ZVKProgItemPtr item = data.getProgItem(QStringLiteral("2101"));
  const ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0005"));
  ASSERT_TRUE(entry);
  item->setDataState(ZVKDataState::DATA_CHANGED);  // as the station page saves one station
  entry->setDataState(ZVKDataState::DATA_CHANGED);
  ASSERT_FALSE(data.isZVKup2date());

  StopOnceQueued stop(entry);
  data.sendChangedGroups(&stop);
  EXPECT_TRUE(data.getSendQ()->isQueueEmpty());
  EXPECT_EQ(entry->getDataState().getDataState(), ZVKDataState::DATA_CHANGED);
  EXPECT_FALSE(item->isSentToZVK());
  EXPECT_FALSE(data.isZVKup2date());

  StopAfter never(1 << 30);
  data.sendChangedGroups(&never);
  bool sent = false;
  for (const QueueItemPtr& queued : drain(*data.getSendQ())) {
    auto send = std::dynamic_pointer_cast<SendQData>(queued);
    if (send && send->getEntryNum() == 5 && send->getProgItems().value(QStringLiteral("2101")) == item) sent = true;
  }
  EXPECT_TRUE(sent);
}

// A few edits in groups of many programs, saved as the pages save them: the batch marks
// queued exactly what its requests carry, the rest of each group keeps its state. The
// engine completing a request leaves its programs in step and nothing queued; a link lost
// with the other requests unsent changes exactly their programs again.
TEST_F(SendRetrieveRequestTest, ABatchQueuesOnlyWhatItsRequestsCarryAndALostLinkPutsBackOnlyThose) {
  connect();
  fixtures::FullConfigBuilder::build(data);
  ASSERT_TRUE(data.isZVKup2date());
  const ZVKProgGroupPtr cos = data.getProgGroup(QStringLiteral("Class of Service"));
  ASSERT_TRUE(cos && cos->getProgNumbers().size() > 1);
  const ZVKProgItemPtr system = data.getProgItem(QStringLiteral("1011"));
  const ZVKProgItemPtr station = data.getProgItem(QStringLiteral("2101"));
  const ZVKProgItemPtr service = data.getProgItem(cos->getProgNumbers().first());
  ASSERT_TRUE(system && station && service);
  ASSERT_GT(data.getProgGroup(QStringLiteral("System Config"))->getProgNumbers().size(), 1);
  const ZVKProgEntryPtr port = station->getProgEntry(QStringLiteral("0005"));
  ASSERT_TRUE(port);
  system->setDataState(ZVKDataState::DATA_CHANGED);
  service->setDataState(ZVKDataState::DATA_CHANGED);
  station->setDataState(ZVKDataState::DATA_CHANGED);
  port->setDataState(ZVKDataState::DATA_CHANGED);

  StopAfter never(1 << 30);
  ASSERT_TRUE(data.sendChangedGroups(&never));
  // One request per group: the station's port, the class of service, System Config last.
  QMap<QString, std::shared_ptr<SendQData>> requests;
  QStringList order;
  for (const QueueItemPtr& item : drain(*data.getSendQ())) {
    auto send = std::dynamic_pointer_cast<SendQData>(item);
    ASSERT_TRUE(send);
    order << send->getGroupName();
    requests.insert(send->getGroupName(), send);
  }
  ASSERT_EQ(order.size(), 3);
  EXPECT_EQ(order.last(), QStringLiteral("System Config"));
  const std::shared_ptr<SendQData> portWrite = requests.value(QStringLiteral("Station Config"));
  const std::shared_ptr<SendQData> serviceWrite = requests.value(QStringLiteral("Class of Service"));
  const std::shared_ptr<SendQData> systemWrite = requests.value(QStringLiteral("System Config"));
  ASSERT_TRUE(portWrite && serviceWrite && systemWrite);
  EXPECT_EQ(portWrite->getProgItems().keys(), QStringList{QStringLiteral("2101")});
  EXPECT_EQ(portWrite->getEntryNum(), 5);
  EXPECT_EQ(serviceWrite->getProgItems().keys(), QStringList{service->getProgItemNumber()});
  EXPECT_EQ(systemWrite->getProgItems().keys(), QStringList{QStringLiteral("1011")});

  // Each program's state and, in the weighted groups, the state of its entry 0005.
  auto states = [&] {
    QMap<QString, int> out;
    for (const ZVKProgItemPtr& item : data.getProgItems()) {
      const QString n = item->getProgItemNumber();
      out.insert(n, item->getDataState().getDataState());
      if (item->isInWeightedGroup())
        if (ZVKProgEntryPtr e = item->getProgEntry(QStringLiteral("0005"))) out.insert(n + QStringLiteral("/0005"), e->getDataState().getDataState());
    }
    return out;
  };
  auto only = [&](const QMap<QString, int>& marked, int rest) {
    QMap<QString, int> out = states();
    for (auto it = out.begin(); it != out.end(); ++it) it.value() = marked.value(it.key(), rest);
    return out;
  };
  const int changed = ZVKDataState::DATA_CHANGED, queued = ZVKDataState::DATA_SENDQ, inStep = ZVKDataState::DATA_UNCHANGED;
  const QString serviceNumber = service->getProgItemNumber();
  // The station's program itself counts as in step once its one changed port is queued.
  EXPECT_EQ(states(), only({{QStringLiteral("2101/0005"), queued}, {serviceNumber, queued}, {QStringLiteral("1011"), queued}}, inStep));

  // The engine completes the port's write; the link goes with the two others still queued.
  port->sendComplete();
  EXPECT_EQ(states(), only({{serviceNumber, queued}, {QStringLiteral("1011"), queued}}, inStep));
  ASSERT_TRUE(data.getSendQ()->push(serviceWrite));
  ASSERT_TRUE(data.getSendQ()->push(systemWrite));
  data.putBackQueuedWrites();
  EXPECT_EQ(states(), only({{serviceNumber, changed}, {QStringLiteral("1011"), changed}}, inStep));
  EXPECT_TRUE(data.getSendQ()->isQueueEmpty());

  // A second Apply carries those two and nothing else.
  ASSERT_TRUE(data.sendChangedGroups(&never));
  QStringList carried;
  for (const QueueItemPtr& item : drain(*data.getSendQ()))
    if (auto send = std::dynamic_pointer_cast<SendQData>(item)) carried += send->getProgItems().keys();
  carried.sort();
  EXPECT_EQ(carried, (QStringList{QStringLiteral("1011"), serviceNumber}));
}

TEST_F(SendRetrieveRequestTest, BatchNeedsASession) {
  fullChangedConfig();
  StopAfter never(1 << 30);
  EXPECT_FALSE(data.sendChangedGroups(&never));
  EXPECT_FALSE(data.sendChangedGroups(nullptr));
  StopAfter stopped(0);
  EXPECT_TRUE(data.sendChangedGroups(&stopped));  // stopped before it began: nothing to do
  EXPECT_TRUE(data.getSendQ()->isQueueEmpty());
}

TEST_F(SendRetrieveRequestTest, SingleWriteWaitsInTheQueueUntilTheSystemAcceptsIt) {
  connect();
  fixtures::FullConfigBuilder::build(data);
  ZVKProgItemPtr item = data.getProgItem(QStringLiteral("1011"));
  ASSERT_TRUE(item);
  EXPECT_FALSE(data.sendWriteMsg(QStringLiteral("1011"), QStringLiteral("FFFF")));  // nothing to send
  EXPECT_TRUE(data.getSendQ()->isQueueEmpty());

  item->setDataState(ZVKDataState::DATA_CHANGED);
  LogCapture log;
  EXPECT_TRUE(data.sendWriteMsg(QStringLiteral("1011"), QStringLiteral("FFFF")));
  EXPECT_TRUE(log.contains(QStringLiteral("WriteMsg: 0000")));
  EXPECT_TRUE(log.contains(QStringLiteral("BuildWriteMsg: 10|02|")));
  const auto items = drain(*data.getSendQ());
  ASSERT_EQ(items.size(), 1u);
  auto send = std::dynamic_pointer_cast<SendQData>(items[0]);
  ASSERT_TRUE(send);
  EXPECT_EQ(send->getGroupName(), QStringLiteral("System Config"));
  EXPECT_EQ(send->getProgItems().value(QStringLiteral("1011")), item);
  // Not yet in step: the engine marks it when the system has answered the write.
  EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_SENDQ);
  EXPECT_EQ(data.getSendMsgCount(), 1);
  EXPECT_TRUE(data.isSendMsgQueueLoaded());

  EXPECT_FALSE(data.sendWriteMsg(QStringLiteral("9999"), QStringLiteral("FFFF")));
  engine->connected = false;
  item->setDataState(ZVKDataState::DATA_CHANGED);
  EXPECT_FALSE(data.sendWriteMsg(QStringLiteral("1011"), QStringLiteral("FFFF")));
}

TEST_F(SendRetrieveRequestTest, RetrieveRequestsNeedASession) {
  EXPECT_FALSE(data.receiveData(QStringLiteral("System Config"), -1, 1, 1));
  EXPECT_FALSE(data.receiveData(QStringList{QStringLiteral("System Config")}));
  EXPECT_FALSE(data.receiveDataNext(QStringLiteral("System Config")));
  EXPECT_FALSE(data.receiveDataNext(QStringLiteral("System Config"), -1, 1, 1));
  EXPECT_FALSE(data.receiveDataNext(QStringLiteral("System Config"), QStringLiteral("1011"), -1, 1, 1));
  EXPECT_TRUE(data.getReceiveQ()->isQueueEmpty());
}

TEST_F(SendRetrieveRequestTest, RetrieveRequestsQueueAtTailAndHeadAndResetWhatTheyAskFor) {
  connect();
  fixtures::FullConfigBuilder::build(data);
  LogCapture log;
  EXPECT_TRUE(data.receiveData(QStringLiteral("Station Config"), 3, 1, 128));
  EXPECT_FALSE(data.receiveData(QStringLiteral("Station Config"), 3, 1, 128));  // already queued
  EXPECT_TRUE(log.contains(QStringLiteral(
      "Push group: Station Config and entry: 3 groupWeight: 1 totalWeight: 128 onto bottom of ReceiveQ")));
  EXPECT_TRUE(data.receiveData(QStringList{QStringLiteral("Caller ID"), QStringLiteral("Schedules")}));
  EXPECT_TRUE(data.receiveDataNext(QStringLiteral("System Options")));
  EXPECT_TRUE(data.receiveDataNext(QStringLiteral("System Config"), QStringLiteral("1011"), -1, 1, 1));
  // The same request again goes back to the head.
  EXPECT_TRUE(data.receiveDataNext(QStringLiteral("System Options")));

  const auto items = drain(*data.getReceiveQ());
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(TextQData::textOf(items[0]), QStringLiteral("System Options"));
  auto single = std::dynamic_pointer_cast<ReceiveQData>(items[1]);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->getProgNumber(), QStringLiteral("1011"));
  auto stations = std::dynamic_pointer_cast<ReceiveQData>(items[2]);
  ASSERT_TRUE(stations);
  EXPECT_EQ(stations->getEntryNum(), 3);
  EXPECT_EQ(stations->getTotalItemWeight(), 128);
  EXPECT_EQ(TextQData::textOf(items[3]), QStringLiteral("Caller ID"));
  EXPECT_EQ(TextQData::textOf(items[4]), QStringLiteral("Schedules"));

  // Only what was asked for is incomplete: entry 3 of the stations, program 1011 alone.
  const ZVKProgItemPtr type = data.getProgItem(QStringLiteral("2101"));
  EXPECT_EQ(type->getProgEntry(QStringLiteral("0003"))->getDataState().getDataState(), ZVKDataState::DATA_INCOMPLETE);
  EXPECT_EQ(type->getProgEntry(QStringLiteral("0004"))->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  EXPECT_EQ(data.getProgItem(QStringLiteral("1011"))->getDataState().getDataState(), ZVKDataState::DATA_INCOMPLETE);
  EXPECT_EQ(data.getProgItem(QStringLiteral("1022"))->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
}

TEST_F(SendRetrieveRequestTest, UnsentChangesAreFoundAndDiscarded) {
  EXPECT_TRUE(data.isZVKup2date());  // no groups at all
  fixtures::FullConfigBuilder::build(data);
  EXPECT_TRUE(data.isZVKup2date());

  ZVKProgItemPtr item = data.getProgItem(QStringLiteral("1022"));
  item->setDataState(ZVKDataState::DATA_CHANGED);
  EXPECT_FALSE(data.isZVKup2date());
  LogCapture log;
  data.clearUnsentData(true);
  EXPECT_TRUE(log.contains(QStringLiteral("prog# 1022 has not been sent to ZVK")));
  EXPECT_EQ(item->getDataState().getDataState(), ZVKDataState::DATA_UNCHANGED);
  EXPECT_FALSE(item->hasProgEntries());
  EXPECT_TRUE(data.isZVKup2date());
  EXPECT_EQ(appState.count(IZVKAppState::ACTION_PROGRAM), 1);

  data.clearUnsentData(false);  // nothing left to discard
  EXPECT_EQ(appState.count(IZVKAppState::ACTION_PROGRAM), 1);
}

}  // namespace
// The configuration database that goes away with a session still open ends the session
// first, so no engine thread is left working on a destroyed object.
TEST(SessionAtShutdown, DestroyingTheDatabaseEndsAnOpenSession) {
  SessionAppState appState;
  SessionController controller;
  controller.appState = &appState;
  controller.retryCount = 20;
  auto engine = std::make_shared<FrontEndEngine>();
  engine->running.store(true);
  {
    ZVKData data{&controller};
    data.setAppState(&appState);
    data.setCommEngine(engine);
  }
  EXPECT_EQ(engine->noTerminateDisconnects.load(), 1);
  EXPECT_FALSE(engine->running.load());
}

}  // namespace zvk
