// Link-layer throughput: the CRC-16 over a block, and building and decoding link frames.
// Payloads hold about one DLE in 64 bytes (random data), so doubling is exercised as in real
// traffic. Throughput counts the application message's bytes.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <log4cxx/logger.h>

#include "model/link/ZVKL2Msg.h"
#include "utils/CRC16_CCITT.h"

namespace {

QByteArray payload(qsizetype n) {
  QRandomGenerator gen(42);
  QByteArray b(n, Qt::Uninitialized);
  for (auto& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// As in normal use: the frame dump (debug) off.
void quietLogs() { log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getWarn()); }

void BM_Crc16(benchmark::State& state) {
  const QByteArray data = payload(state.range(0));
  quint16 crc = 0;
  for (auto _ : state) {
    crc = zvk::CRC16_CCITT::compute(data);
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Crc16)->Arg(1024)->Arg(64 * 1024)->Arg(1024 * 1024);

void BM_FrameEncode(benchmark::State& state) {
  quietLogs();
  const QByteArray data = payload(state.range(0));
  for (auto _ : state) {
    QByteArray frame = zvk::ZVKL2Msg::buildL2Msg(data);
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_FrameEncode)->Arg(64)->Arg(4096)->Arg(1024 * 1024);

void BM_FrameDecode(benchmark::State& state) {
  quietLogs();
  const QByteArray data = payload(state.range(0));
  const QByteArray frame = zvk::ZVKL2Msg::buildL2Msg(data);
  bool ok = true;
  for (auto _ : state) {
    const auto decoded = zvk::ZVKL2Msg::decodeFrame(frame);
    ok = ok && decoded.status == zvk::ZVKL2Msg::DecodedFrame::Status::Ok;
    benchmark::DoNotOptimize(decoded.payload.data());
  }
  if (!ok) state.SkipWithError("a frame did not decode");
  state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_FrameDecode)->Arg(64)->Arg(4096)->Arg(1024 * 1024);

}  // namespace
