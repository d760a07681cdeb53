// The XMODEM-1K sender against a scripted receiver: block layout, numbering, retries,
// cancels, time-outs and EOT, with every wait shrunk to milliseconds.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

#include "support/LogCapture.h"
#include "support/ScriptedLink.h"
#include "utils/CRC16_CCITT.h"
#include "utils/Xmodem.h"

using zvk::Xmodem;
using zvk::test::LogCapture;
using zvk::test::ScriptedLink;

namespace {

// Shrinks the waits so that tests which run into time-outs end quickly. The drain limit stays far
// above the drain pause, so an ordinary drain ends by silence and only an endless input reaches
// the limit.
Xmodem::Timing fastTiming() {
  Xmodem::Timing t;
  t.firstSleepMs = 0;
  t.pollSlices = 4;
  t.startTimeoutMs = 8;
  t.cancelTimeoutMs = 8;
  t.answerTimeoutMs = 8;
  t.drainPauseMs = 2;
  t.drainLimitMs = 200;
  return t;
}

// Takes ints so that protocol constants, characters and values above 7F can be mixed in one list;
// each is reduced to a single byte.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(static_cast<char>(v));
  return b;
}

QByteArray randomData(qsizetype n, quint32 seed = 1) {
  QRandomGenerator gen(seed);
  QByteArray b(n, Qt::Uninitialized);
  for (auto& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// Length alone tells a block from a control byte: a block is 1030 bytes, while ACK, CAN and EOT
// are written singly.
bool isBlock(const QByteArray& w) { return w.size() == Xmodem::BLOCK_SIZE; }

// A receiver that acknowledges every block and EOT.
QByteArray ackEverything(const QByteArray& written) {
  // An empty answer stands for a silent receiver, so any other write, such as a CAN, gets no
  // reply.
  return (isBlock(written) || written == bytes({Xmodem::EOT})) ? bytes({Xmodem::ACK}) : QByteArray();
}

// Keeps the order of sending and includes repeats, so the size of the list is the number of sends
// and not of distinct blocks.
QList<QByteArray> blocksOf(const ScriptedLink& link) {
  QList<QByteArray> blocks;
  for (const QByteArray& w : link.writes())
    if (isBlock(w)) blocks.append(w);
  return blocks;
}

// The data area a block must carry for the given part of the file.
QByteArray expectedArea(const QByteArray& part) {
  QByteArray area = part;
  // Only a part shorter than the data area gets the end marker: 452 bytes are followed by 1A and
  // 571 zeros, an empty part becomes 1A and 1023 zeros, and a full 1024 bytes stay as they are.
  if (area.size() < Xmodem::DATA_SIZE) area.append(static_cast<char>(Xmodem::SUB));
  area.append(Xmodem::DATA_SIZE - area.size(), '\0');
  return area;
}

void expectBlock(const QByteArray& block, int number, const QByteArray& area, bool crcMode) {
  // Must stop the helper on a wrong size, because the checks below index up to byte 1029. It ends
  // only this function; the calling test goes on.
  ASSERT_EQ(block.size(), 1030);
  EXPECT_EQ(static_cast<quint8>(block[0]), 0x02);
  EXPECT_EQ(static_cast<quint8>(block[1]), number & 0xFF);
  // The number is sent with its complement, and the two add up to FF: block 1 carries 01 FE, and
  // block 256 wraps to 00 FF.
  EXPECT_EQ(static_cast<quint8>(block[2]), 0xFF - (number & 0xFF));
  EXPECT_EQ(block.mid(3, 1024), area);
  if (crcMode) {
    // The CRC covers the data area with its padding but not the three header bytes, and goes out
    // high byte first.
    const quint16 crc = zvk::CRC16_CCITT::compute(area);
    EXPECT_EQ(static_cast<quint8>(block[1027]), crc >> 8);
    EXPECT_EQ(static_cast<quint8>(block[1028]), crc & 0xFF);
  } else {
    // The checksum is the sum of the data area modulo 256. It takes the first check byte and the
    // second stays zero, so blocks have the same length in both modes.
    quint8 sum = 0;
    for (char c : area) sum = static_cast<quint8>(sum + static_cast<quint8>(c));
    EXPECT_EQ(static_cast<quint8>(block[1027]), sum);
    EXPECT_EQ(block[1028], '\0');
  }
  EXPECT_EQ(block[1029], '\0');  // the trailing byte the updater expects
}

// Reads the total from inside the event, which shows that the count is already up to date when
// listeners are told. The start value -1 cannot be mistaken for a reported total.
struct CountingListener : Xmodem::ChangeListener {
  int events = 0;
  qint64 lastTotal = -1;
  void stateChanged(const Xmodem& source) override {
    ++events;
    lastTotal = source.getTotalCount();
  }
};

}  // namespace

TEST(XmodemTest, LastBlockSendsPaddedBlocksThenEot) {
  struct Case {
    qint64 size;
    int startChar;
    int blocks;
    qint64 result;
  } cases[] = {
      {2500, 'C', 3, 3072},           // 1024, 1024, 452 + 1A + 571 x 00
      {2048, 'C', 3, 3072},           // two full blocks, then a block of 1A and 00s
      {0, 'C', 1, 1024},              // only the marker block
      {2500, Xmodem::NAK, 3, 3072},   // checksum blocks
      {1023, Xmodem::NAK, 1, 1024},   // 1A lands in the last byte of the data area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, start " << c.startChar);
    ScriptedLink link;
    // The start character is queued before the sender runs. It also selects the mode: C asks for
    // CRC blocks, NAK for checksum blocks.
    link.feed(bytes({c.startChar}));
    link.setResponder(ackEverything);
    Xmodem x(link, fastTiming());
    CountingListener listener;
    x.addChangeListener(&listener);
    x.setTotalCount(0);
    const QByteArray data = randomData(c.size);

    ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
    EXPECT_EQ(x.isCrcMode(), c.startChar == 'C');
    // The result counts the bytes of the padded blocks, not of the file: 2500 bytes give 3 x 1024
    // = 3072.
    EXPECT_EQ(x.xmodemTXLastBlock(data, c.size), c.result);

    const QList<QByteArray> blocks = blocksOf(link);
    ASSERT_EQ(blocks.size(), c.blocks);
    for (int i = 0; i < c.blocks; ++i) {
      SCOPED_TRACE(i);
      // For 2048 bytes the third part starts at the end of the data, so mid returns an empty array
      // and the expected area is the marker block.
      expectBlock(blocks[i], i + 1, expectedArea(data.mid(i * 1024, 1024)), x.isCrcMode());
    }
    // One write per block plus one EOT leaves no room for a repeated block or a stray control
    // byte.
    EXPECT_EQ(link.writes().size(), c.blocks + 1);
    EXPECT_EQ(link.writes().last(), bytes({Xmodem::EOT}));
    EXPECT_EQ(x.getTotalCount(), c.blocks);
    EXPECT_EQ(listener.events, c.blocks);
    EXPECT_EQ(listener.lastTotal, c.blocks);
  }
}

TEST(XmodemTest, NumberingWrapsAfter255AndContinuesAcrossCalls) {
  ScriptedLink link;
  link.feed("C");
  link.setResponder(ackEverything);
  Xmodem x(link, fastTiming());
  ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);

  // 257 blocks are enough to go past number 255, through 0 and on to 1. The last block is then
  // sent by another call and must take number 2, as 258 modulo 256.
  const QByteArray data = randomData(257 * 1024, 3);
  EXPECT_EQ(x.xmodemBlockSend(data, data.size()), 257 * 1024);
  EXPECT_EQ(x.xmodemTXLastBlock(QByteArray("tail"), 4), 1024);

  const QList<QByteArray> blocks = blocksOf(link);
  ASSERT_EQ(blocks.size(), 258);
  expectBlock(blocks[254], 255, data.mid(254 * 1024, 1024), true);
  expectBlock(blocks[255], 0, data.mid(255 * 1024, 1024), true);  // the 256th block: 00 FF
  expectBlock(blocks[256], 1, data.mid(256 * 1024, 1024), true);
  expectBlock(blocks[257], 2, expectedArea("tail"), true);

  // A new first-character exchange starts the numbering again at 1.
  link.feed("C");
  ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
  EXPECT_EQ(x.blockNumber(), 1);
}

TEST(XmodemTest, ReceiverCancels) {
  // CAN CAN before the first block.
  {
    ScriptedLink link;
    // The two bytes after the CAN pair are leftovers that the sender must throw away, so that they
    // are not taken for answers later.
    link.feed(bytes({Xmodem::CAN, Xmodem::CAN, 0x55, 0x66}));
    Xmodem x(link, fastTiming());
    EXPECT_EQ(x.xmodemTXFirstChar(), Xmodem::CANCELLED);
    EXPECT_EQ(link.written(), bytes({Xmodem::ACK}));
    EXPECT_EQ(link.available(), 0);  // drained
  }
  // CAN CAN in answer to a block.
  {
    ScriptedLink link;
    link.feed("C");
    link.setResponder([](const QByteArray& w) { return isBlock(w) ? bytes({Xmodem::CAN, Xmodem::CAN}) : QByteArray(); });
    Xmodem x(link, fastTiming());
    ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
    EXPECT_EQ(x.xmodemTXLastBlock(randomData(3000), 3000), Xmodem::CANCELLED);
    // The writes are one block and the ACK of the cancel: no repeat, no further block and no EOT.
    ASSERT_EQ(link.writes().size(), 2);
    EXPECT_EQ(link.writes()[1], bytes({Xmodem::ACK}));
    // The total grows only on acknowledgement, so a block answered by a cancel is not counted.
    EXPECT_EQ(x.getTotalCount(), 0);
  }
  // A single CAN followed by anything else is not a cancel: the block goes again.
  {
    ScriptedLink link;
    link.feed("C");
    int sends = 0;
    link.setResponder([&sends](const QByteArray& w) {
      if (!isBlock(w)) return ackEverything(w);
      // The first send is answered by CAN and x, the repeat by ACK, so exactly two blocks must
      // appear.
      return ++sends == 1 ? bytes({Xmodem::CAN, 'x'}) : bytes({Xmodem::ACK});
    });
    Xmodem x(link, fastTiming());
    LogCapture cap;
    ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
    EXPECT_EQ(x.xmodemTXLastBlock(randomData(10), 10), 1024);
    EXPECT_EQ(blocksOf(link).size(), 2);
    EXPECT_TRUE(cap.contains("TX cancel 1"));
    EXPECT_FALSE(cap.contains("TX cancel 2"));
  }
}

TEST(XmodemTest, SilentReceiverNeverBecomesReady) {
  ScriptedLink link;
  Xmodem x(link, fastTiming());
  LogCapture cap;
  QElapsedTimer t;
  t.start();
  EXPECT_EQ(x.xmodemTXFirstChar(), Xmodem::TIMEOUT);
  EXPECT_LT(t.elapsed(), 5000);
  // Giving up is announced to the receiver with three CAN bytes, in case it is listening after
  // all.
  EXPECT_EQ(link.written(), bytes({Xmodem::CAN, Xmodem::CAN, Xmodem::CAN}));
  EXPECT_EQ(cap.count("read: -2"), 16);
  EXPECT_TRUE(cap.contains("return CAN - sync error"));
}

TEST(XmodemTest, AnswersThatMeanSendAgain) {
  // None of these answers ends the transfer; each makes the sender repeat the block. The logged
  // answer is in hex, so NAK reads 15 and C reads 43. The three bytes without a line, 00, 80 and
  // FF, are zero or negative when taken as a signed byte.
  struct Case {
    QByteArray answer;  // the first answer to the block; the second is ACK
    const char* logged; // the "read after transmit" line, or null when none is due
  } cases[] = {
      {QByteArray(), nullptr},          // time-out
      {bytes({0x00}), nullptr},
      {bytes({0x80}), nullptr},
      {bytes({0xFF}), nullptr},
      {bytes({Xmodem::NAK}), "read after transmit of block: 15"},
      {QByteArray("C"), "read after transmit of block: 43"},
      {bytes({0x01}), "read after transmit of block: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.toHex().toStdString());
    ScriptedLink link;
    link.feed("C");
    int sends = 0;
    link.setResponder([&](const QByteArray& w) {
      if (!isBlock(w)) return ackEverything(w);
      // Capturing by reference is fine here because the case and the counter outlive the link's
      // use in this pass of the loop.
      return ++sends == 1 ? c.answer : bytes({Xmodem::ACK});
    });
    Xmodem x(link, fastTiming());
    LogCapture cap;
    ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
    EXPECT_EQ(x.xmodemTXLastBlock(QByteArray("abc"), 3), 1024);
    const QList<QByteArray> blocks = blocksOf(link);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0], blocks[1]);  // the same block, same number
    // An exact count shows that the ACK after the second send adds no such line.
    EXPECT_EQ(cap.count("read after transmit of block: "), c.logged ? 1 : 0);
    if (c.logged) {
      EXPECT_TRUE(cap.messages().contains(c.logged));
    }
  }
}

TEST(XmodemTest, BlockNeverAcknowledgedGivesUpAfter25Sends) {
  ScriptedLink link;
  link.feed("C");
  link.setResponder([](const QByteArray& w) { return isBlock(w) ? bytes({Xmodem::NAK}) : QByteArray(); });
  Xmodem x(link, fastTiming());
  ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
  // Two blocks are offered, but the second must not go out once the first has failed.
  EXPECT_EQ(x.xmodemBlockSend(randomData(2048), 2048), Xmodem::BLOCK_FAILED);
  const QList<QByteArray> writes = link.writes();
  EXPECT_EQ(blocksOf(link).size(), 25);
  // 25 sends of the first block and three CAN bytes make 28 writes.
  ASSERT_EQ(writes.size(), 28);
  for (int i = 25; i < 28; ++i) EXPECT_EQ(writes[i], bytes({Xmodem::CAN}));
}

TEST(XmodemTest, PortFailureEndsTheTransfer) {
  ScriptedLink link;
  link.feed("C");
  link.setResponder(ackEverything);
  link.failWritesFrom(1);  // the first block goes, the second fails
  Xmodem x(link, fastTiming());
  LogCapture cap;
  ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
  EXPECT_EQ(x.xmodemTXLastBlock(randomData(3000), 3000), Xmodem::BLOCK_FAILED);
  // A failed write gives the same result code as a block that was refused 25 times, so the log
  // line is what tells the two apart.
  EXPECT_TRUE(cap.messages().contains("SendMsg error Unable to write to output stream"));
  EXPECT_EQ(x.getTotalCount(), 1);
}

TEST(XmodemTest, EotNeverAcknowledged) {
  ScriptedLink link;
  link.feed("C");
  // Blocks are accepted and everything else is refused, so the transfer reaches EOT and can fail
  // only there.
  link.setResponder([](const QByteArray& w) { return isBlock(w) ? bytes({Xmodem::ACK}) : bytes({Xmodem::NAK}); });
  Xmodem x(link, fastTiming());
  LogCapture cap;
  ASSERT_EQ(x.xmodemTXFirstChar(), Xmodem::READY);
  EXPECT_EQ(x.xmodemTXLastBlock(QByteArray("x"), 1), Xmodem::EOT_FAILED);
  // EOT has its own limit of ten tries, apart from the 25 for a block, and its own result code.
  EXPECT_EQ(link.writes().count(bytes({Xmodem::EOT})), 10);
  // This line gives the answer in decimal: NAK is 21 here, but 15 in the hex line logged after a
  // block.
  EXPECT_EQ(cap.count("next byte after EOT: 21"), 10);
}

TEST(XmodemTest, ListenersAndCounts) {
  ScriptedLink link;
  Xmodem x(link, fastTiming());
  CountingListener a, b;
  LogCapture cap;
  x.addChangeListener(&a);
  x.addChangeListener(&b);
  // A null listener is logged but must not be called: the next progress change would otherwise go
  // through a null pointer.
  x.addChangeListener(nullptr);
  x.setProgressCount(42);
  x.removeChangeListener(&b);
  x.setProgressCount(43);
  x.setTotalCount(7);  // no event
  x.setFileName("update.bin");
  // The first listener sees 42 and 43, the second only 42 because it is removed in between.
  // Setting the total by hand notifies nobody.
  EXPECT_EQ(a.events, 2);
  EXPECT_EQ(b.events, 1);
  EXPECT_EQ(x.getProgressCount(), 43);
  EXPECT_EQ(x.getTotalCount(), 7);
  EXPECT_EQ(x.getFileName(), "update.bin");
  EXPECT_TRUE(cap.contains("addChangeListener: 0x"));
  EXPECT_TRUE(cap.messages().contains("addChangeListener: null"));
  EXPECT_TRUE(cap.contains("removeChangeListener: 0x"));
}

namespace {
// A link whose input never runs dry.
class FloodLink : public zvk::ILinkDevice {
 public:
  // Input is reported as waiting at every call and read returns at once with as many bytes as
  // asked for, so no pause ever occurs and only the drain limit can end eatData.
  qsizetype available() const override { return 128; }
  QByteArray read(qsizetype maxBytes, int) override { return QByteArray(maxBytes, 'Z'); }
  QString errorString() const override { return {}; }

 protected:
  bool writeBytes(const QByteArray&, const zvk::SecretMask&) override { return true; }
};
}  // namespace

TEST(XmodemTest, InbyteAndDraining) {
  ScriptedLink link;
  Xmodem x(link, fastTiming());
  link.feed(bytes({0x00, 0xFF}));
  EXPECT_EQ(x.inbyte(10), 0x00);
  // FF must come back as 255 and not as -1, so that data bytes stay distinct from the negative
  // time-out code.
  EXPECT_EQ(x.inbyte(10), 0xFF);
  EXPECT_EQ(x.inbyte(10), Xmodem::TIMEOUT);

  LogCapture cap;
  link.feed(QByteArray(300, '\x11'));
  x.eatData();
  EXPECT_EQ(link.available(), 0);
  EXPECT_TRUE(cap.messages().contains("EatData"));
  EXPECT_EQ(cap.count("EatData: "), 3);  // 128 + 128 + 44 bytes

  // A receiver that never falls silent cannot hold the sender.
  FloodLink flood;
  Xmodem y(flood, fastTiming());
  QElapsedTimer t;
  t.start();
  y.eatData();
  // The bound is loose on purpose: the drain limit is 200 ms, and the rest allows for a slow
  // machine.
  EXPECT_LT(t.elapsed(), 3000);
}
