// Parsing a full "Station Config" answer (30 programs of 128 entries, 8 fields of 4 bytes
// each) into the program tree. Throughput counts the answer's bytes as they come over the
// link (half the length of its hexadecimal text).
#include <benchmark/benchmark.h>

#include <log4cxx/logger.h>

#include "fixtures/L3AnswerBuilder.h"
#include "model/ZVKData.h"
#include "model/messages/ZVKL3Parser.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"

namespace {

void BM_ParseStationConfigAnswer(benchmark::State& state) {
  // As in normal use: the parser's debug trace off.
  log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn());
  const QString text = zvk::fixtures::l3StationConfigAnswer(30, 128, 8, 4);
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<zvk::ZVKData>(nullptr);
    zvk::ZVKProgGroupPtr group = zvk::ZVKProgGroup::create(QStringLiteral("Station Config"));
    db->addProgGroup(group);
    state.ResumeTiming();

    ok = zvk::ZVKL3Parser::parseAnswer(text, db.get(), group, nullptr) && ok;

    state.PauseTiming();
    ok = ok && group->getNumProgItems() == 30 && group->getProgItem(QStringLiteral("2101"))->getNumProgEntries() == 128;
    db->releaseMemory();
    db.reset();
    state.ResumeTiming();
  }
  if (!ok) state.SkipWithError("the answer was not parsed into 30 items of 128 entries");
  state.SetBytesProcessed(state.iterations() * (text.size() / 2));
  state.counters["answer_bytes"] = static_cast<double>(text.size() / 2);
}
BENCHMARK(BM_ParseStationConfigAnswer)->Unit(benchmark::kMillisecond);

}  // namespace
