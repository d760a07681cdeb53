// The password scan every test program runs on each log line, beside a plain copy of the
// same lines. The lines are the program's own: everything a full-size configuration load
// logs at debug level, as the test programs log it, with a share of link frame dumps. The
// scan should stay within about twice the copy (one table look-up a byte), so that logging at
// debug level in every test costs little more than the logging itself.
#include <benchmark/benchmark.h>
#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>
#include <log4cxx/logmanager.h>
#include <log4cxx/spi/loggingevent.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "support/SecretScan.h"

namespace {

using zvk::ZVKData;
using zvk::fixtures::FullConfigBuilder;
using zvk::test::SecretScan;
using namespace ::log4cxx;           // the object macros below name log4cxx's
using namespace ::log4cxx::helpers;  // classes without their namespaces

// Keeps each message logged while it is attached.
class KeepLines : public log4cxx::AppenderSkeleton {
 public:
  DECLARE_LOG4CXX_OBJECT(KeepLines)
  BEGIN_LOG4CXX_CAST_MAP()
  LOG4CXX_CAST_ENTRY(KeepLines)
  LOG4CXX_CAST_ENTRY_CHAIN(log4cxx::AppenderSkeleton)
  END_LOG4CXX_CAST_MAP()

  void append(const log4cxx::spi::LoggingEventPtr& event, log4cxx::helpers::Pool&) override {
    lines.push_back(event->getMessage());
  }
  void close() override {}
  bool requiresLayout() const override { return false; }

  std::vector<std::string> lines;
};

IMPLEMENT_LOG4CXX_OBJECT(KeepLines)

struct Corpus {
  std::vector<std::string> lines;
  std::size_t bytes = 0;

  Corpus() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.zvk"));
    auto root = ::log4cxx::Logger::getRootLogger();
    root->setLevel(::log4cxx::Level::getWarn());
    {
      auto full = FullConfigBuilder::makeFull();
      full->setSystemType(QStringLiteral("ZVK-80/160"));
      full->saveData(path);
    }
    auto keep = std::make_shared<KeepLines>();
    root->addAppender(keep);
    root->setLevel(::log4cxx::Level::getDebug());
    {
      auto data = std::make_unique<ZVKData>(nullptr);
      data->loadData(path);
    }
    root->setLevel(::log4cxx::Level::getWarn());
    root->removeAppender(keep);
    lines = std::move(keep->lines);
    // The link's frame dumps, one in twenty lines: hex with and without blanks, where a
    // hex form would hide.
    const std::size_t loaded = lines.size();
    for (std::size_t i = 0; i < loaded / 20; ++i) {
      QByteArray frame(24 + static_cast<int>(i % 40), '\0');
      for (int k = 0; k < frame.size(); ++k) frame[k] = static_cast<char>((i * 31 + static_cast<std::size_t>(k) * 7) & 0xff);
      lines.push_back((i % 2 ? "Send: " : "Frame: ") + frame.toHex(i % 2 ? '\0' : ' ').toStdString());
    }
    for (const std::string& l : lines) bytes += l.size();
  }
};

const Corpus& corpus() {
  static const Corpus c;
  return c;
}

void counters(benchmark::State& state, const Corpus& c) {
  state.counters["lines"] = static_cast<double>(c.lines.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * c.lines.size()));
}

// What any appender does at least: the line copied once.
void BM_LogLinesCopy(benchmark::State& state) {
  const Corpus& c = corpus();
  std::string copy;
  for (auto _ : state) {
    for (const std::string& line : c.lines) {
      copy.assign(line);
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    }
  }
  counters(state, c);
}
BENCHMARK(BM_LogLinesCopy)->Unit(benchmark::kMicrosecond);

// The scan of each line for every password in every form; none is there to find.
void BM_LogLinesSecretScan(benchmark::State& state) {
  const Corpus& c = corpus();
  std::size_t found = 0;
  for (auto _ : state) {
    for (const std::string& line : c.lines) {
      const SecretScan::Finding f = SecretScan::find(std::string_view(line));
      found += f.found() ? 1 : 0;
      benchmark::DoNotOptimize(found);
    }
  }
  if (found) state.SkipWithError("the corpus holds a test password");
  counters(state, c);
}
BENCHMARK(BM_LogLinesSecretScan)->Unit(benchmark::kMicrosecond);

}  // namespace
