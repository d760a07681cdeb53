/*
 * Builds and reads tar headers, and moves an archive block by block between a link, a file, a pipe
 * or memory and the transfer. The functions in namespace tar work on single header blocks, the
 * TarSource classes give the inputs one polling interface, and ZVKTarParser joins the two. Each
 * parse call reads one block and takes it as header or data according to a flag on the
 * VelloraProcessing object, where it also reports its counts and result. In a backup, accepted
 * blocks go to a file that replaces the old one on success; in a restore, restoreBytes hands the
 * latest block to the writer.
 */
#include "model/voicemail/VelloraTar.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "model/voicemail/PipeStream.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/ILinkDevice.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKTarParser")

namespace tar {

// Adds the bytes as signed values whatever the platform's char is, so 0xE9 counts as -23 and not
// 233. For plain ASCII headers signed and unsigned sums agree. The checksum field is left out
// because it cannot cover itself.
int signedSumWithoutChksum(const char* block) {
  int sum = 0;
  for (int i = 0; i < TARBLK_SIZE; ++i) {
    if (i >= CHKSUM_OFFSET && i < CHKSUM_OFFSET + CHKSUM_LENGTH) continue;
    sum += static_cast<signed char>(block[i]);
  }
  return sum;
}

// Copies at most maxLength bytes and cuts longer text. Shorter text leaves the rest of the field
// as it was and no terminator is added, so the caller must prepare the buffer. Bytes that would
// fall outside the buffer are logged and dropped.
void loadFieldInTar(const QString& text, int offset, int maxLength, char* buffer, int bufferLength) {
  const QByteArray bytes = text::toBytes(text);
  for (int i = 0; i < bytes.size() && i < maxLength; ++i) {
    const int at = offset + i;
    if (at < 0 || at >= bufferLength) {
      LOG4CXX_ERROR(logger(), "Index out of bounds loading field:  field = " << text << " offset = " << offset
                                                                              << " len = " << maxLength);
      continue;
    }
    buffer[at] = bytes[i];
  }
}

QByteArray buildHeader(char typeflag, const QString& name, quint32 size, quint64 mtime) {
  // Starting from zeros gives short fields their padding and leaves the unused ones empty.
  QByteArray block(TARBLK_SIZE, '\0');
  char* b = block.data();
  loadFieldInTar(name, 0, 100, b, TARBLK_SIZE);
  loadFieldInTar(QStringLiteral("0000700"), 100, 8, b, TARBLK_SIZE);
  loadFieldInTar(QStringLiteral("0000000"), 108, 8, b, TARBLK_SIZE);
  loadFieldInTar(QStringLiteral("0000000"), 116, 8, b, TARBLK_SIZE);
  // Numbers are written in octal, so a size of 1000 becomes "1750". The largest 32-bit size takes
  // 11 digits and fits the 12-byte field.
  loadFieldInTar(QString::number(size, 8), 124, 12, b, TARBLK_SIZE);
  loadFieldInTar(QString::number(mtime, 8), 136, 12, b, TARBLK_SIZE);
  loadFieldInTar(QStringLiteral("        "), CHKSUM_OFFSET, CHKSUM_LENGTH, b, TARBLK_SIZE);
  loadFieldInTar(QString(QLatin1Char(typeflag)), 156, 1, b, TARBLK_SIZE);
  loadFieldInTar(QStringLiteral("ustar  "), 257, 8, b, TARBLK_SIZE);
  loadFieldInTar(QStringLiteral("root"), 265, 32, b, TARBLK_SIZE);
  loadFieldInTar(QStringLiteral("root"), 297, 32, b, TARBLK_SIZE);
  // The tar checksum counts its own field as eight spaces, 256 in all. If the other bytes add up
  // to 4744, the stored value is 5000, written as "11610" over the first five spaces. This has to
  // stay the last step, since a field changed after it would make the header invalid.
  const int sum = signedSumWithoutChksum(b) + ' ' * CHKSUM_LENGTH;
  loadFieldInTar(QString::number(sum, 8), CHKSUM_OFFSET, CHKSUM_LENGTH, b, TARBLK_SIZE);
  return block;
}

// A range outside the block gives an empty string, which callers cannot tell from an empty field.
QString loadField(const char* block, int blockLength, int offset, int length) {
  if (offset < 0 || length < 0 || offset + length > blockLength) {
    LOG4CXX_ERROR(logger(), "Index out of bounds loading field:  offset = " << offset << " len = " << length);
    return QString();
  }
  return text::trimControl(text::fromBytes(block + offset, length));
}

// Empty text gives 0, not a failure; parseHeader needs this for the null block, whose size field
// is blank. For "1750" the value grows 1, 15, 125, 1000. Any other character, a space included,
// refuses the text. A limit of 21 digits or fewer keeps the value within 64 bits.
std::optional<quint64> parseOctal(const QString& text, int maxDigits) {
  if (text.size() > maxDigits) return std::nullopt;
  quint64 value = 0;
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('7')) return std::nullopt;
    value = value * 8 + static_cast<quint64>(c.unicode() - '0');
  }
  return value;
}

// Accepts at most one slash, not in first place, as in mailbox/file. Two dots in a row are refused
// wherever they stand, so "a..b" fails too. An empty name passes, and must, because the null block
// has no name.
bool isSafeEntryName(const QString& name) {
  if (name.startsWith(QLatin1Char('/')) || name.count(QLatin1Char('/')) > 1) return false;
  if (name.contains(QLatin1String("..")) || name.contains(QLatin1Char('\\'))) return false;
  return std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

ChkSum checkSum(const char* block) {
  const int sum = signedSumWithoutChksum(block);
  const QString chk = loadField(block, TARBLK_SIZE, CHKSUM_OFFSET, CHKSUM_LENGTH);
  if (chk.isEmpty()) {
    // A blank checksum field together with a zero sum is taken as the block that ends the archive.
    // Any other sum with a blank field is invalid.
    if (sum == 0) return ChkSum::NullHeader;
    LOG4CXX_DEBUG(logger(), "chkStr is empty but sum = " << sum);
    return ChkSum::Invalid;
  }
  const std::optional<quint64> value = parseOctal(chk, CHKSUM_LENGTH);
  if (!value) {
    LOG4CXX_DEBUG(logger(), "ChkSum invalid: trying to read msg data as header.");
    return ChkSum::Invalid;
  }
  // Compared as signed 64-bit numbers because the signed sum can be negative; an unsigned
  // comparison would wrap it to a huge value.
  return static_cast<qint64>(*value) == static_cast<qint64>(sum) + ' ' * CHKSUM_LENGTH ? ChkSum::Valid
                                                                                      : ChkSum::Invalid;
}

}  // namespace tar

// ---------------------------------------------------------------- sources

namespace {

class LinkSource : public TarSource {
 public:
  explicit LinkSource(ILinkDevice* link) : m_link(link) {}
  qint64 available() override { return m_link->available(); }
  qint64 read(char* data, qint64 max) override {
    const QByteArray bytes = m_link->read(max, 0);
    std::memcpy(data, bytes.constData(), static_cast<size_t>(bytes.size()));
    return bytes.size();
  }
  bool atEnd() override { return false; }  // a link may always deliver more

 private:
  // Not owned: the link must outlive this source.
  ILinkDevice* m_link;
};

class FileSource : public TarSource {
 public:
  explicit FileSource(const QString& path) : m_file(path) {}
  bool open(QString* error) {
    if (m_file.open(QIODevice::ReadOnly)) return true;
    if (error) *error = m_file.errorString();
    return false;
  }
  qint64 available() override { return m_file.isOpen() ? m_file.bytesAvailable() : 0; }
  qint64 read(char* data, qint64 max) override { return m_file.read(data, max); }
  // A file that is not open counts as ended, so a reader fails at once instead of polling for data
  // that cannot come.
  bool atEnd() override { return !m_file.isOpen() || m_file.atEnd(); }
  void close() override { m_file.close(); }

 private:
  QFile m_file;
};

class PipeSource : public TarSource {
 public:
  explicit PipeSource(std::shared_ptr<PipedInputStream> pipe) : m_pipe(std::move(pipe)) {}
  qint64 available() override { return m_pipe->available(); }
  qint64 read(char* data, qint64 max) override {
    try {
      // The pipe takes an int length, so a larger request is cut to 1 << 30 before the cast.
      const int n = m_pipe->read(data, 0, static_cast<int>(std::min<qint64>(max, 1 << 30)));
      if (n < 0) m_ended = true;
      return n;
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "Pipe read failed: " << e.what());
      // A pipe failure is turned into the end of input. The flag keeps atEnd true from then on, so
      // readers stop instead of waiting for more.
      m_ended = true;
      return -1;
    }
  }
  bool atEnd() override { return m_ended || m_pipe->atEnd(); }
  void close() override { m_pipe->close(); }

 private:
  std::shared_ptr<PipedInputStream> m_pipe;
  bool m_ended = false;
};

class BytesSource : public TarSource {
 public:
  explicit BytesSource(QByteArray bytes) : m_bytes(std::move(bytes)) {}
  qint64 available() override { return m_bytes.size() - m_pos; }
  qint64 read(char* data, qint64 max) override {
    // The length is clamped to what is left, so a read at the end returns 0 and copies nothing.
    const qint64 n = std::min(max, available());
    std::memcpy(data, m_bytes.constData() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    return n;
  }
  bool atEnd() override { return m_pos >= m_bytes.size(); }

 private:
  QByteArray m_bytes;
  qint64 m_pos = 0;
};

}  // namespace

std::unique_ptr<TarSource> TarSource::fromLink(ILinkDevice* link) {
  return link ? std::make_unique<LinkSource>(link) : nullptr;
}

std::unique_ptr<TarSource> TarSource::fromFile(const QString& path, QString* error) {
  auto source = std::make_unique<FileSource>(path);
  // On failure the caller gets a null source, and the reason in error if it passed one.
  if (!source->open(error)) return nullptr;
  return source;
}

std::unique_ptr<TarSource> TarSource::fromPipe(std::shared_ptr<PipedInputStream> pipe) {
  return pipe ? std::make_unique<PipeSource>(std::move(pipe)) : nullptr;
}

std::unique_ptr<TarSource> TarSource::fromBytes(const QByteArray& bytes) {
  return std::make_unique<BytesSource>(bytes);
}

// ---------------------------------------------------------------- parser

ZVKTarParser::ZVKTarParser(TarSource* linkInput, VelloraProcessing* dlg, const QString& backupPath)
    : m_inputStream(linkInput), m_dlg(dlg), m_bRestore(false), m_blkBytes(tar::TARBLK_SIZE, '\0') {
  // Written beside the backup file and renamed over it only when the backup succeeds, so a
  // failed or cancelled backup never destroys the previous one. Unbuffered: a failed write
  // shows at the block that failed, not at the end.
  m_dataFileOutStream = std::make_unique<QSaveFile>(backupPath);
  if (backupPath.isEmpty() || !m_dataFileOutStream->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    m_dataFileOutStream.reset();
    throw TarError(QStringLiteral("Error: FileOutputStream could not access the file."));
  }
}

ZVKTarParser::ZVKTarParser(std::unique_ptr<TarSource> input, BlockWriter output, VelloraProcessing* dlg)
    : m_dataFileInStream(std::move(input)),
      m_outputStream(std::move(output)),
      m_dlg(dlg),
      m_bRestore(true),
      m_blkBytes(tar::TARBLK_SIZE, '\0') {}

// Closing here settles the backup file at the latest when the parser goes away. It calls into the
// transfer, which must therefore outlive the parser.
ZVKTarParser::~ZVKTarParser() { close(); }

void ZVKTarParser::setDataFileInStream(std::unique_ptr<TarSource> input) { m_dataFileInStream = std::move(input); }

// The constructor used fixes the mode: a restore reads from a source the parser owns, a backup
// from one it merely borrows.
TarSource* ZVKTarParser::input() const { return m_bRestore ? m_dataFileInStream.get() : m_inputStream; }

quint32 ZVKTarParser::getSizeValue() const {
  const std::optional<quint64> size = tar::parseOctal(m_size);
  // A size that is not octal or is above the limit reads as 0, so callers never see a value that
  // parseHeader would refuse.
  return size && *size <= tar::MAX_ENTRY_SIZE ? static_cast<quint32>(*size) : 0;
}

// Returns with a full block or throws TarError; a partly filled block is never returned.
qint64 ZVKTarParser::readTarBlock(char* buffer) {
  TarSource* in = input();
  if (!in) {
    LOG4CXX_ERROR(logger(), "Input stream is null.");
    throw TarError(QStringLiteral("Input stream is null"));
  }
  const VelloraTiming& t = m_dlg->timing();
  qint64 got = 0;
  int empty = 0;
  while (got < tar::TARBLK_SIZE) {
    const qint64 avail = in->available();
    if (avail > 0) {
      const qint64 n = in->read(buffer + got, std::min<qint64>(avail, tar::TARBLK_SIZE - got));
      if (n < 0) throw TarError(QStringLiteral("Input Stream is empty"));
      got += n;
      // The counter covers empty polls in a row. A slow link that keeps delivering a few bytes
      // does not time out.
      empty = 0;
      continue;
    }
    // A file or a closed pipe that has ended will not fill the block: no point waiting.
    if (in->atEnd() || (m_stop && m_stop->load())) throw TarError(QStringLiteral("Input Stream is empty"));
    // With a limit of 3 there are three pauses, and the fourth empty poll in a row throws.
    if (++empty > t.readEmptyPolls) throw TarError(QStringLiteral("Input Stream is empty"));
    std::this_thread::sleep_for(std::chrono::milliseconds(t.pollMs));
  }
  return got;
}

bool ZVKTarParser::validateChkSum(const char* buffer) {
  switch (tar::checkSum(buffer)) {
    case tar::ChkSum::Valid:
      return true;
    case tar::ChkSum::NullHeader:
      // The flag must be set before the event. The header fields still hold the previous entry at
      // this point, and the flag is what makes the transfer treat the event as the end of the
      // archive.
      m_dlg->setNullHdrReceived(true);
      fireStateChanged();
      return true;
    case tar::ChkSum::Invalid:
      break;
  }
  return false;
}

bool ZVKTarParser::parseHeader(const char* buffer) {
  const int n = tar::TARBLK_SIZE;
  m_name = tar::loadField(buffer, n, 0, 100);
  m_mode = tar::loadField(buffer, n, 100, 8);
  m_uid = tar::loadField(buffer, n, 108, 8);
  m_gid = tar::loadField(buffer, n, 116, 8);
  m_size = tar::loadField(buffer, n, 124, 12);
  if (m_size.isEmpty()) {
    LOG4CXX_DEBUG(logger(), "size field is empty");
  } else {
    LOG4CXX_DEBUG(logger(), "size field = " << m_size);
  }
  m_mtime = tar::loadField(buffer, n, 136, 12);
  m_chksum = tar::loadField(buffer, n, 148, 8);
  m_typeflag = tar::loadField(buffer, n, 156, 1);
  m_linkname = tar::loadField(buffer, n, 157, 100);
  m_magic = tar::loadField(buffer, n, 257, 8);
  m_uname = tar::loadField(buffer, n, 265, 32);
  m_gname = tar::loadField(buffer, n, 297, 32);
  m_devmajor = tar::loadField(buffer, n, 329, 8);
  m_devminor = tar::loadField(buffer, n, 337, 8);
  m_prefix = tar::loadField(buffer, n, 345, 155);
  // The prefix is used when the name fills all 100 bytes, and it is joined without a slash. This
  // comes before the name check, so the check sees the whole name.
  if (m_name.size() == 100 && !m_prefix.isEmpty()) m_name = m_prefix + m_name;

  const std::optional<quint64> size = tar::parseOctal(m_size);
  // A blank size passes as 0, which lets the null block through. The fields above have already
  // been replaced when a header is refused here.
  if (!size || *size > tar::MAX_ENTRY_SIZE) {
    LOG4CXX_ERROR(logger(), "Tar header refused: size field " << m_size);
    return false;
  }
  if (!tar::isSafeEntryName(m_name)) {
    LOG4CXX_ERROR(logger(), "Tar header refused: entry name " << m_name);
    return false;
  }
  m_dlg->setVTarHdrReceived(m_typeflag == QLatin1String("V"));
  // In a backup this event makes the transfer count the entry, so it is fired after all fields are
  // filled and accepted.
  if (!m_bRestore) fireStateChanged();
  return true;
}

int ZVKTarParser::parse() {
  // The flag decides how the block is taken: set means data, clear means header. This method sets
  // it after a header and does not clear it, so whoever drives the parser must do so before the
  // next header is due.
  const bool dataExpected = m_dlg->getTarHdrReceived();
  QByteArray buffer(tar::TARBLK_SIZE, '\0');
  int result = TARPARSER_SUCCESS;
  qint64 count = 0;
  try {
    count = readTarBlock(buffer.data());
  } catch (const TarError& e) {
    LOG4CXX_ERROR(logger(), e.text());
    result = TARPARSER_READERR;
  }
  // If the read failed, count is still 0, so the bytes of a broken block are not added.
  m_numBytesRead += static_cast<quint32>(count);
  LOG4CXX_DEBUG(logger(), "Tar bytes read = " << m_numBytesRead);
  m_dlg->setNumBytesRead(m_numBytesRead);
  if (result != TARPARSER_SUCCESS) {
    m_dlg->setParserRetval(result);
    return result;
  }
  // Replaced after a complete read only; a failed read leaves the previous block in place for
  // restoreBytes.
  m_blkBytes = buffer;
  bool writeBlock = false;
  if (dataExpected) {
    ++m_numBlocksRead;
    m_dlg->setNumBlocksReceived(m_numBlocksRead);
    writeBlock = !m_bRestore;
  } else {
    bool valid = validateChkSum(buffer.constData());
    LOG4CXX_DEBUG(logger(), "ChkSum is valid = " << (valid ? "true" : "false"));
    if (valid) valid = parseHeader(buffer.constData());
    if (valid) {
      m_bRestoreHdr = true;
      // The count of data blocks starts again for each entry. It is zeroed before the header flag
      // goes up, so a thread polling that flag does not pair the new entry with the old count.
      m_numBlocksRead = 0;
      m_dlg->setNumBlocksReceived(0);
      m_dlg->setValidChksumReceived(true);
      m_dlg->setTarHdrReceived(true);
      writeBlock = !m_bRestore;
    } else {
      LOG4CXX_ERROR(logger(), "Bad Chksum in VRB tar file.");
      m_dlg->setTarHdrReceived(true);
      m_dlg->setValidChksumReceived(false);
      result = TARPARSER_CHKSUMERR;
    }
  }
  if (writeBlock && m_dataFileOutStream) {
    if (m_dataFileOutStream->write(buffer) != buffer.size()) {
      // A backup with a hole in it is no backup: the transfer stops.
      LOG4CXX_ERROR(logger(), "Error writing VRB Backup file.");
      result = TARPARSER_WRITEERR;
    }
  }
  // Reported last, once the flags and the file are up to date, because in a backup a write error
  // makes this call stop the backup thread.
  m_dlg->setParserRetval(result);
  return result;
}

// Reads entry data and throws it away, up to eight blocks at a time. It works on the restore
// source alone, so a backup parser gets the null-stream error. Zero blocks read nothing and still
// report success.
void ZVKTarParser::skip(qint64 numBlocks) {
  TarSource* in = m_dataFileInStream.get();
  if (!in) {
    LOG4CXX_ERROR(logger(), "Input stream is null.");
    throw TarError(QStringLiteral("Input stream is null"));
  }
  const VelloraTiming& t = m_dlg->timing();
  qint64 remaining = numBlocks * tar::TARBLK_SIZE;
  QByteArray sink(tar::TARBLK_SIZE * 8, '\0');
  int empty = 0;
  while (remaining > 0) {
    const qint64 avail = in->available();
    if (avail > 0) {
      const qint64 n = in->read(sink.data(), std::min<qint64>({avail, remaining, sink.size()}));
      if (n < 0) throw TarError(QStringLiteral("Input Stream is empty"));
      remaining -= n;
      empty = 0;
      continue;
    }
    // Here the end of input or too many empty polls in a row ends the wait; the stop flag is not
    // consulted.
    if (in->atEnd() || ++empty > t.skipEmptyPolls) throw TarError(QStringLiteral("Input Stream is empty"));
    std::this_thread::sleep_for(std::chrono::milliseconds(t.pollMs));
  }
  // Counted after the whole skip has succeeded, so a skip that throws leaves the totals as they
  // were.
  m_numBytesRead += static_cast<quint32>(numBlocks * tar::TARBLK_SIZE);
  LOG4CXX_DEBUG(logger(), "Tar bytes skipped = " << m_numBytesRead);
  m_dlg->setNumBytesRead(m_numBytesRead);
  m_numBlocksRead += static_cast<quint32>(numBlocks);
  m_dlg->setNumBlocksReceived(m_numBlocksRead);
  m_dlg->setParserRetval(TARPARSER_SUCCESS);
}

// Sends the block that parse read last. Without a writer it returns false, the same as a failed
// write.
bool ZVKTarParser::restoreBytes() { return m_outputStream && m_outputStream(m_blkBytes); }

void ZVKTarParser::close() {
  if (!m_dataFileOutStream) return;
  // Moving the file out first makes a second close return at once, for instance when the
  // destructor follows an explicit call.
  std::unique_ptr<QSaveFile> file = std::move(m_dataFileOutStream);
  if (m_dlg->keepBackupFile()) {
    // The commit puts the new file in place of the old backup. If that fails, a success already
    // announced is taken back and the write error becomes the reason.
    if (!file->commit()) {
      LOG4CXX_ERROR(logger(), "Error writing VRB Backup file. " << file->errorString());
      m_dlg->setBackupSuccess(false);
      m_dlg->setVRBOpError(VelloraProcessing::writeErrorText());
    }
  } else {
    file->cancelWriting();
    file->commit();  // with writing cancelled this only removes the partial file
  }
}

}  // namespace zvk
