#include "view/Pictures.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

static void initPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace zvk {

namespace {
QMutex& hiddenMutex() {
  static QMutex m;
  return m;
}
QStringList& hiddenNames() {
  static QStringList names;
  return names;
}
// "/Up24.gif", "Up24.gif", "/SystemDirectory.png" -> the resource's base name. The program asks
// for pictures by their old names, GIF and PNG alike; all are kept as PNG.
QString baseName(const QString& name) {
  QString base = name.startsWith(u'/') ? name.mid(1) : name;
  if (base.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive) || base.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
    base.chop(4);
  return base;
}
}  // namespace

QPixmap Pictures::load(const QString& name) {
  static const bool initialised = (initPictureResources(), true);
  (void)initialised;
  const QString base = baseName(name);
  {
    QMutexLocker lock(&hiddenMutex());
    if (hiddenNames().contains(base)) return {};
  }
  const QString path = QStringLiteral(":/pictures/") + base + QStringLiteral(".png");
  if (!QFile::exists(path)) return {};
  return QPixmap(path);
}

void Pictures::setHiddenForTest(const QStringList& names) {
  QMutexLocker lock(&hiddenMutex());
  hiddenNames().clear();
  for (const QString& n : names) hiddenNames().append(baseName(n));
}

}  // namespace zvk
