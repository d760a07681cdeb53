// The test main shared by every suite: a QApplication on the offscreen platform so
// widget tests run without a display, a fixed English (United States) locale, and logging
// configured to a capture appender rather than the console, every line of it scanned for
// the tests' passwords.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/LogCapture.h"
#include "support/SecretScan.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  zvk::test::LogCapture::installGlobal();
  zvk::test::SecretScan::installListener();
  const int result = RUN_ALL_TESTS();
  return zvk::test::SecretScan::anyFound() ? 1 : result;
}
