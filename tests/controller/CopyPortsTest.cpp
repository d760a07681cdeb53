// The controller's check of a request to copy one line's programming onto a range of lines:
// the range is walked through the lines program 1313 maps, never counted.
#include <gtest/gtest.h>

#include "ControllerFixture.h"

namespace zvk {
namespace {

class CopyPortsTest : public test::ControllerFixture {};

TEST_F(CopyPortsTest, LineRangesFollowTheMappedLines) {
  makeApp();
  ASSERT_TRUE(app->setTemplateFileNameType(QStringLiteral("ZVK-40")));
  app->setSystemType(QStringLiteral("ZVK-40"));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  test::holdEntries(*app, "3101", 16);
  // Only lines 1 to 8 have a record in program 1313.
  view.lineCount = 8;
  struct Case {
    const char* source;
    const char* start;
    const char* end;
    int code;
  } const cases[] = {
      {"1", "2", "8", 0},   // every line of the range is mapped
      {"3", "2", "8", 0},   // the source inside the range is stepped over
      {"1", "2", "", 0},    // a single line
      {"1", "2", "9", -2},  // line 9 has no record
      {"1", "5", "12", -2},
      {"1", "9", "10", -2},  // the start itself has no record
      {"1", "4", "3", -3},
      {"1", "1", "", -4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app->validateCopyPorts(QStringLiteral("1313"), QString::fromLatin1(c.source),
                                     QString::fromLatin1(c.start), QString::fromLatin1(c.end), false),
              c.code)
        << c.source << " " << c.start << "-" << c.end;
  }
  view.lineCount = 16;
  EXPECT_EQ(app->validateCopyPorts(QStringLiteral("1313"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("12"), false),
            0);
}

// Station Config holds stations 100 and 101 only (entries 0000 and 0001), as on line before
// the other stations' pages were shown: a copy from or onto any other station is refused
// before anything is copied, and a refused copy changes no station.
TEST_F(CopyPortsTest, StationsNotYetReadAreRefusedBeforeAnythingIsCopied) {
  makeApp();
  ASSERT_TRUE(app->setTemplateFileNameType(QStringLiteral("ZVK-80/160")));
  app->setSystemType(QStringLiteral("ZVK-80/160"));
  ASSERT_TRUE(app->fileNew(app->getTemplateFileName()));
  struct Case {
    const char* source;
    const char* start;
    const char* end;
    int code;
  } const cases[] = {
      {"100", "101", "", 0},
      {"101", "100", "", 0},
      {"100", "102", "", -2},
      {"102", "100", "", -2},
      {"100", "101", "103", -2},  // 101 was read, 102 and 103 were not
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app->validateCopyPorts(QStringLiteral("1311"), QString::fromLatin1(c.source),
                                     QString::fromLatin1(c.start), QString::fromLatin1(c.end), false),
              c.code)
        << c.source << " " << c.start << "-" << c.end;
  }
  const ZVKProgItemPtr item = app->getProgItem(QStringLiteral("2101"));
  const int stateBefore = item->getDataState().getDataState();
  EXPECT_FALSE(app->copyProgEntries(QStringLiteral("1311"), {QStringLiteral("2101")}, QStringLiteral("100"),
                                    QStringLiteral("101"), QStringLiteral("103")));
  EXPECT_EQ(item->getProgEntry(QStringLiteral("0001"))->getDataField(QStringLiteral("01"))->getData(),
            QByteArray::fromHex("06"));
  EXPECT_EQ(item->getDataState().getDataState(), stateBefore);
}

}  // namespace
}  // namespace zvk
