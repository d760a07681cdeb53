#pragma once
// What the libFuzzer harnesses share: logging that formats every line and keeps none, a
// scratch folder for the files a harness writes and reads back, a link device over the
// input's bytes, and the way a harness reports a broken property (abort, so libFuzzer keeps
// the input as a crash).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>

#include "utils/ILinkDevice.h"

namespace zvk::fuzz {

// Formats nothing and keeps nothing: the log lines are built (which is what is fuzzed)
// and dropped.
class DropAppender : public log4cxx::AppenderSkeleton {
 public:
  void append(const log4cxx::spi::LoggingEventPtr&, log4cxx::helpers::Pool&) override {}
  void close() override {}
  bool requiresLayout() const override { return false; }
};

// Every logger drops its lines; the level decides how many are formatted.
inline void quietLogging(const log4cxx::LevelPtr& level = log4cxx::Level::getError()) {
  log4cxx::LoggerPtr root = log4cxx::Logger::getRootLogger();
  root->removeAllAppenders();
  root->addAppender(std::make_shared<DropAppender>());
  root->setLevel(level);
}

// A folder for the whole run, in memory when /dev/shm is there (every input writes and
// reads files), removed at exit.
inline const QTemporaryDir& scratch() {
  static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/zvk-fuzz-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/zvk-fuzz-XXXXXX"));
  if (!dir.isValid()) {
    std::fprintf(stderr, "no scratch folder\n");
    std::abort();
  }
  return dir;
}

// Quiet logging, and the per-user protection key of stored passwords made and kept in the
// scratch folder (never in the user's own configuration).
inline void initWithScratchKey() {
  quietLogging();
  qputenv("XDG_CONFIG_HOME", scratch().path().toLocal8Bit());
}

// A link whose input is the whole stream at once; reads never wait, writes are kept.
class BytesLink : public ILinkDevice {
 public:
  explicit BytesLink(QByteArray bytes) : m_bytes(std::move(bytes)) {}
  qsizetype available() const override { return m_bytes.size() - m_pos; }
  QByteArray read(qsizetype maxBytes, int) override {
    const QByteArray out = m_bytes.mid(m_pos, maxBytes);
    m_pos += out.size();
    return out;
  }
  QString errorString() const override { return QString(); }
  QByteArray written;

 protected:
  bool writeBytes(const QByteArray& bytes, const SecretMask&) override {
    written += bytes;
    return true;
  }

 private:
  QByteArray m_bytes;
  qsizetype m_pos = 0;
};

// Writes the input to a file of the scratch folder (named for the harness) and gives its
// path; aborts when the file cannot be written.
inline QString inputFile(const char* name, const uint8_t* data, size_t size) {
  const QString path = scratch().filePath(QString::fromLatin1(name));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    std::abort();
  }
  return path;
}

// A broken property: says which, and aborts so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const QByteArray& detail = QByteArray()) {
  std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.constData());
  std::abort();
}

}  // namespace zvk::fuzz
