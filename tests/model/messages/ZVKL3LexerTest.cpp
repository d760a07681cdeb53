#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "model/messages/ZVKL3Lexer.h"
#include "support/LogCapture.h"

namespace zvk {
namespace {

using L = ZVKL3Lexer;

// Stands in for the parser: holds the shared lexer state and the field length.
struct FakeParser : IZVKL3LexerHost {
  int state = L::STATE_PKT;
  int fieldLength = -1;
  int getLexerState() const override { return state; }
  void setLexerState(int s) override { state = s; }
  int getDataFieldLength() const override { return fieldLength; }
};

struct Tok {
  int code;
  QString value;
  bool operator==(const Tok&) const = default;
};

void PrintTo(const Tok& t, std::ostream* os) { *os << "{" << t.code << ", \"" << t.value.toStdString() << "\"}"; }

// Every token of the bytes up to the end of input (0 is not included). Bounded, so a lexer
// that stops consuming input fails the test instead of hanging it.
std::vector<Tok> lexAll(const QByteArray& bytes, FakeParser& parser) {
  L lexer;
  lexer.setParser(&parser);
  lexer.setInput(bytes);
  std::vector<Tok> out;
  QString value;
  for (int guard = 0; guard < 10000; ++guard) {
    const int code = lexer.nextToken(value);
    if (code == L::END_OF_INPUT) return out;
    out.push_back({code, value});
  }
  ADD_FAILURE() << "lexer did not reach the end of input";
  return out;
}

std::vector<Tok> lexAll(const char* hex, int initialState, int fieldLength = -1) {
  FakeParser parser;
  parser.state = initialState;
  parser.fieldLength = fieldLength;
  return lexAll(QByteArray::fromHex(hex), parser);
}

Tok B(const char* v) { return {L::BYTE, QString::fromLatin1(v)}; }
const Tok kPktHdr{L::PKTHDR, {}};
const Tok kPktEnd{L::PKTEND, {}};
const Tok kErr{L::ERRTOKEN, {}};

TEST(ZVKL3LexerTest, FailPacketTokenStream) {
  zvk::test::LogCapture cap;
  const std::vector<Tok> want{kPktHdr, {L::FAIL, {}}, B("05"), B("10"), B("11"), B("ff"), kPktEnd};
  EXPECT_EQ(lexAll("0000" "0005" "4605101" "1ff" "ffff", L::STATE_PKT), want);
  EXPECT_TRUE(cap.contains("Pkt Index:  0"));
  EXPECT_TRUE(cap.contains("Pkt Length:  5"));
  EXPECT_TRUE(cap.contains("Unbuffer char: 46"));
  EXPECT_FALSE(cap.lines().join('\n').contains("ERROR"));
}

// Each case: initial lexer state, field length the parser holds, the bytes, the tokens and
// the state the lexer leaves behind.
struct LexCase {
  const char* name;
  int state;
  int fieldLength;
  const char* hex;
  std::vector<Tok> tokens;
  int endState;
};

class ZVKL3LexerStates : public ::testing::TestWithParam<LexCase> {};

TEST_P(ZVKL3LexerStates, Tokens) {
  const LexCase& c = GetParam();
  FakeParser parser;
  parser.state = c.state;
  parser.fieldLength = c.fieldLength;
  EXPECT_EQ(lexAll(QByteArray::fromHex(c.hex), parser), c.tokens);
  EXPECT_EQ(parser.state, c.endState);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ZVKL3LexerStates,
    ::testing::Values(
        // A letter is a command only where a command is expected.
        LexCase{"LetterInCmdState", L::STATE_CMD, -1, "57", {{L::WRITE, {}}}, L::STATE_BYTES},
        LexCase{"LetterAsSessionId", L::STATE_BYTES, -1, "57", {B("57")}, L::STATE_BYTES},
        LexCase{"EveryLetter", L::STATE_CMD, -1, "43", {{L::CONSTATUS, {}}}, L::STATE_BYTES},
        LexCase{"ExecuteLetter", L::STATE_CMD, -1, "58", {{L::EXECUTE, {}}}, L::STATE_BYTES},
        LexCase{"AnswerLetter", L::STATE_CMD, -1, "41", {{L::ANSWER, {}}}, L::STATE_BYTES},
        LexCase{"ReadLetter", L::STATE_CMD, -1, "52", {{L::READ, {}}}, L::STATE_BYTES},
        LexCase{"NonLetterInCmdState", L::STATE_CMD, -1, "0a", {B("0a")}, L::STATE_CMD},
        // Field lengths: one byte below 0x80, else two, keeping the flag bit.
        LexCase{"OneByteLength", L::STATE_DATAFIELD, -1, "05", {{L::DFLENGTH, "05"}}, L::STATE_DATAFIELD},
        LexCase{"TwoByteLength", L::STATE_DATAFIELD, -1, "8005", {{L::DFLENGTH, "8005"}}, L::STATE_DATAFIELD},
        // Field numbers and the last-field marker.
        LexCase{"OneByteFieldNumber", L::STATE_DIAG, -1, "07", {{L::DFNUMBER, "07"}}, L::STATE_DIAG},
        LexCase{"TwoByteFieldNumber", L::STATE_DIAG, -1, "8102", {{L::DFNUMBER, "8102"}}, L::STATE_DIAG},
        LexCase{"LastField", L::STATE_DIAG, -1, "ffff", {{L::LASTFIELD, "ffff"}}, L::STATE_ENTRY},
        // Entry state: FF FF ends the list; FF before anything else is a plain byte and the
        // byte behind it comes back unchanged, also when it is 0x80 or more.
        LexCase{"EndEntry", L::STATE_ENTRY, -1, "ffff", {{L::ENDENTRY, "ffff"}}, L::STATE_BYTES},
        LexCase{"FfThenByte", L::STATE_ENTRY, -1, "ff12", {B("ff"), B("12")}, L::STATE_ENTRY},
        LexCase{"FfThenHighByte", L::STATE_ENTRY, -1, "ff80", {B("ff"), B("80")}, L::STATE_ENTRY},
        LexCase{"FfAtEnd", L::STATE_ENTRY, -1, "ff", {B("ff")}, L::STATE_ENTRY},
        LexCase{"EntryNumber", L::STATE_ENTRY, -1, "0001", {B("00"), B("01")}, L::STATE_ENTRY},
        // An entry number's second byte FF is a plain byte; the FF FF behind it ends the list.
        LexCase{"EntryNumberEndingInFf", L::STATE_ENTRY, -1, "00ffffff", {B("00"), B("ff"), {L::ENDENTRY, "ffff"}},
                L::STATE_BYTES},
        // Content: as many bytes as the parser's field length, at least the current one.
        LexCase{"Content", L::STATE_DATACONTENT, 3, "414243", {{L::DFCONTENT, "414243"}}, L::STATE_DATACONTENT},
        LexCase{"ContentLengthZero", L::STATE_DATACONTENT, 0, "4142", {{L::DFCONTENT, "41"}, {L::DFCONTENT, "42"}}, L::STATE_DATACONTENT},
        LexCase{"ContentCutShort", L::STATE_DATACONTENT, 5, "4142", {{L::DFCONTENT, "4142"}}, L::STATE_DATACONTENT},
        LexCase{"ContentHugeLength", L::STATE_DATACONTENT, 0x7fffffff, "41", {{L::DFCONTENT, "41"}}, L::STATE_DATACONTENT},
        // Line feed is an ordinary byte.
        LexCase{"LineFeed", L::STATE_BYTES, -1, "0a", {B("0a")}, L::STATE_BYTES},
        // Packet headers.
        LexCase{"EmptyPacket", L::STATE_PKT, -1, "00000000ffff", {kPktHdr, kPktEnd}, L::STATE_PKT},
        LexCase{"EndMarkerOnly", L::STATE_PKT, -1, "ffff", {kPktEnd}, L::STATE_PKT},
        LexCase{"HalfIndex", L::STATE_PKT, -1, "00", {kErr}, L::STATE_PKT},
        LexCase{"NoLength", L::STATE_PKT, -1, "0000", {kErr}, L::STATE_PKT},
        // Index 0000, length 0010 but only 2 payload bytes: the bytes stay buffered and are
        // read again as headers, each cut short.
        LexCase{"PayloadCutShort", L::STATE_PKT, -1, "000000104605", {kErr, kErr}, L::STATE_PKT},
        LexCase{"LowerNextIndex", L::STATE_PKT, -1, "00050001460003", {kErr, kErr}, L::STATE_PKT},
        LexCase{"NoInput", L::STATE_PKT, -1, "", {}, L::STATE_PKT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZVKL3LexerTest, SkippedIndexIsLoggedAndReadOn) {
  zvk::test::LogCapture cap;
  // Packet 0000 is followed by 0002 instead of 0001.
  const std::vector<Tok> want{kPktHdr, {L::FAIL, {}}, B("05"), B("10"), B("11"), B("ff"),
                              kPktHdr, {L::FAIL, {}}, B("05"), B("20"), B("21"), B("02"), kPktEnd};
  EXPECT_EQ(lexAll("0000" "0005" "46051011ff" "0002" "0005" "46052021" "02" "ffff", L::STATE_PKT), want);
  EXPECT_TRUE(cap.contains("buffered msg so far: 46051011ff"));
  EXPECT_TRUE(cap.contains("Finished buffering this packet but next Index missing: 0 expecting 1"));
}

TEST(ZVKL3LexerTest, TruncatedAnswerIsLoggedNotFatal) {
  zvk::test::LogCapture cap;
  lexAll("0000" "0010" "4605", L::STATE_PKT);
  EXPECT_TRUE(cap.contains("Found EOF before all the chars in packet accounted for"));
  cap.clear();
  lexAll("414243", L::STATE_DATACONTENT, 9);
  EXPECT_TRUE(cap.contains("Found EOF before all the chars in field accounted for"));
}

TEST(ZVKL3LexerTest, TracesBytesAndLineFeed) {
  zvk::test::LogCapture cap;
  lexAll("0a", L::STATE_BYTES);
  EXPECT_TRUE(cap.contains("0x0a char: 0a"));
  EXPECT_TRUE(cap.contains("Byte: a"));  // without a leading zero
  EXPECT_TRUE(cap.contains("NextByte: 0a"));
}

TEST(ZVKL3LexerTest, NextIndexSwitchesToPacketState) {
  // Buffered payload 46 05 and the next index ffff: the state turns to 1 as the index's first
  // byte is taken, so the parser sees PKTEND next.
  FakeParser parser;
  L lexer;
  lexer.setParser(&parser);
  lexer.setInput(QByteArray::fromHex("00000002" "4605" "ffff"));
  QString v;
  ASSERT_EQ(lexer.nextToken(v), L::PKTHDR);
  EXPECT_EQ(parser.state, L::STATE_CMD);
  EXPECT_EQ(lexer.nextByte(), 0x46);
  EXPECT_EQ(parser.state, L::STATE_CMD);
  EXPECT_EQ(lexer.nextByte(), 0x05);
  EXPECT_EQ(parser.state, L::STATE_CMD);
  EXPECT_EQ(lexer.nextByte(), 0xff);
  EXPECT_EQ(parser.state, L::STATE_PKT);
}

TEST(ZVKL3LexerTest, WithoutInputEndsAtOnce) {
  zvk::test::LogCapture cap;
  FakeParser parser;
  L lexer;
  lexer.setParser(&parser);
  QString v;
  EXPECT_EQ(lexer.nextToken(v), L::END_OF_INPUT);
  EXPECT_TRUE(cap.contains("Lexer input stream not setup."));
}

TEST(ZVKL3LexerTest, SecretProgramDataIsNotTraced) {
  zvk::test::LogCapture cap;
  // WRITE of program 1031, entry 0000, field 01 of 2 bytes "ab cd"; the next index skips
  // one so that the buffered message is logged at error level too.
  FakeParser parser;
  lexAll(QByteArray::fromHex("0000000c" "57051031" "0000" "01" "02" "abcd" "ffff" "0005"), parser);
  const QString all = cap.all();
  EXPECT_FALSE(all.contains("abcd"));
  EXPECT_FALSE(all.contains(": ab")) << all.toStdString();
  EXPECT_FALSE(all.contains(": cd")) << all.toStdString();
  EXPECT_TRUE(cap.contains("buffered msg so far: 57051031****************"));
  EXPECT_TRUE(cap.contains("Unbuffer char: 31"));  // the program number itself is no secret
}

TEST(ZVKL3LexerTest, HexConversions) {
  EXPECT_EQ(L::toHex(5), "05");
  EXPECT_EQ(L::toHex(0xab), "ab");
  EXPECT_EQ(L::toHex(0x1234), "1234");
  EXPECT_EQ(L::fromHex("FFff"), 0xffff);
  EXPECT_EQ(L::fromHex("8005"), 0x8005);
  EXPECT_EQ(L::fromHex("zz"), -1);
  EXPECT_EQ(L::fromHex(""), -1);
}

}  // namespace
}  // namespace zvk
