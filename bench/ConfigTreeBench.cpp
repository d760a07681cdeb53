// Building and walking a full-size ZVK-80/160 configuration tree: time, and heap bytes per
// data field (everything the tree allocates, divided by its field count). A field must
// stay under 200 bytes.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>
#include <malloc.h>

#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"

namespace {

using zvk::ZVKData;
using zvk::fixtures::FullConfigBuilder;
using zvk::fixtures::FullConfigStats;

size_t heapInUse() { return mallinfo2().uordblks; }

// The program runs with warnings and errors logged; debug lines would dominate the timing.
void quietLogs() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn()); }

void BM_BuildFullConfigTree(benchmark::State& state) {
  quietLogs();
  FullConfigStats stats;
  double bytesPerField = 0;
  for (auto _ : state) {
    const size_t before = heapInUse();
    auto data = std::make_unique<ZVKData>(nullptr);
    stats = FullConfigBuilder::build(*data);
    const size_t after = heapInUse();
    bytesPerField = static_cast<double>(after - before) / stats.fields;
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
  state.counters["fields"] = stats.fields;
  state.counters["entries"] = stats.entries;
  state.counters["items"] = stats.items;
  state.counters["bytes_per_field"] = bytesPerField;
  state.counters["fields_per_s"] = benchmark::Counter(stats.fields, benchmark::Counter::kIsIterationInvariantRate);
  if (bytesPerField >= 200) state.SkipWithError("a data field takes 200 bytes or more");
}
BENCHMARK(BM_BuildFullConfigTree)->Unit(benchmark::kMillisecond);

// Every field of every entry looked up by number, as the write builders and pages do.
void BM_LookupEveryField(benchmark::State& state) {
  quietLogs();
  auto data = FullConfigBuilder::makeFull();
  const auto items = data->getProgItems();
  long long found = 0;
  for (auto _ : state) {
    for (const auto& item : items)
      for (const auto& entry : item->getProgEntries())
        for (int f = 1; f <= FullConfigBuilder::fieldCount(item->getProgItemNumber()); ++f)
          found += entry->getDataField(QStringLiteral("%1").arg(f, 2, 16, QLatin1Char('0'))) != nullptr;
  }
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_LookupEveryField)->Unit(benchmark::kMillisecond);

// Marking the whole configuration changed (the weighted groups by every entry index).
void BM_SetAllDataState(benchmark::State& state) {
  quietLogs();
  auto data = FullConfigBuilder::makeFull();
  int flip = 0;
  for (auto _ : state)
    data->setAllDataState((++flip & 1) ? zvk::ZVKDataState::DATA_CHANGED : zvk::ZVKDataState::DATA_UNCHANGED);
}
BENCHMARK(BM_SetAllDataState)->Unit(benchmark::kMillisecond);

}  // namespace
