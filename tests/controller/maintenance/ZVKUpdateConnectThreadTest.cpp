// The update connect thread against scripted controller answers: whether it ends an
// ordinary session first, how it retries, and that it ends on a stop or when its attempts
// run out (telling the state machine so).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <mutex>

#include "controller/maintenance/ZVKUpdateConnectThread.h"

using zvk::ZVKUpdateConnectThread;

namespace {

// Runs the connect thread against lambdas that log each action and answer from fields the test
// sets. An attempt opens the port and then asks the updater to connect; a failed connect is
// followed by a disconnect before the next try, and running out of attempts raises an action. Most
// cases run the thread's work on the test's own thread and compare the log afterwards, while the
// stop test starts a real thread. The log is therefore kept behind a mutex, and the plain flags
// are set before a run begins.
class ZVKUpdateConnectThreadTest : public testing::Test {
 protected:
  // What the thread asked, in order.
  QStringList calls() {
    // The returned copy is made while the lock is held, so the caller can compare it while the
    // thread is still logging.
    std::lock_guard lock(m_mutex);
    return m_calls;
  }
  void clearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
  }
  void note(const QString& call) {
    std::lock_guard lock(m_mutex);
    m_calls << call;
  }
  // The lambdas capture the fixture, so no thread may still be running when it is destroyed. The
  // two state queries are not logged, which keeps the expected lists to actions.
  ZVKUpdateConnectThread::Ports ports() {
    ZVKUpdateConnectThread::Ports p;
    p.isConnected = [this] { return sessionOpen; };
    p.isSysUpdateThreadConnected = [this] { return updateLinkOpen; };
    p.disconnectZVK = [this](bool noTerminate) {
      note(noTerminate ? "disconnect(no terminate)" : "disconnect");
      return true;
    };
    p.openConnection = [this] {
      note("open");
      return opens.load();
    };
    p.connectZVKUpdate = [this] {
      note("connect");
      // Counts first, then compares: with connectsOnAttempt at 3, the first two calls return false
      // and the third true.
      return ++connectAttempts >= connectsOnAttempt;
    };
    p.raise = [this](int action) { note(QStringLiteral("raise %1").arg(action)); };
    return p;
  }
  // Pauses of one millisecond keep the retry cases quick, and four attempts set the limit the
  // failure test counts.
  static ZVKUpdateConnectThread::Timing fast() {
    ZVKUpdateConnectThread::Timing t;
    t.afterDisconnectMs = 1;
    t.beforeOpenMs = 1;
    t.retryMs = 1;
    t.maxAttempts = 4;
    return t;
  }

  // Not atomic, so set these before the thread starts and leave them alone while it runs.
  bool sessionOpen = false;
  bool updateLinkOpen = false;
  std::atomic<bool> opens{true};
  std::atomic<int> connectAttempts{0};
  int connectsOnAttempt = 1;

 private:
  std::mutex m_mutex;
  QStringList m_calls;
};

TEST_F(ZVKUpdateConnectThreadTest, EndsAnOpenSessionUnlessTheUpdaterWaitsAndRetriesUntilConnected) {
  struct Case {
    const char* what;
    bool session, updateLink, readyMode;
    int connectsOnAttempt;
    QStringList expected;
  };
  // An open session or a leftover update link is ended without terminating, except in ready mode,
  // where an open session is left alone. The disconnect between retries is the plain one.
  const Case cases[] = {
      {"ordinary session ended first", true, false, false, 1, {"disconnect(no terminate)", "open", "connect"}},
      {"update link left open ended first", false, true, false, 1, {"disconnect(no terminate)", "open", "connect"}},
      {"nothing open", false, false, false, 1, {"open", "connect"}},
      {"updater already waiting", true, false, true, 1, {"open", "connect"}},
      {"third attempt connects",
       false,
       false,
       true,
       3,
       {"open", "connect", "disconnect", "open", "connect", "disconnect", "open", "connect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearCalls();
    sessionOpen = c.session;
    updateLinkOpen = c.updateLink;
    // The fixture is shared by all rows. Without this reset the last row would start from four
    // earlier connects and succeed at its first try instead of its third.
    connectAttempts = 0;
    connectsOnAttempt = c.connectsOnAttempt;
    auto thread = ZVKUpdateConnectThread::create(ports(), c.readyMode, fast());
    EXPECT_EQ(thread->getName(), "ZVKUpdateThread");
    thread->runHere();
    EXPECT_EQ(calls(), c.expected);
    EXPECT_TRUE(thread->isConnectionMade());
  }
}

TEST_F(ZVKUpdateConnectThreadTest, SystemThatNeverPromptsEndsTheAttemptsAndReportsTheFailure) {
  // A port that opens but an updater that never answers, and a port that never opens.
  for (const bool portOpens : {true, false}) {
    SCOPED_TRACE(portOpens ? "no prompt" : "no port");
    clearCalls();
    opens = portOpens;
    // Far beyond the four attempts allowed, so the updater never connects.
    connectsOnAttempt = 1000;
    auto thread = ZVKUpdateConnectThread::create(ports(), true, fast());
    thread->runHere();
    EXPECT_FALSE(thread->isConnectionMade());
    EXPECT_EQ(thread->attempts(), 4);
    EXPECT_EQ(calls().count("open"), 4);
    // A port that does not open uses up an attempt without the updater being asked.
    EXPECT_EQ(calls().count("connect"), portOpens ? 4 : 0);
    // The failure is raised once the attempts are used up, so it must be the last entry.
    EXPECT_EQ(calls().back(), QStringLiteral("raise %1").arg(ZVKUpdateConnectThread::ACTION_UPDATE_CONNECT_FAILED));
  }
}

TEST_F(ZVKUpdateConnectThreadTest, StopEndsTheThreadPromptlyWithoutReportingAFailure) {
  opens = false;
  ZVKUpdateConnectThread::Timing slow = fast();
  slow.retryMs = 60000;  // only a stop ends this pause early
  // This is the pause the stop interrupts: the open session is ended first, and the thread then
  // waits here.
  slow.afterDisconnectMs = 60000;
  slow.maxAttempts = 1000;
  sessionOpen = true;
  auto thread = ZVKUpdateConnectThread::create(ports(), false, slow);
  ASSERT_TRUE(thread->start());
  // Gives the thread time to end the session and enter its pause before the stop arrives.
  QThread::msleep(50);
  QElapsedTimer t;
  t.start();
  thread->stopThread();
  EXPECT_TRUE(thread->waitForEnd(5000));
  // Well below the 60-second pause, so the thread cannot have slept it out.
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_TRUE(thread->isStopRequested());
  EXPECT_FALSE(thread->isConnectionMade());
  // No "open" shows that the stop came before any attempt, and no "raise" that a stop is not
  // reported as a failure.
  EXPECT_EQ(calls(), QStringList{"disconnect(no terminate)"}) << calls().join(", ").toStdString();
}

}  // namespace
