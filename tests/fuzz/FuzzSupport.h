#pragma once
// What the libFuzzer harnesses share: logging that formats every line and keeps none, a
// scratch folder for the files a harness writes and reads back, and the way a harness
// reports a broken property (abort, so libFuzzer keeps the input as a crash).
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>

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

// A broken property: says which, and aborts so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* what, const QByteArray& detail = QByteArray()) {
  std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.constData());
  std::abort();
}

}  // namespace zvk::fuzz
