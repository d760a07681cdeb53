#include "platform/ProgramStamp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace zvk::platform {

QByteArray programStamp() {
  QString executable;
#if defined(__linux__)
  // The link the kernel keeps to the running file, whatever name started it.
  executable = QStringLiteral("/proc/self/exe");
#else
  if (QCoreApplication::instance()) executable = QCoreApplication::applicationFilePath();
#endif
  if (executable.isEmpty()) return QByteArray();
  const QFileInfo info(executable);
  if (!info.exists()) return QByteArray();
  return QByteArray::number(info.size()) + '-' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

}  // namespace zvk::platform
