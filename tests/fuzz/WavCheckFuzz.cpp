// libFuzzer harness for the WAV check and conversion: the input is a WAV file. An accepted
// file converts into a stream of whole blocks whose size is the expected stream size; a
// refused one opens no audio.
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <log4cxx/logger.h>
#include <unistd.h>

#include "model/voicemail/VelloraTar.h"
#include "model/voicemail/WavHdrUtil.h"

using namespace zvk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = [] {
    log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
    return QStringLiteral("/tmp/zvk-wavfuzz-%1.wav").arg(getpid());
  }();
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const bool accepted = WavHdrUtil::validateWavFile(path);
  (void)WavHdrUtil::getWavFormatName();
  qint64 frames = 0;
  auto audio = WavHdrUtil::openAudio(path, &frames);
  if (!audio) {
    if (accepted) std::abort();
    return 0;
  }
  if (!accepted || frames < 0 || frames > static_cast<qint64>(size)) std::abort();
  qint64 written = 0;
  const bool ok = WavHdrUtil::parseWavDataFile(
      *audio, [&](const QByteArray& block) {
        if (block.size() != tar::TARBLK_SIZE) std::abort();
        written += block.size();
      },
      QStringLiteral("301/G01.VRB"), 0, frames);
  if (!ok || written != WavHdrUtil::expectedStreamSize(frames)) std::abort();
  return 0;
}
