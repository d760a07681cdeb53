#pragma once
// A whole application object whose view builds the real main window, as the program does.
#include <memory>

#include "controller/ControllerFixture.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"

namespace zvk::test {

class WindowView : public RecordingView {
 public:
  void createMainWindow(ZVKAdminApp& app) override {
    gui = std::make_unique<ZVK_GUI>(app);
    gui->show();
    app.getZVKAppState()->updateState(ZVKAppState::ACTION_DATA_CLOSED);
  }
  void applicationClosing() override { gui.reset(); }
  std::unique_ptr<ZVK_GUI> gui;
};

class MainWindowFixture : public ControllerFixture {
 protected:
  // The view outlives the application object, which closes the window as it goes.
  ~MainWindowFixture() override { app.reset(); }
  ZVK_GUI& makeWindow(const QString& commandLine = QString()) {
    setLookAndFeel();  // the program's style and fonts, as start-up sets them
    app = std::make_unique<ZVKAdminApp>(commandLine, &windowView);
    windowView.gui->drainForTest();
    return *windowView.gui;
  }
  WindowView windowView;
};

}  // namespace zvk::test
