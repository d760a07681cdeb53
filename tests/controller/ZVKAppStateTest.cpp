// The application state machine against its transition table, written out here on its own:
// every one of the 21 states × 34 actions, with the result, the new state, the log lines,
// the listeners told and the side effects asked of the controller. Then the saved-state
// rules, the edit rule, and the error routine from a worker thread and on re-entry.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <map>
#include <thread>

#include "controller/ZVKAppState.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using test::LogCapture;

class RecordingHost : public IAppStateHost {
 public:
  int getZVKCommPause() const override {
    ++pauseAsks;
    return 0;
  }
  QString getSerialErrorMsg() const override { return errorText; }
  bool disconnectZVKNoTerminate() override {
    ++disconnects;
    if (onDisconnect) onDisconnect();
    return true;
  }
  void stopSendThread() override { ++sendStops; }
  void setAllDataState(bool on) override { dataAllData.push_back(on); }
  void setCanvasState(bool reset, bool busy, const QString& name) override {
    canvas.append(QStringLiteral("%1 %2 %3").arg(reset).arg(busy).arg(name));
  }
  bool isAllGroupsRetrieved() override { return allGroups; }
  void showSerialErrorBox(const QString& text) override {
    boxes.append(text);
    boxThreads.push_back(QThread::currentThread());
  }

  QString errorText = QStringLiteral("Link lost");
  bool allGroups = false;
  std::atomic<int> disconnects{0};
  int sendStops = 0;
  std::vector<bool> dataAllData;
  QStringList canvas;
  QStringList boxes;
  std::vector<QThread*> boxThreads;
  std::function<void()> onDisconnect;
  mutable std::atomic<int> pauseAsks{0};
};

class CountingListener : public ChangeListener {
 public:
  void stateChanged(const ChangeEvent&) override { ++count; }
  int count = 0;
};

// The table, one line per state: "action>target:flags" for an applied action (target a
// state, "p" the saved state, "X" all-data or part-data by the retrieved groups) and
// "action=:flags" for one that keeps the state; then the ignored actions. Flags: s save,
// o/O edit off/on, a/A all-data off/on, e error box, E disconnect and error box, r connect
// screen restored, D the data model's all-data flag, T stop the send thread first, R, M and
// C the saved-state rules of a retrieve, a sub-message start and a retrieve's end while
// sending.
struct StateLine {
  int state;
  const char* applied;
  const char* ignored;
  bool ignoreRest = false;
};
const StateLine kLines[] = {
    {3, "39>4:a", "", true},
    {4, "24>5 25>5 30>6:s 38=:e 43>17 51>22 53>21", "31 44 52"},
    {5, "28>4:a 30>7:s 38=:e 44>4:a 50>4:a 54>23:s", "35 52"},
    {6, "31>p:oa 33>8 38=:er 40>13 43>17 44>4", ""},
    {7, "31>p:oa 33>11:AD 38=:e 40>13 43>17 44>4", ""},
    {8, "25>11:A 26>10 27>10 31>4:oa 34>9 36>12:s 38=:E 40>13 44>4:oa 47>20:s 49>10:O", "28"},
    {9, "31>4:oa 32>11:A 36>12:s 38=:E 40>13 44>4:oa 49>9:O 50>8:o", "26 34 35"},
    {10, "31>4:oa 32>X 36>12:s 38=:E 40>13 44>4:oa 47>20:s 49>10:O 50>8:o", "26 34 35"},
    {11, "26>9 28>8 31>4:oa 34>9 36>12:s 38=:E 40>13 44>4:oa 47>20:s 49>11:O 50>11:o 54>23:s 56>19 57>8", "35"},
    {12, "26=:R 31>4:oa 32=:C 34=:M 37>p 38=:TE 40>13 44>4:oa 49>12:O 50>8:o", "35 36"},
    {13, "31>4:oa 41>14 44>4:oa 49>13:O 50>13:o", ""},
    {14, "31>4:oa 38=:e 42>15 44>4:oa 45>16 46>18", ""},
    {15, "31>4:oa 44>4:oa", ""},
    {16, "31>4:oa 44>4:oa", ""},
    {17, "31>4:oa 44>4:oa", ""},
    {18, "31>4:oa 41>14 44>4:oa", ""},
    {19, "25>11:A 26>10 28>8 31>4:oa 34>9 36>12:s 38=:E 40>13 44>4:oa 47>20:s 49>19:O 50>19:o 57>8", "35 56"},
    {20, "31>4:oa 38=:E 44>4:oa 48>p", ""},
    {21, "24>5 25>5 30>6:as 38=:e 51>22", "31 52"},
    {22, "38=:E 52>4 53>21", ""},
    {23, "55>p", ""},
};

struct Cell {
  enum Kind { Refused, Ignored, Applied } kind = Refused;
  QString target;  // a state number, "p", "X", or empty: stays
  QString flags;
};

using Expected = std::map<std::pair<int, int>, Cell>;

Expected parseTable() {
  Expected table;
  for (const StateLine& line : kLines) {
    for (int a = 24; a <= 57; ++a) table[{line.state, a}] = Cell{line.ignoreRest ? Cell::Ignored : Cell::Refused, {}, {}};
    for (const QString& a : QString::fromLatin1(line.ignored).split(u' ', Qt::SkipEmptyParts))
      table[{line.state, a.toInt()}] = Cell{Cell::Ignored, {}, {}};
    for (const QString& token : QString::fromLatin1(line.applied).split(u' ', Qt::SkipEmptyParts)) {
      const int op = token.indexOf(QRegularExpression(QStringLiteral("[>=]")));
      const QString rest = token.mid(op + 1);
      const int colon = rest.indexOf(u':');
      Cell cell{Cell::Applied, colon < 0 ? rest : rest.left(colon), colon < 0 ? QString() : rest.mid(colon + 1)};
      table[{line.state, token.left(op).toInt()}] = cell;
    }
  }
  return table;
}

// How each state is reached from a fresh machine.
const std::map<int, std::vector<int>> kPaths = {
    {3, {}},
    {4, {39}},
    {5, {39, 24}},
    {6, {39, 30}},
    {7, {39, 24, 30}},
    {8, {39, 30, 33}},
    {9, {39, 30, 33, 34}},
    {10, {39, 30, 33, 26}},
    {11, {39, 24, 30, 33}},
    {12, {39, 30, 33, 36}},
    {13, {39, 30, 40}},
    {14, {39, 30, 40, 41}},
    {15, {39, 30, 40, 41, 42}},
    {16, {39, 30, 40, 41, 45}},
    {17, {39, 43}},
    {18, {39, 30, 40, 41, 46}},
    {19, {39, 30, 33, 26, 32}},
    {20, {39, 30, 33, 47}},
    {21, {39, 53}},
    {22, {39, 51}},
    {23, {39, 24, 54}},
};

// The saved state after walking a path, by the table above.
int savedStateAfter(const Expected& table, const std::vector<int>& path) {
  int state = 3, saved = 3;
  for (int action : path) {
    const Cell& c = table.at({state, action});
    if (c.flags.contains(u's')) saved = state;
    if (c.target == QLatin1String("p"))
      state = saved;
    else if (c.target == QLatin1String("X"))
      state = 19;
    else if (!c.target.isEmpty())
      state = c.target.toInt();
  }
  return state == 3 && path.empty() ? 3 : saved;
}

TEST(ZVKAppStateTable, EveryStateAndActionFollowsTheTable) {
  const Expected table = parseTable();
  ASSERT_EQ(table.size(), 21u * 34u);
  int checked = 0;
  for (const auto& [state, path] : kPaths) {
    for (int action = 24; action <= 57; ++action) {
      SCOPED_TRACE(QStringLiteral("state %1 action %2").arg(state).arg(action).toStdString());
      RecordingHost host;
      ZVKAppState machine(&host);
      for (int a : path) ASSERT_TRUE(machine.updateState(a));
      ASSERT_EQ(machine.getAppState(), state);
      const bool allDataBefore = machine.isAllDataState();
      host.boxes.clear();
      host.disconnects = 0;
      host.dataAllData.clear();
      CountingListener listener;
      machine.addChangeListener(&listener);
      LogCapture log;

      const bool result = machine.updateState(action);
      const Cell& cell = table.at({state, action});
      const QString current = QStringLiteral("Current State: %1 Action: %2").arg(state).arg(action);
      EXPECT_TRUE(log.messages().contains(current));
      const QString invalid = QStringLiteral("Invalid action: %1 in state: %2").arg(action).arg(state);

      if (cell.kind != Cell::Applied) {
        EXPECT_EQ(result, cell.kind == Cell::Ignored);
        EXPECT_EQ(log.messages().contains(invalid), cell.kind == Cell::Refused);
        EXPECT_EQ(machine.getAppState(), state);
        EXPECT_EQ(listener.count, 0);
        EXPECT_FALSE(log.contains(QStringLiteral("PrevState: ")));
        ++checked;
        continue;
      }
      EXPECT_TRUE(result);
      EXPECT_FALSE(log.messages().contains(invalid));
      int expectedState = state;
      if (cell.target == QLatin1String("p"))
        expectedState = savedStateAfter(table, path);
      else if (cell.target == QLatin1String("X"))
        expectedState = 19;  // the host reports groups still missing
      else if (!cell.target.isEmpty())
        expectedState = cell.target.toInt();
      EXPECT_EQ(machine.getAppState(), expectedState);
      // A change is told when the state differs or the edit flag changed (edit is off on
      // every path, so only "edit on" changes it).
      const bool told = !cell.target.isEmpty() && (expectedState != state || cell.flags.contains(u'O'));
      EXPECT_EQ(listener.count, told ? 1 : 0);
      const QString change = QStringLiteral("PrevState: %1 changed to NewState: %2").arg(state).arg(expectedState);
      EXPECT_EQ(log.messages().contains(change), told);
      if (cell.flags.contains(u'O')) {
        EXPECT_TRUE(machine.isEditOnline());
      }
      if (cell.flags.contains(u'o')) {
        EXPECT_FALSE(machine.isEditOnline());
      }
      if (cell.flags.contains(u'A')) {
        EXPECT_TRUE(machine.isAllDataState());
      }
      if (cell.flags.contains(u'a')) {
        EXPECT_FALSE(machine.isAllDataState());
      }
      if (!cell.flags.contains(u'A') && !cell.flags.contains(u'a')) {
        EXPECT_EQ(machine.isAllDataState(), allDataBefore);
      }
      const bool box = cell.flags.contains(u'e') || cell.flags.contains(u'E');
      EXPECT_EQ(host.boxes, box ? QStringList{QStringLiteral("Link lost")} : QStringList{});
      EXPECT_EQ(host.disconnects.load(), cell.flags.contains(u'E') ? 1 : 0);
      EXPECT_EQ(host.sendStops, cell.flags.contains(u'T') ? 1 : 0);
      EXPECT_EQ(host.canvas, cell.flags.contains(u'r') ? QStringList{QStringLiteral("1 0 SystemConnect")} : QStringList{});
      EXPECT_EQ(host.dataAllData, cell.flags.contains(u'D') ? std::vector<bool>{true} : std::vector<bool>{});
      ++checked;
    }
  }
  EXPECT_EQ(checked, 714);
}

TEST(ZVKAppStateTable, RetrieveCompleteLeadsToAllDataOnlyWhenEveryGroupIsIn) {
  for (bool all : {false, true}) {
    RecordingHost host;
    host.allGroups = all;
    ZVKAppState machine(&host);
    for (int a : {39, 30, 33, 26}) machine.updateState(a);
    EXPECT_TRUE(machine.updateState(32));
    EXPECT_EQ(machine.getAppState(), all ? 11 : 19);
    EXPECT_EQ(machine.isAllDataState(), all);
  }
}

// A retrieve that ends while a batch is sent (the engine serves its reads between two writes
// when the system transmits) leads the send's end where its own end would have led: a
// batch never ends in a wait for a retrieve that is over.
TEST(ZVKAppStateTable, SendCompleteReturnsWhereTheRetrieveRulesPointed) {
  struct Case {
    std::vector<int> toOrigin;
    std::vector<int> during;
    int expected;
    bool allGroups = false;
  };
  const Case cases[] = {
      {{39, 30, 33}, {26}, 10},                   // from 8
      {{39, 30, 33, 26, 32}, {26}, 10},           // from 19
      {{39, 24, 30, 33}, {26}, 9},                // from 11
      {{39, 24, 30, 33}, {34}, 9},                // from 11
      {{39, 30, 33}, {34}, 9},                    // from 8
      {{39, 24, 30, 33}, {35}, 11},               // ignored: back to 11
      {{39, 24, 30, 33}, {26, 32}, 11},           // from 11, the retrieve over before the end
      {{39, 24, 30, 33, 26}, {32}, 11},           // from 9: the retrieve began before the send
      {{39, 30, 33}, {26, 32}, 19},               // from 8, groups still missing
      {{39, 30, 33}, {26, 32}, 11, true},         // from 8, every group in
      {{39, 30, 33}, {32}, 8},                    // no retrieve: nothing to follow
      {{39, 24, 30, 33}, {26, 32, 26}, 9},        // a new retrieve after the first one's end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    RecordingHost host;
    host.allGroups = c.allGroups;
    ZVKAppState machine(&host);
    for (int a : c.toOrigin) machine.updateState(a);
    ASSERT_TRUE(machine.updateState(36));
    ASSERT_EQ(machine.getAppState(), 12);
    for (int a : c.during) {
      EXPECT_TRUE(machine.updateState(a));
      EXPECT_EQ(machine.getAppState(), 12);
    }
    EXPECT_TRUE(machine.updateState(37));
    EXPECT_EQ(machine.getAppState(), c.expected);
    if (c.expected == 11) {
      EXPECT_TRUE(machine.isAllDataState());
    }
  }
}

TEST(ZVKAppStateTable, DisconnectWhileConnectingReturnsToWhereTheConnectionStarted) {
  const std::pair<std::vector<int>, int> cases[] = {{{39, 53, 30}, 21}, {{39, 30}, 4}, {{39, 24, 30}, 5}};
  for (const auto& [path, back] : cases) {
    RecordingHost host;
    ZVKAppState machine(&host);
    for (int a : path) machine.updateState(a);
    EXPECT_TRUE(machine.updateState(31));
    EXPECT_EQ(machine.getAppState(), back);
  }
}

TEST(ZVKAppStateTable, EditOnTwiceTellsTheListenersOnce) {
  RecordingHost host;
  ZVKAppState machine(&host);
  for (int a : {39, 24, 30, 33}) machine.updateState(a);
  CountingListener listener;
  machine.addChangeListener(&listener);
  LogCapture log;
  EXPECT_TRUE(machine.updateState(49));
  EXPECT_TRUE(machine.updateState(49));
  EXPECT_EQ(machine.getAppState(), 11);
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(log.count(QStringLiteral("PrevState: 11 changed to NewState: 11")), 1);
}

// A change raised by a worker pauses it, so the window's thread can take what the listeners
// handed it; the window's own thread goes straight on to those updates.
TEST(ZVKAppStateTable, OnlyAThreadOtherThanTheWindowsPausesAfterAChange) {
  RecordingHost host;
  ZVKAppState machine(&host);
  CountingListener listener;
  machine.addChangeListener(&listener);
  EXPECT_TRUE(machine.updateState(39));
  EXPECT_TRUE(machine.updateState(24));
  EXPECT_EQ(listener.count, 2);
  EXPECT_EQ(host.pauseAsks.load(), 0);
  std::thread worker([&] { machine.updateState(28); });
  worker.join();
  EXPECT_EQ(machine.getAppState(), 4);
  EXPECT_EQ(listener.count, 3);
  EXPECT_EQ(host.pauseAsks.load(), 1);
}

bool waitFor(const std::function<bool()>& cond, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!cond()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

TEST(ZVKAppStateErrors, SerialErrorFromAWorkerReturnsAtOnceAndTheBoxFollowsOnTheUiThread) {
  RecordingHost host;
  ZVKAppState machine(&host);
  for (int a : {39, 24, 30, 33}) machine.updateState(a);
  bool result = false;
  std::thread worker([&] { result = machine.updateState(38); });
  worker.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(host.disconnects.load(), 0);  // nothing ran on the worker
  EXPECT_TRUE(waitFor([&] { return !host.boxes.isEmpty(); }));
  EXPECT_EQ(host.disconnects.load(), 1);
  EXPECT_EQ(host.boxes, QStringList{QStringLiteral("Link lost")});
  EXPECT_EQ(host.boxThreads.front(), QCoreApplication::instance()->thread());
}

TEST(ZVKAppStateErrors, DisconnectInsideTheErrorRoutineReentersWithoutAChangeOfItsOwn) {
  RecordingHost host;
  ZVKAppState machine(&host);
  for (int a : {39, 24, 30, 33}) machine.updateState(a);
  // The real disconnect raises ACTION_DISCONNECT; a worker raising an action meanwhile must
  // get the lock (the routine runs after the outer call let go of it).
  host.onDisconnect = [&] {
    bool workerDone = false;
    std::thread worker([&] { workerDone = machine.updateState(26); });
    worker.join();
    EXPECT_TRUE(workerDone);
    machine.updateState(31);
  };
  host.errorText.clear();  // no text: no box
  EXPECT_TRUE(machine.updateState(38));
  EXPECT_EQ(host.disconnects.load(), 1);
  EXPECT_TRUE(host.boxes.isEmpty());
  EXPECT_EQ(machine.getAppState(), 4);
}

TEST(ZVKAppStateErrors, AListenerRaisingASerialErrorDefersTheRoutineToTheOuterCall) {
  RecordingHost host;
  ZVKAppState machine(&host);
  for (int a : {39, 24, 30, 33}) machine.updateState(a);
  struct Raiser : ChangeListener {
    ZVKAppState* m;
    RecordingHost* h;
    int seenDisconnects = -1;
    void stateChanged(const ChangeEvent&) override {
      if (seenDisconnects >= 0) return;
      m->updateState(38);
      seenDisconnects = h->disconnects.load();
    }
  } raiser;
  raiser.m = &machine;
  raiser.h = &host;
  machine.addChangeListener(&raiser);
  EXPECT_TRUE(machine.updateState(26));  // 11 -> 9, the listener raises 38 inside
  EXPECT_EQ(raiser.seenDisconnects, 0);   // not while the lock was held
  EXPECT_EQ(host.disconnects.load(), 1);
  EXPECT_EQ(host.boxes.size(), 1);
}

}  // namespace
}  // namespace zvk
