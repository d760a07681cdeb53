// The XMODEM-1K sender against a real receiver: lrzsz rx on the other end of a socat pty
// pair must write the file byte for byte (followed by the 1A-and-zeros padding of the last
// block), in CRC mode and in checksum mode.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include "support/PtyLink.h"
#include "support/SocatPty.h"
#include "support/TempDir.h"
#include "utils/Xmodem.h"

using zvk::Xmodem;
using zvk::test::PtyLink;
using zvk::test::SocatPty;
using zvk::test::TempDir;

namespace {

struct RxCase {
  const char* name;
  bool crc;
  qint64 size;
};

class XmodemRxPeerTest : public testing::TestWithParam<RxCase> {};

QByteArray randomData(qsizetype n, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(n, Qt::Uninitialized);
  for (auto& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// The sender's link: what it writes goes into the pty pair and reaches rx's standard input
// (a terminal, as on a serial line); what rx answers comes back over rx's standard output,
// a pipe. rx ends by flushing its terminal (TCIOFLUSH), and on a pty that also throws away
// output the other side has not read yet, so its ACK of EOT would be lost about every other
// run if it went back through the pty.
class RxLink : public zvk::ILinkDevice {
 public:
  RxLink(PtyLink& out, QProcess& rx) : m_out(out), m_rx(rx) {}
  qsizetype available() const override {
    m_rx.waitForReadyRead(0);
    return m_rx.bytesAvailable();
  }
  QByteArray read(qsizetype maxBytes, int timeoutMs) override {
    if (m_rx.bytesAvailable() == 0) m_rx.waitForReadyRead(timeoutMs);
    return m_rx.read(maxBytes);
  }
  QString errorString() const override { return m_out.errorString(); }

 protected:
  bool writeBytes(const QByteArray& bytes, const zvk::SecretMask& secret) override { return m_out.write(bytes, secret); }

 private:
  PtyLink& m_out;
  QProcess& m_rx;
};

}  // namespace

TEST_P(XmodemRxPeerTest, FileArrivesByteIdentical) {
  const RxCase& c = GetParam();
  const QString rx = SocatPty::findProgram({"rx", "lrzsz-rx"});
  if (SocatPty::findProgram({"socat"}).isEmpty() || rx.isEmpty())
    GTEST_SKIP() << "socat or lrzsz rx is not installed; the real-receiver test needs both";

  TempDir dir;
  SocatPty pty(dir.path());
  ASSERT_TRUE(pty.waitReady()) << pty.diagnostics().toStdString();
  PtyLink ptyEnd(pty.end1());
  ASSERT_TRUE(ptyEnd.open()) << ptyEnd.errorString().toStdString();

  QProcess receiver;
  receiver.setWorkingDirectory(dir.path());
  receiver.setStandardInputFile(pty.end2());
  QStringList args{"--xmodem", "--binary", "--overwrite", "--timeout", "30", "--verbose"};
  if (c.crc) args << "--with-crc";
  args << "received.bin";
  receiver.start(rx, args);
  ASSERT_TRUE(receiver.waitForStarted(5000));
  RxLink link(ptyEnd, receiver);

  const QByteArray data = randomData(c.size, static_cast<quint32>(c.size));
  // rx answers EOT only after a second of silence; every other wait is the sender's default.
  Xmodem::Timing timing;
  timing.drainPauseMs = 50;
  Xmodem sender(link, timing);
  sender.setFileName("received.bin");
  sender.setTotalCount(0);
  const int ready = sender.xmodemTXFirstChar();
  const qint64 full = (c.size / 1024) * 1024;
  const qint64 blocks = c.size / 1024 + 1;
  const qint64 sentFull = ready == Xmodem::READY ? sender.xmodemBlockSend(data, full) : 0;
  const qint64 sentLast = sentFull == full ? sender.xmodemTXLastBlock(data.mid(full), c.size - full) : 0;

  const bool finished = receiver.state() == QProcess::NotRunning || receiver.waitForFinished(15000);
  if (!finished) {
    receiver.kill();
    receiver.waitForFinished(2000);
  }
  const std::string rxLog = QString::fromLocal8Bit(receiver.readAllStandardError()).toStdString();
  ASSERT_EQ(ready, Xmodem::READY) << rxLog;
  EXPECT_EQ(sender.isCrcMode(), c.crc);
  ASSERT_EQ(sentFull, full) << rxLog;
  ASSERT_EQ(sentLast, 1024) << rxLog;
  ASSERT_TRUE(finished) << rxLog;
  EXPECT_EQ(receiver.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(receiver.exitCode(), 0) << rxLog;

  QByteArray expected = data;
  expected.append('\x1A');
  expected.append(static_cast<qsizetype>(blocks * 1024 - expected.size()), '\0');
  EXPECT_EQ(dir.read("received.bin"), expected);
  EXPECT_EQ(sender.getTotalCount(), blocks);

  // The byte after each block's CRC does not upset rx: it flushes its terminal input after
  // every ACK, which discards that byte, so each block normally goes out once. (A loaded
  // machine may still delay rx's flush past the next block, which then goes again.)
  const int sends = ptyEnd.writeCountOfSize(Xmodem::BLOCK_SIZE);
  RecordProperty("blocks", static_cast<int>(blocks));
  RecordProperty("block_sends", sends);
  EXPECT_GE(sends, blocks);
}

INSTANTIATE_TEST_SUITE_P(Modes, XmodemRxPeerTest,
                         testing::Values(RxCase{"crc", true, 5000}, RxCase{"crc_whole_blocks", true, 3072},
                                         RxCase{"checksum", false, 5000}),
                         [](const testing::TestParamInfo<RxCase>& info) { return std::string(info.param.name); });
