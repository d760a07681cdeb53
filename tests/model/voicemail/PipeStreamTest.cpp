// The pipe between the WAV conversion and the restore sender: blocking, wrap-around, the
// ends' closes and the detection of a peer thread that ended without closing.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "model/voicemail/PipeStream.h"

namespace zvk {
namespace {

using Clock = std::chrono::steady_clock;

// Exercises a bounded byte pipe whose writer blocks while it is full and whose ends notice when
// the other side closes or its thread dies. Tests that must block put the writer on a second
// thread; the rest stay on one thread and keep within the capacity. failureOf turns a thrown
// std::exception into its text for comparison and gives an empty string when the action returns
// normally.
std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TEST(PipeStreamTest, ConstructionAndConnectionFailures) {
  EXPECT_THROW(PipedInputStream(0), std::invalid_argument);
  EXPECT_EQ(failureOf([] { PipedInputStream p(-1); }), "Pipe Size <= 0");
  PipedInputStream reader;
  PipedOutputStream writer(reader);
  PipedOutputStream second;
  EXPECT_EQ(failureOf([&] { second.connect(reader); }), "Already connected");
  PipedInputStream other;
  EXPECT_EQ(failureOf([&] { writer.connect(other); }), "Already connected");
  PipedOutputStream loose;
  EXPECT_EQ(failureOf([&] { loose.write(1); }), "Pipe not connected");
  PipedInputStream unconnected;
  char buf[4];
  EXPECT_EQ(unconnected.read(buf, 0, 0), 0);  // a zero count returns at once
  EXPECT_EQ(failureOf([&] { unconnected.read(); }), "Pipe not connected");
}

TEST(PipeStreamTest, BytesWrapAroundAndCountAsWritten) {
  PipedInputStream reader(16);
  PipedOutputStream writer(reader);
  writer.write(0xFF);
  EXPECT_EQ(reader.read(), 255);  // never mistaken for the end
  QByteArray all;
  for (int round = 0; round < 5; ++round) {
    QByteArray chunk;
    // Five rounds push 55 bytes through a 16-byte pipe. Each round is drained before the next, so
    // a write of 11 always finds room and cannot block this single thread.
    for (int i = 0; i < 11; ++i) chunk.append(static_cast<char>(round * 11 + i));
    writer.write(chunk);
    all += chunk;
    char buf[64];
    int got = 0;
    while (got < 11) got += reader.read(buf, got, 64 - got);
    EXPECT_EQ(QByteArray(buf, got), chunk) << round;
  }
  // Exactly the capacity: a 17th byte would wait for a reader that this thread could never become.
  writer.write(QByteArray(16, 'x'));
  EXPECT_EQ(reader.available(), 16);  // full
  char buf[512];
  EXPECT_EQ(reader.read(buf, 0, 512), 16);
  EXPECT_EQ(reader.available(), 0);
}

TEST(PipeStreamTest, AvailableAfterTheWriterWaitedForRoom) {
  PipedInputStream reader;
  PipedOutputStream writer(reader);
  auto done = std::async(std::launch::async, [&] { writer.write(QByteArray(70000, 'a')); });
  std::vector<char> buf(65536);
  while (reader.available() < 65536) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int got = 0;
  while (got < 65536) got += reader.read(buf.data(), got, 65536 - got);
  // Waiting for the writer to finish makes the count below stable: 70000 - 65536 leaves 4464
  // bytes.
  done.get();
  EXPECT_EQ(reader.available(), 70000 - 65536);
}

TEST(PipeStreamTest, ClosedEnds) {
  {
    PipedInputStream reader;
    PipedOutputStream writer(reader);
    writer.write(QByteArray("abc"));
    writer.close();
    char buf[8];
    // Closing the writer keeps buffered bytes readable; the end shows up after them and stays.
    EXPECT_EQ(reader.read(buf, 0, 8), 3);
    EXPECT_EQ(reader.read(), -1);
    EXPECT_EQ(reader.read(), -1);
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(failureOf([&] { writer.write(1); }), "Pipe closed");
  }
  {
    // A writer waiting for room fails soon after the reader closes.
    PipedInputStream reader(8);
    PipedOutputStream writer(reader);
    auto blocked = std::async(std::launch::async, [&] { return failureOf([&] { writer.write(QByteArray(20, 'z')); }); });
    // Gives the writer time to fill the 8 bytes and block with 12 of its 20 left.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = Clock::now();
    reader.close();
    EXPECT_EQ(blocked.get(), "Pipe closed");
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
  }
}

TEST(PipeStreamTest, DeadPeerThreads) {
  PipedInputStream reader;
  PipedOutputStream writer(reader);
  std::thread([&] { writer.write(QByteArray("x")); }).join();
  // The byte left behind by the ended thread is still delivered; the failure comes once the pipe
  // is empty.
  EXPECT_EQ(reader.read(), 'x');
  EXPECT_EQ(failureOf([&] { reader.read(); }), "Write end dead");

  PipedInputStream reader2;
  PipedOutputStream writer2(reader2);
  // Gives the reader thread a byte to take, as it would otherwise block and the join would never
  // return.
  writer2.write(1);
  std::thread([&] { reader2.read(); }).join();  // the last reader thread has ended
  EXPECT_EQ(failureOf([&] { writer2.write(2); }), "Read end dead");
}

}  // namespace
}  // namespace zvk
