#pragma once
// What the application object needs of the user interface while it starts. The controller
// layer has no widgets; the view implements this and tests use a recording double.
#include <QString>

namespace zvk {

class ZVKAdminApp;

class IAppUi {
 public:
  virtual ~IAppUi() = default;
  // A modal error box; `withMainFrame` false means the box has no owner window.
  virtual void showErrorBox(const QString& title, const QString& message, bool withMainFrame) = 0;
  // Builds and shows the main window for the application object.
  virtual void createMainWindow(ZVKAdminApp& app) = 0;
};

}  // namespace zvk
