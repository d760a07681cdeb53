#include "view/ZVK_GUI.h"

namespace zvk {

ZVK_GUI::ZVK_GUI(ZVKAdminApp& app, QWidget* parent) : QMainWindow(parent), m_app(app) {
  setWindowTitle(QStringLiteral("ZVK System Administrator 3"));
  resize(WIDTH, HEIGHT);
}

}  // namespace zvk
