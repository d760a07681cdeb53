#pragma once
// Update packages for the USB update tests: ZIP files whose entries are stored
// uncompressed (so a test can damage one entry's bytes in place), and random entry data.
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>

namespace zvk::test {

inline QByteArray randomData(qsizetype n, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(n, Qt::Uninitialized);
  for (auto& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

inline bool writePackage(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const auto& [name, data] : entries) {
    zip_source_t* src = zip_source_buffer(z, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
    const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  return zip_close(z) == 0;
}

// The bytes lrzsz rx writes for an entry: the entry followed by the 1A-and-zeros padding of
// its last XMODEM block.
inline QByteArray rxPadded(const QByteArray& entry) {
  QByteArray b = entry;
  b.append('\x1A');
  b.append((1024 - b.size() % 1024) % 1024, '\0');
  return b;
}

}  // namespace zvk::test
