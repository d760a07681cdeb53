// The test main shared by every suite: a QApplication on the offscreen platform so
// widget tests run without a display, a fixed English (United States) locale, and logging
// configured to a capture appender rather than the console.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/LogCapture.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  zvk::test::LogCapture::installGlobal();
  return RUN_ALL_TESTS();
}
