// Voice-mail backup and restore throughput over an in-memory link that answers at once, with
// the system's own poll steps (5 ms). A transfer is bound by its link when these rates stay
// far above the link's: USB at 38400 baud moves about 3,840 bytes/s, 10 Mbit/s Ethernet
// about 1.2 MB/s. The counters give the library's rate beside the USB link's.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "model/voicemail/VoicemailTestSupport.h"

namespace zvk {
namespace {

constexpr double kUsbBytesPerSecond = 38400.0 / 10.0;

// One mailbox of ten greetings of `entryBytes` each, as the system streams it.
std::vector<QByteArray> mailboxEntries(int entryBytes) {
  std::vector<QByteArray> entries{test::tarEntry('V', "301/")};
  for (int i = 0; i < 10; ++i)
    entries.push_back(test::tarEntry('G', QStringLiteral("301/G%1.VRB").arg(i), test::pattern(entryBytes, i)));
  entries.push_back(test::nullBlocks(1));
  entries.push_back(test::nullBlocks(1));
  return entries;
}

void BM_VelloraBackup(benchmark::State& state) {
  const std::vector<QByteArray> entries = mailboxEntries(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  qint64 bytes = 0;
  for (auto _ : state) {
    test::FakeVelloraHost host;
    int index = -1;
    bool dataPending = false;
    host.link.setResponder([&](const QByteArray& w) -> QByteArray {
      if (w.size() != 2) return {};
      if (w[1] == '\x01') {
        index = 0;
        dataPending = true;
        return entries[0].left(512);
      }
      if (w[1] != '\x02') return {};
      if (dataPending && entries[index].size() > 512) {
        dataPending = false;
        return entries[index].mid(512);
      }
      dataPending = true;
      return ++index < static_cast<int>(entries.size()) ? entries[index].left(512) : QByteArray();
    });
    auto vp = VelloraProcessing::makeBackup(&host, dir.filePath(QStringLiteral("b.vrb")));
    vp->startTransfer();
    if (!test::waitComplete(*vp, 600000) || !vp->isSuccess()) state.SkipWithError("backup failed");
    bytes += vp->getNumBytesRead();
  }
  state.SetBytesProcessed(bytes);
  state.counters["usb_link_Bps"] = kUsbBytesPerSecond;
}
BENCHMARK(BM_VelloraBackup)->Arg(4096)->Arg(262144)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VelloraRestore(benchmark::State& state) {
  QByteArray file;
  for (const QByteArray& e : mailboxEntries(static_cast<int>(state.range(0)))) file += e;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("r.vrb"));
  {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(file);
  }
  qint64 bytes = 0;
  for (auto _ : state) {
    test::FakeVelloraHost host;
    auto vp = VelloraProcessing::makeRestore(&host, {path}, "0000", "FFFF", QByteArray(2, '\0'));
    int dataLeft = 0;
    int nulls = 0;
    host.link.setResponder([&](const QByteArray& block) -> QByteArray {
      if (dataLeft > 0) {
        if (--dataLeft == 0) vp->setStatus(VelloraProcessing::DL_CONTINUE);
      } else if (block == QByteArray(512, '\0')) {
        vp->setStatus(++nulls == 1 ? VelloraProcessing::DL_CONTINUE : VelloraProcessing::DL_COMPLETE);
      } else {
        dataLeft = static_cast<int>(tar::blocksFor(*tar::parseOctal(tar::loadField(block.constData(), 512, 124, 12))));
        vp->setStatus(VelloraProcessing::DL_CONTINUE);
      }
      return {};
    });
    vp->startTransfer();
    vp->setStarted(true);
    if (!test::waitComplete(*vp, 600000) || !vp->isSuccess()) state.SkipWithError("restore failed");
    bytes += file.size();
  }
  state.SetBytesProcessed(bytes);
  state.counters["usb_link_Bps"] = kUsbBytesPerSecond;
}
BENCHMARK(BM_VelloraRestore)->Arg(4096)->Arg(262144)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader alone, over bytes in memory: the library's ceiling.
void BM_VelloraTarParse(benchmark::State& state) {
  QByteArray stream;
  for (const QByteArray& e : mailboxEntries(262144)) stream += e;
  for (auto _ : state) {
    auto vp = VelloraProcessing::makeRestore(nullptr, {}, "0000", "FFFF", {});
    VelloraTiming t;
    t.pollMs = 0;
    vp->setTiming(t);
    ZVKTarParser parser(TarSource::fromBytes(stream), nullptr, vp.get());
    vp->setTarHdrReceived(true);  // every block read as data: the read and copy path
    while (parser.getNumBytesRead() < static_cast<quint32>(stream.size()))
      if (parser.parse() != ZVKTarParser::TARPARSER_SUCCESS) break;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * stream.size());
}
BENCHMARK(BM_VelloraTarParse)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zvk
