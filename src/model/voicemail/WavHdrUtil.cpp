/*
 * Decides whether a WAV file can become a voice-mail recording and turns an accepted one into a
 * stream of tar blocks. WavFile::open walks the chunks of the file, and validateWavFile judges the
 * format it found and keeps it, under a mutex, for the two functions that return it as text. For
 * an import, convertWAV builds a thread whose constructor opens the audio and announces the
 * expected stream size. Once started, the thread pulls audio through FileAudio, one companded byte
 * per frame, into parseWavDataFile, which writes headers, data blocks and two zero blocks to a
 * pipe. The caller reads the other end of that pipe.
 */
#include "model/voicemail/WavHdrUtil.h"

#include <QStringList>

#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <mutex>

#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "WavHdrUtil")
ZVK_DEFINE_LOGGER(threadLogger, "ConvertWAV2TARThread")

namespace {

constexpr quint16 WAVE_FORMAT_PCM = 1;
constexpr quint16 WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr quint16 WAVE_FORMAT_ALAW = 6;
constexpr quint16 WAVE_FORMAT_MULAW = 7;
constexpr quint16 WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// Bytes ahead of the audio in the entry's first data block: "FMT 0004" (8), the voice code (4) and
// "DATA" (4). They count towards the entry size, so 8000 frames make an entry of 8016 bytes.
constexpr int kVoiceHeaderSize = 16;
constexpr quint32 kUnknownDataSize = 0xFFFFFFFF;
constexpr quint32 kSoxUnknownDataSize = 0x7FFFF000;
// Silence in the two companded codes.
constexpr char kUlawSilence = static_cast<char>(0xFF);
constexpr char kAlawSilence = static_cast<char>(0xD5);

std::mutex g_formatMutex;
// Empty until a check has read a complete file, and emptied again when the next check starts. Read
// and written only with g_formatMutex held.
std::optional<AudioFormat> g_format;  // the format of the file last checked

// Formats whose bytes can be copied unchanged. The exact float comparison is sound because 8000
// has an exact float representation.
bool isTarget(const AudioFormat& f) {
  return (f.encoding == AudioFormat::Encoding::ULAW || f.encoding == AudioFormat::Encoding::ALAW) &&
         f.sampleRate == 8000.0f && f.frameRate == 8000.0f && f.channels == 1;
}

// The one linear format that FileAudio converts. The frame size of 2 matters because read() steps
// through the samples two bytes at a time.
bool isConvertible(const AudioFormat& f) {
  return f.encoding == AudioFormat::Encoding::PCM_SIGNED && f.sampleSizeInBits == 16 && f.sampleRate == 8000.0f &&
         f.channels == 1 && f.frameSize == 2;
}

// Drops trailing zeros but keeps one decimal: 8000 is first printed as "8000.000000" and ends as
// "8000.0", while 11025.5 ends as "11025.5".
QString rateText(float rate) {
  QString text = QString::number(static_cast<double>(rate), 'f', 6);
  while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) text.chop(1);
  return text;
}

// The audio data of an accepted file as one byte per frame.
class FileAudio : public WavHdrUtil::AudioStream {
 public:
  FileAudio(const QString& path, const WavFile& wav) : m_file(path), m_wav(wav) {}
  // Has to succeed before the first read(), since it places the file at the start of the audio
  // rather than at the RIFF header.
  bool open() { return m_file.open(QIODevice::ReadOnly) && m_file.seek(m_wav.dataOffset); }
  // PCM input answers false here, which matches read(): it converts linear samples to µ-law, so
  // the voice code written for them is the µ-law one.
  bool isAlaw() const override { return m_wav.format.encoding == AudioFormat::Encoding::ALAW; }
  // Here max counts output bytes, which equal frames. For 16-bit PCM a request for 100 bytes
  // therefore reads 200 from the file. Returns 0 at the end of the audio or when the file yields
  // nothing more, and may return less than asked.
  qint64 read(char* data, qint64 max) override {
    const bool pcm = m_wav.format.encoding == AudioFormat::Encoding::PCM_SIGNED;
    const qint64 bytesPerFrame = pcm ? 2 : 1;
    // Limits reading to the data chunk, so chunks stored after the audio are not sent as sound.
    // The division drops a lone last byte of a PCM chunk with an odd length.
    const qint64 left = (m_wav.dataLength - m_consumed) / bytesPerFrame;
    const qint64 frames = std::min(max, left);
    if (frames <= 0) return 0;
    QByteArray raw = m_file.read(frames * bytesPerFrame);
    m_consumed += raw.size();
    if (!pcm) {
      std::memcpy(data, raw.constData(), static_cast<size_t>(raw.size()));
      return raw.size();
    }
    const qint64 got = raw.size() / 2;
    for (qint64 i = 0; i < got; ++i) {
      const qint16 sample = m_wav.format.bigEndian ? qFromBigEndian<qint16>(raw.constData() + 2 * i)
                                                   : qFromLittleEndian<qint16>(raw.constData() + 2 * i);
      data[i] = static_cast<char>(WavHdrUtil::linearToUlaw(sample));
    }
    return got;
  }

 private:
  QFile m_file;
  WavFile m_wav;
  qint64 m_consumed = 0;
};

}  // namespace

QString AudioFormat::encodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::PCM_SIGNED: return QStringLiteral("PCM_SIGNED");
    case Encoding::PCM_UNSIGNED: return QStringLiteral("PCM_UNSIGNED");
    case Encoding::PCM_FLOAT: return QStringLiteral("PCM_FLOAT");
    case Encoding::ULAW: return QStringLiteral("ULAW");
    case Encoding::ALAW: return QStringLiteral("ALAW");
  }
  return QString();
}

// Technical form of the format. A 16-bit, 8000 Hz mono file gives "PCM_SIGNED 8000.0 Hz, 16 bit,
// mono, 2 bytes/frame, little-endian". The frame rate appears only when it differs from the sample
// rate, and the byte order only for integer PCM wider than 8 bits or of unknown width.
QString AudioFormat::toString() const {
  QString s = encodingName(encoding) + QLatin1Char(' ');
  s += sampleRate > 0 ? rateText(sampleRate) + QStringLiteral(" Hz, ") : QStringLiteral("unknown sample rate, ");
  s += sampleSizeInBits > 0 ? QString::number(sampleSizeInBits) + QStringLiteral(" bit, ")
                            : QStringLiteral("unknown bits per sample, ");
  if (channels == 1) s += QStringLiteral("mono, ");
  else if (channels == 2) s += QStringLiteral("stereo, ");
  else if (channels > 0) s += QString::number(channels) + QStringLiteral(" channels, ");
  else s += QStringLiteral(" unknown number of channels, ");
  s += frameSize > 0 ? QString::number(frameSize) + QStringLiteral(" bytes/frame, ")
                     : QStringLiteral("unknown frame size, ");
  if (std::fabs(frameRate - sampleRate) > 0.00001f)
    s += frameRate > 0 ? rateText(frameRate) + QStringLiteral(" frames/second, ")
                       : QStringLiteral("unknown frame rate, ");
  if ((encoding == Encoding::PCM_SIGNED || encoding == Encoding::PCM_UNSIGNED) &&
      (sampleSizeInBits > 8 || sampleSizeInBits <= 0))
    s += bigEndian ? QStringLiteral("big-endian") : QStringLiteral("little-endian");
  return s;
}

// Wording for people instead of the technical form: the same 16-bit file gives "16-bit linear PCM,
// 8000 Hz, mono". Frame size, frame rate and byte order are left out.
QString AudioFormat::plainText() const {
  QString kind;
  switch (encoding) {
    case Encoding::PCM_SIGNED: kind = QStringLiteral("linear PCM"); break;
    case Encoding::PCM_UNSIGNED: kind = QStringLiteral("unsigned linear PCM"); break;
    case Encoding::PCM_FLOAT: kind = QStringLiteral("floating-point PCM"); break;
    case Encoding::ULAW: kind = QStringLiteral("\u00b5-law"); break;
    case Encoding::ALAW: kind = QStringLiteral("A-law"); break;
  }
  QStringList parts;
  parts << (sampleSizeInBits > 0 ? QString::number(sampleSizeInBits) + QStringLiteral("-bit ") + kind : kind);
  parts << (sampleRate > 0 ? QString::number(static_cast<double>(sampleRate), 'g', 10) + QStringLiteral(" Hz")
                           : QStringLiteral("unknown sample rate"));
  if (channels == 1) parts << QStringLiteral("mono");
  else if (channels == 2) parts << QStringLiteral("stereo");
  else if (channels > 0) parts << QString::number(channels) + QStringLiteral(" channels");
  else parts << QStringLiteral("unknown number of channels");
  return parts.join(QStringLiteral(", "));
}

// Scans the chunks up to the first "data" chunk and returns the format and the position of the
// audio. On failure it returns nothing and, if why is given, stores a short reason there. A data
// chunk reaching past the end of the file is not refused here: callers have to compare dataOffset
// + dataLength with fileLength, as validateWavFile and openAudio do.
std::optional<WavFile> WavFile::open(const QString& path, QString* why) {
  auto fail = [why](const char* text) -> std::optional<WavFile> {
    if (why) *why = QString::fromLatin1(text);
    return std::nullopt;
  };
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return fail("cannot open");
  WavFile wav;
  wav.fileLength = file.size();
  const QByteArray riff = file.read(12);
  // Bytes 4 to 7 hold the RIFF length, which is not checked; the real file size serves for the
  // later bounds checks.
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") return fail("not WAVE");
  bool haveFormat = false;
  while (true) {
    const QByteArray chunk = file.read(8);
    if (chunk.size() < 8) break;
    const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
    const qint64 start = file.pos();
    if (chunk.startsWith("fmt ")) {
      // The fields read below end at byte 16, so a shorter chunk would be read past its end. The
      // upper bound keeps a damaged size from causing a huge read.
      if (size < 16 || size > 1024 || start + size > wav.fileLength) return fail("bad fmt chunk");
      const QByteArray fmt = file.read(size);
      quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
      // An extensible header carries the real format tag in the first two bytes of its sub-format
      // GUID, at offset 24, so at least 26 bytes are needed. With fewer, the tag stays extensible
      // and is refused as unknown.
      if (tag == WAVE_FORMAT_EXTENSIBLE && fmt.size() >= 26) tag = qFromLittleEndian<quint16>(fmt.constData() + 24);
      AudioFormat& f = wav.format;
      f.channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
      f.sampleRate = static_cast<float>(qFromLittleEndian<quint32>(fmt.constData() + 4));
      f.frameSize = qFromLittleEndian<quint16>(fmt.constData() + 12);
      f.sampleSizeInBits = qFromLittleEndian<quint16>(fmt.constData() + 14);
      f.frameRate = f.sampleRate;
      f.bigEndian = false;
      switch (tag) {
        case WAVE_FORMAT_PCM:
          // WAV stores samples of 8 bits or less as unsigned values. Such files parse correctly
          // here but are later refused by isConvertible.
          f.encoding = f.sampleSizeInBits <= 8 ? AudioFormat::Encoding::PCM_UNSIGNED : AudioFormat::Encoding::PCM_SIGNED;
          break;
        case WAVE_FORMAT_IEEE_FLOAT: f.encoding = AudioFormat::Encoding::PCM_FLOAT; break;
        case WAVE_FORMAT_ALAW: f.encoding = AudioFormat::Encoding::ALAW; break;
        case WAVE_FORMAT_MULAW: f.encoding = AudioFormat::Encoding::ULAW; break;
        default: return fail("unknown encoding");
      }
      if (f.channels == 0 || f.frameSize == 0) return fail("bad fmt chunk");
      haveFormat = true;
    } else if (chunk.startsWith("data")) {
      // The scan ends at the data chunk, so a format chunk placed after it would not be found.
      if (!haveFormat) return fail("data before fmt");
      wav.dataOffset = start;
      wav.dataLength = size;
      // A recorder writing to a pipe cannot go back to fill in the size: it leaves a value
      // meaning "unknown" (sox 0x7ffff000, others 0xffffffff), and the audio runs to the end
      // of the file. Any other size past the end is a file cut short, refused by the check.
      if ((size == kUnknownDataSize || size == kSoxUnknownDataSize) && start + size > wav.fileLength) {
        // For example, a file of 8044 bytes whose audio starts at 44 gets a data length of 8000.
        // The result always ends exactly at the end of the file, so the check for cut-short files
        // passes.
        wav.dataLength = wav.fileLength - start;
        wav.lengthUnknown = true;
      }
      return wav;
    }
    // Chunks are padded to an even length and the pad byte is not part of the size: after a chunk
    // of 5 bytes the next header is at start + 6.
    if (!file.seek(start + size + (size & 1))) break;
  }
  return fail("no data chunk");
}

// True when the file can be imported, either as it is or by conversion. A complete file in an
// unsuitable format, such as stereo, returns false but still leaves its format behind, so the
// caller can show why it was refused. An unreadable or cut-short file leaves none.
bool WavHdrUtil::validateWavFile(const QString& path) {
  {
    std::lock_guard lock(g_formatMutex);
    // Cleared before anything can fail, so that a refused file is not described with the format of
    // the file checked before it.
    g_format.reset();
  }
  if (path.isEmpty()) return false;
  const std::optional<WavFile> wav = WavFile::open(path);
  if (!wav) return false;
  const AudioFormat& f = wav->format;
  LOG4CXX_DEBUG(logger(), "FILE:  " << path << "    LENGTH:  " << wav->fileLength << " bytes ");
  LOG4CXX_DEBUG(logger(), "FILE:  " << path << "  DATA LENGTH:  " << wav->frames() * f.frameSize << " bytes ");
  LOG4CXX_DEBUG(logger(), "wFormatTag:  " << AudioFormat::encodingName(f.encoding));
  LOG4CXX_DEBUG(logger(), "nChannels:  " << f.channels);
  LOG4CXX_DEBUG(logger(), "nSampleRate:  " << rateText(f.sampleRate));
  LOG4CXX_DEBUG(logger(), "nFrameRate:  " << rateText(f.frameRate));
  LOG4CXX_DEBUG(logger(), "BigEndian: " << (f.bigEndian ? "true" : "false"));
  // A file cut short would send less audio than its headers announce. No reader could open
  // it as a whole recording, so it has no format to show: a format that reads as importable
  // beside the refusal would send the installer looking for the wrong fault.
  if (wav->dataOffset + wav->dataLength > wav->fileLength) {
    LOG4CXX_ERROR(logger(), "WAV data shorter than its header says: " << path);
    return false;
  }
  {
    std::lock_guard lock(g_formatMutex);
    g_format = f;
  }
  if (f.encoding == AudioFormat::Encoding::ULAW || f.encoding == AudioFormat::Encoding::ALAW) return isTarget(f);
  if (!isConvertible(f)) return false;
  LOG4CXX_DEBUG(logger(), "Can convert format: " << AudioFormat::encodingName(f.encoding));
  return true;
}

// Describes the file last given to validateWavFile, so that call must come first. Empty if that
// file had no usable format.
std::optional<QString> WavHdrUtil::getWavFormatName() {
  std::lock_guard lock(g_formatMutex);
  if (!g_format) return std::nullopt;
  return g_format->toString();
}

std::optional<QString> WavHdrUtil::getWavFormatDescription() {
  std::lock_guard lock(g_formatMutex);
  if (!g_format) return std::nullopt;
  return g_format->plainText();
}

// Size in bytes of the complete stream for dataBytes of converted audio: the blocks holding the
// voice header and the audio, plus four more. It has to stay in step with what parseWavDataFile
// writes.
int WavHdrUtil::expectedStreamSize(qint64 dataBytes) {
  return static_cast<int>(tar::blocksFor(dataBytes + kVoiceHeaderSize) * tar::TARBLK_SIZE + 4 * tar::TARBLK_SIZE);
}

// G.711 µ-law: sign, three exponent bits and four mantissa bits, stored inverted. Sample 1000
// becomes 1132 with the bias; its highest bit is 0x400, so the exponent is 3 and the mantissa 1,
// giving 0x31 and, inverted, 0xCE. Sample -1000 gives 0x4E, and 0 gives 0xFF, the silence byte
// used for padding.
quint8 WavHdrUtil::linearToUlaw(qint16 sample) {
  constexpr int kBias = 0x84;
  constexpr int kClip = 32635;
  // Widened to int before negation, because -(-32768) does not fit in 16 bits.
  int pcm = sample;
  int mask = 0xFF;
  if (pcm < 0) {
    pcm = -pcm;
    mask = 0x7F;
  }
  // The clip leaves room for the bias: 32635 + 132 is 32767, so the sum stays within 15 bits and
  // its top bit is at most 0x4000, where the exponent search starts.
  pcm = std::min(pcm, kClip) + kBias;
  int exponent = 7;
  for (int bit = 0x4000; exponent > 0 && !(pcm & bit); bit >>= 1) --exponent;
  const int mantissa = (pcm >> (exponent + 3)) & 0x0F;
  return static_cast<quint8>(((exponent << 4) | mantissa) ^ mask);
}

// Reads the file again and repeats the checks of validateWavFile, so it does not depend on that
// call or on the stored format. Returns null for a file that would be refused, and sets frames
// only on success.
std::unique_ptr<WavHdrUtil::AudioStream> WavHdrUtil::openAudio(const QString& path, qint64* frames) {
  const std::optional<WavFile> wav = WavFile::open(path);
  if (!wav || wav->dataOffset + wav->dataLength > wav->fileLength) return nullptr;
  if (!isTarget(wav->format) && !isConvertible(wav->format)) return nullptr;
  auto audio = std::make_unique<FileAudio>(path, *wav);
  if (!audio->open()) return nullptr;
  if (frames) *frames = wav->frames();
  return audio;
}

// The part up to and including the first slash, so "a/b/c" gives "a/". A name without a slash
// gives an empty string.
QString WavHdrUtil::directoryName(const QString& entryName) {
  const qsizetype slash = entryName.indexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : entryName.left(slash + 1);
}

// Writes one recording through the sink: a directory header, the entry header, the data blocks and
// two zero blocks. The header announces the size before the audio is read, so exactly that many
// bytes must follow, whatever the stream delivers. Returns false if the length is out of range or
// the sink throws; in the second case the blocks already written stay written.
bool WavHdrUtil::parseWavDataFile(AudioStream& stream, const BlockSink& write, const QString& name, quint64 mtime,
                                  qint64 frames) {
  const char* code = stream.isAlaw() ? VOICE_CODE_ALAW : VOICE_CODE_ULAW;
  LOG4CXX_DEBUG(logger(), "Encoding: " << (stream.isAlaw() ? "ALAW" : "ULAW"));
  const QByteArray fmtHdr = QByteArray("FMT 0004") + code;
  LOG4CXX_DEBUG(logger(), "FmtHdr = " << fmtHdr);
  // Checked before the first write, so a refused recording leaves no partial entry in the stream.
  // It also keeps the sum with the voice header in range for the entry size.
  if (frames < 0 || frames > tar::MAX_ENTRY_SIZE - kVoiceHeaderSize) {
    LOG4CXX_ERROR(logger(), "Recording too long for one entry: " << frames << " frames");
    return false;
  }
  // The copy below takes exactly 16 bytes from this, so the voice codes must be four characters
  // long.
  const QByteArray voiceHeader = fmtHdr + "DATA";
  const quint32 entrySize = static_cast<quint32>(kVoiceHeaderSize + frames);
  const char silence = stream.isAlaw() ? kAlawSilence : kUlawSilence;
  try {
    const QString dir = directoryName(name);
    LOG4CXX_DEBUG(logger(), "BuildTarHeader filename: " << dir);
    // This entry has size 0, so no data blocks follow it and the next block is the recording's own
    // header.
    write(tar::buildHeader('V', dir, 0, mtime));
    LOG4CXX_DEBUG(logger(), "BuildTarHeader filename: " << name << " fSize = " << entrySize);
    write(tar::buildHeader('G', name, entrySize, mtime));
    QByteArray block(tar::TARBLK_SIZE, '\0');
    qint64 remaining = entrySize;
    bool first = true;
    bool padded = false;
    while (remaining > 0) {
      // Bytes of this block that belong to the entry. In the last block the rest stays zero as tar
      // padding and is not filled with silence. With no frames, one block is still written,
      // holding just the 16-byte voice header.
      const int count = static_cast<int>(std::min<qint64>(remaining, tar::TARBLK_SIZE));
      block.fill('\0');
      int at = 0;
      if (first) {
        std::memcpy(block.data(), voiceHeader.constData(), kVoiceHeaderSize);
        at = kVoiceHeaderSize;
        first = false;
      }
      LOG4CXX_DEBUG(logger(), "DataChunksize = " << count);
      // The stream may deliver less than asked, so reading repeats until the block is full or the
      // audio ends.
      while (at < count) {
        const qint64 n = stream.read(block.data() + at, count - at);
        if (n <= 0) break;
        at += static_cast<int>(n);
      }
      if (at < count) {
        // The audio ended before its announced length: silence, never old audio.
        if (!padded) LOG4CXX_ERROR(logger(), "Not enough data for the data block " << count);
        padded = true;
        std::memset(block.data() + at, silence, static_cast<size_t>(count - at));
      }
      LOG4CXX_DEBUG(logger(), "write tarDataBlock");
      write(block);
      LOG4CXX_DEBUG(logger(), "wrote tarDataBlock");
      remaining -= tar::TARBLK_SIZE;
    }
    const QByteArray nullBlock(tar::TARBLK_SIZE, '\0');
    for (int i = 0; i < 2; ++i) {
      LOG4CXX_DEBUG(logger(), "write tarNullHdr");
      write(nullBlock);
    }
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "Write error: " << e.what());
    return false;
  }
  return true;
}

// Returns the reading end at once while the conversion runs in its own thread. The reader is
// returned even if the file cannot be opened or the thread does not start. The writing end is then
// closed, so the caller meets the end of the stream instead of waiting for blocks that will not
// come.
std::shared_ptr<PipedInputStream> WavHdrUtil::convertWAV(const QString& path, const QString& entryName,
                                                         VelloraProcessing* processing, const VelloraTiming& timing) {
  (void)timing;
  auto reader = std::make_shared<PipedInputStream>();
  auto thread = std::make_shared<ConvertWAV2TARThread>(reader, path, entryName, processing);
  if (!thread->isOpen() || !thread->start()) {
    LOG4CXX_ERROR(logger(), "WAV conversion could not start for " << path);
    thread->closePipe();
  }
  return reader;
}

// ---------------------------------------------------------------- conversion thread

ConvertWAV2TARThread::ConvertWAV2TARThread(std::shared_ptr<PipedInputStream> reader, const QString& path,
                                           const QString& entryName, VelloraProcessing* processing)
    : WorkerThread(QStringLiteral("WAV2TARThread")), m_reader(std::move(reader)), m_vrbFileName(entryName) {
  // Connected before the thread can start, so the pipe is ready for the first block and can be
  // closed even when the audio does not open.
  m_os.connect(*m_reader);
  const QFileInfo info(path);
  // Seconds since the epoch, as the tar headers take them; 0 if the file does not exist.
  m_mtime = info.exists() ? static_cast<quint64>(info.lastModified().toMSecsSinceEpoch() / 1000) : 0;
  LOG4CXX_DEBUG(threadLogger(), "mtime = " << m_mtime);
  m_ais = WavHdrUtil::openAudio(path, &m_dataFrames);
  if (processing) {
    // One byte per frame after conversion; the stream is its blocks plus the two headers
    // and the two zero blocks, so progress never passes 100%.
    const int expected = WavHdrUtil::expectedStreamSize(m_ais ? m_dataFrames : 0);
    LOG4CXX_DEBUG(threadLogger(), "Filesize:  " << info.size() << "L " << expected << " as int");
    processing->setFileSizeMax(expected);
  }
}

ConvertWAV2TARThread::~ConvertWAV2TARThread() { closePipe(); }

// Reached at the end of run(), after a failed start and from the destructor, so it may be called
// more than once. Exceptions are caught and logged here because one leaving the destructor would
// end the program.
void ConvertWAV2TARThread::closePipe() {
  try {
    m_os.close();
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(threadLogger(), "ConvertWAV2TARThread finalize: " << e.what());
  }
}

void ConvertWAV2TARThread::stopConvertWAV2TAR() {
  std::lock_guard lock(objectLock());
  if (isRunningLocked()) m_bStopRun = true;
}

void ConvertWAV2TARThread::run() {
  if (m_ais) {
    // The result is not passed on: a failed conversion is logged, and the reader notices it only
    // because the stream ends without the two zero blocks.
    WavHdrUtil::parseWavDataFile(
        *m_ais, [this](const QByteArray& block) { m_os.write(block); }, m_vrbFileName, m_mtime, m_dataFrames);
  }
  // The reader stops at the two zero blocks; closing also ends its wait when the
  // conversion failed part-way.
  closePipe();
}

}  // namespace zvk
