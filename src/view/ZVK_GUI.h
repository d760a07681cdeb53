#pragma once
// The main window: a 950 x 723 frame titled "ZVK System Administrator 3".
#include <QMainWindow>

namespace zvk {

class ZVKAdminApp;

class ZVK_GUI : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int WIDTH = 950;
  static constexpr int HEIGHT = 723;
  explicit ZVK_GUI(ZVKAdminApp& app, QWidget* parent = nullptr);

  ZVKAdminApp& app() const { return m_app; }

 private:
  ZVKAdminApp& m_app;
};

}  // namespace zvk
