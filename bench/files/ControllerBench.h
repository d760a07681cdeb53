#pragma once
// What the benchmarks of the controller without a window share: the one core application
// object of the program, made on first use, and a user interface that is never there.
#include <QCoreApplication>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"

namespace zvk::bench {

inline void ensureCoreApplication() {
  static int argc = 1;
  static char name[] = "zvk_bench";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// A window that is never there: the work goes through the controller alone.
class NoWindow : public IAppUi {
 public:
  void showErrorBox(const QString&, const QString&, bool) override {}
  void createMainWindow(ZVKAdminApp&) override {}
};

}  // namespace zvk::bench
