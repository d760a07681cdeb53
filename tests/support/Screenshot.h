#pragma once
// Saves a picture of a widget into the build folder's "screenshots" folder (never into the
// sources), for a person to look at. Under Xvfb (QT_QPA_PLATFORM=xcb) the picture is what
// the window system shows; on the offscreen platform it is what the widget paints.
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace zvk::test {

inline QString saveScreenshot(QWidget* widget, const QString& name) {
  const QString dir = QStringLiteral(ZVK_TEST_OUTPUT_DIR) + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString path = dir + u'/' + name + QStringLiteral(".png");
  return widget->grab().save(path) ? path : QString();
}

}  // namespace zvk::test
