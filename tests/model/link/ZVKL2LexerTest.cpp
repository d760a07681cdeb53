/*
 * Feeds byte strings to the lexer through a scripted link and checks the tokens, log lines,
 * refusals and timing that come out. Most tests build a LexerRig, whose link already holds the
 * whole input, then pull tokens as short strings until the end of input; a refused frame shows up
 * in the rig's host counters instead of as a token. One test compares the lexer with
 * ZVKL2Msg::decodeFrame on random frames. The tests on waiting build a bare lexer instead, because
 * the timing itself is under test there.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <thread>

#include "support/L2TestDoubles.h"
#include "model/link/ZVKL2Lexer.h"
#include "model/link/ZVKL2Msg.h"
#include "support/LogCapture.h"
#include "support/ScriptedLink.h"

using zvk::ZVKL2Lexer;
using zvk::ZVKL2Msg;
using zvk::ZVKL2Token;
using zvk::test::CountingListener;
using zvk::test::hexBytes;
using zvk::test::LogCapture;
using zvk::test::rawFrame;
using zvk::test::ScriptedLink;
using zvk::test::systemFrame;

namespace {

class RefusalCounter : public ZVKL2Lexer::Host {
 public:
  // The flag tells which kind of frame was refused, so a test can tell a refused STX frame from a
  // refused subscription frame or add both counts.
  void frameRefused(bool stx) override { stx ? ++stxRefused : ++subRefused; }
  int stxRefused = 0;
  int subRefused = 0;
};

// A lexer over a scripted link holding the whole input, with short waits.
struct LexerRig {
  // The input is on the link before the lexer gets it, so short waits are enough: nothing arrives
  // later, and silence really means the end of input.
  explicit LexerRig(const QByteArray& input) {
    link.feed(input);
    lexer.setHost(&host);
    lexer.setLexerInStream(&link);
    lexer.setTiming(zvk::test::fastLexerTiming());
  }
  // One token as "NAME", "NAME=text" or "NAME:number".
  QString next() {
    ZVKL2Token value;
    const int token = lexer.nextToken(value);
    QString s = QString::fromLatin1(ZVKL2Lexer::tokenName(token));
    // CHECK shows its number even when it is 0, so a count that failed to parse appears as
    // "CHECK:0" and not as a bare name.
    if (token == ZVKL2Lexer::CHECK) s += QLatin1Char(':') + QString::number(value.number);
    else if (!value.text.isEmpty()) s += QLatin1Char('=') + value.text;
    return s;
  }
  // Every token up to the end of input.
  QStringList all() {
    QStringList out;
    // The end token is left out of the list. A refused frame adds nothing to it either, which is
    // why tests that expect refusals also look at the host's counters.
    for (QString t = next(); t != QLatin1String("EOF"); t = next()) out << t;
    return out;
  }
  // Members are destroyed in reverse order, so the lexer goes first, while the link and host it
  // was given pointers to still exist. Keep it declared last.
  ScriptedLink link;
  RefusalCounter host;
  ZVKL2Lexer lexer;
};

// The text ends at the first zero byte, so binary input has to be built with hexBytes.
QByteArray ascii(const char* text) { return QByteArray(text); }

// CRC over a message and ETX, as the system computes it.
quint16 crcOf(const QByteArray& message) { return ZVKL2Msg::calcFCS(message); }

}  // namespace

TEST(ZVKL2LexerTest, TokenTable) {
  // Both frames carry the same payload and differ only in their start, so STXMSG against SUBMSG
  // comes from the frame start alone. The pair 10 04 then follows the last start seen: SUBEOT
  // after a subscription frame, STXEOT after the other kind or with no frame before it.
  const QByteArray abcFrame = systemFrame(hexBytes("414243"));
  const QByteArray abcSubFrame = systemFrame(hexBytes("414243"), true);
  struct Case {
    const char* name;
    QByteArray input;
    QStringList tokens;
    // The lexer state once all input is read. Some pairs depend on it: 10 15 is NAK at first,
    // DL_SKIP_FILETYPE_NOTSUPPORTED after 10 01, and NAK again after 10 f0. Rows ending in 1 stop
    // inside a modem dialogue, the one ending in 2 inside a transfer.
    int endState;
  } cases[] = {
      {"control pairs", hexBytes("10051006101510041005"), {"ENQ", "ACK", "NAK", "STXEOT", "ENQ"}, 0},
      {"request message", hexBytes("1005") + abcFrame + hexBytes("1004"), {"ENQ", "STXMSG=414243", "STXEOT"}, 0},
      {"subscription message", hexBytes("1005") + abcSubFrame + hexBytes("1004"), {"ENQ", "SUBMSG=414243", "SUBEOT"}, 0},
      {"EOT follows the last frame start",
       abcSubFrame + hexBytes("1004") + abcFrame + hexBytes("1004"),
       {"SUBMSG=414243", "SUBEOT", "STXMSG=414243", "STXEOT"}, 0},
      // The wire payload 10 10 41 10 10 is the message 10 41 10.
      {"doubled DLE", rawFrame(hexBytes("1010411010"), crcOf(hexBytes("104110"))), {"STXMSG=104110"}, 0},
      {"repeat run 41 x5", rawFrame(hexBytes("101b4105"), crcOf(hexBytes("4141414141"))), {"STXMSG=4141414141"}, 0},
      {"repeat of zero copies", rawFrame(hexBytes("42101b410043"), crcOf(hexBytes("4243"))), {"STXMSG=4243"}, 0},
      {"ESC after a doubled DLE is data", rawFrame(hexBytes("10101b"), crcOf(hexBytes("101b"))), {"STXMSG=101b"}, 0},
      {"transfer state codes",
       hexBytes("1015" "1001" "1015" "1002" "10f0" "1015"),
       {"NAK", "DL_START", "DL_SKIP_FILETYPE_NOTSUPPORTED", "DL_CONTINUE", "DL_COMPLETE", "NAK"}, 0},
      {"skip and error codes",
       hexBytes("1001" "1011" "1012" "1013" "1014" "1016" "1017" "1018" "10e2"),
       {"DL_START", "DL_SKIP_NOTREQ", "DL_SKIP_EXISTS", "DL_SKIP_MBNOTFOUND", "DL_SKIP_INVFILENAME",
        "DL_SKIP_INVALID_DIR", "DL_SKIP_CREATE_ERR", "DL_SKIP_LINKED", "DL_ERROR_FILEDATA"}, 0},
      {"transfer ends", hexBytes("1001" "10e1" "1001" "10e3" "1001" "10ff" "1001"),
       {"DL_START", "DL_ERROR_TARHDR", "DL_START", "DL_ERROR_MEDIA", "DL_START", "DL_ABORT", "DL_START"}, 2},
      {"Check7", ascii("Check7 "), {"CHECK:7"}, 0},
      {"Check99", ascii("Check99 "), {"COMPLETE"}, 0},
      {"Check990", ascii("Check990 "), {"CHECK:990"}, 0},
      {"Check099 is a check", ascii("Check099 "), {"CHECK:99"}, 0},
      {"Check without digits", ascii("Check "), {"BYTE=43", "BYTE=68", "BYTE=65", "BYTE=63", "BYTE=6b", "BYTE=20"}, 0},
      {"Check without blank", ascii("Check7"), {"BYTE=43", "BYTE=68", "BYTE=65", "BYTE=63", "BYTE=6b", "BYTE=37"}, 0},
      {"updater ready", ascii("ZVKUpdaterReady"), {"ZVK", "UPDATER", "READY"}, 0},
      {"second updater ready", ascii("ZVKUpdate2Ready"), {"ZVK", "UPDATE2", "READY"}, 0},
      {"updater words with blanks", ascii("ZVK Ready"), {"ZVK", "BYTE=20", "READY"}, 0},
      {"CONNEC is six bytes", ascii("CONNECX"),
       {"BYTE=43", "BYTE=4f", "BYTE=4e", "BYTE=4e", "BYTE=45", "BYTE=43", "BYTE=58"}, 0},
      {"CR and OK", ascii("\r\nOK"), {"CR", "OK"}, 1},
      {"modem reset echo", ascii("ATZ\rq"), {"AT", "AT"}, 1},
      {"BUSY drains", ascii("ATZ\rBUSY\r\nrest of it"), {"AT", "BUSY"}, 0},
      {"NO CARRIER drains", ascii("NO CARRIER\r\n"), {"NOCARRIER"}, 0},
      {"modem answers", ascii("OK") + ascii("NO DIALTONE"), {"OK", "NODIALTONE"}, 0},
      {"NO ANSWER", ascii("NO ANSWER"), {"NOANSWER"}, 0},
      {"ERROR", ascii("ERROR"), {"ERROR"}, 0},
      {"CONNECT", ascii("CONNECT 19200\r\n"), {"CONNECT"}, 0},
      {"DLE with no pair", hexBytes("1010" "41" "10"), {"BYTE=10", "BYTE=10", "BYTE=41", "BYTE=10"}, 0},
      {"NO alone", ascii("NO"), {"BYTE=4e", "BYTE=4f"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LexerRig rig(c.input);
    EXPECT_EQ(rig.all(), c.tokens);
    EXPECT_EQ(rig.lexer.getLexerState(), c.endState);
    // These two checks keep a row from passing by accident: no frame may be dropped silently, and
    // no byte may stay unread behind the last token.
    EXPECT_EQ(rig.host.stxRefused + rig.host.subRefused, 0);
    EXPECT_EQ(rig.link.available(), 0);
  }
}

TEST(ZVKL2LexerTest, CheckCountsOutOfRangeAreLogged) {
  {
    LogCapture cap;
    LexerRig rig(ascii("Check990 "));
    // 990 is logged as too high but still delivered; the log line is a warning and does not change
    // the token.
    EXPECT_EQ(rig.next(), "CHECK:990");
    EXPECT_TRUE(cap.contains("Check count too high"));
  }
  {
    LogCapture cap;
    LexerRig rig(ascii("Check99999999999 "));
    // 99999999999 does not fit a 32-bit integer, so the token is still CHECK, with the number 0
    // and the failed text in the log.
    EXPECT_EQ(rig.next(), "CHECK:0");
    EXPECT_TRUE(cap.contains("NumberFormatError: For input string: \"99999999999\""));
  }
  {
    // A run of digits longer than any count is no CHECK token: it cannot grow without end.
    LexerRig rig(ascii("Check") + QByteArray(100, '1') + ascii(" "));
    // With 100 digits the match is given up and the input falls back to single bytes, starting
    // with the "C" (43).
    EXPECT_EQ(rig.next(), "BYTE=43");
  }
}

TEST(ZVKL2LexerTest, NeverReadsPastTheTokenItMatches) {
  // What follows a finished token stays on the link for whoever reads it next: the
  // software updater takes the link over after its prompt.
  struct Case {
    QByteArray input;
    int tokens;
    // Bytes still on the link after the given number of tokens. In "Check7 C" the blank belongs to
    // the token, so only the "C" remains; after the frame, both bytes of 10 04 remain.
    qsizetype left;
  } cases[] = {
      {ascii("ZVKUpdaterReadyC"), 3, 1},
      {ascii("Check7 C"), 1, 1},
      {systemFrame(hexBytes("41")) + hexBytes("1004"), 1, 2},
      {hexBytes("10051006"), 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.toHex().toStdString());
    LexerRig rig(c.input);
    for (int i = 0; i < c.tokens; ++i) rig.next();
    EXPECT_EQ(rig.link.available(), c.left);
  }
}

TEST(ZVKL2LexerTest, FailedFrames) {
  struct Case {
    const char* name;
    // A frame is the start pair, four length bytes with the highest first, the payload, DLE ETX
    // and two CRC bytes. Thus 10 02 00 00 00 03 41 42 announces three payload bytes and delivers
    // two, and the length 01 00 00 00 is 16777216, one above the limit.
    QByteArray input;
    const char* token;
    const char* log;  // expected error line, or null when none of the lexer's is expected
  } cases[] = {
      {"length bytes stop", hexBytes("10020000"), "NOCONNECT", "L2Lexer - no more data to read"},
      {"payload stops", hexBytes("1002000000034142"), "NOCONNECT", "L2Lexer - no more data to read"},
      {"repeat sequence stops", hexBytes("100200000004101b41"), "NOCONNECT", "L2Lexer - no more data to read"},
      {"trailer stops", hexBytes("10020000000341424310"), "BYTE", nullptr},
      {"length beyond the limit", hexBytes("1002" "01000000" "41"), "BYTE", "exceeds the limit of 16777215"},
      {"length of four gigabytes", hexBytes("101a" "ffffffff"), "BYTE", "exceeds the limit of 16777215"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The capture is made before the rig so that it also sees lines logged during set-up.
    LogCapture cap;
    LexerRig rig(c.input);
    // Only the token name is compared; anything after "=" is cut off.
    EXPECT_EQ(rig.next().section(QLatin1Char('='), 0, 0), c.token);
    if (c.log) {
      EXPECT_TRUE(cap.contains(c.log)) << cap.all().toStdString();
    } else {
      EXPECT_FALSE(cap.contains("L2Lexer - no more data to read"));
    }
  }
}

TEST(ZVKL2LexerTest, ExpandedPayloadIsBounded) {
  // 64 repeat sequences of 255 copies: 256 wire bytes that would expand to 16,320.
  QByteArray wire;
  for (int i = 0; i < 64; ++i) wire += hexBytes("101b41ff");
  LogCapture cap;
  LexerRig rig(rawFrame(wire, 0) + hexBytes("1005"));
  // Each sequence adds 255 bytes, so three give 765 and the fourth, at 1020, crosses the limit of
  // 1000. The wire length of 256 alone would not.
  rig.lexer.setLimits({1000, 64});
  // The bare name means the token carries no text, unlike a stray byte, which would read "BYTE="
  // and its value.
  EXPECT_EQ(rig.next(), "BYTE");
  EXPECT_TRUE(cap.contains("beyond the limit of 1000"));
  EXPECT_EQ(rig.next(), "ENQ");  // the whole frame was read: the stream stays in step
}

TEST(ZVKL2LexerTest, CrcIsChecked) {
  const QByteArray message = hexBytes("41104243");
  const QByteArray good = systemFrame(message);
  QByteArray badCrc = good;
  badCrc[badCrc.size() - 1] = char(badCrc.at(badCrc.size() - 1) ^ 0x01);
  QByteArray badData = good;
  // Index 6 is the first payload byte, after two start bytes and four length bytes. It turns 41
  // into 40 while the CRC stays that of the old payload.
  badData[6] = char(0x40);
  // Four bytes after the payload that are not DLE ETX.
  const QByteArray badTrailer = hexBytes("100200000001" "41" "1103" "1234");
  // A repeat run whose CRC covers the payload as it was sent (run not expanded).
  const QByteArray runWire = hexBytes("42101b41051010");
  // The doubled DLE at the end is reduced to one here too; only the run 10 1b 41 05 stays as it
  // was sent.
  const QByteArray runAsSent = hexBytes("42101b410510");
  // The same wire bytes with the run written out: 42, five times 41, then 10.
  const QByteArray runExpanded = hexBytes("42414141414110");

  struct Case {
    const char* name;
    QByteArray frame;
    // A CRC over the payload as sent counts only if the frame holds a repeat run. The wire payload
    // 10 10 has none, so a CRC over both bytes is refused, although the message 10 itself is
    // valid.
    bool accepted;
  } cases[] = {
      {"good", good, true},
      {"CRC byte flipped", badCrc, false},
      {"payload byte changed", badData, false},
      {"trailer not DLE ETX", badTrailer, false},
      {"run, CRC over the expanded payload", rawFrame(runWire, crcOf(runExpanded)), true},
      {"run, CRC over the payload as sent", rawFrame(runWire, crcOf(runAsSent)), true},
      {"run, CRC over neither", rawFrame(runWire, crcOf(runExpanded) ^ 0x8000), false},
      {"no run: the as-sent reading does not apply", rawFrame(hexBytes("1010"), crcOf(hexBytes("1010"))), false},
      {"subscription frame, bad CRC", rawFrame(hexBytes("41"), 0x1234, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture cap;
    // Whatever happens to the frame, the ENQ after it is read.
    LexerRig rig(c.frame + hexBytes("1005"));
    const QStringList tokens = rig.all();
    // An accepted frame gives its message and the ENQ, a refused one only the ENQ. That the ENQ is
    // read at all shows that the refused frame was consumed to its last byte.
    EXPECT_EQ(tokens.size(), c.accepted ? 2 : 1) << tokens.join(' ').toStdString();
    EXPECT_EQ(tokens.last(), "ENQ");
    EXPECT_EQ(rig.host.stxRefused + rig.host.subRefused, c.accepted ? 0 : 1);
    EXPECT_EQ(cap.contains("frame refused"), !c.accepted);
  }
}

// The CRC of a received frame is never logged: beside the masked answer line, all 10,000
// four-digit passwords could be tried against it and exactly one would match. A refused
// frame logs why and its length, never its bytes.
TEST(ZVKL2LexerTest, ReceivedCrcStaysOutOfTheLog) {
  // The message has 9 + 4 = 13 characters, which is the frame length in the mismatch line. The row
  // with a length four short reports 9.
  const QByteArray message = ascii("W10310000") + ascii("4711");
  const quint16 crc = crcOf(message);
  // Padded to four digits, so a CRC with leading zeros is searched for as a full value and not as
  // a short string that could match unrelated text.
  const auto hex4 = [](quint16 v) { return QString::number(v, 16).rightJustified(4, u'0'); };
  struct Case {
    const char* name;
    QByteArray frame;
    const char* refusal;  // the refusal line, or null for an accepted frame
  } cases[] = {
      {"accepted", rawFrame(message, crc), nullptr},
      {"CRC mismatch", rawFrame(message, crc ^ 0x0101), "L2Lexer - frame CRC mismatch (frame length 13); frame refused"},
      // A length four short: the password's digits stand where DLE ETX belongs.
      {"length short of the payload", rawFrame(message, crc, false, message.size() - 4),
       "L2Lexer - frame does not end with DLE ETX (frame length 9); frame refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture cap;
    LexerRig rig(c.frame);
    const QString token = rig.next();
    // The token must be the message exactly when no refusal is expected, so one check covers both
    // kinds of row.
    EXPECT_EQ(token == "STXMSG=" + QString::fromLatin1(message.toHex()), c.refusal == nullptr) << token.toStdString();
    if (c.refusal) {
      EXPECT_TRUE(cap.messages().contains(QString::fromLatin1(c.refusal))) << cap.all().toStdString();
    }
    EXPECT_FALSE(cap.contains("ETX-FCS"));
    for (const QString& line : cap.messages()) {
      // Both the true CRC and the altered one are searched for, since the altered one is what the
      // mismatch row receives.
      for (const quint16 v : {crc, quint16(crc ^ 0x0101)}) EXPECT_FALSE(line.contains(hex4(v), Qt::CaseInsensitive));
      EXPECT_FALSE(line.contains(QStringLiteral("3437"))) << line.toStdString();  // "47" of the password
    }
  }
}

TEST(ZVKL2LexerTest, AgreesWithTheFrameDecoder) {
  // Random frames, damaged now and then, read by the lexer and by ZVKL2Msg::decodeFrame:
  // both must accept the same frames with the same payload.
  QRandomGenerator gen(20240611);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    // The same content in three forms: the bytes on the wire, the message with runs written out,
    // and the form with doubled DLEs reduced but runs kept. The last two are the two readings a
    // CRC may cover.
    QByteArray wire;
    QByteArray expanded;
    QByteArray asSent;
    const int items = gen.bounded(40);
    for (int i = 0; i < items; ++i) {
      const int kind = gen.bounded(8);
      if (kind == 0) {
        wire += hexBytes("1010");
        expanded += char(0x10);
        asSent += char(0x10);
      } else if (kind == 1) {
        const char v = static_cast<char>(gen.bounded(256));
        // Counts run from 0 to 5, so runs that add nothing to the message are covered as well.
        const char n = static_cast<char>(gen.bounded(6));
        wire += hexBytes("101b") + v + n;
        expanded += QByteArray(static_cast<quint8>(n), v);
        asSent += hexBytes("101b") + v + n;
      } else {
        // The result lies between 11 and fe hex. A plain 10 would begin an escape pair and make
        // the wire form differ from the two messages.
        const char b = static_cast<char>(0x11 + gen.bounded(0xee));  // never DLE
        wire += b;
        expanded += b;
        asSent += b;
      }
    }
    const int crcMode = gen.bounded(3);
    // The third mode is a random CRC, which may happen to be right. The test therefore does not
    // predict the outcome but takes the decoder's verdict as the measure.
    const quint16 crc = crcMode == 0 ? crcOf(expanded) : crcMode == 1 ? crcOf(asSent) : static_cast<quint16>(gen.bounded(65536));
    QByteArray frame = rawFrame(wire, crc);
    // The offset of 6 spares the start and length bytes. Flipping this bit can also turn 14 into
    // 10 or 10 into 14, so the damage may break or create escape pairs as well as change data.
    if (gen.bounded(10) == 0 && !wire.isEmpty()) frame[6 + gen.bounded(static_cast<int>(wire.size()))] ^= 0x04;

    const ZVKL2Msg::DecodedFrame decoded = ZVKL2Msg::decodeFrame(frame);
    if (decoded.status == ZVKL2Msg::DecodedFrame::Status::Incomplete) continue;  // damaged length
    LexerRig rig(frame);
    ZVKL2Lexer::Timing quick = zvk::test::fastLexerTiming();
    quick.idleLooks = 1;  // after a refused frame the lexer looks for more input
    rig.lexer.setTiming(quick);
    ZVKL2Token value;
    const int token = rig.lexer.nextToken(value);
    if (decoded.status == ZVKL2Msg::DecodedFrame::Status::Ok) {
      EXPECT_EQ(token, ZVKL2Lexer::STXMSG);
      EXPECT_EQ(value.text, QString::fromLatin1(decoded.payload.toHex()));
    } else if (decoded.status == ZVKL2Msg::DecodedFrame::Status::BadLength) {
      EXPECT_EQ(token, ZVKL2Lexer::BYTE);
    } else {
      // The remaining verdicts are refusals: the host must hear of the frame exactly once,
      // whatever the reason.
      EXPECT_EQ(rig.host.stxRefused, 1) << int(decoded.status);
    }
  }
}

TEST(ZVKL2LexerTest, ProgressEventsAtMostTwentyPerFrame) {
  struct Case {
    int payload;
    bool enabled;
    // The rows fit a step of payload / 20, rounded down. 1000 gives steps of 50 and 20 events;
    // 1013 also gives 50, and its last 13 bytes bring no further event; 19 gives a step of 0 and
    // no events; 20 gives one event per byte.
    int events;
  } cases[] = {{1000, true, 20}, {1013, true, 20}, {19, true, 0}, {20, true, 20}, {1000, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    LogCapture cap;
    CountingListener listener;
    LexerRig rig(systemFrame(QByteArray(c.payload, 'A')));
    rig.lexer.addChangeListener(&listener);
    if (c.enabled) rig.lexer.enableLexerStatusEvents();
    // Only the start is compared, because the token goes on with the payload in hex.
    EXPECT_EQ(rig.next().left(6), "STXMSG");
    EXPECT_EQ(listener.count(), c.events);
    EXPECT_EQ(cap.count("fireEvent byteCnt = "), c.events);
    if (c.events > 0) {
      EXPECT_EQ(listener.lastSource(), &rig.lexer);
    }
    if (c.payload == 1000 && c.enabled) {
      for (int n = 50; n <= 1000; n += 50) EXPECT_TRUE(cap.messages().contains(QStringLiteral("fireEvent byteCnt = %1").arg(n)));
    }
  }
}

TEST(ZVKL2LexerTest, RepeatValuesStayOutOfTheLog) {
  LogCapture cap;
  LexerRig rig(rawFrame(hexBytes("101b3705"), crcOf(hexBytes("3737373737"))));
  EXPECT_EQ(rig.next(), "STXMSG=3737373737");
  // The count may be logged but the repeated byte is masked: it can be a password digit, and 37 is
  // the character "7".
  EXPECT_TRUE(cap.messages().contains("Repeat Byte: ** x 5"));
  EXPECT_FALSE(cap.contains("37 x"));
}

TEST(ZVKL2LexerTest, WithoutAStreamTheInputEnds) {
  LogCapture cap;
  ZVKL2Lexer lexer;
  ZVKL2Token value;
  EXPECT_EQ(lexer.nextToken(value), ZVKL2Lexer::END_OF_INPUT);
  EXPECT_TRUE(cap.contains("Lexer input stream not setup."));
}

TEST(ZVKL2LexerTest, CancelEndsAWaitInsideAFrame) {
  ScriptedLink link;
  // Only two of the four length bytes arrive, so the lexer is waiting inside a frame when the
  // cancel comes.
  link.feed(hexBytes("10020000"));
  ZVKL2Lexer lexer;
  lexer.setLexerInStream(&link);
  ZVKL2Lexer::Timing slow;  // the real waits: 10 s per frame byte
  lexer.setTiming(slow);
  // nextToken blocks this thread, so the cancel has to come from another. The pause gives the
  // lexer time to start waiting.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lexer.cancel();
  });
  QElapsedTimer timer;
  timer.start();
  ZVKL2Token value;
  // A cancelled wait inside a frame gives the same token as a frame that breaks off; the limit of
  // 2 s, far below the 10 s wait, shows that the cancel ended it.
  EXPECT_EQ(lexer.nextToken(value), ZVKL2Lexer::NOCONNECT);
  EXPECT_LT(timer.elapsed(), 2000);
  // The thread uses the lexer by reference and must be joined before the lexer is destroyed.
  canceller.join();
  // The cancel stays in force: the next call reports the end of input instead of resuming the
  // frame.
  EXPECT_EQ(lexer.nextToken(value), ZVKL2Lexer::END_OF_INPUT);
}

TEST(ZVKL2LexerTest, SilenceEndsTheInputAfterTheLooks) {
  ScriptedLink link;
  ZVKL2Lexer lexer;
  lexer.setLexerInStream(&link);
  ZVKL2Lexer::Timing t;
  t.lookMs = 2;
  t.idleLooks = 25;
  lexer.setTiming(t);
  QElapsedTimer timer;
  timer.start();
  ZVKL2Token value;
  EXPECT_EQ(lexer.nextToken(value), ZVKL2Lexer::END_OF_INPUT);
  // About 25 looks of 2 ms: it waited, and it did not wait on.
  EXPECT_GE(timer.elapsed(), 40);
  EXPECT_LT(timer.elapsed(), 1000);
  // Ended for this parse: no second wait.
  timer.restart();
  EXPECT_EQ(lexer.nextToken(value), ZVKL2Lexer::END_OF_INPUT);
  EXPECT_LT(timer.elapsed(), 10);
}
