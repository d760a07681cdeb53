// Saving the account codes page: its fragment of all 1000 entries of program 3601 applied to
// a full ZVK-80/160 configuration, as the page hands it over on every save (the fragment
// always carries the whole table, so this is the cost of one save after a single edit).
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "fixtures/FullConfigBuilder.h"
#include "model/ZVKData.h"

namespace {

// The fragment as the page writes it: each code as its bytes padded with zeros to ten.
QByteArray accountCodesFragment(int filled) {
  QByteArray text = R"(<?xml version="1.0" encoding="UTF-8"?><Data-file>)"
                    R"(<Prog-group name="Access Codes" length="1"><Prog-item name="3601" length="3e8">)";
  for (int r = 0; r < 1000; ++r) {
    QByteArray code = r < filled ? QByteArray::number(100000 + r) : QByteArray();
    QByteArray hex = code.toHex();
    hex.append(QByteArray(20 - hex.size(), '0'));
    text += R"(<Prog-entry name=")" + QByteArray::number(r, 16).rightJustified(4, '0') +
            R"(" length="1"><Prog-data name="01" length="0a">)" + hex + "</Prog-data></Prog-entry>";
  }
  return text + "</Prog-item></Prog-group></Data-file>";
}

void BM_LinesAccountCodesSave(benchmark::State& state) {
  log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn());
  zvk::fixtures::FullConfigBuilder::Options options;
  auto data = zvk::fixtures::FullConfigBuilder::makeFull(options, nullptr);
  data->setSystemType(QStringLiteral("ZVK-80/160"));
  const QByteArray fragment = accountCodesFragment(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    QByteArray bytes = fragment;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    if (!data->importData(QStringList{QStringLiteral("3601")}, &stream)) state.SkipWithError("fragment refused");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * fragment.size());
}
BENCHMARK(BM_LinesAccountCodesSave)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
