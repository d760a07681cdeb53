// The Ethernet transport: port texts, the open failures and their texts, and a session
// against the scripted peer on loopback (hand-shake bytes both ways, the reader thread's
// reports, draining, a dropped link, a close from inside the listener's call).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include "support/LinkTestSupport.h"
#include "model/transport/SerialConnectionException.h"
#include "model/transport/ZVKSocketClient.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/TempDir.h"

using zvk::SerialConnectionException;
using zvk::SerialPortEvent;
using zvk::ZVKSocketClient;
using namespace zvk::test;

namespace {

// Names under .invalid are reserved and never resolve, so this failure needs no particular network
// setup. The host appears quoted in the text.
const QString kResolveText = QStringLiteral("Ethernet Error  -  Unable to Resolve \"no-such-host.invalid\"");
const QString kConnectText =
    QStringLiteral("Ethernet Error  -  Unable to Connect, Check IP Address and Ethernet Connection");

// A loopback port nobody listens on.
QString closedPort() {
  // Port 0 lets the system pick a free port. The number has to be read before close(), and the
  // listener must be gone before the client tries to connect.
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  const quint16 port = server.serverPort();
  server.close();
  return QString::number(port);
}

// Reads exactly n bytes (bounded).
QByteArray readExactly(zvk::ILinkDevice& link, qsizetype n, int timeoutMs = 5000) {
  // One read may return only part of what was asked for, so pieces are gathered in waits of up to
  // 100 ms. Only the missing count is requested each time, which leaves later bytes in the stream.
  // On timeout the result is short, and the caller's comparison fails.
  QByteArray got;
  QElapsedTimer t;
  t.start();
  while (got.size() < n && t.elapsed() < timeoutMs) got += link.read(n - got.size(), 100);
  return got;
}

}  // namespace

TEST(ZVKSocketClientTest, PortTextGivesThePort) {
  const struct {
    const char* text;
    // -1 stands for text that is no port: 65536 is one past the 16-bit range, and "80a" is not
    // read as 80. Empty text means the default 8000, while "0" is kept as 0.
    int port;
  } cases[] = {{"", 8000}, {"8001", 8001}, {"0", 0}, {"65535", 65535}, {"65536", -1}, {"80a", -1}, {"-1", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ZVKSocketClient(QStringLiteral("10.0.0.1"), QString::fromLatin1(c.text)).getPort(), c.port) << c.text;
  }
  EXPECT_EQ(ZVKSocketClient(QStringLiteral("10.0.0.1")).getPort(), 8000);
}

TEST(ZVKSocketClientTest, FailedOpenGivesItsTextAndLeavesNothingOpen) {
  const struct {
    QString host;
    QString port;
    QString failureText;
    QString logStart;
  } cases[] = {
      {QStringLiteral("no-such-host.invalid"), QString(), kResolveText, QStringLiteral("Cannot find server ")},
      {QStringLiteral("127.0.0.1"), closedPort(), kConnectText, QStringLiteral("Cannot connect to server ")},
      // Not a port number: refused without a connection attempt.
      {QStringLiteral("127.0.0.1"), QStringLiteral("99999"), kConnectText, QStringLiteral("Cannot connect to server ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.host + u':' + c.port).toStdString());
    LogCapture log;
    RecordingListener listener;
    ZVKSocketClient client(c.host, c.port);
    client.setConnectTimeout(5000);
    QString failure;
    EXPECT_FALSE(client.openConnection(&listener, &failure));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(client.getInputStream(), nullptr);
    EXPECT_EQ(failure, c.failureText);
    // A failed open is told through the return value and the failure text only; the listener hears
    // nothing.
    EXPECT_TRUE(listener.events().isEmpty());
    EXPECT_TRUE(log.contains(c.logStart)) << log.all().toStdString();
    // Starting and closing must both be harmless on a client that never opened: start() refuses
    // and closeConnection() does not throw.
    EXPECT_FALSE(client.start());
    EXPECT_NO_THROW(client.closeConnection());
    try {
      client.sendMsg(kEnq);
      // ADD_FAILURE records the error and goes on, so the remaining hosts are still tried; FAIL
      // would leave the test here.
      ADD_FAILURE() << "write on a closed client succeeded";
    } catch (const SerialConnectionException& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Unable to write to socket: Socket is closed"));
      EXPECT_EQ(e.userMessage(), QStringLiteral("Ethernet Error  -  Failed Writing to Socket"));
    }
  }
}

TEST(ZVKSocketClientTest, EatDataWithNothingWaitingLogsOnlyTheTotal) {
  LogCapture log;
  ZVKSocketClient client(QStringLiteral("127.0.0.1"));
  client.eatData();
  // Comparing the whole message list, not just searching it, proves that no other line is logged
  // when nothing was waiting.
  EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Eat bytes total: 0")});
}

class ZVKSocketClientPeerTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no test tries to start a peer without
    // its interpreter.
    if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  }
  // As a fixture member the directory outlives the PeerProcess local to each test body, which is
  // given its path.
  TempDir dir;
};

TEST_F(ZVKSocketClientPeerTest, ExchangesBytesAndReportsWaitingInput) {
  PeerProcess peer(dir.path());
  const QString scenario = QStringLiteral(
      R"({"options": {"idle": 5, "linger": 2},
          "steps": [{"name": "request", "match": {"op": 11}, "then": [{"garbage": 100}]}]})");
  ASSERT_TRUE(peer.startTcp(scenario)) << peer.output().toStdString();

  RecordingListener listener;
  ZVKSocketClient client(QStringLiteral("127.0.0.1"), QString::number(peer.port()));
  QString failure;
  ASSERT_TRUE(client.openConnection(&listener, &failure)) << failure.toStdString();
  ASSERT_TRUE(client.isConnected());
  ASSERT_EQ(client.getInputStream(), &client);
  ASSERT_TRUE(client.start());

  const QByteArray frame = linkFrame(operationMessage(1029));
  ASSERT_EQ(frame.size(), 1029);
  // The exchange is ENQ, a two-byte acknowledgement, the frame, another acknowledgement, then EOT.
  // Both replies must be read in full, or their bytes would be added to the 100 that eatData
  // counts further down.
  client.sendMsg(kEnq);
  EXPECT_EQ(readExactly(client, 2), kAck);
  client.sendMsg(frame);
  EXPECT_EQ(readExactly(client, 2), kAck);
  client.sendMsg(kEot);

  // The peer's 100 bytes arrive; the reader thread reports them at once and keeps
  // reporting every 200 ms while they wait unread.
  ASSERT_TRUE(waitUntil([&] { return client.available() >= 100; }));
  const auto dataCalls = [&] { return listener.count(SerialPortEvent::DataAvailable); };
  ASSERT_TRUE(waitUntil([&] { return dataCalls() >= 1; }));
  // The acknowledgements may already have caused reports, so only the growth from this point is
  // measured. At one report per 200 ms, 650 ms gives about three; the bounds leave room for
  // scheduling delays.
  const int before = dataCalls();
  QThread::msleep(650);
  EXPECT_GE(dataCalls() - before, 2);
  EXPECT_LE(dataCalls() - before, 6);  // a poll, not a spin
  // Reports arrive on the client's own named thread, not the caller's, so a listener must be ready
  // to be called from there.
  EXPECT_EQ(listener.callingThreads().first(), QStringLiteral("ZVKSocketClient"));
  EXPECT_EQ(dataCalls(), listener.events().size());  // a socket has no line events

  {
    LogCapture log;
    client.eatData();
    EXPECT_TRUE(log.contains(QStringLiteral("Eat bytes total: 100"))) << log.all().toStdString();
  }
  EXPECT_EQ(client.available(), 0);

  EXPECT_NO_THROW(client.closeConnection());
  EXPECT_FALSE(client.isConnected());
  EXPECT_EQ(client.getInputStream(), nullptr);
  // Taken after closeConnection() has returned, since reports may still come in until then. The
  // later 300 ms wait is longer than one polling period, so a reader left running would show up.
  const int reportsAtClose = dataCalls();

  EXPECT_EQ(peer.finish(), 0) << peer.output().toStdString();
  EXPECT_EQ(peer.received(), kEnq + frame + kEot);
  QThread::msleep(300);
  EXPECT_EQ(dataCalls(), reportsAtClose);  // a closed client reports nothing
}

TEST_F(ZVKSocketClientPeerTest, WriteAfterTheLinkDroppedFailsWithTheSocketText) {
  PeerProcess peer(dir.path());
  ASSERT_TRUE(peer.startTcp(QStringLiteral(R"({"options": {"idle": 3, "linger": 1}, "steps": [{"enq": "drop"}]})")))
      << peer.output().toStdString();
  RecordingListener listener;
  ZVKSocketClient client(QStringLiteral("127.0.0.1"), QString::number(peer.port()));
  ASSERT_TRUE(client.openConnection(&listener));
  client.sendMsg(kEnq);
  // A write just after the drop could still be accepted into a buffer, so the test waits until the
  // client has noticed. start() was never called, so noticing does not depend on the reader
  // thread.
  ASSERT_TRUE(waitUntil([&] { return !client.isLinkUp(); })) << "the dropped link was never noticed";
  try {
    client.sendMsg(kEnq);
    FAIL() << "write on a dropped link succeeded";
  } catch (const SerialConnectionException& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("Unable to write to socket: "))) << e.message().toStdString();
    // The reason after the prefix is not fixed by the test, but it must not be empty.
    EXPECT_GT(e.message().size(), QStringLiteral("Unable to write to socket: ").size());
    EXPECT_EQ(e.userMessage(), QStringLiteral("Ethernet Error  -  Failed Writing to Socket"));
  }
  // The input ends: a reader waiting for more returns at once.
  QElapsedTimer t;
  t.start();
  EXPECT_TRUE(client.read(10, 3000).isEmpty());
  // Well under the 3000 ms allowed to the read, which tells an ended input from a wait that ran
  // out.
  EXPECT_LT(t.elapsed(), 1000);
  EXPECT_NO_THROW(client.closeConnection());
  EXPECT_EQ(peer.finish(), 0) << peer.output().toStdString();
}

TEST_F(ZVKSocketClientPeerTest, ListenerMayCloseTheClientFromInsideItsReport) {
  PeerProcess peer(dir.path());
  ASSERT_TRUE(peer.startTcp(QStringLiteral(R"({"options": {"idle": 3, "linger": 1}, "steps": [{"enq": "ack"}]})")))
      << peer.output().toStdString();
  RecordingListener listener;
  ZVKSocketClient client(QStringLiteral("127.0.0.1"), QString::number(peer.port()));
  // Set on the reader thread and polled by the test thread, hence atomic.
  std::atomic<bool> closed{false};
  // Installed before start(), so the first report already finds it. The close runs on the very
  // thread that delivers reports; if it waited for that thread to finish, it would wait for itself
  // and never return.
  listener.onEvent = [&](const SerialPortEvent&) {
    client.closeConnection();
    closed = true;
  };
  ASSERT_TRUE(client.openConnection(&listener));
  ASSERT_TRUE(client.start());
  client.sendMsg(kEnq);
  ASSERT_TRUE(waitUntil([&] { return closed.load(); })) << "the close inside the report did not return";
  EXPECT_FALSE(client.isConnected());
  // The acknowledgement is never read, so a reader that kept polling after the close would report
  // it again and raise this count.
  EXPECT_EQ(listener.count(SerialPortEvent::DataAvailable), 1);
  EXPECT_EQ(peer.finish(), 0) << peer.output().toStdString();
}
