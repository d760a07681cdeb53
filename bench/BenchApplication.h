#pragma once
// The one application object of a benchmark program that builds widgets, made on first use
// (on the offscreen platform unless another is chosen).
#include <QApplication>

namespace zvk::bench {

inline QApplication& application() {
  static int argc = 1;
  static char name[] = "zvk_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

}  // namespace zvk::bench
