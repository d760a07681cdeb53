#include "support/LogCapture.h"

#include <QHash>
#include <log4cxx/appenderskeleton.h>
#include <log4cxx/basicconfigurator.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggingevent.h>
#include <mutex>

#include "support/SecretScan.h"

namespace zvk::test {
namespace {

struct Store {
  std::mutex mutex;
  QList<LogCapture*> active;
  QHash<LogCapture*, QStringList> lines;
  QHash<LogCapture*, QStringList> messages;
};
Store& store() {
  static Store* s = new Store;  // never destroyed: loggers may log during exit
  return *s;
}

QString toQ(const log4cxx::LogString& s) {
  std::string out;
  log4cxx::helpers::Transcoder::encode(s, out);
  return QString::fromStdString(out);
}

// A list with an array of its own. A plain copy would share the stored list's array, which
// the next log line of another thread may then grow in place: Qt decides that by a sharing
// count whose order ThreadSanitizer cannot see inside Qt.
QStringList ownCopy(const QStringList& held) { return QStringList(held.cbegin(), held.cend()); }

}  // namespace

using namespace ::log4cxx;
using namespace ::log4cxx::helpers;

class CaptureAppender : public ::log4cxx::AppenderSkeleton {
 public:
  DECLARE_LOG4CXX_OBJECT(CaptureAppender)
  BEGIN_LOG4CXX_CAST_MAP()
  LOG4CXX_CAST_ENTRY(CaptureAppender)
  LOG4CXX_CAST_ENTRY_CHAIN(::log4cxx::AppenderSkeleton)
  END_LOG4CXX_CAST_MAP()

  void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override {
    const QString msg = toQ(event->getMessage());
    const QString line = toQ(event->getLevel()->toString()) + QStringLiteral(" ") +
                         toQ(event->getLoggerName()) + QStringLiteral(" - ") + msg;
    SecretScan::scanLine(line);
    Store& s = store();
    std::lock_guard lock(s.mutex);
    for (LogCapture* c : s.active) {
      s.lines[c].append(line);
      s.messages[c].append(msg);
    }
  }
  void close() override {}
  bool requiresLayout() const override { return false; }
};

IMPLEMENT_LOG4CXX_OBJECT(CaptureAppender)

LogCapture::LogCapture() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.active.append(this);
}

LogCapture::~LogCapture() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.active.removeAll(this);
  s.lines.remove(this);
  s.messages.remove(this);
}

QStringList LogCapture::lines() const {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return ownCopy(s.lines.value(const_cast<LogCapture*>(this)));
}

QStringList LogCapture::messages() const {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return ownCopy(s.messages.value(const_cast<LogCapture*>(this)));
}

bool LogCapture::contains(const QString& part) const { return count(part) > 0; }

int LogCapture::count(const QString& part) const {
  int n = 0;
  for (const QString& m : messages()) {
    if (m.contains(part)) ++n;
  }
  return n;
}

void LogCapture::clear() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.lines[this].clear();
  s.messages[this].clear();
}

void LogCapture::installGlobal() {
  ::log4cxx::LogManager::resetConfiguration();
  auto root = ::log4cxx::Logger::getRootLogger();
  root->setLevel(::log4cxx::Level::getDebug());
  root->addAppender(std::make_shared<CaptureAppender>());
}

}  // namespace zvk::test
