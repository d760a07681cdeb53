// Loading and saving a full-size ZVK-80/160 configuration file, beside a bare pugixml parse
// of the same file. Opening a file (parse, bounds checks and overlaying the tree) should
// stay within three times the bare parse.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <pugixml.hpp>

#include "fixtures/FullConfigBuilder.h"
#include "model/files/XMLData.h"
#include "model/ZVKData.h"

namespace {

using zvk::ZVKData;
using zvk::fixtures::FullConfigBuilder;
using zvk::fixtures::FullConfigStats;
using Clock = std::chrono::steady_clock;

void quietLogs() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn()); }

// The full configuration, saved once into a folder that lives as long as the program.
struct FullFile {
  QTemporaryDir dir;
  QString path;
  std::string nativePath;
  qint64 size = 0;
  FullConfigStats stats;

  FullFile() {
    quietLogs();
    auto data = FullConfigBuilder::makeFull(nullptr, &stats);
    data->setSystemType(QStringLiteral("ZVK-80/160"));
    path = dir.filePath(QStringLiteral("full.zvk"));
    if (!data->saveData(path)) path.clear();
    nativePath = path.toStdString();
    size = QFile(path).size();
  }
};

const FullFile& fullFile() {
  static const FullFile file;
  return file;
}

void counters(benchmark::State& state, const FullFile& file) {
  state.counters["file_kB"] = static_cast<double>(file.size) / 1024.0;
  state.counters["fields"] = file.stats.fields;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size);
}

bool bareParse(const FullFile& file) {
  pugi::xml_document doc;
  return static_cast<bool>(doc.load_file(file.nativePath.c_str()));
}

// Loading into an empty database: the file is read, parsed, checked and every node built.
double timedLoad(const FullFile& file, bool* ok) {
  auto data = std::make_unique<ZVKData>(nullptr);
  const auto start = Clock::now();
  *ok = data->loadData(file.path);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  data.reset();  // not timed
  return seconds;
}

void BM_XmlBareParse(benchmark::State& state) {
  const FullFile& file = fullFile();
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  for (auto _ : state)
    if (!bareParse(file)) return state.SkipWithError("pugixml could not parse the file");
  counters(state, file);
}
BENCHMARK(BM_XmlBareParse)->Unit(benchmark::kMillisecond);

// The reader's own parse: read, bounded, parsed and checked, but not walked into a tree.
void BM_XmlCheckedParse(benchmark::State& state) {
  const FullFile& file = fullFile();
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  ZVKData data(nullptr);
  for (auto _ : state) {
    auto xml = zvk::XMLData::open(&data, file.path, false);
    if (!xml || !xml->parse()) return state.SkipWithError("the reader could not parse the file");
  }
  counters(state, file);
}
BENCHMARK(BM_XmlCheckedParse)->Unit(benchmark::kMillisecond);

void BM_XmlLoadFullConfig(benchmark::State& state) {
  const FullFile& file = fullFile();
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  for (auto _ : state) {
    bool ok = false;
    state.SetIterationTime(timedLoad(file, &ok));
    if (!ok) return state.SkipWithError("loading the full configuration failed");
  }
  counters(state, file);
}
BENCHMARK(BM_XmlLoadFullConfig)->UseManualTime()->Unit(benchmark::kMillisecond);

// Opening a file over its template: every node exists, every field's bytes are replaced.
void BM_XmlLoadOverTemplate(benchmark::State& state) {
  const FullFile& file = fullFile();
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  auto data = FullConfigBuilder::makeFull();
  for (auto _ : state)
    if (!data->loadData(file.path)) return state.SkipWithError("loading over the template failed");
  counters(state, file);
}
BENCHMARK(BM_XmlLoadOverTemplate)->Unit(benchmark::kMillisecond);

void BM_XmlSaveFullConfig(benchmark::State& state) {
  const FullFile& file = fullFile();
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  auto data = FullConfigBuilder::makeFull();
  data->setSystemType(QStringLiteral("ZVK-80/160"));
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("saved.zvk"));
  for (auto _ : state)
    if (!data->saveData(target)) return state.SkipWithError("saving failed");
  counters(state, file);
}
BENCHMARK(BM_XmlSaveFullConfig)->Unit(benchmark::kMillisecond);

// Opening a file as the program does, over its model's template, beside a bare parse of
// the same file, each measured in a loop of its own (as the benchmarks above) and set side
// by side: load_over_parse is the figure to keep within 3. A load into an empty database
// is shown too; there building the tree's nodes outweighs reading the file. A parse in a
// heap that is already warm (interleaved with loads) is faster than a lone one, so its
// figure is shown as well.
void BM_XmlLoadVersusBareParse(benchmark::State& state) {
  const FullFile& file = fullFile();
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  constexpr int kRounds = 15;
  const auto meanOf = [](const auto& step) {
    double total = 0;
    for (int i = 0; i < kRounds; ++i) {
      const auto start = Clock::now();
      if (!step()) return -1.0;
      total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return 1000.0 * total / kRounds;
  };
  auto overTemplate = FullConfigBuilder::makeFull();
  for (auto _ : state) {
    const double parseMs = meanOf([&] { return bareParse(file); });
    const double loadMs = meanOf([&] { return overTemplate->loadData(file.path); });
    double emptyMs = 0;
    for (int i = 0; i < kRounds; ++i) {
      bool ok = false;
      emptyMs += 1000.0 * timedLoad(file, &ok) / kRounds;
      if (!ok) return state.SkipWithError("loading into an empty database failed");
    }
    double warmParseMs = 1e9;
    for (int i = 0; i < kRounds; ++i) {
      bool ok = false;
      timedLoad(file, &ok);  // leaves the heap as a load does
      const auto start = Clock::now();
      bareParse(file);
      warmParseMs = std::min(warmParseMs, 1000.0 * std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (parseMs < 0 || loadMs < 0) return state.SkipWithError("parsing or loading the full configuration failed");
    state.counters["parse_ms"] = parseMs;
    state.counters["load_ms"] = loadMs;
    state.counters["load_over_parse"] = loadMs / parseMs;
    state.counters["empty_db_load_ms"] = emptyMs;
    state.counters["empty_db_over_parse"] = emptyMs / parseMs;
    state.counters["warm_parse_ms"] = warmParseMs;
  }
}
BENCHMARK(BM_XmlLoadVersusBareParse)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
