// WAV check and WAV-to-tar conversion against files made by sox, with byte-exact streams.
#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>
#include <cmath>

#include "model/voicemail/PipeStream.h"
#include "model/voicemail/VelloraProcessing.h"
#include "model/voicemail/VelloraTar.h"
#include "model/voicemail/WavHdrUtil.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "VoicemailTestSupport.h"

namespace zvk {
namespace {

class WavHdrUtilTest : public ::testing::Test {
 protected:
  // Makes a file with sox: the sox options of the output and a sample count.
  QString sox(const QString& name, const QStringList& outOptions, int samples, const QString& channels = "1") {
    const QString path = m_dir.file(name);
    // The input's rate is the output's, so the sample count is the frame count.
    const qsizetype rate = outOptions.indexOf(QStringLiteral("-r"));
    QStringList args{QStringLiteral("-r"), outOptions.value(rate + 1), QStringLiteral("-n")};
    args << outOptions << QStringLiteral("-c") << channels << path << QStringLiteral("synth")
         << QStringLiteral("%1s").arg(samples) << QStringLiteral("sine") << QStringLiteral("440");
    const test::ToolResult r = test::runTool(QStringLiteral("sox"), args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return path;
  }
  QString ulaw(const QString& name, int frames, int rate = 8000) {
    return sox(name, {"-r", QString::number(rate), "-e", "u-law", "-b", "8"}, frames);
  }
  // The stream parseWavDataFile writes for the file.
  QByteArray streamOf(const QString& path, const QString& entry) {
    qint64 frames = 0;
    auto audio = WavHdrUtil::openAudio(path, &frames);
    if (!audio) return {};
    QByteArray out;
    EXPECT_TRUE(WavHdrUtil::parseWavDataFile(
        *audio, [&](const QByteArray& b) { out += b; }, entry, 0, frames));
    return out;
  }
  QByteArray audioBytes(const QString& path) {
    const auto wav = WavFile::open(path);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    f.seek(wav->dataOffset);
    return f.read(wav->dataLength);
  }
  test::TempDir m_dir;
};

TEST_F(WavHdrUtilTest, AcceptsTheVoiceFormatsAndRefusesTheRest) {
  const struct {
    const char* name;
    QStringList options;
    const char* channels;
    bool accepted;
    const char* description;
  } cases[] = {
      {"ulaw.wav", {"-r", "8000", "-e", "u-law", "-b", "8"}, "1", true, "ULAW 8000.0 Hz, 8 bit, mono, 1 bytes/frame, "},
      {"alaw.wav", {"-r", "8000", "-e", "a-law", "-b", "8"}, "1", true, "ALAW 8000.0 Hz, 8 bit, mono, 1 bytes/frame, "},
      {"pcm16.wav", {"-r", "8000", "-e", "signed", "-b", "16"}, "1", true,
       "PCM_SIGNED 8000.0 Hz, 16 bit, mono, 2 bytes/frame, little-endian"},
      {"ulaw11k.wav", {"-r", "11025", "-e", "u-law", "-b", "8"}, "1", false, "ULAW 11025.0 Hz, 8 bit, mono, 1 bytes/frame, "},
      {"stereo.wav", {"-r", "8000", "-e", "signed", "-b", "16"}, "2", false,
       "PCM_SIGNED 8000.0 Hz, 16 bit, stereo, 4 bytes/frame, little-endian"},
      {"pcm8.wav", {"-r", "8000", "-e", "unsigned", "-b", "8"}, "1", false, "PCM_UNSIGNED 8000.0 Hz, 8 bit, mono, 1 bytes/frame, "},
      {"ulaw2.wav", {"-r", "8000", "-e", "u-law", "-b", "8"}, "2", false, "ULAW 8000.0 Hz, 8 bit, stereo, 2 bytes/frame, "},
      {"sound.au", {"-r", "8000", "-e", "u-law", "-b", "8"}, "1", false, nullptr},
  };
  for (const auto& c : cases) {
    const QString path = sox(QString::fromLatin1(c.name), c.options, 800, QString::fromLatin1(c.channels));
    EXPECT_EQ(WavHdrUtil::validateWavFile(path), c.accepted) << c.name;
    const std::optional<QString> description = WavHdrUtil::getWavFormatName();
    if (c.description) {
      ASSERT_TRUE(description) << c.name;
      EXPECT_EQ(*description, QString::fromLatin1(c.description)) << c.name;
    } else {
      EXPECT_FALSE(description) << c.name;
    }
  }
  EXPECT_FALSE(WavHdrUtil::validateWavFile(QString()));
  EXPECT_FALSE(WavHdrUtil::validateWavFile(m_dir.file(QStringLiteral("missing.wav"))));

  // Cut short: the data chunk announces more audio than the file holds.
  const QString whole = ulaw(QStringLiteral("whole.wav"), 1000);
  QByteArray bytes = m_dir.read(QStringLiteral("whole.wav"));
  m_dir.write(QStringLiteral("cut.wav"), bytes.left(bytes.size() - 100));
  EXPECT_TRUE(WavHdrUtil::validateWavFile(whole));
  EXPECT_FALSE(WavHdrUtil::validateWavFile(m_dir.file(QStringLiteral("cut.wav"))));
  EXPECT_FALSE(WavHdrUtil::getWavFormatName()) << "a file cut short has no format to show as if it were valid";
  m_dir.write(QStringLiteral("header.wav"), bytes.left(30));
  EXPECT_FALSE(WavHdrUtil::validateWavFile(m_dir.file(QStringLiteral("header.wav"))));
}

// sox writing to a pipe cannot go back to fill in the data chunk's size: it leaves its
// "length unknown" value there (0x7ffff000), other recorders leave 0xffffffff. The audio is
// whole all the same, up to the end of the file, and is imported as the same file written
// to disk would be; a file cut short is still refused (above).
TEST_F(WavHdrUtilTest, ARecordingWrittenThroughAPipeIsImportedWhole) {
  QByteArray raw;
  for (int i = 0; i < 3000; ++i) {
    char le[2];
    qToLittleEndian<qint16>(static_cast<qint16>(std::lround(9000 * std::sin(i * 0.07))), le);
    raw.append(le, 2);
  }
  m_dir.write(QStringLiteral("in.raw"), raw);
  const struct {
    const char* name;
    QStringList encoding;
  } cases[] = {{"pcm", {"-e", "signed", "-b", "16"}}, {"ulaw", {"-e", "u-law", "-b", "8"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // -D: no dither, so both files hold the same µ-law bytes.
    const QStringList in{"-D", "-t", "raw", "-r", "8000", "-e", "signed", "-b", "16", "-c", "1"};
    const QString onDisk = m_dir.file(QString::fromLatin1(c.name) + QStringLiteral(".wav"));
    ASSERT_EQ(test::runTool(QStringLiteral("sox"), QStringList(in) << m_dir.file(QStringLiteral("in.raw"))
                                                                   << c.encoding << onDisk)
                  .exitCode,
              0);
    const test::ToolResult piped =
        test::runTool(QStringLiteral("sox"), QStringList(in) << "-" << "-t" << "wav" << c.encoding << "-", {}, raw);
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    const qsizetype data = piped.out.indexOf("data");
    ASSERT_GT(data, 0);
    ASSERT_EQ(qFromLittleEndian<quint32>(piped.out.constData() + data + 4), 0x7ffff000u) << "sox's unknown length";
    QByteArray unknown = piped.out;
    qToLittleEndian<quint32>(0xffffffffu, unknown.data() + data + 4);
    qToLittleEndian<quint32>(0xffffffffu, unknown.data() + 4);
    for (const auto& [file, bytes] : {std::pair{"sox-pipe", piped.out}, std::pair{"unknown", unknown}}) {
      SCOPED_TRACE(file);
      const QString name = QString::fromLatin1(c.name) + u'-' + QString::fromLatin1(file) + QStringLiteral(".wav");
      m_dir.write(name, bytes);
      const QString path = m_dir.file(name);
      ASSERT_TRUE(WavHdrUtil::validateWavFile(path));
      const std::optional<QString> shown = WavHdrUtil::getWavFormatName();
      ASSERT_TRUE(WavHdrUtil::validateWavFile(onDisk));
      EXPECT_EQ(shown, WavHdrUtil::getWavFormatName());
      const QByteArray stream = streamOf(path, QStringLiteral("301/G01.VRB"));
      EXPECT_EQ(stream.mid(512 + 124, 5), QByteArray("5710", 5)) << "16 + 3000 bytes";
      EXPECT_EQ(stream, streamOf(onDisk, QStringLiteral("301/G01.VRB")));
    }
  }
}

TEST_F(WavHdrUtilTest, ConversionVectors) {
  const struct {
    int frames;
    int dataBlocks;
    int expectedSize;
  } cases[] = {{1000, 2, 3072}, {500, 2, 3072}, {490, 1, 2560}};
  for (const auto& c : cases) {
    const QString path = ulaw(QStringLiteral("u%1.wav").arg(c.frames), c.frames);
    const QByteArray audio = audioBytes(path);
    ASSERT_EQ(audio.size(), c.frames);
    const QByteArray stream = streamOf(path, QStringLiteral("301/G01.VRB"));
    ASSERT_EQ(stream.size(), (4 + c.dataBlocks) * 512) << c.frames;
    EXPECT_EQ(stream.left(512), tar::buildHeader('V', QStringLiteral("301/"), 0, 0));
    EXPECT_EQ(stream.mid(512, 512), tar::buildHeader('G', QStringLiteral("301/G01.VRB"), 16 + c.frames, 0));
    QByteArray data = QByteArray("FMT 00040001DATA") + audio;
    data.append(c.dataBlocks * 512 - data.size(), '\0');
    EXPECT_EQ(stream.mid(1024, c.dataBlocks * 512), data) << c.frames;
    EXPECT_EQ(stream.right(1024), QByteArray(1024, '\0'));
    // The progress scale covers the whole stream.
    EXPECT_EQ(WavHdrUtil::expectedStreamSize(c.frames), c.expectedSize) << c.frames;
  }
  // The 1000-frame entry's size field is octal 1770; A-law carries voice code 0002.
  EXPECT_EQ(streamOf(ulaw("u1000.wav", 1000), "301/G01.VRB").mid(512 + 124, 5), QByteArray("1770\0", 5));
  const QString alaw = sox(QStringLiteral("a.wav"), {"-r", "8000", "-e", "a-law", "-b", "8"}, 100);
  EXPECT_EQ(streamOf(alaw, QStringLiteral("408/G01.VRB")).mid(1024, 16), QByteArray("FMT 00040002DATA"));
  // An entry name without "/" gives a mailbox header with an empty name.
  EXPECT_EQ(streamOf(alaw, QStringLiteral("G01.VRB")).left(100), QByteArray(100, '\0'));
}

TEST_F(WavHdrUtilTest, PcmIsConvertedByTheG711Rule) {
  const struct {
    qint16 sample;
    quint8 ulaw;
  } vectors[] = {{0, 0xFF}, {-1, 0x7F}, {32767, 0x80}, {-32768, 0x00}, {1000, 0xCE}, {-1000, 0x4E}, {8, 0xFE}};
  for (const auto& v : vectors) EXPECT_EQ(WavHdrUtil::linearToUlaw(v.sample), v.ulaw) << v.sample;

  // 8000 samples (multiples of 4, where every G.711 coder agrees) through sox both ways.
  QByteArray raw;
  for (int i = 0; i < 8000; ++i) {
    const qint16 s = static_cast<qint16>(std::lround(12000 * std::sin(i * 0.05)) & ~3);
    char le[2];
    qToLittleEndian<qint16>(s, le);
    raw.append(le, 2);
  }
  m_dir.write(QStringLiteral("in.raw"), raw);
  const QString pcm = m_dir.file(QStringLiteral("pcm.wav"));
  ASSERT_EQ(test::runTool(QStringLiteral("sox"), {"-t", "raw", "-r", "8000", "-e", "signed", "-b", "16", "-c", "1",
                                                  m_dir.file(QStringLiteral("in.raw")), pcm})
                .exitCode,
            0);
  const test::ToolResult soxUlaw =
      test::runTool(QStringLiteral("sox"), {"-D", pcm, "-t", "raw", "-e", "u-law", "-b", "8", "-"});
  ASSERT_EQ(soxUlaw.out.size(), 8000);
  ASSERT_TRUE(WavHdrUtil::validateWavFile(pcm));
  const QByteArray stream = streamOf(pcm, QStringLiteral("301/G02.VRB"));
  ASSERT_EQ(stream.size(), 10240);  // 8016 bytes: 16 data blocks
  EXPECT_EQ(stream.mid(512 + 124, 5), QByteArray("17520", 5));
  EXPECT_EQ(stream.mid(1024, 16), QByteArray("FMT 00040001DATA"));
  EXPECT_EQ(stream.mid(1024 + 16, 8000), soxUlaw.out);
}

TEST_F(WavHdrUtilTest, AudioThatRunsShortIsFilledWithSilence) {
  // Audio that ends before its announced length never repeats an earlier block's bytes.
  struct ShortAudio : WavHdrUtil::AudioStream {
    int left = 100;
    bool isAlaw() const override { return false; }
    qint64 read(char* data, qint64 max) override {
      const qint64 n = std::min<qint64>(max, left);
      std::memset(data, 0x42, static_cast<size_t>(n));
      left -= static_cast<int>(n);
      return n;
    }
  } audio;
  QByteArray out;
  test::LogCapture log;
  ASSERT_TRUE(WavHdrUtil::parseWavDataFile(audio, [&](const QByteArray& b) { out += b; }, "1/G01.VRB", 0, 1000));
  ASSERT_EQ(out.size(), 6 * 512);
  EXPECT_EQ(out.mid(1024 + 16, 100), QByteArray(100, 0x42));
  EXPECT_EQ(out.mid(1024 + 116, 396), QByteArray(396, '\xff'));
  EXPECT_EQ(out.mid(1536, 504), QByteArray(504, '\xff'));
  EXPECT_TRUE(log.contains(QStringLiteral("Not enough data for the data block 512")));
}

TEST_F(WavHdrUtilTest, ConversionThroughThePipe) {
  const QString path = ulaw(QStringLiteral("p.wav"), 70000);  // more than the pipe holds
  auto vp = VelloraProcessing::makeImport(nullptr, path, QStringLiteral("012d"), VelloraProcessing::FILETYPE_WAV,
                                          QStringLiteral("301/G01.VRB"));
  std::shared_ptr<PipedInputStream> pipe = WavHdrUtil::convertWAV(path, QStringLiteral("301/G01.VRB"), vp.get());
  QByteArray got;
  char buf[4096];
  for (int n; (n = pipe->read(buf, 0, sizeof buf)) > 0;) got.append(buf, n);
  EXPECT_EQ(vp->getFileSizeMax(), WavHdrUtil::expectedStreamSize(70000));
  QByteArray direct = streamOf(path, QStringLiteral("301/G01.VRB"));
  // The mtime differs (the file's own time through the pipe): compare the data blocks.
  ASSERT_EQ(got.size(), direct.size());
  EXPECT_EQ(got.mid(1024), direct.mid(1024));
  EXPECT_EQ(got.size(), vp->getFileSizeMax());

  // A reader that closes mid-stream ends the conversion with a write error.
  test::LogCapture log;
  std::shared_ptr<PipedInputStream> cut = WavHdrUtil::convertWAV(path, QStringLiteral("301/G01.VRB"), nullptr);
  ASSERT_GT(cut->read(buf, 0, sizeof buf), 0);
  cut->close();
  for (int i = 0; i < 2000 && !log.contains(QStringLiteral("Write error: Pipe closed")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(log.contains(QStringLiteral("Write error: Pipe closed")));

  // A file that cannot be converted gives a pipe that ends at once.
  std::shared_ptr<PipedInputStream> none = WavHdrUtil::convertWAV(m_dir.file("nothing.wav"), "1/G01.VRB", nullptr);
  EXPECT_EQ(none->read(), -1);
}

}  // namespace
}  // namespace zvk
