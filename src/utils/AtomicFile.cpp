#include "utils/AtomicFile.h"

#include <QSaveFile>

namespace zvk {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // Unbuffered: a short write (disk full, file-size limit) must show here. Through Qt's
  // buffer the error surfaces only in the flush inside commit(), which does not always
  // report it, and a truncated file would replace the good one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  return true;
}

}  // namespace zvk
