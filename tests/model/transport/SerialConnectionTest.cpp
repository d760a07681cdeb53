// The serial transport over a socat pseudo-terminal pair: open failures and their texts,
// parameters applied and refused, events, paced writes (checked from the connection's own
// write log and from the arrival times the peer recorded), drain, write failures with their
// exact texts, and closes that never hang.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSerialPortInfo>
#include <memory>
#include <thread>

#include "support/LinkTestSupport.h"
#include "model/transport/SerialConnection.h"
#include "model/transport/SerialConnectionException.h"
#include "support/LogCapture.h"
#include "support/PeerProcess.h"
#include "support/PtyLink.h"
#include "support/SocatPty.h"
#include "support/TempDir.h"

using zvk::SerialConnection;
using zvk::SerialConnectionException;
using zvk::SerialParameters;
using zvk::SerialPortEvent;
using namespace zvk::test;

namespace {

// A failed write carries two texts: this one is the exception's message, the same for both media,
// while the two below are what the user gets to see.
const QString kWriteFailed = QStringLiteral("Unable to write to output stream");
const QString kUsbText = QStringLiteral("USB Error  -  Failed Writing to ZVK USB Port");
const QString kModemText = QStringLiteral("Modem Error  -  Failed Writing to Serial Port");

// The message of the SerialConnectionException fn throws; empty when it throws none.
template <class F>
QString failureOf(F&& fn, QString* userText = nullptr) {
  // Only SerialConnectionException is caught; another type passes through and fails the test.
  // userText keeps its old value when nothing is thrown.
  try {
    fn();
  } catch (const SerialConnectionException& e) {
    if (userText) *userText = e.userMessage();
    return e.message();
  }
  return {};
}

// Sets just the port name and leaves the remaining parameters at their defaults.
SerialParameters paramsFor(const QString& port) {
  SerialParameters p;
  p.setPortName(port);
  return p;
}

// Asks for just the bytes still lacking, so bytes that belong to a later read stay in the link.
// When the time runs out it returns what has arrived, and a lost byte then shows as a failed
// comparison instead of a hang.
QByteArray readExactly(zvk::ILinkDevice& link, qsizetype n, int timeoutMs = 5000) {
  QByteArray got;
  QElapsedTimer t;
  t.start();
  while (got.size() < n && t.elapsed() < timeoutMs) got += link.read(n - got.size(), 100);
  return got;
}

// The "Write Msg from … for … bytes." lines of one write.
QStringList pieceLines(const LogCapture& log) {
  // Keeps the log's order, so the result can be compared with the list of pieces expected for one
  // write.
  QStringList out;
  for (const QString& m : log.messages()) {
    if (m.startsWith(QLatin1String("Write Msg from "))) out.append(m);
  }
  return out;
}

}  // namespace

TEST(SerialConnectionTest, UnknownPortIsNotFoundAndLeavesTheConnectionClosed) {
  SerialConnection conn(paramsFor(QStringLiteral("/nonexistent/ttyZVK9")));
  EXPECT_EQ(failureOf([&] { conn.openConnection(); }), QStringLiteral("Unable to Find Communication Port"));
  EXPECT_FALSE(conn.isOpen());
  // A failed open must leave no stream and no port name behind for a caller to use.
  EXPECT_EQ(conn.getInputStream(), nullptr);
  EXPECT_TRUE(conn.getSerialPort().isEmpty());
}

TEST(SerialConnectionTest, ClosingAClosedConnectionOnlyClearsOpen) {
  LogCapture log;
  SerialConnection conn;
  EXPECT_NO_THROW(conn.closeConnection());
  EXPECT_FALSE(conn.isOpen());
  // The whole log is compared, so a close that went on to tear down a port it never had would show
  // as an extra line.
  EXPECT_EQ(log.messages(), QStringList{QStringLiteral("closeConnection")});
}

TEST(SerialConnectionTest, WriteOnAClosedPortGivesTheTextOfItsMedium) {
  for (const bool modem : {false, true}) {
    SerialConnection conn;
    // Set without opening the port: the choice of text depends on this flag, not on a connection
    // having existed.
    conn.setModemSerialPort(modem);
    QString user;
    EXPECT_EQ(failureOf([&] { conn.sendMsg(QByteArray("\x10\x05", 2)); }, &user), kWriteFailed);
    EXPECT_EQ(user, modem ? kModemText : kUsbText);
    // The single-byte form is checked separately from the array form above; both must fail with
    // the same pair of texts.
    EXPECT_EQ(failureOf([&] { conn.sendMsg(quint8{0x06}); }, &user), kWriteFailed);
    EXPECT_EQ(user, modem ? kModemText : kUsbText);
    EXPECT_EQ(conn.getFailedWriteMsg(), modem ? kModemText : kUsbText);
  }
}

TEST(SerialConnectionTest, PortChoicesAreTheLibrarysSerialPortsInOrder) {
  QStringList expected;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) expected.append(info.portName());
  LogCapture log;
  EXPECT_EQ(SerialConnection::listPortChoices(), expected);
  // value(0) gives an empty string when nothing was logged, so the check fails cleanly where an
  // index would be out of range.
  EXPECT_EQ(log.messages().value(0), QStringLiteral("listPortChoices"));
  EXPECT_EQ(log.count(QStringLiteral("Port name ")), expected.size());
}

// Gives each test a fresh pair of connected pseudo-terminals: the connection under test opens one
// end, and the test or a peer process uses the other.
class SerialPtyPeerTest : public testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can use
    // m_pty without checking it.
    if (SocatPty::findProgram({QStringLiteral("socat")}).isEmpty())
      GTEST_SKIP() << "socat is not installed; the serial transport tests need a pty pair";
    m_pty = std::make_unique<SocatPty>(m_dir.path());
    ASSERT_TRUE(m_pty->waitReady()) << m_pty->diagnostics().toStdString();
  }

  // Opens a connection on the first end with the given pacing.
  std::unique_ptr<SerialConnection> open(SerialConnection::WritePacing pacing = {4096, 150}) {
    // Pacing is set before the port opens, the line parameters after it, since those are applied
    // to an open port. An open that throws fails the calling test.
    auto conn = std::make_unique<SerialConnection>(paramsFor(m_pty->end1()));
    conn->setWritePacing(pacing);
    conn->openConnection();
    conn->setConnectionParameters();
    return conn;
  }

  // Declared before m_pty, so it is destroyed after it: the folder is still there while the
  // terminal pair shuts down.
  TempDir m_dir;
  std::unique_ptr<SocatPty> m_pty;
};

TEST_F(SerialPtyPeerTest, OpensAppliesParametersAndCarriesBytesBothWays) {
  RecordingListener first;
  RecordingListener second;
  auto conn = std::make_unique<SerialConnection>(paramsFor(m_pty->end1()), &first);
  conn->setNextEventListener(&second);  // replaces the first at the open
  LogCapture log;
  ASSERT_NO_THROW(conn->openConnection());
  ASSERT_NO_THROW(conn->setConnectionParameters());
  EXPECT_TRUE(conn->isOpen());
  EXPECT_EQ(conn->getSerialPort(), m_pty->end1());
  EXPECT_EQ(conn->getInputStream(), conn.get());
  // A second connection to the same port, made while the first holds it, must be refused and must
  // not disturb the first, which goes on to carry bytes below.
  SerialConnection rival(paramsFor(m_pty->end1()));
  EXPECT_EQ(failureOf([&] { rival.openConnection(); }), QStringLiteral("Port Currently Opened by Another Application"));
  EXPECT_FALSE(rival.isOpen());
  for (const char* line : {"openConnection", "Open SerialPort", "Open streams", "eatdata", "Eat bytes total: 0",
                           "OpenConnection complete"}) {
    EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
  }

  // Stands for the device at the far end, so that bytes can be checked in both directions.
  PtyLink other(m_pty->end2());
  ASSERT_TRUE(other.open()) << other.errorString().toStdString();
  conn->sendMsg(QByteArray("hello", 5));
  EXPECT_EQ(readExactly(other, 5), QByteArray("hello"));
  ASSERT_TRUE(other.write(QByteArray("\x10\x06", 2)));
  EXPECT_EQ(readExactly(*conn, 2), QByteArray("\x10\x06", 2));
  ASSERT_TRUE(waitUntil([&] { return second.count(SerialPortEvent::DataAvailable) >= 1; }));
  // The listener given to the constructor heard nothing, though the bytes raised an event on its
  // replacement.
  EXPECT_TRUE(first.events().isEmpty());

  // Draining throws away what waits.
  ASSERT_TRUE(other.write(QByteArray(300, 'x')));
  // Waits until all 300 bytes are there; draining earlier could report a smaller total and leave
  // the rest behind.
  ASSERT_TRUE(waitUntil([&] { return conn->available() == 300; }));
  // Drops the lines from the open, which already logged a drain of 0 bytes.
  log.clear();
  conn->eatData();
  EXPECT_EQ(conn->available(), 0);
  EXPECT_TRUE(log.contains(QStringLiteral("Eat bytes total: 300"))) << log.all().toStdString();

  conn->closeConnection();
  EXPECT_FALSE(conn->isOpen());
  EXPECT_EQ(conn->getInputStream(), nullptr);
  // Reopened for a new session: the same object works again.
  ASSERT_NO_THROW(conn->openConnection());
  conn->sendMsg(QByteArray("again", 5));
  EXPECT_EQ(readExactly(other, 5), QByteArray("again"));
}

TEST_F(SerialPtyPeerTest, RefusedParametersKeepThePortsPreviousValues) {
  auto conn = open();
  SerialParameters p = conn->getParameters();
  // A rate the port accepts, as the end of this test shows. It is sent along with an unsupported
  // value to prove that the refusal undoes the whole set.
  p.setBaudRate(19200);
  p.setDatabits(QStringLiteral("7"));  // a pseudo-terminal always carries 8 data bits
  p.setStopbits(QStringLiteral("2"));
  p.setParity(QStringLiteral("Odd"));
  conn->setParameters(p);
  EXPECT_EQ(failureOf([&] { conn->setConnectionParameters(); }), QStringLiteral("Unsupported parameter"));
  // The connection's own parameters are back at the port's values too, so a screen reading them
  // doesn't show settings that were refused.
  const SerialParameters back = conn->getParameters();
  EXPECT_EQ(back.getBaudRate(), 38400);
  EXPECT_EQ(back.getDatabits(), 8);
  EXPECT_EQ(back.getStopbits(), SerialParameters::STOPBITS_1);
  EXPECT_EQ(back.getParity(), SerialParameters::PARITY_NONE);

  // Starts again from the restored values, so that flow control is the only thing left to refuse.
  p = conn->getParameters();
  p.setFlowControlIn(QStringLiteral("RTS/CTS In"));
  p.setFlowControlOut(QStringLiteral("Xon/Xoff Out"));  // no mode does both
  conn->setParameters(p);
  EXPECT_EQ(failureOf([&] { conn->setConnectionParameters(); }), QStringLiteral("Unsupported flow control"));

  p.setFlowControlOut(QStringLiteral("None"));
  p.setFlowControlIn(QStringLiteral("None"));
  // The same 19200 baud and two stop bits as in the first attempt now go through, without the 7
  // data bits.
  p.setBaudRate(19200);
  p.setStopbits(QStringLiteral("2"));
  conn->setParameters(p);
  EXPECT_NO_THROW(conn->setConnectionParameters());
  EXPECT_EQ(conn->getParameters().getBaudRate(), 19200);
}

TEST_F(SerialPtyPeerTest, LongWritesArePacedInPieces) {
  // The sizes sit on both sides of the piece limit: 4096 fits in one piece, 4097 leaves a piece of
  // 1 byte, 8192 divides evenly with no empty piece at the end, and 10000 leaves 1808.
  const struct {
    qsizetype size;
    QStringList pieces;
  } cases[] = {
      {4096, {"Write Msg from 0 for 4096 bytes."}},
      {4097, {"Write Msg from 0 for 4096 bytes.", "Write Msg from 4096 for 1 bytes."}},
      {8192, {"Write Msg from 0 for 4096 bytes.", "Write Msg from 4096 for 4096 bytes."}},
      {10000,
       {"Write Msg from 0 for 4096 bytes.", "Write Msg from 4096 for 4096 bytes.", "Write Msg from 8192 for 1808 bytes."}},
  };
  auto conn = open({4096, 100});
  PtyLink other(m_pty->end2());
  ASSERT_TRUE(other.open());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const QByteArray data = plainPayload(c.size);
    LogCapture log;
    QElapsedTimer t;
    t.start();
    conn->sendMsg(data);
    const qint64 took = t.elapsed();
    EXPECT_EQ(pieceLines(log), c.pieces);
    // For 10000 bytes, three pieces give 100 × 2 - 5 = 195 ms at least. For a single piece the
    // bound is -5, so that row checks the pieces and not the time.
    EXPECT_GE(took, 100 * (c.pieces.size() - 1) - 5);  // a pause after every full piece
    EXPECT_TRUE(log.contains(QStringLiteral("Write MsgLen = %1").arg(c.size)));
    // Compared whole, so the pieces must join up in order with nothing lost or repeated at the
    // seams.
    EXPECT_EQ(readExactly(other, c.size), data);
  }
}

TEST_F(SerialPtyPeerTest, PeerReceivesAPacedFrameInTimedBurstsAndAcknowledgesIt) {
  if (PeerProcess::python().isEmpty()) GTEST_SKIP() << "python3 is not installed; the peer tests need it";
  PeerProcess peer(m_dir.path());
  ASSERT_TRUE(peer.startSerial(m_pty->end2(),
                               QStringLiteral(R"({"options": {"idle": 5, "linger": 1},
                                                  "steps": [{"name": "long request", "match": {"op": 11}}]})")))
      << peer.output().toStdString();
  // Long enough for the peer's recorded arrival times to tell a pause from ordinary delay: half of
  // it, 0.2 s, is the gap that separates bursts below.
  const int pauseMs = 400;
  auto conn = open({4096, pauseMs});
  RecordingListener listener;
  conn->setNextEventListener(&listener);

  const QByteArray frame = linkFrame(operationMessage(10000));
  // The burst sizes expected below rest on this length, framing included.
  ASSERT_EQ(frame.size(), 10000);
  // The exchange goes in turns: ENQ, wait for the ACK, the frame, wait for the second ACK, then
  // EOT. Each ACK is read before the next send, so the bursts aren't shifted by a send that came
  // too early.
  conn->sendMsg(kEnq);
  EXPECT_EQ(readExactly(*conn, 2), kAck);
  conn->sendMsg(frame);
  EXPECT_EQ(readExactly(*conn, 2), kAck) << peer.output().toStdString();
  conn->sendMsg(kEot);

  // Finishing comes first, so that the peer's record is complete when it is read.
  EXPECT_EQ(peer.finish(), 0) << peer.output().toStdString();
  EXPECT_EQ(peer.received(), kEnq + frame + kEot);
  // The frame as 4096, pause, 4096, pause, 1808; the ENQ and the EOT follow their
  // neighbours within milliseconds.
  const QList<qint64> seen = bursts(peer.chunks(), pauseMs / 2000.0);
  // The ENQ joins the first piece and the EOT the last: 4098, 4096 and 1810 bytes, together the
  // 10000 of the frame plus 4.
  EXPECT_EQ(seen, (QList<qint64>{2 + 4096, 4096, 1808 + 2})) << "bursts: " << seen.size();
  conn->closeConnection();
}

TEST_F(SerialPtyPeerTest, CloseCutsAPacedWriteShort) {
  // A pause of 5000 ms, so the writer is still in its first one when the close comes.
  auto conn = open({4096, 5000});
  PtyLink other(m_pty->end2());
  ASSERT_TRUE(other.open());
  LogCapture log;
  QString failure;
  // failure is written on this thread and read by the test only after the join, so it needs no
  // lock.
  std::thread writer([&] { failure = failureOf([&] { conn->sendMsg(plainPayload(10000)); }); });
  ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Write Msg from 0 for 4096 bytes.")); }));
  // The log line marks the piece, not the pause; this gives the writer time to get from one to the
  // other.
  QThread::msleep(100);
  QElapsedTimer t;
  t.start();
  conn->closeConnection();
  writer.join();
  // Covers the close and the end of the writer together. Under 2000 ms means that neither sat out
  // the 5000 ms pause.
  EXPECT_LT(t.elapsed(), 2000);
  // The cut write must report a failure, because 5904 of its 10000 bytes were never sent.
  EXPECT_EQ(failure, kWriteFailed);
  EXPECT_TRUE(log.contains(QStringLiteral("Write sleep interrupted")));
  EXPECT_TRUE(log.contains(QStringLiteral("SerialConnection lost!")));
}

TEST_F(SerialPtyPeerTest, WriteAfterTheOtherEndWentAwayFails) {
  auto conn = open({4096, 10});
  conn->sendMsg(QByteArray("ok", 2));
  m_pty.reset();  // socat ends: the terminal pair is gone
  LogCapture log;
  QString user;
  QString failure;
  // Repeated because a write just after the other end goes may still succeed before the loss is
  // noticed. With 5000 bytes each attempt takes two pieces.
  ASSERT_TRUE(waitUntil([&] {
    failure = failureOf([&] { conn->sendMsg(plainPayload(5000)); }, &user);
    return !failure.isEmpty();
  }));
  EXPECT_EQ(failure, kWriteFailed);
  EXPECT_EQ(user, kUsbText);
  EXPECT_TRUE(log.contains(QStringLiteral("SerialConnection lost!")));
  QElapsedTimer t;
  t.start();
  // Closing after the loss has to work like an ordinary close: no exception, and no wait for a
  // line that can't drain any more.
  EXPECT_NO_THROW(conn->closeConnection());
  EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(SerialPtyPeerTest, ListenerMayCloseTheConnectionFromInsideItsEvent) {
  RecordingListener listener;
  auto conn = std::make_unique<SerialConnection>(paramsFor(m_pty->end1()), &listener);
  // Set by whichever thread delivers the event and polled by the test's own thread, hence atomic.
  std::atomic<bool> closed{false};
  // Assigned before the port opens, so the first event already finds it.
  listener.onEvent = [&](const SerialPortEvent&) {
    // A close that waited for the running event to finish would wait for itself here and never
    // return. closed is set after it, so the check below proves that it came back.
    conn->closeConnection();
    closed = true;
  };
  conn->openConnection();
  PtyLink other(m_pty->end2());
  ASSERT_TRUE(other.open());
  ASSERT_TRUE(other.write(QByteArray("\x10\x05", 2)));
  ASSERT_TRUE(waitUntil([&] { return closed.load(); })) << "the close inside the event did not return";
  EXPECT_FALSE(conn->isOpen());
  // Unregistering waits for nothing now, and the connection goes away cleanly.
  conn->removeEventListener(&listener);
  // Destroyed by hand while listener and closed still exist, since the handler refers to both the
  // connection and the flag.
  conn.reset();
}

// A closing screen may end a link that the session's own thread is closing at the same
// moment (a dial given up on both sides): the two closes end it once, and each returns.
TEST_F(SerialPtyPeerTest, TwoClosesAtOnceEndTheLinkOnceAndBothReturn) {
  // Whether the two closes really overlap is a matter of timing, so the race is tried 40 times,
  // each on a new connection.
  for (int round = 0; round < 40; ++round) {
    auto conn = open();
    std::atomic<int> ready{0};
    // A starting gate: each thread reports in and spins until both have, so neither gets a head
    // start from being created first.
    auto closer = [&] {
      ++ready;
      while (ready.load() < 2) std::this_thread::yield();
      conn->closeLink();
    };
    std::thread a(closer);
    std::thread b(closer);
    // Both joins returning is the proof that neither close blocks the other; a deadlock would hang
    // the test here.
    a.join();
    b.join();
    ASSERT_FALSE(conn->isOpen()) << "round " << round;
    // The same object opens again for the next session.
    ASSERT_NO_THROW(conn->openConnection()) << "round " << round;
    // Leaves the port free, because the next round opens the same terminal and a port still held
    // would be refused.
    conn->closeConnection();
  }
}
