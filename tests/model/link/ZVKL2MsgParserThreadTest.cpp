#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <functional>
#include <memory>
#include <thread>

#include "support/L2TestDoubles.h"
#include "support/LinkTestSupport.h"
#include "model/link/ZVKL2MsgParserThread.h"
#include "model/transport/ZVKSocketClient.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/ScriptedLink.h"
#include "support/TempDir.h"

using zvk::ZVKL2MsgParserThread;
using zvk::test::CountingListener;
using zvk::test::FakeL2Engine;
using zvk::test::hexBytes;
using zvk::test::LogCapture;
using zvk::test::ScriptedLink;
using zvk::test::systemFrame;
using zvk::test::TempDir;

namespace {

const QByteArray kAck = hexBytes("1006");

// Polls until the condition holds, at most timeoutMs.
bool eventually(const std::function<bool()>& condition, int timeoutMs = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    QThread::msleep(2);
  }
  return true;
}

// A parser thread over a scripted link for a fake engine, with short waits.
struct ThreadRig {
  ThreadRig() : engine(link), thread(QStringLiteral("L2MsgParserThread"), &link, &engine) {
    ZVKL2MsgParserThread::Timing t;
    t.lexer = zvk::test::fastLexerTiming();
    t.cycleMs = 1;
    thread.setTiming(t);
    engine.setParserThread(&thread);
  }
  ~ThreadRig() {
    thread.stopL2MsgParser();
    EXPECT_TRUE(thread.waitForEnd(3000));
  }
  // The system's side: each ACK the program writes is answered with the next reply.
  void answerAcks(QList<QByteArray> replies) {
    // The link copies its responder for each write: the replies are shared.
    auto shared = std::make_shared<QList<QByteArray>>(std::move(replies));
    link.setResponder([shared](const QByteArray& written) {
      return written == kAck && !shared->isEmpty() ? shared->takeFirst() : QByteArray();
    });
  }
  ScriptedLink link;
  FakeL2Engine engine;
  ZVKL2MsgParserThread thread;
};

}  // namespace

TEST(ZVKL2MsgParserThreadTest, AcknowledgesAndQueuesOnItsOwnThread) {
  ThreadRig rig;
  rig.answerAcks({systemFrame(hexBytes("414243")), hexBytes("1004")});
  rig.thread.start();
  EXPECT_TRUE(rig.thread.isRunning());
  rig.link.feed(hexBytes("1005"));
  ASSERT_TRUE(eventually([&] { return rig.link.written() == kAck + kAck; }));
  auto answer = rig.engine.answers().pop();
  EXPECT_EQ(zvk::TextQData::textOf(answer), "414243");
  EXPECT_EQ(rig.engine.ackThreads(), (QStringList{"L2MsgParserThread", "L2MsgParserThread"}));
}

TEST(ZVKL2MsgParserThreadTest, StopsPromptlyEvenInsideAFrame) {
  for (const QByteArray& input : {QByteArray(), hexBytes("10020000"), hexBytes("1005")}) {
    SCOPED_TRACE(input.toHex().toStdString());
    ScriptedLink link;
    FakeL2Engine engine(link);
    ZVKL2MsgParserThread thread(QStringLiteral("L2MsgParserThread"), &link, &engine);  // the real waits
    thread.start();
    link.feed(input);
    QThread::msleep(30);
    QElapsedTimer timer;
    timer.start();
    LogCapture cap;
    thread.stopL2MsgParser();
    EXPECT_TRUE(thread.waitForEnd(2000));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(cap.contains("Stop L2MsgParser"));
    EXPECT_FALSE(cap.contains("Parser stopped with error"));  // a stop is no error
  }
}

TEST(ZVKL2MsgParserThreadTest, StopBeforeTheThreadRunsIsKept) {
  ScriptedLink link;
  FakeL2Engine engine(link);
  ZVKL2MsgParserThread thread(QStringLiteral("L2MsgParserThread"), &link, &engine);
  thread.start();
  thread.stopL2MsgParser();
  EXPECT_TRUE(thread.waitForEnd(2000));
  EXPECT_FALSE(thread.isRunning());
}

// A thread stuck in a read of its link (a device that ignores the read's time-out): its
// destructor waits only its bound, and the thread, let go, keeps the link alive and never
// reaches the engine again.
TEST(ZVKL2MsgParserThreadTest, DestroyedWhileStuckItLetsGoOfTheEngine) {
  class StuckLink : public ScriptedLink {
   public:
    QByteArray read(qsizetype maxBytes, int timeoutMs) override {
      m_reading.store(true);
      QThread::msleep(800);
      return ScriptedLink::read(maxBytes, timeoutMs);
    }
    std::atomic<bool> m_reading{false};
  };
  auto link = std::make_shared<StuckLink>();
  std::weak_ptr<StuckLink> watch = link;
  FakeL2Engine engine(*link);
  auto thread = std::make_unique<ZVKL2MsgParserThread>(QStringLiteral("L2MsgParserThread"), link, &engine);
  ZVKL2MsgParserThread::Timing t;
  t.lexer = zvk::test::fastLexerTiming();
  t.cycleMs = 1;
  t.joinMs = 100;
  thread->setTiming(t);
  thread->start();
  link->feed(hexBytes("1005"));
  ASSERT_TRUE(eventually([&] { return link->m_reading.load(); }));
  link.reset();  // from here on only the thread holds the link
  QElapsedTimer timer;
  timer.start();
  LogCapture cap;
  thread.reset();
  EXPECT_LT(timer.elapsed(), 600);
  EXPECT_TRUE(cap.contains("did not end within 100 ms"));
  EXPECT_FALSE(watch.expired());
  // The thread ends once the read returns, and lets go of the link; what the read returned
  // (the ENQ) never reached the engine.
  ASSERT_TRUE(eventually([&] { return watch.expired(); }));
  EXPECT_TRUE(engine.ackThreads().isEmpty());
  EXPECT_FALSE(engine.getReceivedENQ());
}

TEST(ZVKL2MsgParserThreadTest, UpdaterTakesOverTheLink) {
  struct Case {
    const char* prompt;
    const char* code;
  } cases[] = {{"ZVKUpdaterReady", "01"}, {"ZVKUpdate2Ready", "01"}, {"Check7 ", "03"}, {"Check99 ", "03"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    ThreadRig rig;
    rig.thread.start();
    rig.link.feed(QByteArray(c.prompt) + "C");
    ASSERT_TRUE(eventually([&] { return rig.engine.connectResult() == c.code; }));
    EXPECT_EQ(rig.engine.disconnects(), 1);
    EXPECT_TRUE(rig.thread.waitForEnd(2000));  // the take-over stopped it
    EXPECT_EQ(rig.link.available(), 1);        // the updater's byte is left for it
  }
}

TEST(ZVKL2MsgParserThreadTest, WhyAParseEndedEarly) {
  struct Case {
    const char* name;
    QByteArray input;
    int modemStatus;
    const char* log;
    int modemStatusAfter;
  } cases[] = {
      {"stray byte", "x", 0, "Parser stopped with error: 1", 0},
      {"stray byte in the modem dialogue", "x", 1, nullptr, 3},
      {"sub-message broken off", hexBytes("1005" "41"), 0, "Parser died while processing a subscription msg", 0},
      {"silence inside a frame", hexBytes("10020000"), 0, "Parser stopped with error: 1", 0},
      {"silence inside a sub-message", hexBytes("1005" "10020000"), 0, "Parser died while processing a subscription msg", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture cap;
    ThreadRig rig;
    rig.engine.setModemStatus(c.modemStatus);
    rig.thread.start();
    rig.link.feed(c.input);
    if (c.log) {
      EXPECT_TRUE(eventually([&] { return cap.contains(c.log); })) << cap.all().toStdString();
    } else {
      EXPECT_TRUE(eventually([&] { return rig.engine.getModemStatus() == c.modemStatusAfter; }));
    }
    EXPECT_EQ(rig.engine.getModemStatus(), c.modemStatusAfter);
    // Whatever ended the parse, the flag is cleared and the thread goes on.
    EXPECT_TRUE(eventually([&] { return !rig.engine.getSubMsgProcessing(); }));
    EXPECT_TRUE(rig.thread.isRunning());
  }
}

TEST(ZVKL2MsgParserThreadTest, GarbageBetweenFramesIsSkipped) {
  ThreadRig rig;
  // Noise (no DLE) before and between two exchanges.
  QByteArray noise;
  QRandomGenerator gen(7);
  for (int i = 0; i < 300; ++i) {
    char b = static_cast<char>(gen.bounded(256));
    noise.append(b == 0x10 ? char(0x11) : b);
  }
  rig.answerAcks({systemFrame(hexBytes("01")), hexBytes("1004") + noise + hexBytes("1005"), systemFrame(hexBytes("02")),
                  hexBytes("1004")});
  rig.thread.start();
  rig.link.feed(noise + hexBytes("1005"));
  ASSERT_TRUE(eventually([&] { return rig.link.written().size() == 8; }, 10000)) << rig.link.written().toHex().toStdString();
  EXPECT_EQ(FakeL2Engine::drain(rig.engine.answers()), (QStringList{"01", "02"}));
  EXPECT_TRUE(rig.thread.isRunning());
}

TEST(ZVKL2MsgParserThreadTest, ListenersGivenBeforeSetUpAreKept) {
  ThreadRig rig;
  CountingListener listener;
  CountingListener removed;
  rig.thread.addChangeListener(&listener);
  rig.thread.addChangeListener(&removed);
  rig.thread.removeChangeListener(&removed);
  rig.thread.enableLexerStatusEvents();
  rig.answerAcks({systemFrame(QByteArray(1000, 'Z')), hexBytes("1004")});
  rig.thread.start();
  rig.link.feed(hexBytes("1005"));
  ASSERT_TRUE(eventually([&] { return !rig.engine.answers().isQueueEmpty(); }));
  EXPECT_EQ(listener.count(), 20);
  EXPECT_EQ(removed.count(), 0);
}

TEST(ZVKL2MsgParserThreadTest, AFloodDoesNotHoldTheThread) {
  // A frame announcing the largest length, then a steady stream of bytes: the thread
  // reads on, allocates nothing large up front, and still stops at once when asked.
  ThreadRig rig;
  rig.thread.start();
  rig.link.feed(hexBytes("1002" "00ffffff"));
  std::atomic<bool> feeding{true};
  std::thread feeder([&] {
    const QByteArray chunk(4096, 'A');
    while (feeding.load()) {
      rig.link.feed(chunk);
      QThread::msleep(1);
    }
  });
  QThread::msleep(200);
  QElapsedTimer timer;
  timer.start();
  rig.thread.stopL2MsgParser();
  EXPECT_TRUE(rig.thread.waitForEnd(2000));
  EXPECT_LT(timer.elapsed(), 1000);
  feeding.store(false);
  feeder.join();
}

// Over TCP loopback against the scripted peer, which plays the system from its own reading
// of the link format: our request goes out with the engine's hand-shake (done by the test
// here), and the peer's answers come back as a plain frame, a frame with a bad CRC that it
// sends again after our NAK, a subscription frame with a repeat run whose CRC covers the
// run as sent, and finally the updater's prompt.
TEST(ZVKL2MsgParserThreadPeerTest, AnswersFromThePeerOverTcp) {
  if (zvk::test::PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  TempDir dir;
  zvk::test::PeerProcess peer(dir.path());
  const QString zeros = QString(QLatin1Char('0')).repeated(40);
  const QString scenario = QStringLiteral(
      R"({"options": {"idle": 5, "linger": 1},
          "steps": [{"name": "operation", "match": {"op": 11}, "then": [
            {"answer": {"exec": "FF"}},
            {"answer": {"exec": "F0"}, "corrupt_crc": true},
            {"answer": {"payloads": ["583a000b%1"]}, "sub": true, "rle": true, "crc_over": "received"},
            {"text": "ZVKUpdaterReady"}]}]})").arg(zeros);
  ASSERT_TRUE(peer.startTcp(scenario)) << peer.output().toStdString();

  zvk::test::RecordingListener socketListener;
  zvk::ZVKSocketClient client(QStringLiteral("127.0.0.1"), QString::number(peer.port()));
  ASSERT_TRUE(client.openConnection(&socketListener));
  FakeL2Engine engine(client);
  ZVKL2MsgParserThread thread(QStringLiteral("L2MsgParserThread"), client.getInputStream(), &engine);
  engine.setParserThread(&thread);
  thread.start();

  // The engine's side of a request: ENQ, ACK, frame, ACK, EOT.
  const QByteArray request = zvk::test::linkFrame(zvk::test::operationMessage(100));
  const auto sendAcknowledged = [&](const QByteArray& bytes) {
    engine.setReceivedACK(false);
    EXPECT_TRUE(client.write(bytes));
    return eventually([&] { return engine.getReceivedACK(); }, 5000);
  };
  ASSERT_TRUE(sendAcknowledged(hexBytes("1005")));
  ASSERT_TRUE(sendAcknowledged(request));
  ASSERT_TRUE(client.write(hexBytes("1004")));

  ASSERT_TRUE(eventually([&] { return engine.connectResult() == "01"; }, 10000)) << peer.output().toStdString();
  EXPECT_TRUE(thread.waitForEnd(3000));
  const QStringList answers = FakeL2Engine::drain(engine.answers());
  ASSERT_EQ(answers.size(), 2);
  EXPECT_TRUE(answers[0].contains(QLatin1String("ff")));
  const QStringList subs = FakeL2Engine::drain(engine.subMsgs());
  ASSERT_EQ(subs.size(), 1);
  EXPECT_TRUE(subs[0].contains(QLatin1String("583a000b") + zeros)) << subs[0].toStdString();

  EXPECT_NO_THROW(client.closeConnection());
  EXPECT_EQ(peer.finish(), 0) << peer.output().toStdString();
  const QByteArray ack = hexBytes("1006");
  EXPECT_EQ(peer.received(), hexBytes("1005") + request + hexBytes("1004") +  // our request
                                 ack + ack +                                 // the first answer
                                 ack + hexBytes("1015") + ack +              // bad CRC, then again
                                 ack + ack);                                 // the subscription
}
