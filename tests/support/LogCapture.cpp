#include "support/LogCapture.h"

#include <QHash>
#include <log4cxx/appenderskeleton.h>
#include <log4cxx/basicconfigurator.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggingevent.h>
#include <atomic>
#include <mutex>

#include "support/SecretScan.h"

namespace zvk::test {
namespace {

struct Store {
  std::mutex mutex;
  QList<LogCapture*> active;
  std::atomic<int> recording{0};  // active.size(), read without the lock
  QHash<LogCapture*, QStringList> lines;
  QHash<LogCapture*, QStringList> messages;
};
Store& store() {
  static Store* s = new Store;  // never destroyed: loggers may log during exit
  return *s;
}

// log4cxx here keeps its texts in UTF-8 (LOG4CXX_LOGCHAR_IS_UTF8), as the scan reads them.
static_assert(LOG4CXX_LOGCHAR_IS_UTF8, "the capture reads log4cxx texts as UTF-8");
QString toQ(const log4cxx::LogString& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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
    // Every line is scanned, in log4cxx's own bytes; the texts a LogCapture keeps are made
    // only while one is recording.
    const LogString& message = event->getMessage();
    SecretScan::scanLine(message, event->getLoggerName());
    Store& s = store();
    if (s.recording.load(std::memory_order_acquire) == 0) return;
    const QString msg = toQ(message);
    const QString line = toQ(event->getLevel()->toString()) + QStringLiteral(" ") +
                         toQ(event->getLoggerName()) + QStringLiteral(" - ") + msg;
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
  s.recording.store(static_cast<int>(s.active.size()), std::memory_order_release);
}

LogCapture::~LogCapture() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.active.removeAll(this);
  s.recording.store(static_cast<int>(s.active.size()), std::memory_order_release);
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

bool LogCapture::anyRecording() { return store().recording.load(std::memory_order_acquire) > 0; }

void LogCapture::installGlobal() {
  ::log4cxx::LogManager::resetConfiguration();
  auto root = ::log4cxx::Logger::getRootLogger();
  root->setLevel(::log4cxx::Level::getDebug());
  root->addAppender(std::make_shared<CaptureAppender>());
}

}  // namespace zvk::test
