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
}  // namespace

QPixmap Pictures::load(const QString& name) {
  static const bool initialised = (initPictureResources(), true);
  (void)initialised;
  QString base = name.startsWith(u'/') ? name.mid(1) : name;
  if (base.endsWith(QStringLiteral(".gif"), Qt::CaseInsensitive)) base.chop(4);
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
  hiddenNames() = names;
  for (QString& n : hiddenNames()) {
    if (n.startsWith(u'/')) n.remove(0, 1);
    if (n.endsWith(QStringLiteral(".gif"))) n.chop(4);
  }
}

}  // namespace zvk
