/*
 * Feeds scripted bytes to the link-layer parser and checks each parse by its result, the bytes it
 * wrote back and the state it left in a fake engine. A test feeds the first bytes, and the link
 * hands over further input when the parser writes an ACK or NAK, so a reply that comes too early
 * or not at all changes what can be read next. Payloads end up in one of two engine queues, for
 * answers or for subscription messages, and modem or updater words change flags. The rig holds
 * link, engine and parser together and is built anew for each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "support/L2TestDoubles.h"
#include "model/link/ZVKL2Parser.h"
#include "support/LogCapture.h"
#include "support/ScriptedLink.h"

using zvk::IVelloraProcessing;
using zvk::ZVKL2Parser;
using zvk::test::FakeL2Engine;
using zvk::test::hexBytes;
using zvk::test::LogCapture;
using zvk::test::rawFrame;
using zvk::test::RecordingTransfer;
using zvk::test::ScriptedLink;
using zvk::test::systemFrame;

namespace {

const QByteArray kAck = hexBytes("1006");
const QByteArray kNak = hexBytes("1015");

// A parser over a scripted link for a fake engine, with short waits.
struct ParserRig {
  ParserRig() : engine(link), parser(ZVKL2Parser::setupParser(&link, &engine)) {
    parser->lexer().setTiming(zvk::test::fastLexerTiming());
  }
  // The system's side of the hand-shake: each ACK or NAK the program writes is answered
  // with the next reply of that kind.
  void answerWrites(QList<QByteArray> afterAck, QList<QByteArray> afterNak = {}) {
    // The link copies its responder for each write: the replies are shared.
    auto acks = std::make_shared<QList<QByteArray>>(std::move(afterAck));
    // Both lists shrink as replies are taken, and this state must outlive the call to
    // answerWrites, since the responder runs later, during the parse.
    auto naks = std::make_shared<QList<QByteArray>>(std::move(afterNak));
    link.setResponder([acks, naks](const QByteArray& written) {
      // A write that is not exactly an ACK takes its reply from the NAK list. A used-up list gives
      // no bytes, so the parser then finds the end of its input.
      QList<QByteArray>& replies = written == kAck ? *acks : *naks;
      return replies.isEmpty() ? QByteArray() : replies.takeFirst();
    });
  }
  // The input goes in before the parse starts, and each parse through the rig also requires a
  // count of zero late actions, whatever else the test checks.
  int parse(const QByteArray& input) {
    link.feed(input);
    const int result = parser->parse();
    EXPECT_EQ(parser->lateActions(), 0);
    return result;
  }
  // The order of these members matters: the engine is built from the link and the parser from
  // both. They are destroyed in reverse, so the parser goes before the objects it was given
  // pointers to.
  ScriptedLink link;
  FakeL2Engine engine;
  std::unique_ptr<ZVKL2Parser> parser;
};

}  // namespace

TEST(ZVKL2ParserTest, EnqAndFrameAreAnsweredWithTwoAcks) {
  // Both kinds of frame go through the same hand-shake with the same payload; what differs is the
  // queue that receives it and the log text.
  for (const bool sub : {false, true}) {
    SCOPED_TRACE(sub ? "subscription" : "request");
    LogCapture cap;
    ParserRig rig;
    // The frame arrives only once the ENQ is acknowledged, the EOT only once the frame is:
    // the parser must act on each before it reads on.
    rig.answerWrites({systemFrame(hexBytes("414243"), sub), hexBytes("1004")});
    // Only the ENQ is fed here. The first ACK brings the frame, the second brings the EOT, and
    // nothing is written after that, which gives exactly two ACKs.
    EXPECT_EQ(rig.parse(hexBytes("1005")), 0);
    EXPECT_EQ(rig.link.written(), kAck + kAck);
    EXPECT_EQ(FakeL2Engine::drain(rig.engine.answers()), sub ? QStringList() : QStringList{"414243"});
    EXPECT_EQ(FakeL2Engine::drain(rig.engine.subMsgs()), sub ? QStringList{"414243"} : QStringList());
    EXPECT_TRUE(rig.engine.getReceivedENQ());
    EXPECT_FALSE(rig.engine.getSubMsgProcessing());
    EXPECT_TRUE(cap.contains("Parsed ENQ Frame"));
    EXPECT_TRUE(cap.contains(sub ? "Parsed entire SUBMsg" : "Parsed entire STXMsg"));
    EXPECT_TRUE(cap.contains(sub ? "Parsed subscription msg" : "Parsed requested msg"));
  }
}

TEST(ZVKL2ParserTest, FramesWithRepeatRunsReachTheQueueExpanded) {
  ParserRig rig;
  // On the wire 10 1b 41 05 stands for five bytes of 41, so five payload bytes become six: 00 41
  // 41 41 41 41. The checksum is computed over the expanded form.
  const QByteArray frame = rawFrame(hexBytes("00101b4105"), zvk::ZVKL2Msg::calcFCS(hexBytes("004141414141")));
  rig.answerWrites({frame, hexBytes("1004")});
  EXPECT_EQ(rig.parse(hexBytes("1005")), 0);
  EXPECT_EQ(FakeL2Engine::drain(rig.engine.answers()), QStringList{"004141414141"});
}

TEST(ZVKL2ParserTest, AFrameWithABadCrcIsRefusedWithNak) {
  LogCapture cap;
  ParserRig rig;
  const QByteArray good = systemFrame(hexBytes("43000102"));
  QByteArray bad = good;
  // Six bytes of start and length come first, so index 7 is the second payload byte: 00 becomes 7f
  // while the checksum at the end still belongs to the good frame.
  bad[7] = char(0x7f);  // a payload byte damaged on the way
  // The system sends the frame again after our NAK, as it does after a refusal.
  rig.answerWrites({bad, hexBytes("1004")}, {good});
  EXPECT_EQ(rig.parse(hexBytes("1005")), 0);
  // ACK for the ENQ, NAK for the damaged frame, ACK for the repeated one. The EOT is second in the
  // ACK list, so it comes only after the good frame.
  EXPECT_EQ(rig.link.written(), kAck + kNak + kAck);
  EXPECT_EQ(FakeL2Engine::drain(rig.engine.answers()), QStringList{"43000102"});
  EXPECT_TRUE(cap.contains("L2Lexer - frame CRC mismatch"));
}

TEST(ZVKL2ParserTest, TwoExchangesInOneParse) {
  ParserRig rig;
  // The second reply carries the EOT and the next ENQ in one piece, so the parser has to go on to
  // a new exchange instead of ending at the EOT.
  rig.answerWrites({systemFrame(hexBytes("01")), hexBytes("1004") + hexBytes("1005"), systemFrame(hexBytes("02"), true),
                    hexBytes("1004")});
  EXPECT_EQ(rig.parse(hexBytes("1005")), 0);
  EXPECT_EQ(rig.link.written(), kAck + kAck + kAck + kAck);
  EXPECT_EQ(FakeL2Engine::drain(rig.engine.answers()), QStringList{"01"});
  EXPECT_EQ(FakeL2Engine::drain(rig.engine.subMsgs()), QStringList{"02"});
}

TEST(ZVKL2ParserTest, SingleInputs) {
  using Check = std::function<bool(const FakeL2Engine&)>;
  struct Case {
    const char* name;
    QByteArray input;
    int modemStatus;  // before the parse
    // A result of 1 does not always mean bad input: the updater prompts and check points end the
    // parse with 1 too.
    int result;
    Check check;
    const char* log;
  } cases[] = {
      {"ACK", hexBytes("1006"), 0, 0, [](auto& e) { return e.getReceivedACK(); }, "Parsed ACK Frame"},
      {"NAK", hexBytes("1015"), 0, 0, [](auto& e) { return e.getReceivedNAK(); }, "Parsed NAK Frame"},
      {"updater ready", "ZVKUpdaterReady", 0, 1, [](auto& e) { return e.isZVKUpdateMode() && !e.isZVKUpdate2Mode(); },
       "Parser ZVKUpdaterReady msg"},
      {"second updater ready", "ZVKUpdate2Ready", 0, 1, [](auto& e) { return e.isZVKUpdate2Mode() && !e.isZVKUpdateMode(); },
       "Parser ZVKUpdate2Ready msg"},
      {"updater words with blanks", "ZVK Updater Ready", 0, 1,
       [](auto& e) { return !e.isZVKUpdateMode() && !e.isZVKUpdate2Mode(); }, nullptr},
      {"check point", "Check7 ", 0, 1, [](auto& e) { return e.isUpdaterCheck(); }, "Parsed CHECK"},
      {"complete", "Check99 ", 0, 1, [](auto& e) { return e.isUpdaterCheck(); }, "Parsed COMPLETE"},
      {"OK while waiting for it", "OK", 1, 0, [](auto& e) { return e.getModemStatus() == 2; }, "Parsed OK"},
      {"OK at another time", "OK", 0, 0, [](auto& e) { return e.getModemStatus() == 0; }, "Parsed OK"},
      {"CONNECT", "CONNECT 9600\r\n", 0, 0, [](auto& e) { return e.isZVKModemConnected(); }, "Parsed CONNECT"},
      {"ERROR", "ERROR\r\n", 0, 0, [](auto& e) { return e.getZVKModemError() == 1; }, "Parser ERROR"},
      {"NO ANSWER", "NO ANSWER", 0, 0, [](auto& e) { return e.getZVKModemError() == 2; }, "Parser NOANSWER"},
      {"NO DIALTONE", "NO DIALTONE", 0, 0, [](auto& e) { return e.getZVKModemError() == 3; }, "Parser NODIALTONE"},
      {"BUSY", "BUSY", 0, 0, [](auto& e) { return e.getZVKModemError() == 4; }, "Parser BUSY"},
      {"NO CARRIER", "NO CARRIER", 0, 0, [](auto& e) { return e.getZVKModemError() == 5; }, "Parser NOCARRIER"},
      {"modem echo and stray bytes", "ATZ\r\nxyz", 0, 0, [](auto& e) { return e.getZVKModemError() == 0; }, nullptr},
      {"stray byte in link state", "x", 0, 1, [](auto&) { return true; }, nullptr},
      {"length bytes stop", hexBytes("10020000"), 0, 1, [](auto&) { return true; }, "Parsed NOCONNECT error"},
      {"ENQ, then the frame stops in its trailer", hexBytes("1005" "100200000001" "41" "10"), 1, 1,
       [](auto& e) { return e.getModemStatus() == 3; }, "Syntax error in msgBody rule"},
      {"ENQ, then a stray byte", hexBytes("1005" "41"), 0, 1, [](auto& e) { return e.getSubMsgProcessing(); },
       "Syntax error in msgBody rule"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture cap;
    ParserRig rig;
    // Has to be set before the parse, because the effect of OK depends on it: status 1 moves on to
    // 2, while status 0 stays 0.
    rig.engine.setModemStatus(c.modemStatus);
    EXPECT_EQ(rig.parse(c.input), c.result);
    EXPECT_TRUE(c.check(rig.engine));
    if (c.log) {
      EXPECT_TRUE(cap.contains(c.log)) << cap.all().toStdString();
    }
    // None of these inputs carries a whole frame, so no answer may be queued, even where a payload
    // byte was read before the input stopped.
    EXPECT_TRUE(rig.engine.answers().isQueueEmpty());
  }
}

TEST(ZVKL2ParserTest, NothingIsReadAfterAnUpdaterPrompt) {
  for (const char* prompt : {"ZVKUpdaterReady", "ZVKUpdate2Ready", "Check12 ", "Check99 "}) {
    SCOPED_TRACE(prompt);
    ParserRig rig;
    // The C is already waiting behind the prompt, so a parser that read one byte ahead would take
    // it and leave nothing on the link.
    EXPECT_EQ(rig.parse(QByteArray(prompt) + "C"), 1);
    EXPECT_EQ(rig.link.available(), 1);  // the updater's own first byte is left to it
  }
}

TEST(ZVKL2ParserTest, EnqCollisionEndsTheParse) {
  LogCapture cap;
  ParserRig rig;
  // With this flag set, the incoming ENQ must be neither acknowledged nor recorded as received,
  // and the parse ends with 1.
  rig.engine.setCommThreadSendEnq(true);
  EXPECT_EQ(rig.parse(hexBytes("1005")), 1);
  EXPECT_TRUE(rig.link.written().isEmpty());
  EXPECT_FALSE(rig.engine.getReceivedENQ());
  EXPECT_TRUE(cap.contains("SUBMSG Collision with CommThread"));
}

TEST(ZVKL2ParserTest, TransferCodesReachTheTransferOnlyAfterItStarted) {
  ParserRig rig;
  auto transfer = std::make_shared<RecordingTransfer>();
  rig.engine.setTransfer(transfer);
  // A download code on a link where no transfer started changes nothing.
  EXPECT_EQ(rig.parse(hexBytes("1012" "10f0")), 0);
  EXPECT_FALSE(transfer->started());
  EXPECT_TRUE(transfer->statuses().isEmpty());

  LogCapture cap;
  // 1001 is repeated before 10e2, 10e3, 10ff and 10f0 so that each of them meets a started
  // transfer. The 1015 in the middle is therefore a skip code, and only the last one is a NAK.
  EXPECT_EQ(rig.parse(hexBytes("1001" "1002" "1011" "1012" "1013" "1014" "1015" "1016" "1017" "1018" "10e1"
                               "1001" "10e2" "1001" "10e3" "1001" "10ff" "1001" "10f0" "1015")),
            0);
  EXPECT_TRUE(transfer->started());
  using V = IVelloraProcessing;
  // The five 1001 codes add no status of their own, so 19 transfer codes give 14 entries, in the
  // order of arrival.
  const QList<int> expected{V::STATUS_CONTINUE,     V::STATUS_SKIP_NOTREQ,   V::STATUS_SKIP_EXISTS,
                            V::STATUS_SKIP_MBNOTFOUND, V::STATUS_SKIP_INVFILENAME, V::STATUS_SKIP_FILETYPE_NOTSUPPORTED,
                            V::STATUS_SKIP_INVALID_DIR, V::STATUS_SKIP_CREATE_ERR, V::STATUS_SKIP_LINKED,
                            V::STATUS_ERROR_TARHDR, V::STATUS_ERROR_FILEDATA, V::STATUS_ERROR_MEDIA,
                            V::STATUS_ABORT,        V::STATUS_COMPLETE};
  EXPECT_EQ(transfer->statuses(), expected);
  // Pins the numbers behind the names, which the comparison above would not notice changing.
  EXPECT_EQ(expected, (QList<int>{2, 11, 12, 13, 14, 15, 16, 17, 18, 3, 4, 5, 7, 6}));
  EXPECT_TRUE(cap.contains("Parsed DL_START cmd"));
  EXPECT_TRUE(cap.contains("Parsed DL_SKIP_EXISTS cmd"));
  // After DL_COMPLETE, 10 15 is a NAK again.
  EXPECT_TRUE(rig.engine.getReceivedNAK());
}

TEST(ZVKL2ParserTest, SetUpFailures) {
  ScriptedLink link;
  FakeL2Engine engine(link);
  // Gives the exception's text, or an empty string if nothing was thrown, so a missing exception
  // fails the comparison.
  const auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message([&] { ZVKL2Parser::setupParser(nullptr, &engine); }), "Invalid parameters to setupParser");
  EXPECT_EQ(message([&] { ZVKL2Parser::setupParser(&link, nullptr); }), "Invalid parameters to setupParser");
  EXPECT_EQ(message([] { ZVKL2Parser::runParser(nullptr); }), "No parser specified");

  // The engine's progress listener is registered with the lexer.
  zvk::test::CountingListener listener;
  // Set before setupParser, because the listener count is checked as soon as the parser has been
  // set up.
  engine.setProgressListener(&listener);
  auto parser = ZVKL2Parser::setupParser(&link, &engine);
  EXPECT_EQ(parser->lexer().getChangeListenerCount(), 1);
}
