// What the modem dialogue writes: the dial command only for a number of dial characters,
// the initialisation string only as one command line, the modem error texts and the
// answer time-out setting.
#include <gtest/gtest.h>

#include "model/session/ModemCommands.h"

namespace zvk {
namespace {

TEST(ModemCommands, DialStringKeepsDialCharactersDropsFormattingRefusesTheRest) {
  struct Case {
    const char* number;
    // An empty optional marks a number that must be refused, while a value is the exact text left
    // after formatting is dropped.
    std::optional<const char*> dialled;
  };
  // Spaces, tabs, hyphens and both kinds of bracket are dropped, but CR and LF are refused, so
  // whitespace is not skipped as a class. Letter case survives: "T5551234w" comes back unchanged.
  const Case cases[] = {
      {"5551234", "5551234"},
      {"(555) 123-4567", "5551234567"},
      {"[555] 123 - 4567", "5551234567"},
      {"9,,5551234", "9,,5551234"},
      {"*70W5551234#", "*70W5551234#"},
      {"+1 555 0100", "+15550100"},
      {"p5551234!@", "p5551234!@"},
      {"T5551234w", "T5551234w"},
      {"\t555 1234\t", "5551234"},
      // Anything else could end the dial command and start another.
      {"5551234;ATH", std::nullopt},
      {"555\r1234", std::nullopt},
      {"555\n", std::nullopt},
      {"555.1234", std::nullopt},
      {"5551234x12", std::nullopt},
      {"555 1234 ext 12", std::nullopt},
      {"\xc3\xa9" "555", std::nullopt},
      // Nothing left to dial.
      {"", std::nullopt},
      {" - ( ) ", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Decoding as UTF-8 turns the bytes C3 A9 into one non-ASCII character, which must cause a
    // refusal rather than be skipped.
    const QString number = QString::fromUtf8(c.number);
    const std::optional<QString> dial = modem::dialString(number);
    const std::optional<QByteArray> command = modem::dialCommand(number);
    if (c.dialled) {
      // ASSERT leaves the test before an empty optional is dereferenced below, so later cases do
      // not run after such a failure.
      ASSERT_TRUE(dial);
      EXPECT_EQ(*dial, QString::fromLatin1(*c.dialled));
      ASSERT_TRUE(command);
      // The command carries the cleaned number, not the typed one: "(555) 123-4567" becomes
      // "ATDT5551234567" plus a carriage return.
      EXPECT_EQ(*command, QByteArray("ATDT") + *c.dialled + "\r");
    } else {
      EXPECT_FALSE(dial);
      EXPECT_FALSE(command);
    }
  }
}

TEST(ModemCommands, InitialisationStringIsOneCommandLine) {
  EXPECT_EQ(modem::initCommand(QStringLiteral("ATQ0V1E0X4")), QByteArray("ATQ0V1E0X4\r"));
  EXPECT_EQ(modem::initCommand(QStringLiteral("AT&F&C1")), QByteArray("AT&F&C1\r"));
  // An empty string is accepted and yields an empty command without a carriage return, unlike the
  // refusals below, which yield no value.
  EXPECT_EQ(modem::initCommand(QStringLiteral("")), QByteArray());  // nothing to send
  // The embedded carriage return would end ATZ and make the rest a second command that dials.
  EXPECT_FALSE(modem::initCommand(QStringLiteral("ATZ\rATDT911")));
  EXPECT_FALSE(modem::initCommand(QStringLiteral("ATQ0\n")));
  EXPECT_FALSE(modem::initCommand(QString::fromUtf8("AT\xe2\x82\xac")));
  EXPECT_EQ(modem::defaultModemInit(), QStringLiteral("ATQ0V1E0X4"));
}

TEST(ModemCommands, ErrorCodesHaveTheirTexts) {
  // Only 1 to 6 have a text; 0 and 7 check both edges of that range.
  const std::pair<int, std::optional<QString>> cases[] = {
      {0, std::nullopt},
      {-1, std::nullopt},
      {7, std::nullopt},
      {1, QStringLiteral("Error Response from Modem")},
      {2, QStringLiteral("No Answer at Dialed Number")},
      {3, QStringLiteral("Modem Cannot Detect Dialtone")},
      {4, QStringLiteral("Dialed Number is Busy")},
      {5, QStringLiteral("Modem Lost Carrier")},
      {6, QStringLiteral("Invalid Response from Modem")},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(modem::errorText(code), text) << code;
}

TEST(ModemCommands, TimeoutSettingInSeconds) {
  EXPECT_EQ(modem::timeoutMs(std::nullopt), 60000);
  EXPECT_EQ(modem::timeoutMs(QStringLiteral("60")), 60000);
  EXPECT_EQ(modem::timeoutMs(QStringLiteral(" 2 ")), 2000);
  // Fractions of a second count: 0.25 × 1000 gives 250 ms.
  EXPECT_EQ(modem::timeoutMs(QStringLiteral("0.25")), 250);
  // "inf" and "nan" can parse as doubles, so a successful parse is not enough; zero, negative and
  // non-finite values also fall back to 60000.
  for (const char* bad : {"", "abc", "0", "-5", "inf", "nan"})
    EXPECT_EQ(modem::timeoutMs(QString::fromLatin1(bad)), 60000) << bad;
}

}  // namespace
}  // namespace zvk
