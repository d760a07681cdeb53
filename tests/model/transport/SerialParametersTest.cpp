// Serial port settings: the defaults, the text forms the connect screens use in both
// directions, and the walk through a baud-rate list.
#include <gtest/gtest.h>

#include "model/transport/SerialParameters.h"
#include "support/LogCapture.h"

using zvk::SerialParameters;
using zvk::test::LogCapture;

TEST(SerialParametersTest, PlainConstructorGivesTheDefaults) {
  const SerialParameters p;
  EXPECT_EQ(p.getPortName(), QStringLiteral("COM4"));
  EXPECT_EQ(p.getBaudRate(), 38400);
  EXPECT_EQ(p.getDatabits(), 8);
  EXPECT_EQ(p.getStopbits(), 1);
  EXPECT_EQ(p.getParity(), 0);
  EXPECT_EQ(p.getFlowControlIn(), 0);
  EXPECT_EQ(p.getFlowControlOut(), 0);
  EXPECT_EQ(p.getReceiveTimeout(), 30000);
  EXPECT_FALSE(p.getBaudRateList().has_value());
  EXPECT_EQ(p.getBaudRateIndex(), 0);
  // Equality has to hold between the two constructors, so a default changed in one place only
  // fails here. An absent baud-rate list is nullopt, with index 0.
  EXPECT_EQ(SerialParameters(QStringLiteral("COM4"), 38400, 0, 0, 8, 1, 0, 30000, std::nullopt, 0), p);
}

TEST(SerialParametersTest, TextFormsReadAndWriteTheLibraryValues) {
  // setting, text given, value it sets (from a start of `start`), text read back
  struct Case {
    const char* setting;
    const char* text;
    // For recognised texts the start differs from the expected value, so a setter that did nothing
    // would fail. For other texts it shows which rule applies: data bits stay at 6, whereas flow
    // control falls from 8 back to 0.
    int start;
    // The stored value is a code and not always the number in the text: 1.5 stop bits are stored
    // as 3, and the four flow control texts use the separate bits 1, 2, 4 and 8.
    int value;
    const char* readBack;
  };
  const Case cases[] = {
      {"data", "5", 8, 5, "5"},          {"data", "7", 8, 7, "7"},
      {"data", "8", 5, 8, "8"},          {"data", "9", 6, 6, "6"},  // other text: unchanged
      {"stop", "1", 2, 1, "1"},          {"stop", "1.5", 1, 3, "1.5"},
      {"stop", "2", 1, 2, "2"},          {"stop", "3", 2, 2, "2"},
      {"parity", "None", 2, 0, "None"},  {"parity", "Odd", 0, 1, "Odd"},
      {"parity", "Even", 0, 2, "Even"},  {"parity", "Mark", 1, 1, "Odd"},
      {"flow", "RTS/CTS In", 0, 1, "RTS/CTS In"},   {"flow", "RTS/CTS Out", 0, 2, "RTS/CTS Out"},
      {"flow", "Xon/Xoff In", 0, 4, "Xon/Xoff In"}, {"flow", "Xon/Xoff Out", 0, 8, "Xon/Xoff Out"},
      {"flow", "None", 8, 0, "None"},    {"flow", "Hardware", 8, 0, "None"},  // other text: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.text);
    const QString text = QString::fromLatin1(c.text);
    SerialParameters p;
    const std::string setting = c.setting;
    if (setting == "data") {
      // The int overload sets the start and the QString overload then applies the text, so the
      // order of these two calls matters.
      p.setDatabits(c.start);
      p.setDatabits(text);
      EXPECT_EQ(p.getDatabits(), c.value);
      EXPECT_EQ(p.getDatabitsString(), QString::fromLatin1(c.readBack));
    } else if (setting == "stop") {
      p.setStopbits(c.start);
      p.setStopbits(text);
      EXPECT_EQ(p.getStopbits(), c.value);
      EXPECT_EQ(p.getStopbitsString(), QString::fromLatin1(c.readBack));
    } else if (setting == "parity") {
      p.setParity(c.start);
      p.setParity(text);
      EXPECT_EQ(p.getParity(), c.value);
      EXPECT_EQ(p.getParityString(), QString::fromLatin1(c.readBack));
    } else {
      p.setFlowControlIn(c.start);
      p.setFlowControlOut(c.start);
      // Each direction accepts the full set of texts: "RTS/CTS In" given to the output setting
      // also stores 1 and reads back unchanged.
      p.setFlowControlIn(text);
      p.setFlowControlOut(text);
      EXPECT_EQ(p.getFlowControlIn(), c.value);
      EXPECT_EQ(p.getFlowControlOut(), c.value);
      EXPECT_EQ(p.getFlowControlInString(), QString::fromLatin1(c.readBack));
      EXPECT_EQ(p.getFlowControlOutString(), QString::fromLatin1(c.readBack));
    }
  }
  // Values without a text of their own read as the default text.
  EXPECT_EQ(SerialParameters::flowToString(3), QStringLiteral("None"));
  SerialParameters p;
  p.setDatabits(4);
  p.setStopbits(0);
  p.setParity(5);
  EXPECT_EQ(p.getDatabitsString(), QStringLiteral("8"));
  EXPECT_EQ(p.getStopbitsString(), QStringLiteral("1"));
  EXPECT_EQ(p.getParityString(), QStringLiteral("None"));
}

TEST(SerialParametersTest, BaudRateTextIsADecimalNumber) {
  SerialParameters p;
  EXPECT_TRUE(p.setBaudRate(QStringLiteral("19200")));
  EXPECT_EQ(p.getBaudRate(), 19200);
  EXPECT_EQ(p.getBaudRateString(), QStringLiteral("19200"));
  // Capturing starts after the accepted rate, so the single expected message can only come from
  // the rejected text.
  LogCapture log;
  EXPECT_FALSE(p.setBaudRate(QStringLiteral("fast")));
  // A rejected text must leave the earlier rate in force, because the caller learns of the failure
  // from the return value alone.
  EXPECT_EQ(p.getBaudRate(), 19200);
  EXPECT_EQ(log.count(QStringLiteral("fast")), 1);
}

TEST(SerialParametersTest, NextBaudRateWalksTheListRoundAndLogsIt) {
  SerialParameters p(QStringLiteral("COM3"), 9600, 0, 0, 8, 1, 0, 30000, QList<int>{9600, 19200, 38400}, 0);
  LogCapture log;
  QList<int> rates;
  // Four steps over three rates go past the end: from index 0 the walk visits 1, 2, 0 and 1. The
  // starting rate 9600 thus comes up only on the third step.
  for (int i = 0; i < 4; ++i) {
    p.nextBaudRate();
    rates.append(p.getBaudRate());
  }
  EXPECT_EQ(rates, (QList<int>{19200, 38400, 9600, 19200}));
  EXPECT_TRUE(log.contains(QStringLiteral("reset baud rate to: 38400")));

  SerialParameters none;  // no list: nothing moves
  none.nextBaudRate();
  EXPECT_EQ(none.getBaudRate(), 38400);
  // An empty list is a different state from no list at all. It has no next index to wrap to, so
  // the rate must stay at 38400 here too.
  none.setBaudRateList(QList<int>{});
  none.nextBaudRate();
  EXPECT_EQ(none.getBaudRate(), 38400);
}
