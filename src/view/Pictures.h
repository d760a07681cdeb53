#pragma once
// The pictures of the user interface, loaded by the names the program has always used
// ("/Up24.gif", "/SystemDirectory.png"); they are kept as PNG in the program's resources.
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace zvk {

class Pictures {
 public:
  // The picture of that name ("/Up24.gif", "Up24.gif" or "/SystemDirectory.png"); a null pixmap when there is none.
  static QPixmap load(const QString& name);
  static bool exists(const QString& name) { return !load(name).isNull(); }
  // Tests: names treated as missing, to show the fall-backs.
  static void setHiddenForTest(const QStringList& names);
};

}  // namespace zvk
