#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace zvk::test {

// A temporary folder for one test, with small helpers to write and read files in it.
class TempDir {
 public:
  QString path() const { return m_dir.path(); }
  QString file(const QString& name) const { return m_dir.filePath(name); }
  // Path with a trailing separator, as the program's folders are kept.
  QString folder() const { return m_dir.path() + QStringLiteral("/"); }
  void write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  QByteArray read(const QString& name) const {
    QFile f(file(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  QTemporaryDir m_dir;
};

}  // namespace zvk::test
