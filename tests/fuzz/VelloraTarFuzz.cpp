// libFuzzer harness for the voice-mail tar reader: the input is a stream read the way the
// restore sender reads a file (a header, then as many data blocks as its size asks, until
// two zero blocks). A header the reader accepts always carries a bounded size and a safe
// entry name; nothing is read past the input.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <log4cxx/logger.h>

#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
    return true;
  }();
  (void)quiet;
  const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  auto vp = VelloraProcessing::makeRestore(nullptr, {}, QStringLiteral("0000"), QStringLiteral("0198"), {});
  VelloraTiming timing;
  timing.pollMs = 0;
  vp->setTiming(timing);
  ZVKTarParser parser(TarSource::fromBytes(stream), nullptr, vp.get());
  int nulls = 0;
  qint64 consumed = 0;
  while (nulls < 2) {
    vp->setTarHdrReceived(false);
    if (parser.parse() != ZVKTarParser::TARPARSER_SUCCESS) break;
    consumed += tar::TARBLK_SIZE;
    if (vp->getNullHdrReceived()) {
      vp->setNullHdrReceived(false);
      ++nulls;
      continue;
    }
    if (!tar::isSafeEntryName(parser.getName()) || parser.getSizeValue() > tar::MAX_ENTRY_SIZE) std::abort();
    (void)vp->isPastEndMailBox(parser.getName());
    const qint64 blocks = tar::blocksFor(parser.getSizeValue());
    bool ok = true;
    for (qint64 b = 0; b < blocks && ok; ++b) {
      ok = parser.parse() == ZVKTarParser::TARPARSER_SUCCESS;
      if (ok) consumed += tar::TARBLK_SIZE;
    }
    if (!ok) break;
  }
  if (consumed > static_cast<qint64>(size) || parser.getNumBytesRead() > size) std::abort();
  return 0;
}
