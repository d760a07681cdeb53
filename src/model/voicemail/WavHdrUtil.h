#pragma once
// WAV recordings for greeting import: the check of a file (8-bit µ-law or A-law at 8000 Hz
// mono as stored, or 16-bit linear PCM at 8000 Hz mono converted to µ-law by the G.711
// rule) and the conversion of a file into the voice-mail tar stream of one entry, written
// into a pipe by the thread "WAV2TARThread" while the restore sender reads it.
//
// The RIFF reader is our own: chunk sizes are checked against the file before anything is
// read, and a file whose audio data is shorter than its header says is refused.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "model/session/WorkerThread.h"
#include "model/voicemail/PipeStream.h"
#include "model/voicemail/VelloraTiming.h"

namespace zvk {

class VelloraProcessing;

// An audio format as the audio-file services describe it.
struct AudioFormat {
  enum class Encoding { PCM_SIGNED, PCM_UNSIGNED, PCM_FLOAT, ULAW, ALAW };
  Encoding encoding = Encoding::PCM_SIGNED;
  float sampleRate = 0;
  int sampleSizeInBits = 0;
  int channels = 0;
  int frameSize = 0;
  float frameRate = 0;
  bool bigEndian = false;

  static QString encodingName(Encoding encoding);
  // "PCM_SIGNED 8000.0 Hz, 16 bit, mono, 2 bytes/frame, little-endian"
  QString toString() const;
  // The same for a person: "16-bit linear PCM, 8000 Hz, mono", "8-bit µ-law, 8000 Hz, stereo".
  QString plainText() const;
};

// A parsed RIFF WAVE file: its format and where its audio data lies.
struct WavFile {
  AudioFormat format;
  qint64 fileLength = 0;
  qint64 dataOffset = 0;
  qint64 dataLength = 0;  // as the data chunk's header says, or to the end of a streamed file
  bool lengthUnknown = false;  // written through a pipe: the header holds no sizes
  qint64 frames() const { return format.frameSize > 0 ? dataLength / format.frameSize : 0; }
  // Reads the header; none when the file is not a WAVE file we can read.
  static std::optional<WavFile> open(const QString& path, QString* why = nullptr);
};

class WavHdrUtil {
 public:
  // The voice header's format codes.
  static constexpr const char* VOICE_CODE_ULAW = "0001";
  static constexpr const char* VOICE_CODE_ALAW = "0002";

  // True when the file can be imported; remembers its format for getWavFormatName.
  static bool validateWavFile(const QString& path);
  // The description of the format of the file last checked, or none.
  static std::optional<QString> getWavFormatName();
  // That format in plain words (AudioFormat::plainText), for the screens; the name above is
  // what the log keeps.
  static std::optional<QString> getWavFormatDescription();

  // Starts the conversion thread writing the tar stream of the file into a new pipe and
  // returns the pipe's read end. When the file cannot be converted the pipe is closed at
  // once, so its reader sees the end of the stream instead of waiting.
  static std::shared_ptr<PipedInputStream> convertWAV(const QString& path, const QString& entryName,
                                                      VelloraProcessing* processing,
                                                      const VelloraTiming& timing = {});

  // The expected size of the stream for the given number of audio bytes (progress scale).
  static int expectedStreamSize(qint64 dataBytes);
  // G.711 µ-law of a 16-bit linear sample.
  static quint8 linearToUlaw(qint16 sample);

  // The audio of one recording, one byte per frame (µ-law or A-law).
  class AudioStream {
   public:
    virtual ~AudioStream() = default;
    virtual bool isAlaw() const = 0;
    // Up to max bytes of audio; fewer only at the end of the data.
    virtual qint64 read(char* data, qint64 max) = 0;
  };
  // Opens the file's audio as 8-bit µ-law or A-law (16-bit PCM converted); none when the
  // file is not accepted.
  static std::unique_ptr<AudioStream> openAudio(const QString& path, qint64* frames);

  // Writes the tar stream of one recording: "V" header, "G" header, data blocks (the first
  // starting with the 16-byte voice header), two zero blocks. write fails by throwing; the
  // failure is logged ("Write error: ") and false returned. Audio that runs short is filled
  // with silence so no block repeats an earlier one's audio.
  using BlockSink = std::function<void(const QByteArray& block)>;
  static bool parseWavDataFile(AudioStream& stream, const BlockSink& write, const QString& name, quint64 mtime,
                               qint64 frames);
  // The name of the mailbox header of an entry: up to and including its first "/".
  static QString directoryName(const QString& entryName);
};

class ConvertWAV2TARThread : public WorkerThread {
 public:
  ConvertWAV2TARThread(std::shared_ptr<PipedInputStream> reader, const QString& path, const QString& entryName,
                       VelloraProcessing* processing);
  ~ConvertWAV2TARThread() override;
  void stopConvertWAV2TAR();
  bool isOpen() const { return m_ais != nullptr; }
  // Closes the write end: the reader sees the end of the stream once it has read the rest.
  void closePipe();

 protected:
  void run() override;

 private:
  std::shared_ptr<PipedInputStream> m_reader;
  PipedOutputStream m_os;
  std::unique_ptr<WavHdrUtil::AudioStream> m_ais;
  QString m_vrbFileName;
  quint64 m_mtime = 0;
  qint64 m_dataFrames = 0;
  bool m_bStopRun = false;
};

}  // namespace zvk
