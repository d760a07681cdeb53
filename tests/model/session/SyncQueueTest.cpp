/*
 * Drives a bounded, blocking queue of shared items, and the item types it carries, through what a
 * caller can observe: return values, elapsed time, the order left behind and the captured log. A
 * queue gets a short wait where the timeout itself is under test, and a long one where an early
 * return must be told apart from a timeout. Where a pop or push has to block, it runs on another
 * thread while the test's own thread changes the queue. Order is compared by draining the queue,
 * which leaves it empty for whatever follows in the same test.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kShortWaitMs = 50;   // a wait the test sits out
constexpr int kLongWaitMs = 5000;  // a wait the test must never sit out

// Counts on the steady clock, which wall-clock changes don't move. The cast truncates, so 49.9 ms
// reads as 49; the lower bounds in the tests therefore allow a few milliseconds less than the
// nominal wait.
long long msSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

QueueItemPtr text(const QString& t) { return TextQData::create(t); }

// Drains the queue head first. Testing for empty before each pop ends the loop without sitting out
// a pop's wait, which holds only while no other thread is taking items.
QStringList texts(SyncQueue& q) {
  QStringList out;
  while (!q.isQueueEmpty()) out << TextQData::textOf(q.pop());
  return out;
}

// Runs `action` on another thread while the caller keeps calling `nudge` every 10 ms until
// the action is done (at most 3 s), so a test never depends on the action having started
// its wait before the nudge. Returns how long the action took.
template <typename R>
long long runNudging(std::future<R>& done, const std::function<void()>& nudge, Clock::time_point start) {
  // The wait comes before the nudge, so the first nudge falls about 10 ms in and a finished action
  // gets no further one.
  for (int i = 0; i < 300 && done.wait_for(10ms) != std::future_status::ready; ++i) nudge();
  // The 3 s of nudging ends before the 5000 ms wait of the queues used with it, so an action that
  // ignored the nudges is still pending here and fails the check. It has to be an EXPECT: gtest's
  // fatal assertions return without a value and don't compile in a function that returns one.
  EXPECT_EQ(done.wait_for(0ms), std::future_status::ready);
  return msSince(start);
}

TEST(SyncQueue, StandardQueueSettings) {
  // The two constants are checked as literal numbers through the getters, so a changed constant or
  // swapped constructor arguments both show.
  SyncQueue q(SyncQueue::QUEUE_CAPACITY, SyncQueue::QUEUE_TIMEOUT_MS);
  EXPECT_EQ(q.getMaxSize(), 500);
  EXPECT_EQ(q.getTimeout(), 5000);
  EXPECT_TRUE(q.isQueueEmpty());
  EXPECT_EQ(q.size(), 0);
}

TEST(SyncQueue, PopAndPeekOnAnEmptyQueueReturnNothingAfterOneWait) {
  SyncQueue q(10, kShortWaitMs);
  test::LogCapture cap;
  // Both calls run on the same queue, so the peek also shows that a timed-out pop leaves the queue
  // usable.
  for (bool remove : {true, false}) {
    const auto start = Clock::now();
    EXPECT_EQ(remove ? q.pop() : q.peek(), nullptr);
    const long long took = msSince(start);
    // The lower bound proves that the call blocked, with 5 ms of slack for rounding; the upper one
    // is loose enough for a busy machine.
    EXPECT_GE(took, kShortWaitMs - 5);
    EXPECT_LT(took, 2000);
  }
  // The strings matched in lines() carry the level and logger name, those matched in messages()
  // only the text.
  EXPECT_TRUE(cap.lines().contains(QStringLiteral("INFO SyncQueue - Pop: size is 0")));
  EXPECT_TRUE(cap.lines().contains(QStringLiteral("INFO SyncQueue - Peek: size is 0")));
  EXPECT_TRUE(cap.messages().contains(QStringLiteral("pop timed out")));
  EXPECT_TRUE(cap.messages().contains(QStringLiteral("peek timed out")));
}

TEST(SyncQueue, PeekLeavesTheHeadAndPopTakesItInOrder) {
  SyncQueue q(10, kShortWaitMs);
  ASSERT_TRUE(q.push(text(QStringLiteral("a"))));
  ASSERT_TRUE(q.push(text(QStringLiteral("b"))));
  // The head is read before anything is taken; the size of 2 and the drained order then show that
  // the peek removed nothing.
  EXPECT_EQ(TextQData::textOf(q.peek()), QStringLiteral("a"));
  EXPECT_EQ(q.size(), 2);
  EXPECT_EQ(texts(q), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(SyncQueue, ItemsPushedWhileAPopWaitsAreReturnedAtOnce) {
  for (bool onTop : {false, true}) {
    SCOPED_TRACE(onTop ? "pushOnTop" : "push");
    // With a 5000 ms wait, a pop that returns within 2000 ms must have been woken by the push and
    // not by its timeout.
    SyncQueue q(10, kLongWaitMs);
    const auto start = Clock::now();
    // The future is declared after q on purpose. The destructor of a std::async future waits for
    // its task, so q outlives the reference held by the lambda even when an ASSERT leaves the loop
    // early.
    auto popped = std::async(std::launch::async, [&] { return q.pop(); });
    // Gives the pop time to begin waiting. If the thread starts late, the pop finds the item
    // already there and the checks still hold, so the sleep affects what is covered, not the
    // result.
    std::this_thread::sleep_for(20ms);
    onTop ? q.pushOnTop(text(QStringLiteral("x"))) : q.push(text(QStringLiteral("x")));
    ASSERT_EQ(popped.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(TextQData::textOf(popped.get()), QStringLiteral("x"));
    EXPECT_LT(msSince(start), 2000);
  }
}

TEST(SyncQueue, PushIntoAFullQueueIsDroppedAfterOneWait) {
  SyncQueue q(SyncQueue::QUEUE_CAPACITY, kShortWaitMs);
  // The texts are the numbers 0 to 499, all different, because an equal text would be refused as a
  // duplicate and the queue would never fill.
  for (int i = 0; i < SyncQueue::QUEUE_CAPACITY; ++i) ASSERT_TRUE(q.push(text(QString::number(i))));
  // Capturing starts after the fill, so the count of 2 below stands for the two late pushes alone.
  test::LogCapture cap;
  for (bool onTop : {false, true}) {
    const auto start = Clock::now();
    EXPECT_FALSE(onTop ? q.pushOnTop(text(QStringLiteral("late"))) : q.push(text(QStringLiteral("late"))));
    EXPECT_GE(msSince(start), kShortWaitMs - 5);
  }
  EXPECT_EQ(cap.count(QStringLiteral("push timed out")), 2);
  EXPECT_EQ(q.size(), SyncQueue::QUEUE_CAPACITY);
  // The head is still the first item pushed: the failed pushOnTop displaced nothing.
  EXPECT_EQ(TextQData::textOf(q.peek()), QStringLiteral("0"));
}

TEST(SyncQueue, AWaitingPushTakesTheRoomAPopMakesAndIsNotDroppedByAPeek) {
  // Room for two, and both places are taken below, so the third push has to wait. The 5000 ms wait
  // keeps a timeout out of the picture.
  SyncQueue q(2, kLongWaitMs);
  q.push(text(QStringLiteral("a")));
  q.push(text(QStringLiteral("b")));
  const auto start = Clock::now();
  auto pushed = std::async(std::launch::async, [&] { return q.push(text(QStringLiteral("c"))); });
  std::this_thread::sleep_for(20ms);
  // A peek wakes every waiter but makes no room: the push must keep waiting, not drop.
  EXPECT_EQ(TextQData::textOf(q.peek()), QStringLiteral("a"));
  // Leaves the woken push time to give up, if it were going to, before the pop makes real room.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(TextQData::textOf(q.pop()), QStringLiteral("a"));
  ASSERT_EQ(pushed.wait_for(3s), std::future_status::ready);
  EXPECT_TRUE(pushed.get());
  EXPECT_LT(msSince(start), 2000);
  // The pop took "a" and left one free place; the waiting push then joined at the tail, behind
  // "b".
  EXPECT_EQ(texts(q), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

// Builds a request from the five fields that the duplicate cases below vary one at a time.
std::shared_ptr<ReceiveQData> receive(int entry, const QString& group, int groupWeight, int totalWeight,
                                      const QString& prog) {
  auto r = std::make_shared<ReceiveQData>();
  r->setEntryNum(entry);
  r->setGroupName(group);
  r->setGroupItemWeight(groupWeight);
  r->setTotalItemWeight(totalWeight);
  r->setProgNumber(prog);
  return r;
}

TEST(SyncQueue, DuplicatesAreRefusedByEachItemsOwnEquality) {
  const QString grp = QStringLiteral("Station Config");
  // One pair of items pushed in turn into a fresh queue; secondAdded says whether the second is
  // expected to join the first or be refused as its equal.
  struct Case {
    const char* name;
    QueueItemPtr first;
    QueueItemPtr second;
    bool secondAdded;
  };
  auto send = [](const QString& msg) {
    auto s = std::make_shared<SendQData>();
    s->setMsg(msg);
    return s;
  };
  // Text compares case-sensitively. Each "differs" row changes a single field of the same base
  // request, so a field dropped from the comparison fails the row named after it. Sends and
  // transfers with equal content are both queued, since two of them are separate pieces of work to
  // the queue; items of different types don't match even when the text equals the group name.
  const Case cases[] = {
      {"same text", text(QStringLiteral("ProcessRsp")), text(QStringLiteral("ProcessRsp")), false},
      {"other text", text(QStringLiteral("System Slots")), text(QStringLiteral("system slots")), true},
      {"same receive request", receive(-1, grp, 1, 1, QStringLiteral("-1")), receive(-1, grp, 1, 1, QStringLiteral("-1")),
       false},
      {"entry differs", receive(-1, grp, 1, 1, QStringLiteral("-1")), receive(0, grp, 1, 1, QStringLiteral("-1")), true},
      {"group differs", receive(-1, grp, 1, 1, QStringLiteral("-1")),
       receive(-1, QStringLiteral("Line Config"), 1, 1, QStringLiteral("-1")), true},
      {"group weight differs", receive(-1, grp, 1, 1, QStringLiteral("-1")), receive(-1, grp, 2, 1, QStringLiteral("-1")),
       true},
      {"total weight differs", receive(-1, grp, 1, 1, QStringLiteral("-1")), receive(-1, grp, 1, 7, QStringLiteral("-1")),
       true},
      {"program differs", receive(-1, grp, 1, 1, QStringLiteral("-1")), receive(-1, grp, 1, 1, QStringLiteral("1101")),
       true},
      {"text and request", text(grp), receive(-1, grp, 1, 1, QStringLiteral("-1")), true},
      {"two sends, same frame", send(QStringLiteral("10020000")), send(QStringLiteral("10020000")), true},
      {"two transfers, same package", std::make_shared<XferQData>(QStringLiteral("u.zip"), false, nullptr),
       std::make_shared<XferQData>(QStringLiteral("u.zip"), false, nullptr), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncQueue q(10, kShortWaitMs);
    test::LogCapture cap;
    ASSERT_TRUE(q.push(c.first));
    EXPECT_EQ(q.push(c.second), c.secondAdded);
    EXPECT_EQ(q.size(), c.secondAdded ? 2 : 1);
    // The message must appear exactly when the second item is refused, so an accepted item that
    // logs it fails too.
    EXPECT_EQ(cap.contains(QStringLiteral("Msg/Group already in the Q: ")), !c.secondAdded);
    EXPECT_EQ(q.pop(), c.first);  // a refused duplicate never replaces the queued item
  }
}

TEST(SyncQueue, SameItemTwiceIsADuplicate) {
  SyncQueue q(10, kShortWaitMs);
  // Two separate sends with the same frame are both accepted, as the table above shows, so what
  // makes this a duplicate is that it is the same object.
  auto send = std::make_shared<SendQData>();
  EXPECT_TRUE(q.push(send));
  EXPECT_FALSE(q.push(send));
  EXPECT_EQ(q.size(), 1);
}

// remove takes back the very item given, never an equal one, and only while it is queued.
TEST(SyncQueue, RemoveTakesBackThatItemOnlyWhileItIsQueued) {
  SyncQueue q(10, kShortWaitMs);
  // The pointers are kept because remove and the comparison with pop's result go by object, not by
  // text.
  const QueueItemPtr a = text(QStringLiteral("a"));
  const QueueItemPtr b = text(QStringLiteral("b"));
  ASSERT_TRUE(q.push(a));
  ASSERT_TRUE(q.push(b));
  EXPECT_FALSE(q.remove(text(QStringLiteral("b"))));  // equal, but not the queued one
  EXPECT_FALSE(q.remove(nullptr));
  // "b" sits behind "a", so this also covers taking an item from behind the head. The repeated
  // call then finds nothing.
  EXPECT_TRUE(q.remove(b));
  EXPECT_FALSE(q.remove(b));
  EXPECT_EQ(q.pop(), a);
  EXPECT_FALSE(q.remove(a));  // taken by the consumer
  EXPECT_TRUE(q.isQueueEmpty());
}

TEST(SyncQueue, ADuplicateInAFullQueueIsRefusedWithoutWaiting) {
  // Both places get filled, and the wait is long enough that a push which waited for room before
  // looking for a duplicate would break the 1000 ms limit.
  SyncQueue q(2, kLongWaitMs);
  q.push(text(QStringLiteral("ProcessRsp")));
  q.push(text(QStringLiteral("b")));
  const auto start = Clock::now();
  EXPECT_FALSE(q.push(text(QStringLiteral("ProcessRsp"))));
  EXPECT_TRUE(q.pushOnTop(text(QStringLiteral("b"))));  // moved to the head: needs no room
  EXPECT_LT(msSince(start), 1000);
  // Still two items: "b" changed places and the refused "ProcessRsp" left the original where it
  // was.
  EXPECT_EQ(texts(q), (QStringList{QStringLiteral("b"), QStringLiteral("ProcessRsp")}));
}

TEST(SyncQueue, PushOnTopMovesAnEqualItemToTheHead) {
  // The text pushed onto a queue of a, b, c, the order expected afterwards, and the log message
  // expected; a null message means that the log isn't checked.
  struct Case {
    const char* pushed;
    QStringList after;
    const char* logged;
  };
  // Positions in the log count from 0 at the head, so "c" is found at 2 and "b" at 1. "d" is new
  // and makes the queue one longer.
  const Case cases[] = {
      {"a", {"a", "b", "c"}, "Group already on top of queue"},
      {"c", {"c", "a", "b"}, "found duplicate at 2"},
      {"b", {"b", "a", "c"}, "found duplicate at 1"},
      {"d", {"d", "a", "b", "c"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pushed);
    SyncQueue q(10, kShortWaitMs);
    for (const char* t : {"a", "b", "c"}) q.push(text(QString::fromLatin1(t)));
    // Starts after the three plain pushes, so the messages come from the pushOnTop alone.
    test::LogCapture cap;
    const QueueItemPtr item = text(QString::fromLatin1(c.pushed));
    EXPECT_TRUE(q.pushOnTop(item));
    if (c.logged) {
      EXPECT_TRUE(cap.messages().contains(QString::fromLatin1(c.logged))) << cap.all().toStdString();
    }
    // A moved item is replaced by the one pushed; an item already at the head stays.
    EXPECT_EQ(q.peek() == item, qstrcmp(c.pushed, "a") != 0);
    // Drained last, because the pointer comparison above needs the head still in place.
    EXPECT_EQ(texts(q), c.after);
  }
}

TEST(SyncQueue, PushAllOnTopKeepsTheOrderGivenAndRoomDecidesForNewItems) {
  // Three items held plus the two new ones make exactly 5, so the first call just fits; "b" needs
  // no extra place because it is moved.
  SyncQueue q(5, kShortWaitMs);
  for (const char* t : {"a", "b", "c"}) q.push(text(QString::fromLatin1(t)));
  // "b" is moved, "x" and "y" are new: three items at the head, in the order given.
  EXPECT_TRUE(q.pushAllOnTop({text("x"), text("b"), text("y")}));
  // "b" appears once, which shows that its old place was given up. The drain also empties the
  // queue for the second half.
  EXPECT_EQ(texts(q), (QStringList{"x", "b", "y", "a", "c"}));

  // A full queue still takes the items it holds and refuses the new ones, without waiting.
  for (const char* t : {"a", "b", "c", "d", "e"}) q.push(text(QString::fromLatin1(t)));
  const auto start = Clock::now();
  // False means that not everything given went in, not that nothing happened: "z" was refused, yet
  // "e" was still moved to the head.
  EXPECT_FALSE(q.pushAllOnTop({text("z"), text("e")}));
  // Less than one wait time, so the call didn't stop to wait for room for "z".
  EXPECT_LT(msSince(start), kShortWaitMs);
  EXPECT_EQ(texts(q), (QStringList{"e", "a", "b", "c", "d"}));
}

TEST(SyncQueue, ClearQueueEmptiesAndReleasesAWaitingPop) {
  SyncQueue q(10, kLongWaitMs);
  q.push(text(QStringLiteral("a")));
  {
    // This capture ends with the block, before the second one starts, so the absence of "queue was
    // empty" is judged on the clear of a filled queue alone.
    test::LogCapture cap;
    q.clearQueue();
    EXPECT_TRUE(q.isQueueEmpty());
    EXPECT_FALSE(cap.contains(QStringLiteral("queue was empty")));
  }
  test::LogCapture cap;
  const auto start = Clock::now();
  auto popped = std::async(std::launch::async, [&] { return q.pop(); });
  // The queue is empty already, so what is tested is the wake-up. The clear is repeated because
  // the first one may come before the pop has begun to wait.
  const long long took = runNudging(popped, [&] { q.clearQueue(); }, start);
  EXPECT_EQ(popped.get(), nullptr);
  EXPECT_LT(took, 3000);
  EXPECT_TRUE(cap.messages().contains(QStringLiteral("queue was empty")));
  // A pop released by a clear returns null and logs the same text as a real timeout, though it
  // came back well short of 5000 ms. The interrupt test below expects a different text.
  EXPECT_TRUE(cap.messages().contains(QStringLiteral("pop timed out")));
}

TEST(SyncQueue, InterruptEndsEveryWaitAtOnce) {
  {
    SyncQueue q(10, kLongWaitMs);
    test::LogCapture cap;
    const auto start = Clock::now();
    auto popped = std::async(std::launch::async, [&] { return q.pop(); });
    // Repeated like the clear above, so the result doesn't depend on the pop already waiting when
    // the first interrupt is sent.
    EXPECT_LT(runNudging(popped, [&] { q.interruptWaiters(); }, start), 3000);
    EXPECT_EQ(popped.get(), nullptr);
    EXPECT_TRUE(cap.lines().contains(QStringLiteral("ERROR SyncQueue - pop interrupted")));
  }
  {
    // One place, already taken, so the push of "b" can't finish without a wait.
    SyncQueue q(1, kLongWaitMs);
    q.push(text(QStringLiteral("a")));
    test::LogCapture cap;
    const auto start = Clock::now();
    auto pushed = std::async(std::launch::async, [&] { return q.push(text(QStringLiteral("b"))); });
    EXPECT_LT(runNudging(pushed, [&] { q.interruptWaiters(); }, start), 3000);
    EXPECT_FALSE(pushed.get());
    // The interrupted push left no trace: "b" was dropped and not queued late.
    EXPECT_EQ(texts(q), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(cap.messages().contains(QStringLiteral("push interrupted; item dropped")));
  }
}

TEST(SyncQueue, NoItemIsRefused) {
  SyncQueue q(10, kShortWaitMs);
  // Null is refused by both forms of push and takes no place in the queue.
  EXPECT_FALSE(q.push(nullptr));
  EXPECT_FALSE(q.pushOnTop(nullptr));
  EXPECT_TRUE(q.isQueueEmpty());
}

// Producers on several threads push through a small queue, so they keep filling it and
// waiting for room, while an urgent producer puts items on top; one consumer takes them.
// Every item arrives exactly once and each producer's items keep their order.
TEST(SyncQueue, ProducersAndConsumerOnSeparateThreadsLoseNothing) {
  constexpr int kProducers = 4;
  constexpr int kPerProducer = 300;
  constexpr int kUrgent = 50;
  // 4 × 300 + 50 = 1250 items pass through 8 places, so producers block often; a push fails only
  // if no room comes within 5000 ms.
  SyncQueue q(8, kLongWaitMs);
  // Atomic because five producer threads may add to it.
  std::atomic<int> refused{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    // p is copied, since the loop variable changes while the thread runs. What is held by
    // reference must outlive the threads, which the joins below ensure.
    producers.emplace_back([&, p] {
      for (int i = 0; i < kPerProducer; ++i) {
        // Texts such as "2:17" are unique across threads, so none is refused as a duplicate and
        // the number can be checked on arrival.
        if (!q.push(text(QStringLiteral("%1:%2").arg(p).arg(i)))) ++refused;
      }
    });
  }
  producers.emplace_back([&] {
    for (int i = 0; i < kUrgent; ++i) {
      if (!q.pushOnTop(text(QStringLiteral("u:%1").arg(i)))) ++refused;
    }
  });
  QStringList received;
  const int expected = kProducers * kPerProducer + kUrgent;
  while (received.size() < expected) {
    const QueueItemPtr item = q.pop();
    if (!item) break;  // a whole wait time with nothing: something was lost
    received << TextQData::textOf(item);
  }
  // Joined before the first ASSERT: an early return past a joinable std::thread would end the
  // whole program.
  for (auto& t : producers) t.join();
  EXPECT_EQ(refused.load(), 0);
  ASSERT_EQ(received.size(), expected);
  // Equal counts alone would hide one lost item and one delivered twice; the set counts distinct
  // texts.
  EXPECT_EQ(QSet<QString>(received.begin(), received.end()).size(), expected);
  // next[p] is the number expected from producer p's next item.
  std::vector<int> next(kProducers, 0);
  for (const QString& r : received) {
    // Urgent items go in at the head and can overtake one another, so no order is asked of them.
    if (r.startsWith(u'u')) continue;
    const int p = r.section(u':', 0, 0).toInt();
    // For "2:17", p is 2 and 17 is compared with next[2], which then moves to 18. Items of
    // different producers may interleave freely.
    EXPECT_EQ(r.section(u':', 1).toInt(), next[p]++) << r.toStdString();
  }
  EXPECT_TRUE(q.isQueueEmpty());
}

TEST(SyncQueue, LogLinesShowOnlyTheMaskedFormOfAnItem) {
  const QString secretHex = QStringLiteral("5333637233745077");  // a password's bytes
  const QString masked = QStringLiteral("****************");
  SyncQueue q(10, kShortWaitMs);
  test::LogCapture cap;

  // The first argument is the real text, the second the form for the log. The three calls take the
  // accepted, refused and already-on-top paths.
  EXPECT_TRUE(q.push(TextQData::create(secretHex, masked)));
  EXPECT_FALSE(q.push(TextQData::create(secretHex, masked)));
  EXPECT_TRUE(q.pushOnTop(TextQData::create(secretHex, masked)));

  auto send = std::make_shared<SendQData>();
  send->setGroupName(QStringLiteral("System Config"));
  // The secret is placed inside a longer frame, so a log line that printed the frame would be
  // caught by the search below.
  send->setMsg(QStringLiteral("1002000000") + secretHex);
  EXPECT_TRUE(q.push(send));
  EXPECT_FALSE(q.push(send));

  EXPECT_TRUE(cap.messages().contains(QStringLiteral("Push: ") + masked));
  EXPECT_TRUE(cap.messages().contains(QStringLiteral("Msg/Group already in the Q: ") + masked));
  EXPECT_TRUE(cap.contains(QStringLiteral("Push: SendQData[group=System Config")));
  // Searches everything captured, including the lines of the refused and on-top pushes.
  EXPECT_FALSE(cap.all().contains(secretHex)) << cap.all().toStdString();
  // The masked text is only for the log: the item still carries its real text.
  EXPECT_EQ(TextQData::textOf(q.pop()), secretHex);
}

TEST(QueueItems, DefaultsAndFields) {
  SendQData send;
  EXPECT_EQ(send.getEntryNum(), -1);
  // isNull is stricter than isEmpty: an unset field has to be a null QString, not an empty one.
  EXPECT_TRUE(send.getMsg().isNull());
  EXPECT_TRUE(send.getGroupName().isNull());
  EXPECT_TRUE(send.getProgItems().isEmpty());
  send.putProgItem(QStringLiteral("1101"), nullptr);
  // The same key put twice counts once, so three calls leave two keys.
  send.putProgItem(QStringLiteral("1101"), nullptr);
  send.putProgItem(QStringLiteral("1102"), nullptr);
  EXPECT_EQ(send.getProgItems().keys(), (QList<QString>{QStringLiteral("1101"), QStringLiteral("1102")}));
  send.clearProgItems();
  EXPECT_TRUE(send.getProgItems().isEmpty());

  ReceiveQData receive;
  EXPECT_EQ(receive.getEntryNum(), -1);
  EXPECT_TRUE(receive.getGroupName().isNull());
  EXPECT_EQ(receive.getGroupItemWeight(), 1);
  EXPECT_EQ(receive.getTotalItemWeight(), 1);
  EXPECT_EQ(receive.getProgNumber(), QStringLiteral("-1"));
  // Two untouched requests are equal, so the queue would treat the second as a duplicate.
  EXPECT_TRUE(receive.equals(ReceiveQData()));

  XferQData xfer(QStringLiteral("/tmp/update.zip"), true, nullptr);
  EXPECT_EQ(xfer.getFilename(), QStringLiteral("/tmp/update.zip"));
  EXPECT_TRUE(xfer.isNewZipFile());
  EXPECT_EQ(xfer.getListener(), nullptr);
  EXPECT_TRUE(xfer.getEntries().isEmpty());
  xfer.addEntry(QStringLiteral("usbprog"));
  EXPECT_EQ(xfer.getEntries(), QStringList{QStringLiteral("usbprog")});
  xfer.clearEntries();
  EXPECT_TRUE(xfer.getEntries().isEmpty());
}

// The engine pops after seeing the queue non-empty; an item taken back in between must not
// leave it waiting out the queue's wait with the link unserved.
TEST(SyncQueue, TryPopTakesTheHeadOrNothingWithoutWaiting) {
  SyncQueue q(10, 60'000);
  const QueueItemPtr a = text(QStringLiteral("a"));
  ASSERT_TRUE(q.push(a));
  ASSERT_TRUE(q.remove(a));
  EXPECT_EQ(q.tryPop(), nullptr);  // would sit a minute if it waited
  // An item that was taken back can be queued again, and tryPop then hands out that same object.
  ASSERT_TRUE(q.push(a));
  EXPECT_EQ(q.tryPop(), a);
  EXPECT_TRUE(q.isQueueEmpty());
}

}  // namespace
}  // namespace zvk
