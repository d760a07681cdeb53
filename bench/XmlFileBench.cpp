// Loading and saving a full-size ZVK-80/160 configuration file, beside a bare pugixml parse
// of the same file and a plain write of the same bytes. Opening a file (parse, bounds
// checks and overlaying the tree) should stay within three times the bare parse, and
// saving it within three times the plain write.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "fixtures/FullConfigBuilder.h"
#include "model/files/XMLData.h"
#include "model/ZVKData.h"
#include "utils/AtomicFile.h"

namespace {

using zvk::ZVKData;
using zvk::fixtures::FullConfigBuilder;
using zvk::fixtures::FullConfigStats;
using Clock = std::chrono::steady_clock;

void quietLogs() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn()); }

FullConfigBuilder::Options scaled(int scale) {
  FullConfigBuilder::Options options;
  options.scale = scale;
  return options;
}

// The full configuration (`scale` times its size), saved once into a folder that lives as
// long as the program.
struct FullFile {
  QTemporaryDir dir;
  QString path;
  std::string nativePath;
  qint64 size = 0;
  FullConfigStats stats;

  explicit FullFile(int scale) {
    quietLogs();
    auto data = FullConfigBuilder::makeFull(scaled(scale), &stats);
    data->setSystemType(QStringLiteral("ZVK-80/160"));
    path = dir.filePath(QStringLiteral("full.zvk"));
    if (!data->saveData(path)) path.clear();
    nativePath = path.toStdString();
    size = QFile(path).size();
  }
};

const FullFile& fullFile(int scale = 1) {
  static std::map<int, std::unique_ptr<FullFile>> files;
  std::unique_ptr<FullFile>& file = files[scale];
  if (!file) file = std::make_unique<FullFile>(scale);
  return *file;
}

// One run of a step: its time on the clock and the processor time it took, in seconds.
// On a machine busy with other work the two part; the processor time is then the fairer
// figure for work that does not wait (parsing, walking), the clock time for the rest.
struct Sample {
  double wall = -1;  // negative: the step failed
  double cpu = 0;
};

template <typename Step>
Sample timed(const Step& step) {
  const std::clock_t cpuStart = std::clock();
  const auto start = Clock::now();
  const bool ok = step();
  Sample s;
  s.wall = ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1.0;
  s.cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  return s;
}

// The median clock and processor times of a few runs, in milliseconds.
struct Medians {
  double wallMs = 0;
  double cpuMs = 0;
};

Medians medians(const std::vector<Sample>& samples) {
  const auto medianMs = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : 1000.0 * (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
  };
  std::vector<double> wall, cpu;
  for (const Sample& s : samples) {
    wall.push_back(s.wall);
    cpu.push_back(s.cpu);
  }
  return {medianMs(wall), medianMs(cpu)};
}

// Runs the steps in turn, round after round, so that all of them meet the same heap and
// the same load on the machine; the medians of each, or none when a step failed.
template <typename... Steps>
std::optional<std::array<Medians, sizeof...(Steps)>> interleaved(int rounds, const Steps&... steps) {
  std::array<std::vector<Sample>, sizeof...(Steps)> samples;
  for (int i = 0; i < rounds; ++i) {
    size_t k = 0;
    ((samples[k++].push_back(timed(steps))), ...);
    for (const auto& s : samples)
      if (s.back().wall < 0) return std::nullopt;
  }
  std::array<Medians, sizeof...(Steps)> result;
  for (size_t k = 0; k < samples.size(); ++k) result[k] = medians(samples[k]);
  return result;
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
// the same file, at 1, 2 and 4 times the full size. The parse and the loads alternate, so
// both meet the same heap and the same load on the machine; each figure is the median of
// its rounds. load_over_parse is the figure to keep within 3. A load into an empty
// database (and dropping it) is shown too; there building the tree's nodes outweighs
// reading the file.
void BM_XmlLoadVersusBareParse(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const FullFile& file = fullFile(scale);
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  constexpr int kRounds = 11;
  // The tree opened over is made as an open's template tree is made, by reading a file into
  // an empty database (the fields held as values until a page asks for one), so that the
  // walk meets what it meets in an open; a tree built field by field is one no open walks.
  auto overTemplate = std::make_unique<ZVKData>(nullptr);
  if (!overTemplate->loadData(file.path)) return state.SkipWithError("reading the template tree failed");
  for (auto _ : state) {
    const auto m = interleaved(
        kRounds, [&] { return bareParse(file); }, [&] { return overTemplate->loadData(file.path); },
        [&] {
          ZVKData fresh(nullptr);
          return fresh.loadData(file.path);
        });
    if (!m) return state.SkipWithError("parsing or loading the full configuration failed");
    const auto& [p, l, e] = *m;
    state.counters["parse_ms"] = p.wallMs;
    state.counters["load_ms"] = l.wallMs;
    state.counters["load_over_parse"] = l.wallMs / p.wallMs;
    state.counters["load_over_parse_cpu"] = l.cpuMs / p.cpuMs;
    state.counters["empty_db_load_ms"] = e.wallMs;
    state.counters["empty_db_over_parse"] = e.wallMs / p.wallMs;
  }
  state.counters["file_kB"] = static_cast<double>(file.size) / 1024.0;
}
BENCHMARK(BM_XmlLoadVersusBareParse)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

// Saving the configuration beside a plain write of the same bytes (open, write, close) and
// an atomic one (a temporary beside the target, flushed to disk and renamed over it, as the
// save itself does), at 1, 2 and 4 times the full size. The three alternate round by round;
// each figure is the median of its rounds. save_over_write is the figure to keep within 3;
// save_over_atomic shows what the text itself costs beyond the safe replacement, and
// opened_save_over_atomic the same for the configuration as an open leaves it.
void BM_XmlSaveVersusWrite(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const FullFile& file = fullFile(scale);
  if (file.path.isEmpty()) return state.SkipWithError("saving the full configuration failed");
  QFile source(file.path);
  if (!source.open(QIODevice::ReadOnly)) return state.SkipWithError("cannot read the saved configuration");
  const QByteArray bytes = source.readAll();
  auto data = FullConfigBuilder::makeFull(scaled(scale));
  data->setSystemType(QStringLiteral("ZVK-80/160"));
  // The same configuration as File › Open leaves it, over a template of the same programs:
  // its nodes lie in memory in the order a save walks them, where the fixture's own tree
  // is built node by node in another order.
  ZVKData opened(nullptr);
  opened.setSystemType(QStringLiteral("ZVK-80/160"));
  if (!opened.loadTemplateData(file.path) || !opened.loadData(file.path))
    return state.SkipWithError("opening the saved configuration failed");
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("saved.zvk"));
  const QString savedOpened = dir.filePath(QStringLiteral("opened.zvk"));
  const QString plain = dir.filePath(QStringLiteral("plain.zvk"));
  const QString atomic = dir.filePath(QStringLiteral("atomic.zvk"));
  constexpr int kRounds = 11;
  for (auto _ : state) {
    const auto m = interleaved(
        kRounds, [&] { return data->saveData(saved); },
        [&] {
          QFile out(plain);
          return out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
                 out.write(bytes) == bytes.size();
        },
        [&] { return zvk::writeFileAtomically(atomic, bytes); }, [&] { return opened.saveData(savedOpened); });
    if (!m) return state.SkipWithError("saving or writing the configuration failed");
    const auto& [s, w, a, o] = *m;
    state.counters["opened_save_ms"] = o.wallMs;
    state.counters["opened_save_over_atomic"] = o.wallMs / a.wallMs;
    state.counters["save_ms"] = s.wallMs;
    state.counters["write_ms"] = w.wallMs;
    state.counters["atomic_ms"] = a.wallMs;
    state.counters["save_over_write"] = s.wallMs / w.wallMs;
    state.counters["save_over_atomic"] = s.wallMs / a.wallMs;
    state.counters["save_over_write_cpu"] = s.cpuMs / w.cpuMs;
    // Where the wall time goes: the processor's share of each (the rest is the disk).
    state.counters["save_cpu_ms"] = s.cpuMs;
    state.counters["atomic_cpu_ms"] = a.cpuMs;
  }
  if (QFile(saved).size() != file.size || QFile(savedOpened).size() != file.size)
    return state.SkipWithError("the save wrote another text");
  state.counters["file_kB"] = static_cast<double>(file.size) / 1024.0;
}
BENCHMARK(BM_XmlSaveVersusWrite)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
