// The view suite's speed-dial imports read workbooks through the reader process this build
// made (the default, beside the program, is not where the test executables live).
#include <gtest/gtest.h>

#include "view/panes/sys/speeddial/SpeedDialWorkbook.h"

namespace {

class XlsReaderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { zvk::SpeedDialWorkbook::setReaderProgram(QStringLiteral(ZVK_TEST_XLS_READER)); }
};

[[maybe_unused]] ::testing::Environment* const kReader = ::testing::AddGlobalTestEnvironment(new XlsReaderEnvironment);

}  // namespace
