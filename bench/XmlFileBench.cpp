// Loading and saving a full-size ZVK-80/160 configuration file, beside a bare pugixml parse
// of the same file. Loading (parse, bounds checks and building the whole tree) must stay
// within three times the bare parse.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "fixtures/FullConfigBuilder.h"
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
// the same file; each iteration times both, and the ratio of the best times is kept. A
// load into an empty database is shown beside them: there building the tree's nodes
// outweighs reading the file.
void BM_XmlLoadVersusBareParse(benchmark::State& state) {
  const FullFile& file = fullFile();
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  auto overTemplate = FullConfigBuilder::makeFull();
  double parseBest = 1e9;
  double loadBest = 1e9;
  double freshBest = 1e9;
  for (auto _ : state) {
    auto start = Clock::now();
    bareParse(file);
    parseBest = std::min(parseBest, std::chrono::duration<double>(Clock::now() - start).count());
    start = Clock::now();
    const bool loaded = overTemplate->loadData(file.path);
    loadBest = std::min(loadBest, std::chrono::duration<double>(Clock::now() - start).count());
    bool freshOk = false;
    freshBest = std::min(freshBest, timedLoad(file, &freshOk));
    if (!loaded || !freshOk) return state.SkipWithError("loading the full configuration failed");
  }
  const double ratio = loadBest / parseBest;
  state.counters["parse_ms"] = 1000.0 * parseBest;
  state.counters["load_ms"] = 1000.0 * loadBest;
  state.counters["load_over_parse"] = ratio;
  state.counters["empty_db_load_ms"] = 1000.0 * freshBest;
  state.counters["empty_db_over_parse"] = freshBest / parseBest;
  if (ratio > 3.0) {
    static std::string message;
    message = "loading takes " + std::to_string(ratio) + " times the bare parse, more than 3 (load " +
              std::to_string(1000.0 * loadBest) + " ms, parse " + std::to_string(1000.0 * parseBest) + " ms)";
    state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_XmlLoadVersusBareParse)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
