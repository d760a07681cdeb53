// Work handed to the user-interface thread: it runs there, later, in the order it was
// posted from any mix of threads, and not at all once its object is gone.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "utils/HandOver.h"

namespace zvk {
namespace {

// Runs the event loop until `done` holds or two seconds have passed.
template <typename Done>
bool pumpUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(HandOverTest, WorkFromOtherThreadsRunsOnTheObjectsThreadInPostingOrder) {
  QObject context;
  std::vector<int> ran;  // user-interface thread only
  std::atomic<int> offThread{0};
  std::mutex order;      // makes "posting order" a single order across the two threads
  int next = 0;          // guarded by order
  auto poster = [&] {
    for (int i = 0; i < 200; ++i) {
      std::lock_guard lock(order);
      const int n = next++;
      postToThreadOf(&context, [&, n] {
        if (QThread::currentThread() != context.thread()) ++offThread;
        ran.push_back(n);
      });
    }
  };
  std::thread a(poster), b(poster);
  a.join();
  b.join();
  ASSERT_TRUE(pumpUntil([&] { return ran.size() == 400; }));
  EXPECT_EQ(offThread.load(), 0);
  for (size_t i = 0; i < ran.size(); ++i) ASSERT_EQ(ran[i], static_cast<int>(i));
}

TEST(HandOverTest, WorkIsDroppedWhenItsObjectIsGoneAndNeverRunsAtOnce) {
  auto gone = std::make_unique<QObject>();
  QObject kept;
  int goneRan = 0, keptRan = 0;
  std::thread([&] { postToThreadOf(gone.get(), [&] { ++goneRan; }); }).join();
  postToThreadOf(&kept, [&] { ++keptRan; });
  EXPECT_EQ(keptRan, 0) << "posted on its own thread, it still waits for the event loop";
  gone.reset();
  ASSERT_TRUE(pumpUntil([&] { return keptRan == 1; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(goneRan, 0);
  postToThreadOf(nullptr, [&] { ++keptRan; });
  QCoreApplication::processEvents();
  EXPECT_EQ(keptRan, 1);
}

}  // namespace
}  // namespace zvk
