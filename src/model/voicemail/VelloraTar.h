#pragma once
// The voice-mail tar stream: 512-byte blocks, one header block per entry followed by its
// data blocks (the last filled up with zero bytes), ended by two blocks of zero bytes. The
// headers are "ustar  " headers whose checksum is the sum of the 512 bytes taken as signed
// bytes, the checksum field counted as blanks.
//
// ZVKTarParser is the one reader of the stream: in a backup it reads the raw link and
// appends every block to the backup file; in a restore it reads a file or the WAV
// conversion's pipe block by block and writes blocks to the link. Which block is a header
// and which is data is decided by the transfer's header-received flag (VelloraProcessing).
//
// Everything read is bounded and checked before it is used: a header must carry a valid
// checksum, an octal size that fits 31 bits and a name of at most one "/" with no ".." or
// backslash; any other header is refused like a bad checksum.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "model/tree/ChangeListener.h"

namespace zvk {

class ILinkDevice;
class PipedInputStream;
class VelloraProcessing;

// A failure of the stream with its text ("Input stream is null", "Input Stream is empty",
// "Error: FileOutputStream could not access the file.").
class TarError : public std::runtime_error {
 public:
  explicit TarError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString text() const { return QString::fromStdString(what()); }
};

namespace tar {

constexpr int TARBLK_SIZE = 512;
constexpr int CHKSUM_OFFSET = 148;
constexpr int CHKSUM_LENGTH = 8;
// The largest entry size accepted from a header (the counters of a transfer are 32-bit).
constexpr quint32 MAX_ENTRY_SIZE = 0x7FFFFFFF;

// Number of data blocks of an entry of the given size.
inline qint64 blocksFor(qint64 size) { return (size + TARBLK_SIZE - 1) / TARBLK_SIZE; }

// Sum of the block's bytes as signed bytes, the checksum field left out.
int signedSumWithoutChksum(const char* block);
// A header block (512 bytes) with the given fields; the checksum is filled in.
QByteArray buildHeader(char typeflag, const QString& name, quint32 size, quint64 mtime);
// Copies the text's bytes into the buffer from the offset, at most maxLength of them.
void loadFieldInTar(const QString& text, int offset, int maxLength, char* buffer, int bufferLength);
// A header field as read: the bytes as characters, codes 0x20 and below trimmed at both ends.
QString loadField(const char* block, int blockLength, int offset, int length);
// An octal text of at most maxDigits digits; none when it is not one. Empty counts as 0.
std::optional<quint64> parseOctal(const QString& text, int maxDigits = 11);
// The entry name rule: at most one "/", none first, no "..", no backslash or control byte.
bool isSafeEntryName(const QString& name);

enum class ChkSum { Valid, NullHeader, Invalid };
// The reader's checksum rule.
ChkSum checkSum(const char* block);

}  // namespace tar

// Where the parser reads blocks from: the raw link, a file or a pipe.
class TarSource {
 public:
  virtual ~TarSource() = default;
  // Bytes that can be read now without waiting.
  virtual qint64 available() = 0;
  // Up to max bytes that are available; -1 on a failure.
  virtual qint64 read(char* data, qint64 max) = 0;
  // True when no byte will ever come again (the end of a file, a closed pipe).
  virtual bool atEnd() = 0;
  virtual void close() {}

  static std::unique_ptr<TarSource> fromLink(ILinkDevice* link);
  // Opens the file; none when it cannot be opened (error set to why).
  static std::unique_ptr<TarSource> fromFile(const QString& path, QString* error);
  static std::unique_ptr<TarSource> fromPipe(std::shared_ptr<PipedInputStream> pipe);
  static std::unique_ptr<TarSource> fromBytes(const QByteArray& bytes);
};

class ZVKTarParser : public ChangeNotifier {
 public:
  static constexpr int TARPARSER_SUCCESS = 0;
  static constexpr int TARPARSER_READERR = 1;
  static constexpr int TARPARSER_CHKSUMERR = 2;
  // The backup file could not be written: the backup stops.
  static constexpr int TARPARSER_WRITEERR = 3;

  static constexpr char TAR_TYPEFLAG_HDR = 'V';
  static constexpr char TAR_TYPEFLAG_OUTMSG = 'G';
  static constexpr char TAR_TYPEFLAG_PWDMSG = 'P';
  static constexpr char TAR_TYPEFLAG_SUBMSG = 'M';

  // Backup: reads the link, writes beside the backup file; the file takes its name when the
  // parser closes after a successful backup. Fails with TarError when it cannot be created.
  ZVKTarParser(TarSource* linkInput, VelloraProcessing* dlg, const QString& backupPath);
  // Restore: reads files or a pipe given later, writes blocks through output.
  using BlockWriter = std::function<bool(const QByteArray& block)>;
  ZVKTarParser(std::unique_ptr<TarSource> input, BlockWriter output, VelloraProcessing* dlg);
  ~ZVKTarParser() override;

  int parse();
  // Fills the 512-byte buffer; fails with TarError.
  qint64 readTarBlock(char* buffer);
  bool validateChkSum(const char* buffer);
  // Loads the header fields; false when one of them is refused (the header is then bad).
  bool parseHeader(const char* buffer);
  // Passes over numBlocks blocks of the file or pipe; fails with TarError.
  void skip(qint64 numBlocks);
  // Writes the current block to the link; false when the write failed.
  bool restoreBytes();
  void makeNullHdr() { m_blkBytes.fill('\0', tar::TARBLK_SIZE); }
  void makeCancelHdr() { m_blkBytes.fill('\x11', tar::TARBLK_SIZE); }
  // Closes the backup file: kept under its name after a successful backup, else dropped
  // (the previous backup of that name stays as it was).
  void close();

  QString getName() const { return m_name; }
  QString getSize() const { return m_size; }
  // The size as a number (0 when empty; checked when the header was read).
  quint32 getSizeValue() const;
  QString getTypeflag() const { return m_typeflag; }
  QString getMtime() const { return m_mtime; }
  QString getChksum() const { return m_chksum; }
  QString getMode() const { return m_mode; }
  QString getUid() const { return m_uid; }
  QString getGid() const { return m_gid; }
  QString getLinkname() const { return m_linkname; }
  QString getMagic() const { return m_magic; }
  QString getUname() const { return m_uname; }
  QString getGname() const { return m_gname; }
  QString getDevmajor() const { return m_devmajor; }
  QString getDevminor() const { return m_devminor; }
  QString getPrefix() const { return m_prefix; }
  quint32 getNumBytesRead() const { return m_numBytesRead; }
  void setNumBytesRead(quint32 count) { m_numBytesRead = count; }
  void setDataFileInStream(std::unique_ptr<TarSource> input);
  TarSource* getDataFileInStream() const { return m_dataFileInStream.get(); }
  bool isRestoreHdr() const { return m_bRestoreHdr; }
  void setRestoreHdr(bool value) { m_bRestoreHdr = value; }
  const QByteArray& currentBlock() const { return m_blkBytes; }
  // A stop request that ends a wait for input (the reading thread's own flag).
  void setStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

 private:
  TarSource* input() const;

  TarSource* m_inputStream = nullptr;
  const std::atomic<bool>* m_stop = nullptr;
  std::unique_ptr<TarSource> m_dataFileInStream;
  BlockWriter m_outputStream;
  VelloraProcessing* m_dlg;
  std::unique_ptr<QSaveFile> m_dataFileOutStream;
  bool m_bRestore;
  bool m_bRestoreHdr = false;
  quint32 m_numBytesRead = 0;
  quint32 m_numBlocksRead = 0;
  QByteArray m_blkBytes;
  QString m_name, m_mode, m_uid, m_gid, m_size, m_mtime, m_chksum, m_typeflag, m_linkname, m_magic,
      m_uname, m_gname, m_devmajor, m_devminor, m_prefix;
};

}  // namespace zvk
