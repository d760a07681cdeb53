#include "utils/AtomicFile.h"

#include <QSaveFile>

namespace zvk {

bool writeAllBytes(QFileDevice& file, const QByteArray& bytes, QString* error) {
  // The file layer reports a partial write as a success with a smaller count and keeps no
  // error; only the next write, which the system refuses outright, carries the reason.
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) break;
    done += n;
  }
  if (done == bytes.size() && file.error() == QFileDevice::NoError) return true;
  if (error) {
    *error = file.error() != QFileDevice::NoError ? file.errorString()
                                                  : QStringLiteral("Only %1 of %2 bytes could be written")
                                                        .arg(done)
                                                        .arg(bytes.size());
  }
  return false;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  // Unbuffered: a short write (disk full, file-size limit) must show here. Through Qt's
  // buffer the error surfaces only in the flush inside commit(), which does not always
  // report it, and a truncated file would replace the good one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (!writeAllBytes(file, bytes, error)) {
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
