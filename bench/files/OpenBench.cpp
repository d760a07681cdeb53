// Opening a configuration file as the user does (ZVKAdminApp::fileOpen: the file's checks,
// its system type, its model's template and the file itself), beside the load of the same
// file alone; and opening files full of programs no group of the catalogue names, at 1, 2
// and 4 times a size, whose time should grow with the size and no faster.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "../BenchTiming.h"
#include "ControllerBench.h"
#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "fixtures/FullConfigBuilder.h"
#include "model/files/TemplateSnapshot.h"
#include "model/files/XMLData.h"
#include "model/ZVKData.h"

namespace {

using zvk::ZVKAdminApp;
using zvk::ZVKData;
using zvk::fixtures::FullConfigBuilder;
using zvk::benchtiming::loadAverage;
using zvk::benchtiming::medianMs;
using zvk::benchtiming::seconds;

void quietLogs() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn()); }

using zvk::bench::NoWindow;

using zvk::bench::ensureCoreApplication;

QString saveFull(const QString& path, int scale, const QString& type) {
  FullConfigBuilder::Options options;
  options.scale = scale;
  auto data = FullConfigBuilder::makeFull(options);
  data->setSystemType(type);
  return data->saveData(path) ? path : QString();
}

// An install folder whose ZVK-80/160 template is the full configuration, and the full
// configuration at 1 and 4 times its size as the files to open.
struct Install {
  QTemporaryDir dir;
  QString templatePath;
  std::map<int, QString> files;

  Install() {
    quietLogs();
    templatePath = saveFull(dir.filePath(QStringLiteral("Full80.zvt")), 1, QStringLiteral("ZVK-80/160"));
    QFile settings(dir.filePath(QStringLiteral("ZVKSysAdmin.properties")));
    if (settings.open(QIODevice::WriteOnly))
      settings.write("ZVK40TemplateFile=Full80.zvt\nZVK180TemplateFile=Full80.zvt\n");
    qputenv("ZVK_INSTALL_DIR", dir.path().toLocal8Bit());
    qputenv("HOME", dir.path().toLocal8Bit());
  }
  QString file(int scale) {
    QString& path = files[scale];
    if (path.isEmpty())
      path = saveFull(dir.filePath(QStringLiteral("full%1.zvk").arg(scale)), scale, QStringLiteral("ZVK-80/160"));
    return path;
  }
};

Install& install() {
  static Install i;
  return i;
}

// The open of the full configuration through fileOpen with no window (after a close,
// untimed, as the menu does) and the load of the same file alone over its template, round
// after round; the medians of each. The controller's own share of an open: the open the
// user meets, in a window, is zvk_bench_view's BM_OpenVersusLoad.
void BM_ControllerOpenVersusLoad(benchmark::State& state) {
  ensureCoreApplication();
  const int scale = static_cast<int>(state.range(0));
  Install& in = install();
  const QString file = in.file(scale);
  if (in.templatePath.isEmpty() || file.isEmpty()) return state.SkipWithError("saving the configurations failed");
  NoWindow window;
  ZVKAdminApp app(QString(), &window);
  if (!app.isInstalled()) return state.SkipWithError("no install folder");
  FullConfigBuilder::Options options;
  auto overTemplate = FullConfigBuilder::makeFull(options);
  constexpr int kRounds = 11;
  for (auto _ : state) {
    std::vector<double> opens, loads, olds;
    bool ok = true;
    for (int i = 0; i < kRounds && ok; ++i) {
      app.fileClose();
      opens.push_back(seconds([&] { return app.fileOpen(file); }, &ok));
      if (ok) loads.push_back(seconds([&] { return overTemplate->loadData(file); }, &ok));
      // What an open did before it parsed once and copied its template: three parses of
      // the file (its checks, its type, its load) and the template parsed and walked.
      auto fresh = std::make_unique<ZVKData>(nullptr);
      if (ok)
        olds.push_back(seconds(
            [&] {
              auto checked = fresh->importFile(file);
              if (!checked) return false;
              checked->close();
              fresh->setSystemType(fresh->loadSystemType(file));
              return fresh->loadData(in.templatePath) && fresh->loadData(file);
            },
            &ok));
      fresh.reset();
    }
    if (!ok) return state.SkipWithError("opening or loading the configuration failed");
    const double open = medianMs(opens), load = medianMs(loads), old = medianMs(olds);
    state.counters["open_ms"] = open;
    state.counters["load_ms"] = load;
    state.counters["open_over_load"] = open / load;
    state.counters["three_parse_open_over_load"] = old / load;
  }
  state.counters["load_average"] = loadAverage();
  state.counters["file_kB"] = static_cast<double>(QFile(file).size()) / 1024.0;
}
BENCHMARK(BM_ControllerOpenVersusLoad)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

// Loading the model's template into an empty database from the tree built when it was
// first read, beside parsing and walking it, round after round; copy_over_parse is the
// figure to keep below 1. Beside them, the template's tree built ahead from its text and
// read back from the copy kept between starts (kept_over_text).
void BM_TemplateCopyVersusParse(benchmark::State& state) {
  Install& in = install();
  if (in.templatePath.isEmpty()) return state.SkipWithError("saving the template failed");
  ZVKData copied(nullptr);
  if (!copied.loadTemplateData(in.templatePath)) return state.SkipWithError("loading the template failed");
  constexpr int kRounds = 11;
  for (auto _ : state) {
    std::vector<double> copies, parses;
    bool ok = true;
    for (int i = 0; i < kRounds && ok; ++i) {
      copied.closeData();
      copies.push_back(seconds([&] { return copied.loadTemplateData(in.templatePath); }, &ok));
      auto parsed = std::make_unique<ZVKData>(nullptr);
      if (ok) parses.push_back(seconds([&] { return parsed->loadData(in.templatePath); }, &ok));
      parsed.reset();
    }
    if (!ok) return state.SkipWithError("loading the template failed");
    // The template's own tree as a start builds it ahead of the command line's file: from
    // the text, and read back from the copy kept between starts.
    std::vector<double> texts, keeps, kepts;
    QTemporaryDir keptDir;
    for (int i = 0; i < kRounds && ok; ++i) {
      zvk::templatesnapshot::setFolder(QString(), QByteArray());
      auto fromText = std::make_unique<ZVKData>(nullptr);
      texts.push_back(seconds([&] { fromText->prepareTemplate(in.templatePath); return true; }, &ok));
      fromText.reset();
      // From the text again, into an empty folder: the copy is kept as well.
      QDir(keptDir.path()).removeRecursively();
      zvk::templatesnapshot::setFolder(keptDir.path(), "bench");
      auto keeping = std::make_unique<ZVKData>(nullptr);
      keeps.push_back(seconds([&] { keeping->prepareTemplate(in.templatePath); return true; }, &ok));
      keeping.reset();
      const std::size_t before = zvk::templatesnapshot::readsTaken();
      auto fromKept = std::make_unique<ZVKData>(nullptr);
      kepts.push_back(seconds([&] { fromKept->prepareTemplate(in.templatePath); return true; }, &ok));
      if (zvk::templatesnapshot::readsTaken() == before) ok = false;
      fromKept.reset();
    }
    zvk::templatesnapshot::setFolder(QString(), QByteArray());
    if (!ok) return state.SkipWithError("reading the template's kept tree failed");
    state.counters["text_tree_ms"] = medianMs(texts);
    state.counters["kept_tree_ms"] = medianMs(kepts);
    state.counters["text_and_keep_ms"] = medianMs(keeps);
    state.counters["kept_over_text"] = medianMs(kepts) / medianMs(texts);
    state.counters["copy_ms"] = medianMs(copies);
    state.counters["parse_ms"] = medianMs(parses);
    state.counters["copy_over_parse"] = medianMs(copies) / medianMs(parses);
  }
  state.counters["load_average"] = loadAverage();
  state.counters["file_kB"] = static_cast<double>(QFile(in.templatePath).size()) / 1024.0;
}
BENCHMARK(BM_TemplateCopyVersusParse)->Unit(benchmark::kMillisecond)->Iterations(1);

// The load alone of the file named by ZVK_BENCH_LOAD_FILE over the template named by
// ZVK_BENCH_LOAD_TEMPLATE (skipped without them): bench/startup.sh sets both and weighs the
// command-line start with that file against this figure.
void BM_LoadNamedFile(benchmark::State& state) {
  quietLogs();
  const QString file = qEnvironmentVariable("ZVK_BENCH_LOAD_FILE");
  const QString templ = qEnvironmentVariable("ZVK_BENCH_LOAD_TEMPLATE");
  if (file.isEmpty() || templ.isEmpty()) return state.SkipWithError("ZVK_BENCH_LOAD_FILE/TEMPLATE not set");
  ZVKData data(nullptr);
  if (!data.loadData(templ)) return state.SkipWithError("loading the template failed");
  constexpr int kRounds = 11;
  for (auto _ : state) {
    std::vector<double> loads;
    for (int i = 0; i < kRounds; ++i) {
      bool ok = false;
      loads.push_back(seconds([&] { return data.loadData(file); }, &ok));
      if (!ok) return state.SkipWithError("loading the file failed");
    }
    state.counters["load_ms"] = medianMs(loads);
  }
}
BENCHMARK(BM_LoadNamedFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// A file of `programs` distinct programs that no group of the catalogue names ("A0000" …),
// each with one entry of one field, in one group.
QString unknownProgramsFile(int programs) {
  static QTemporaryDir dir;
  static std::map<int, QString> files;
  QString& path = files[programs];
  if (!path.isEmpty()) return path;
  QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Data-file SysType=\"ZVK-80/160\">\n"
                    "<Prog-group name=\"System Config\" length=\"01\">\n";
  for (int i = 0; i < programs; ++i)
    text += "<Prog-item name=\"A" + QByteArray::number(i, 16).rightJustified(6, '0') +
            "\" length=\"01\">\n<Prog-entry name=\"0000\" length=\"01\">\n"
            "<Prog-data name=\"01\" length=\"02\">0102</Prog-data>\n</Prog-entry>\n</Prog-item>\n";
  text += "</Prog-group>\n</Data-file>\n";
  const QString name = dir.filePath(QStringLiteral("unknown%1.zvk").arg(programs));
  QFile out(name);
  if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size()) path = name;
  return path;
}

// Loading files of 8,000, 16,000 and 32,000 unknown programs into an empty database, round
// after round; the medians. ms_per_1000_programs should stay flat from 1 to 4 times.
void BM_OpenUnknownPrograms(benchmark::State& state) {
  quietLogs();
  const int programs = 8000 * static_cast<int>(state.range(0));
  const QString file = unknownProgramsFile(programs);
  if (file.isEmpty()) return state.SkipWithError("writing the file failed");
  constexpr int kRounds = 5;
  for (auto _ : state) {
    std::vector<double> loads;
    for (int i = 0; i < kRounds; ++i) {
      auto data = std::make_unique<ZVKData>(nullptr);
      bool ok = false;
      loads.push_back(seconds([&] { return data->loadData(file); }, &ok));
      if (!ok) return state.SkipWithError("loading failed");
    }
    const double ms = medianMs(loads);
    state.counters["load_ms"] = ms;
    state.counters["ms_per_1000_programs"] = ms * 1000.0 / programs;
  }
  state.counters["load_average"] = loadAverage();
  state.counters["file_kB"] = static_cast<double>(QFile(file).size()) / 1024.0;
}
BENCHMARK(BM_OpenUnknownPrograms)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
