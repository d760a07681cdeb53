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

}  // namespace
}  // namespace zvk
