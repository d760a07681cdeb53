/*
 * Checks the static conversions of ZVKMsg between integers, bytes, hexadecimal text and Latin-1
 * text, mostly through tables whose failing row is named by SCOPED_TRACE. Written digits are
 * expected in lower case, while the parser takes either case and appends to the caller's array. A
 * null pointer is told apart from an empty array by an absent result. The tests also pin down what
 * a malformed pair leaves behind and that a converted secret stays out of the log.
 */
#include <gtest/gtest.h>

#include "model/messages/ZVKMsg.h"
#include "support/LogCapture.h"
#include "utils/Latin1.h"

namespace zvk {
namespace {

QByteArray bytesOf(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(static_cast<char>(v));
  return out;
}

TEST(ZVKMsgConversions, IntegersToHex) {
  // The widths are minimums and cut nothing off: 256 gives "100" in the two-digit form. The last
  // form takes the low byte alone, so 0x105 gives "5" and 256 gives "0". Negative values appear as
  // 32-bit two's complement, -1 as ffffffff.
  struct Case { int value; const char* two; const char* four; const char* noLeadingZero; };
  const Case cases[] = {
      {0, "00", "0000", "0"},
      {5, "05", "0005", "5"},
      {10, "0a", "000a", "a"},
      {0x1A, "1a", "001a", "1a"},
      {255, "ff", "00ff", "ff"},
      {256, "100", "0100", "0"},
      {0x105, "105", "0105", "5"},
      {0xABCDE, "abcde", "abcde", "de"},
      {-1, "ffffffff", "ffffffff", "ff"},
      {-256, "ffffff00", "ffffff00", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ZVKMsg::int2hex2(c.value), QString::fromLatin1(c.two));
    EXPECT_EQ(ZVKMsg::int2hex4(c.value), QString::fromLatin1(c.four));
    EXPECT_EQ(ZVKMsg::byte2hexNoLeadingZero(c.value), QString::fromLatin1(c.noLeadingZero));
  }
}

TEST(ZVKMsgConversions, BytesToHexWritesLowerCaseTwoDigitsPerByte) {
  struct Case { QByteArray bytes; const char* hex; };
  const Case cases[] = {
      {bytesOf({0x0A, 0xFF}), "0aff"},
      {QByteArray(), ""},
      {bytesOf({0x00}), "00"},
      {bytesOf({0x80, 0x7F, 0x01, 0xC3}), "807f01c3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(ZVKMsg::bytes2hex(c.bytes), QString::fromLatin1(c.hex));
    EXPECT_EQ(ZVKMsg::byteArray2hex(c.bytes), QString::fromLatin1(c.hex));
    EXPECT_EQ(ZVKMsg::bytes2hex(&c.bytes), std::optional<QString>(QString::fromLatin1(c.hex)));
  }
  // A null pointer gives no value at all, whereas the empty array in the table gives an empty
  // string.
  EXPECT_EQ(ZVKMsg::bytes2hex(static_cast<const QByteArray*>(nullptr)), std::nullopt);
}

TEST(ZVKMsgConversions, EveryByteSurvivesTheRoundTripInEitherCase) {
  QByteArray all;
  for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
  const QString hex = ZVKMsg::bytes2hex(all);
  ASSERT_EQ(hex.size(), 512);
  EXPECT_EQ(hex, hex.toLower());
  for (const QString& form : {hex, hex.toUpper()}) {
    // Declared inside the loop because hex2bytes appends; an array shared by both forms would hold
    // 512 bytes after the second.
    QByteArray back;
    ZVKMsg::hex2bytes(form, back);
    EXPECT_EQ(back, all);
  }
}

TEST(ZVKMsgConversions, HexToBytesAppendsPairsAndIgnoresAnOddLastDigit) {
  // Digits are taken in pairs after whatever the array already holds: "0A1" adds 0x0A and drops
  // the 1, and a lone "7" adds nothing.
  struct Case { QByteArray before; const char* hex; QByteArray after; };
  const Case cases[] = {
      {QByteArray(), "0A1", bytesOf({0x0A})},
      {QByteArray(), "", QByteArray()},
      {QByteArray(), "7", QByteArray()},
      {bytesOf({0x01}), "fF0a", bytesOf({0x01, 0xFF, 0x0A})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    QByteArray bytes = c.before;
    ZVKMsg::hex2bytes(QString::fromLatin1(c.hex), bytes);
    EXPECT_EQ(bytes, c.after);
  }
}

TEST(ZVKMsgConversions, MalformedPairFailsAfterKeepingTheBytesBeforeIt) {
  // The position is the index of the bad pair's first character, counted in digits and not in
  // bytes: "0aZZ11" keeps 0x0A, fails at 2 and does not reach the 11.
  struct Case { const char* hex; QByteArray kept; qsizetype position; };
  const Case cases[] = {
      {"0aZZ11", bytesOf({0x0A}), 2},
      {"g0", QByteArray(), 0},
      {"0102 3", bytesOf({0x01, 0x02}), 4},
      {"+f", QByteArray(), 0},  // no sign, unlike a general number parser
      {"-1", QByteArray(), 0},
      {"0x10", QByteArray(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    QByteArray bytes;
    try {
      ZVKMsg::hex2bytes(QString::fromLatin1(c.hex), bytes);
      // ADD_FAILURE carries on where FAIL would return, so the kept bytes and the later rows are
      // still checked.
      ADD_FAILURE() << "no failure";
    } catch (const NumberFormatError& e) {
      EXPECT_EQ(std::string(e.what()), "Not a hexadecimal pair at position " + std::to_string(c.position));
    }
    EXPECT_EQ(bytes, c.kept);
    EXPECT_THROW(ZVKMsg::hex2ascii(QString::fromLatin1(c.hex)), NumberFormatError);
  }
}

TEST(ZVKMsgConversions, FailureNeverEchoesTheText) {
  try {
    // Five good pairs stand before the bad one, so the message could repeat either the part
    // already converted or the refused pair; both are ruled out.
    ZVKMsg::hex2ascii(QStringLiteral("7365637265zq"));
    FAIL() << "no failure";
  } catch (const NumberFormatError& e) {
    EXPECT_EQ(std::string(e.what()).find("zq"), std::string::npos);
    EXPECT_EQ(std::string(e.what()).find("7365"), std::string::npos);
  }
}

TEST(ZVKMsgConversions, XorWithMask) {
  const QByteArray bytes = bytesOf({0x0F, 0xF0, 0xAA});
  const QByteArray longMask = bytesOf({0xFF, 0xFF, 0x0F, 0x12});
  const QByteArray shortMask = bytesOf({0x01});
  EXPECT_EQ(ZVKMsg::xorBytes2hex(bytes, longMask), QStringLiteral("f00fa5"));
  // The result is as long as the shorter operand: 0x0F ^ 0x01 gives the single byte 0x0E. With the
  // longer mask, its fourth byte goes unused.
  EXPECT_EQ(ZVKMsg::xorBytes2hex(bytes, shortMask), QStringLiteral("0e"));
  EXPECT_EQ(ZVKMsg::xorBytes2hex(bytes, QByteArray()), QString());
  EXPECT_EQ(ZVKMsg::xorBytes2hex(&bytes, &longMask), std::optional<QString>(QStringLiteral("f00fa5")));
  // A null mask leaves the bytes as they are, unlike the empty mask above, which gives an empty
  // result.
  EXPECT_EQ(ZVKMsg::xorBytes2hex(&bytes, nullptr), std::optional<QString>(ZVKMsg::bytes2hex(bytes)));
  EXPECT_EQ(ZVKMsg::xorBytes2hex(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(ZVKMsg::xorBytes2hex(nullptr, &longMask), std::nullopt);
}

TEST(ZVKMsgConversions, HexToText) {
  // Spaces and control characters are trimmed from both ends: 09 41 20 0a 42 00 0d loses the
  // leading tab and the final 00 0d.
  struct Case { const char* hex; QString text; };
  const Case cases[] = {
      {"417a00", QStringLiteral("Az")},
      {"207a", QStringLiteral("z")},
      {"", QString()},
      {"0000", QString()},
      {"0941200a42000d", QStringLiteral("A \nB")},  // inner control characters stay
      {"e9fF", QStringLiteral("\u00e9\u00ff")},          // ISO-8859-1, either case
      {"417A0", QStringLiteral("Az")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(ZVKMsg::hex2ascii(QString::fromLatin1(c.hex)), c.text);
  }
  // QStringLiteral takes its length from the array, so the embedded U+0000 is part of the expected
  // text and does not end it.
  EXPECT_EQ(ZVKMsg::bytes2ascii(bytesOf({0x41, 0x00, 0xE9})), QStringLiteral("A\u0000\u00e9"));
}

TEST(ZVKMsgConversions, TextToHexWithAndWithoutFill) {
  // The count is a minimum in bytes. "Az" with 4 is filled to 417a0000, while the last form adds a
  // single zero byte, 417a00. A text that already has count bytes gets no zero in either form and
  // is not cut.
  struct Case { QString text; int count; const char* plain; const char* filled; const char* noPadding; };
  const Case cases[] = {
      {QStringLiteral("Az"), 4, "417a", "417a0000", "417a00"},
      {QStringLiteral("Azbc"), 4, "417a6263", "417a6263", "417a6263"},
      {QStringLiteral("Azb"), 2, "417a62", "417a62", "417a62"},
      {QString(), 2, "", "0000", "00"},
      {QString(), 0, "", "", ""},
      {QStringLiteral("\u00e9\u20ac"), 3, "e93f", "e93f00", "e93f00"},  // outside ISO-8859-1: '?'
      {QStringLiteral("A"), -1, "41", "41", "41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.count));
    EXPECT_EQ(ZVKMsg::ascii2hex(c.text), QString::fromLatin1(c.plain));
    EXPECT_EQ(ZVKMsg::ascii2hex(c.text, c.count), QString::fromLatin1(c.filled));
    EXPECT_EQ(ZVKMsg::ascii2hexNoPadding(c.text, c.count), QString::fromLatin1(c.noPadding));
    // Reading back undoes both filled forms.
    EXPECT_EQ(ZVKMsg::hex2ascii(ZVKMsg::ascii2hex(c.text, c.count)), text::trimControl(c.text).replace(u'\u20ac', u'?'));
    EXPECT_EQ(ZVKMsg::hex2ascii(ZVKMsg::ascii2hexNoPadding(c.text, c.count)),
              text::trimControl(c.text).replace(u'\u20ac', u'?'));
  }
}

TEST(ZVKMsgConversions, NothingIsLogged) {
  test::LogCapture cap;
  const QString secret = QStringLiteral("S3cr3tPw");
  const QString hex = ZVKMsg::ascii2hex(secret, 12);
  EXPECT_EQ(ZVKMsg::hex2ascii(hex), secret);
  QByteArray bytes;
  ZVKMsg::hex2bytes(hex, bytes);
  EXPECT_EQ(ZVKMsg::bytes2hex(bytes), hex);
  // Eight characters and one closing zero byte make 9 bytes, hence 18 digits, although the count
  // is 12.
  EXPECT_EQ(ZVKMsg::ascii2hexNoPadding(secret, 12).size(), 18);
  EXPECT_TRUE(cap.messages().isEmpty()) << cap.all().toStdString();
}

}  // namespace
}  // namespace zvk
