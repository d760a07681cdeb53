// File > Open as the user meets it: the real main window (offscreen), started without a
// file, opens the full configuration through the controller, and the window settles (the
// item loads posted to it, the layout, the paint). The first open of a process finds its
// model's template cold; a second open, after File > Close, finds what the first left.
// Each is weighed against the load of the same file into a database holding its template,
// timed in the same process beside it.
//
// The program builds its templates' trees ahead at a low priority once its window is up, and
// again after each open and close. A user reaches File > Open after the file chooser, by
// which time that work is done: each open is timed once the window is idle. A first open
// made at once, while start-up's trees are still being built, is timed in rounds of its own
// (first_at_once_ms, first_at_once_over_load), and so are the menu's opens, which read the
// file on a thread of its own while the window waits (menu_first_over_load,
// menu_second_over_load).
//
// A first open happens once a process, so BM_OpenVersusLoad starts this program again for
// each round (ZVK_BENCH_OPEN_CHILD names the file to open; BM_OpenInWindowChild does the
// round and prints its figures), on the cores this one may use: pin the parent (taskset)
// to pin them all. Counters: the medians over the rounds of first_ms, second_ms, load_ms,
// and of each round's first_over_load and second_over_load (to keep within 2.5 and 2); seven
// rounds unless ZVK_BENCH_OPEN_ROUNDS asks for more. Each load is the median of three.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "../BenchApplication.h"
#include "../BenchTiming.h"
#include "BenchProgram.h"
#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "utils/StartupTrace.h"

namespace {

using namespace zvk;
using bench::application;
using bench::Program;

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

using zvk::benchtiming::loadAverage;

// The load of the file into a fresh database that holds the template already.
double loadOnceMs(const QString& templatePath, const QString& file, bool* ok) {
  ZVKData data(nullptr);
  if (!data.loadData(templatePath)) {
    *ok = false;
    return 0;
  }
  QElapsedTimer timer;
  timer.start();
  *ok = data.loadData(file);
  return msSince(timer);
}

// The median of three such loads: each round's ratios divide by it, so one slow load
// (another process taking the core a moment) does not make the round's opens look fast.
double loadMs(const QString& templatePath, const QString& file, bool* ok) {
  std::vector<double> loads;
  for (int i = 0; i < 3 && *ok; ++i) loads.push_back(loadOnceMs(templatePath, file, ok));
  return median(loads);
}

// One round, in a process of its own: the first open, a load, File > Close, the second
// open, a load. Prints "ZVK_OPEN first second load1 load2" (milliseconds). With
// ZVK_BENCH_OPEN_ASIDE=1 the opens are the menu's (the file read on a thread of its own while
// the window waits, fileOpenAside), else the controller's own fileOpen.
void BM_OpenInWindowChild(benchmark::State& state) {
  const QString file = qEnvironmentVariable("ZVK_BENCH_OPEN_CHILD");
  if (file.isEmpty()) return state.SkipWithError("run by BM_OpenVersusLoad (ZVK_BENCH_OPEN_CHILD not set)");
  application();
  Program program;
  if (!program.ok()) return state.SkipWithError("the program did not start (no install folder?)");
  const QString templatePath = program.app().getDef180TemplateFileName();
  const bool atOnce = qEnvironmentVariableIntValue("ZVK_BENCH_OPEN_AT_ONCE") == 1;
  const bool aside = qEnvironmentVariableIntValue("ZVK_BENCH_OPEN_ASIDE") == 1;
  const auto open = [&] { return aside ? program.app().fileOpenAside(file) : program.app().fileOpen(file); };
  for (auto _ : state) {
    bool ok = true;
    if (!atOnce) program.idle();
    QElapsedTimer timer;
    timer.start();
    ok = open();
    Program::settle();
    startup::mark("open: window settled");
    const double first = msSince(timer);
    const double load1 = ok ? loadMs(templatePath, file, &ok) : 0;
    program.app().fileClose();
    program.idle();
    timer.restart();
    ok = ok && open();
    Program::settle();
    startup::mark("open: window settled");
    const double second = msSince(timer);
    const double load2 = ok ? loadMs(templatePath, file, &ok) : 0;
    if (!ok) return state.SkipWithError("opening or loading the configuration failed");
    std::printf("ZVK_OPEN %f %f %f %f\n", first, second, load1, load2);
    std::fflush(stdout);
  }
}
BENCHMARK(BM_OpenInWindowChild)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenVersusLoad(benchmark::State& state) {
  application();  // (the rounds are this program started again)
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("full.zvk"));
  {
    auto data = fixtures::FullConfigBuilder::makeFull(fixtures::FullConfigBuilder::Options());
    data->setSystemType(QStringLiteral("ZVK-80/160"));
    if (!data->saveData(file)) return state.SkipWithError("saving the full configuration failed");
  }
  const int rounds = std::max(7, qEnvironmentVariableIntValue("ZVK_BENCH_OPEN_ROUNDS"));
  const QRegularExpression line(QStringLiteral("^ZVK_OPEN (\\S+) (\\S+) (\\S+) (\\S+)$"),
                                QRegularExpression::MultilineOption);
  for (auto _ : state) {
    std::vector<double> firsts, seconds, loads, firstRatios, secondRatios, atOnce, atOnceRatios;
    std::vector<double> menuFirstRatios, menuSecondRatios;
    for (int i = 0; i < 3 * rounds; ++i) {
      // Rounds of the three kinds in turn, so that the machine's load falls on all alike: the
      // controller's open once the window is idle, the same at once, and the menu's open.
      const bool roundAtOnce = i % 3 == 1;
      const bool roundAside = i % 3 == 2;
      QProcess child;
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("ZVK_BENCH_OPEN_CHILD"), file);
      env.insert(QStringLiteral("ZVK_BENCH_OPEN_AT_ONCE"), roundAtOnce ? QStringLiteral("1") : QStringLiteral("0"));
      env.insert(QStringLiteral("ZVK_BENCH_OPEN_ASIDE"),
                 roundAside ? QStringLiteral("1") : QStringLiteral("0"));
      child.setProcessEnvironment(env);
      child.setProcessChannelMode(QProcess::SeparateChannels);
      child.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--benchmark_filter=^BM_OpenInWindowChild/")});
      if (!child.waitForFinished(120000)) return state.SkipWithError("a round did not finish");
      const auto m = line.match(QString::fromLocal8Bit(child.readAllStandardOutput()));
      if (!m.hasMatch()) return state.SkipWithError("a round failed");
      const double first = m.captured(1).toDouble(), second = m.captured(2).toDouble();
      const double load1 = m.captured(3).toDouble(), load2 = m.captured(4).toDouble();
      if (roundAtOnce) {
        atOnce.push_back(first);
        atOnceRatios.push_back(first / load1);
        continue;
      }
      if (roundAside) {
        menuFirstRatios.push_back(first / load1);
        menuSecondRatios.push_back(second / load2);
        continue;
      }
      firsts.push_back(first);
      seconds.push_back(second);
      loads.push_back(load1);
      loads.push_back(load2);
      firstRatios.push_back(first / load1);
      secondRatios.push_back(second / load2);
    }
    state.counters["rounds"] = rounds;
    state.counters["first_ms"] = median(firsts);
    state.counters["second_ms"] = median(seconds);
    state.counters["load_ms"] = median(loads);
    state.counters["first_over_load"] = median(firstRatios);
    state.counters["second_over_load"] = median(secondRatios);
    state.counters["first_at_once_ms"] = median(atOnce);
    state.counters["first_at_once_over_load"] = median(atOnceRatios);
    state.counters["menu_first_over_load"] = median(menuFirstRatios);
    state.counters["menu_second_over_load"] = median(menuSecondRatios);
  }
  state.counters["load_average"] = loadAverage();
  state.counters["file_kB"] = static_cast<double>(QFile(file).size()) / 1024.0;
}
BENCHMARK(BM_OpenVersusLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
