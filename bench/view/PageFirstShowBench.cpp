// The first and second show of every configuration page, through the real program: the
// main window with its configuration area and a new configuration from each system type's
// template (File > New), then for each page of each tab set the navigation the Program
// menu makes (group and page) from another group. A first show starts with every tab set
// cleared, as after a new or opened configuration, so it builds the group's tab set (and
// the groups its pages read) before loading and laying out the page; the second show
// comes back to the page from another group.
//
// The second argument 1 has every tab set build all its pages with the set, as sets whose
// pages depend on each other do, for comparison in the same run.
//
// Counters (milliseconds): slowest_ms and median_ms of the first shows, and the same for
// the second shows; cpu_slowest_ms and cpu_median_ms of the first shows in the user-interface
// thread's own time, which a loaded machine does not stretch. The five slowest first shows
// are printed to standard error.
// ZVK_PAGE_FILTER (a regular expression over "Group › Page") measures only the pages it
// matches, e.g. to profile one page with perf record; ZVK_PAGE_REPEAT (a count) goes over
// the pages that many times in the one iteration, so that such a profile is mostly shows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

#include "../BenchApplication.h"
#include "BenchProgram.h"
#include "controller/ZVKAdminApp.h"
#include "view/Startup.h"
#include "view/ZVK_GUI.h"
#include "view/menus/ZVKMenu.h"
#include "view/panes/ConfigTabbedPanel.h"
#include "view/panes/ZVKConfigurationArea.h"
#include "view/panes/ZVKTabbedPane.h"

namespace {

using namespace zvk;
using bench::application;
using bench::Program;

struct PageTime {
  QString name;
  double firstMs = 0;
  double secondMs = 0;
  double firstCpuMs = 0;  // the user-interface thread's own time, which other load on the machine does not stretch
};

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double msSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// Every (group, tab title) of the system type, read from the tab sets once they are built.
std::vector<std::pair<QString, QString>> allPages(Program& program, const QString& systemType) {
  std::vector<std::pair<QString, QString>> pages;
  program.fileNew(systemType);
  for (const QString& group : ConfigTabbedPanel::cardNames()) {
    program.show(group, QString());
    ZVKTabbedPane* pane = program.area()->getPane(group);
    if (!pane) continue;
    for (int i = 0; i < pane->count(); ++i) pages.emplace_back(group, pane->tabText(i));
  }
  return pages;
}

void BM_PageFirstShow(benchmark::State& state) {
  application();
  const QString systemType = state.range(0) == 0 ? QStringLiteral("ZVK-80/160") : QStringLiteral("ZVK-40");
  const bool together = state.range(1) != 0;
  const QString label = systemType + (together ? QStringLiteral(" built together") : QString());
  state.SetLabel(label.toStdString());
  Program program;
  if (!program.ok()) {
    state.SkipWithError("the program did not start (no install folder?)");
    return;
  }
  if (together)
    for (ZVKTabbedPane* set : program.area()->getTabbedPanel()->tabSets()) set->setPagesBuiltTogether(true);
  const QRegularExpression filter(qEnvironmentVariable("ZVK_PAGE_FILTER"));
  std::vector<std::pair<QString, QString>> pages;
  for (const auto& page : allPages(program, systemType))
    if (filter.match(page.first + QStringLiteral(" › ") + page.second).hasMatch()) pages.push_back(page);
  if (pages.empty()) {
    state.SkipWithError("no page matches ZVK_PAGE_FILTER");
    return;
  }

  std::vector<std::pair<QString, QString>> shows;
  for (int pass = std::max(1, qEnvironmentVariableIntValue("ZVK_PAGE_REPEAT")); pass > 0; --pass)
    shows.insert(shows.end(), pages.begin(), pages.end());

  std::vector<PageTime> times;
  for (auto _ : state) {
    times.clear();
    for (const auto& [group, page] : shows) {
      // Shown from another group, as the user picks a page in the Program menu.
      const QString other = group == QLatin1String("System Config") ? QStringLiteral("System Options")
                                                                    : QStringLiteral("System Config");
      program.show(other, QString());
      // Nothing built, as after File > New or Open: the program clears every tab set when a
      // configuration replaces another, and the splash area enables the pages again.
      program.clearAllPanes();
      PageTime t{group + QStringLiteral(" › ") + page};
      QElapsedTimer timer;
      const double cpuStart = threadCpuMs();
      timer.start();
      program.show(group, page);
      t.firstMs = msSince(timer);
      t.firstCpuMs = threadCpuMs() - cpuStart;
      program.show(other, QString());
      timer.restart();
      program.show(group, page);
      t.secondMs = msSince(timer);
      times.push_back(t);
    }
  }

  std::vector<double> first, second, firstCpu;
  for (const PageTime& t : times) {
    first.push_back(t.firstMs);
    second.push_back(t.secondMs);
    firstCpu.push_back(t.firstCpuMs);
  }
  state.counters["pages"] = static_cast<double>(times.size());
  state.counters["slowest_ms"] = *std::max_element(first.begin(), first.end());
  state.counters["median_ms"] = median(first);
  state.counters["second_slowest_ms"] = *std::max_element(second.begin(), second.end());
  state.counters["second_median_ms"] = median(second);
  state.counters["cpu_slowest_ms"] = *std::max_element(firstCpu.begin(), firstCpu.end());
  state.counters["cpu_median_ms"] = median(firstCpu);
  std::sort(times.begin(), times.end(), [](const PageTime& a, const PageTime& b) { return a.firstMs > b.firstMs; });
  std::fprintf(stderr, "%s: the five slowest first shows\n", qPrintable(label));
  for (size_t i = 0; i < std::min<size_t>(5, times.size()); ++i)
    std::fprintf(stderr, "  %7.1f ms  (thread CPU %6.1f ms; second show %5.1f ms)  %s\n", times[i].firstMs,
                 times[i].firstCpuMs, times[i].secondMs, qPrintable(times[i].name));
}
// One pass over every page is one iteration; repeat runs of the program interleave the models.
BENCHMARK(BM_PageFirstShow)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"model", "together"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
