// File > Import as the user makes it, through the controller (ZVKAdminApp::fileImport of the
// parsed file, as the import dialog's OK does): a full ZVK-80/160 configuration open, and
// every program of a full file imported over it, or the programs of one group of it; round
// after round, the medians. Beside them, the open of the same file, which walks every
// program once. The import copies each program chosen and walks it twice (into the copy,
// which may refuse it, and into the configuration): import_over_open stays within a few
// times, where a search through the whole file for each program made it twenty.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "../BenchTiming.h"
#include "ControllerBench.h"
#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "model/files/XMLData.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"

namespace {

using zvk::ZVKAdminApp;
using zvk::fixtures::FullConfigBuilder;
using zvk::benchtiming::loadAverage;
using zvk::benchtiming::medianMs;
using zvk::benchtiming::seconds;

using zvk::bench::NoWindow;

using zvk::bench::ensureCoreApplication;

// An install folder whose templates are the full configuration, and the full configuration
// saved as the file to open and to import from.
struct ImportInstall {
  QTemporaryDir dir;
  QString file;

  ImportInstall() {
    log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn());
    auto data = FullConfigBuilder::makeFull(FullConfigBuilder::Options());
    data->setSystemType(QStringLiteral("ZVK-80/160"));
    const QString templ = dir.filePath(QStringLiteral("Full80.zvt"));
    const QString path = dir.filePath(QStringLiteral("full.zvk"));
    if (!data->saveData(templ) || !data->saveData(path)) return;
    QFile settings(dir.filePath(QStringLiteral("ZVKSysAdmin.properties")));
    if (settings.open(QIODevice::WriteOnly))
      settings.write("ZVK40TemplateFile=Full80.zvt\nZVK180TemplateFile=Full80.zvt\n");
    qputenv("ZVK_INSTALL_DIR", dir.path().toLocal8Bit());
    qputenv("HOME", dir.path().toLocal8Bit());
    file = path;
  }
};

ImportInstall& importInstall() {
  static ImportInstall i;
  return i;
}

// Every program of the open configuration (range 0), or those of "Station Config" alone
// (range 1), the group with the most entries.
QStringList chosenPrograms(const zvk::ZVKData& data, bool oneGroup) {
  QStringList numbers;
  for (const zvk::ZVKProgGroupPtr& group : data.getProgGroups()) {
    if (oneGroup && group->getGroupName() != QLatin1String("Station Config")) continue;
    for (const zvk::ZVKProgItemPtr& item : group->getProgItems()) numbers << item->getProgItemNumber();
  }
  return numbers;
}

void BM_ImportIntoOpenConfiguration(benchmark::State& state) {
  ensureCoreApplication();
  ImportInstall& in = importInstall();
  if (in.file.isEmpty()) return state.SkipWithError("saving the configuration failed");
  NoWindow window;
  ZVKAdminApp app(QString(), &window);
  if (!app.isInstalled()) return state.SkipWithError("no install folder");
  constexpr int kRounds = 7;
  for (auto _ : state) {
    std::vector<double> opens, imports;
    bool ok = true;
    QStringList programs;
    for (int i = 0; i < kRounds && ok; ++i) {
      app.fileClose();
      opens.push_back(seconds([&] { return app.fileOpen(in.file); }, &ok));
      if (!ok) break;
      programs = chosenPrograms(*app.getZVKData(), state.range(0) == 1);
      const std::shared_ptr<zvk::XMLData> document = app.importFile(in.file);
      if (!document) {
        ok = false;
        break;
      }
      imports.push_back(seconds([&] { return app.fileImport(document, programs); }, &ok));
    }
    if (!ok) return state.SkipWithError("opening or importing the configuration failed");
    state.counters["programs"] = programs.size();
    state.counters["open_ms"] = medianMs(opens);
    state.counters["import_ms"] = medianMs(imports);
    state.counters["import_over_open"] = medianMs(imports) / medianMs(opens);
  }
  state.counters["load_average"] = loadAverage();
}
BENCHMARK(BM_ImportIntoOpenConfiguration)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
