#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <log4cxx/logger.h>
#include <stdexcept>

#include "model/link/ZVKL2Msg.h"
#include "support/LogCapture.h"

using zvk::MaskedBytes;
using zvk::SecretMask;
using zvk::ZVKL2Msg;
using zvk::test::LogCapture;
using Status = ZVKL2Msg::DecodedFrame::Status;

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

QByteArray randomData(qsizetype n, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(n, Qt::Uninitialized);
  // Plenty of DLEs, so doubling is exercised.
  for (auto& c : b) c = static_cast<char>(gen.bounded(4) == 0 ? 0x10 : gen.bounded(256));
  return b;
}

}  // namespace

TEST(ZVKL2MsgTest, FramesOfKnownMessages) {
  struct Case {
    const char* message;
    const char* frame;
  } cases[] = {
      // The length counts the doubled DLE, the CRC does not.
      {"4110ff", "10020000000441" "1010" "ff" "1003" "68d7"},
      {"54ffffffff", "10020000000554ffffffff1003" "9bc6"},
      // The CRC's low byte 0x10 stays single.
      {"10", "100200000002" "1010" "1003" "3310"},
      // An empty message still makes a frame: the CRC covers ETX alone.
      {"", "100200000000" "1003" "3063"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const QByteArray message = QByteArray::fromHex(c.message);  // non-null even when empty
    LogCapture cap;
    const QByteArray frame = ZVKL2Msg::buildL2Msg(message);
    EXPECT_EQ(frame.toHex(), QByteArray(c.frame));
    EXPECT_EQ(frame.size(), ZVKL2Msg::preprocessL3Msg(message).size() + 10);
    EXPECT_TRUE(cap.messages().contains("L2Msg: " + QString::fromLatin1(c.frame)));
    EXPECT_TRUE(cap.messages().contains("Build L2Msg"));

    const auto decoded = ZVKL2Msg::decodeFrame(frame);
    EXPECT_EQ(decoded.status, Status::Ok);
    EXPECT_EQ(decoded.payload, message);
    EXPECT_EQ(decoded.consumed, frame.size());
    EXPECT_FALSE(decoded.subscription);
  }
}

TEST(ZVKL2MsgTest, LengthBytesAreNeverDoubled) {
  const QByteArray message(4096, 'A');  // length 0x001000
  const QByteArray frame = ZVKL2Msg::buildL2Msg(message);
  EXPECT_EQ(frame.left(6), hex("100200001000"));
  EXPECT_EQ(frame.size(), 4096 + 10);
  EXPECT_EQ(frame.mid(6, 4096), message);
  EXPECT_EQ(ZVKL2Msg::decodeFrame(frame).payload, message);
}

TEST(ZVKL2MsgTest, DoublingAndCrcHelpers) {
  EXPECT_EQ(ZVKL2Msg::preprocessL3Msg(hex("10411010")), hex("10104110101010"));
  EXPECT_EQ(ZVKL2Msg::calcFCS(QByteArrayView("\x41\x10\xFF", 3)), 0x68D7);
  // The one-byte step is the same algorithm: "123456789" alone gives the check value.
  quint16 crc = 0;
  for (char c : QByteArray("123456789")) crc = ZVKL2Msg::calcFCS(crc, static_cast<quint8>(c));
  EXPECT_EQ(crc, 0x31C3);
}

TEST(ZVKL2MsgTest, MissingOrOversizedMessageIsRefused) {
  LogCapture cap;
  auto expectRefusal = [](auto build, const char* text) {
    try {
      build();
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  };
  expectRefusal([] { ZVKL2Msg::buildL2Msg(QByteArray()); }, "L3Msg is not specified");
  expectRefusal([] { ZVKL2Msg::buildL2Msg(MaskedBytes{}); }, "L3Msg is not specified");
  expectRefusal([] { ZVKL2Msg::preprocessL3Msg(QByteArray()); }, "L3Msg is not specified");
  // 8 MB of DLEs double past the three length bytes.
  expectRefusal([] { ZVKL2Msg::buildL2Msg(QByteArray(0x800000, '\x10')); }, "too long");
  EXPECT_FALSE(cap.contains("L2Msg: "));
  // The largest frame that fits is built (without its 32 MB debug dump).
  const auto frameLogger = log4cxx::Logger::getLogger("ZVKL2Msg");
  frameLogger->setLevel(log4cxx::Level::getInfo());
  EXPECT_EQ(ZVKL2Msg::buildL2Msg(QByteArray(0xFFFFFF, 'x')).mid(2, 4), hex("00ffffff"));
  frameLogger->setLevel(nullptr);
}

TEST(ZVKL2MsgTest, ControlPairsAndTransferCodes) {
  struct Case {
    QByteArray (*build)();
    const char* bytes;
  } pairs[] = {
      {&ZVKL2Msg::buildENQMsg, "1005"},
      {&ZVKL2Msg::buildACKMsg, "1006"},
      {&ZVKL2Msg::buildNAKMsg, "1015"},
      {&ZVKL2Msg::buildEOTMsg, "1004"},
  };
  for (const Case& c : pairs) {
    LogCapture cap;
    EXPECT_EQ(c.build().toHex(), QByteArray(c.bytes));
    EXPECT_TRUE(cap.lines().contains("INFO ZVKL2Msg - L2Msg: " + QString::fromLatin1(c.bytes))) << cap.all().toStdString();
  }
  const quint8 codes[] = {ZVKL2Msg::DL_START, ZVKL2Msg::DL_CONTINUE, ZVKL2Msg::DL_SKIP_NOTREQ,
                          ZVKL2Msg::DL_SKIP_EXISTS, ZVKL2Msg::DL_SKIP_MBNOTFOUND, ZVKL2Msg::DL_SKIP_INVFILENAME,
                          ZVKL2Msg::DL_SKIP_FILETYPE_NOTSUPPORTED, ZVKL2Msg::DL_SKIP_INVALID_DIR,
                          ZVKL2Msg::DL_SKIP_CREATE_ERR, ZVKL2Msg::DL_SKIP_LINKED, ZVKL2Msg::DL_ERROR_TARHDR,
                          ZVKL2Msg::DL_ERROR_FILEDATA, ZVKL2Msg::DL_ERROR_MEDIA, ZVKL2Msg::DL_COMPLETE,
                          ZVKL2Msg::DL_ABORT};
  const QByteArray expectedCodes = hex("01021112131415161718e1e2e3f0ff");
  ASSERT_EQ(std::size(codes), static_cast<size_t>(expectedCodes.size()));
  for (size_t i = 0; i < std::size(codes); ++i) {
    const QByteArray pair = ZVKL2Msg::buildTarMsg(codes[i]);
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair[0], '\x10');
    EXPECT_EQ(pair[1], expectedCodes[static_cast<qsizetype>(i)]);
  }
}

TEST(ZVKL2MsgTest, SecretBytesAreMaskedInTheFrameLog) {
  // A login-like message: 'L', session 01, a 4-byte password holding a DLE, then 05.
  const MaskedBytes l3{hex("4c0131103334" "05"), SecretMask{{2, 4}}};
  LogCapture cap;
  const MaskedBytes frame = ZVKL2Msg::buildL2Msg(l3);

  // The frame itself is unchanged; the password's doubled DLE is masked on both bytes, and
  // the CRC, which would narrow the password down, is masked too.
  EXPECT_EQ(frame.bytes.toHex(), QByteArray("100200000008" "4c01" "3110103334" "05" "1003" "50b6"));
  EXPECT_EQ(frame.secret.ranges(), (std::vector<zvk::ByteRange>{{8, 5}, {16, 2}}));
  const QString line = "L2Msg: 100200000008" "4c01" "**********" "05" "1003" "****";
  EXPECT_TRUE(cap.messages().contains(line)) << cap.all().toStdString();
  EXPECT_EQ(frame.toLogHex(), line.mid(7));
  for (const QString& m : cap.messages()) EXPECT_FALSE(m.contains("3110103334") || m.contains("50b6")) << m.toStdString();

  // Without secrets nothing is masked.
  EXPECT_TRUE(ZVKL2Msg::buildL2Msg(MaskedBytes{hex("4110ff"), {}}).secret.isEmpty());

  // Several fields, each DLE before them shifting them further.
  const QByteArray msg = hex("10" "aa" "10bb" "cc" "dd10");
  const SecretMask mask = ZVKL2Msg::frameSecret(msg, SecretMask{{1, 1}, {2, 2}, {5, 10}});
  // 10 10 | aa | 10 10 bb | cc | dd 10 10, from offset 6
  EXPECT_EQ(mask.ranges(), (std::vector<zvk::ByteRange>{{8, 4}, {13, 3}}));
}

TEST(ZVKL2MsgTest, DecodingReceivedFrames) {
  struct Case {
    const char* name;
    QByteArray wire;
    Status status;
    QByteArray payload;
    bool subscription;
  } cases[] = {
      {"request answer", hex("100200000004411010ff100368d7"), Status::Ok, hex("4110ff"), false},
      {"subscription", hex("101a00000004411010ff100368d7"), Status::Ok, hex("4110ff"), true},
      // "41" x 5 as a repeat sequence; the CRC over the expanded payload.
      {"repeat run, CRC expanded", hex("101a00000004" "101b4105" "1003" "a8a2"), Status::Ok, hex("4141414141"), true},
      // The same with the CRC over the payload as it stood.
      {"repeat run, CRC as received", hex("101a00000004" "101b4105" "1003" "e4e9"), Status::Ok, hex("4141414141"), true},
      // A 1B after a doubled DLE is an ordinary byte.
      {"doubled DLE then 1B", hex("100200000003" "10101b" "1003" "ac89"), Status::Ok, hex("101b"), false},
      {"bad CRC", hex("100200000004411010ff100368d8"), Status::BadCrc, hex("4110ff"), false},
      {"bad trailer", hex("100200000004411010ff100468d7"), Status::BadTrailer, hex("4110ff"), false},
      {"not a frame", hex("1005"), Status::NotAFrame, {}, false},
      {"garbage", hex("41"), Status::NotAFrame, {}, false},
      {"length past the limit", hex("1002010000004141"), Status::BadLength, {}, false},
      {"length 0xFFFFFFFF", hex("1002ffffffff"), Status::BadLength, {}, false},
      // The largest length is taken, but nothing is reserved beyond the bytes at hand.
      {"largest length, few bytes", hex("100200ffffff4142"), Status::Incomplete, hex("4142"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = ZVKL2Msg::decodeFrame(c.wire);
    EXPECT_EQ(d.status, c.status);
    EXPECT_EQ(d.payload, c.payload);
    EXPECT_LE(d.payload.capacity(), std::max<qsizetype>(c.wire.size(), 64));
    if (c.status == Status::Ok) {
      EXPECT_EQ(d.subscription, c.subscription);
      EXPECT_EQ(d.consumed, c.wire.size());
    }
  }
  LogCapture cap;
  EXPECT_FALSE(ZVKL2Msg::readFrameLength(hex("01000000")).has_value());
  EXPECT_TRUE(cap.contains("Frame length 16777216 exceeds the limit of 16777215"));
  EXPECT_EQ(ZVKL2Msg::readFrameLength(hex("00ffffff")), 0xFFFFFFu);
  EXPECT_FALSE(ZVKL2Msg::readFrameLength(hex("0000ff")).has_value());
}

TEST(ZVKL2MsgTest, EveryCutOfAFrameIsIncompleteAndRoundTripsHold) {
  for (quint32 seed = 1; seed <= 40; ++seed) {
    const QByteArray message = randomData(static_cast<qsizetype>(seed * 7), seed);
    const QByteArray frame = ZVKL2Msg::buildL2Msg(message);
    const auto whole = ZVKL2Msg::decodeFrame(frame + "trailing bytes");
    ASSERT_EQ(whole.status, Status::Ok) << seed;
    EXPECT_EQ(whole.payload, message);
    EXPECT_EQ(whole.consumed, frame.size());
    for (qsizetype cut = 0; cut < frame.size(); ++cut)
      ASSERT_EQ(ZVKL2Msg::decodeFrame(QByteArrayView(frame).first(cut)).status, Status::Incomplete)
          << "seed " << seed << " cut " << cut;
  }
}
