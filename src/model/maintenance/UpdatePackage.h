#pragma once
// Read access to a software-update package (a ZIP file) through libzip: whether it holds an
// entry, a check of the entries about to be sent, and a streamed reader for one entry, so a
// package is never held whole in memory.
#include <QString>
#include <QStringList>
#include <memory>

struct zip;
struct zip_file;

namespace zvk {

class UpdatePackage {
 public:
  explicit UpdatePackage(QString path);
  ~UpdatePackage();
  UpdatePackage(const UpdatePackage&) = delete;
  UpdatePackage& operator=(const UpdatePackage&) = delete;

  // Opens the package; false with errorString() when it is missing or not a ZIP file.
  bool open();
  bool isOpen() const { return m_zip != nullptr; }
  void close();
  QString errorString() const { return m_error; }

  // Whether the package holds an entry of exactly this name (case counts).
  bool hasEntry(const QString& name) const;
  // The size the package states for the entry, or -1 when it has no such entry.
  qint64 entrySize(const QString& name) const;

  // Reads every named entry the package holds to its end and compares the bytes read with
  // the stated size and their CRC-32 with the stated one. Names the package lacks are
  // skipped. False with errorString() naming the first entry that fails.
  bool verifyEntries(const QStringList& names);

  // A reader over one entry's data.
  class EntryReader {
   public:
    ~EntryReader();
    // Reads up to max bytes; 0 at the end; -1 on a read error.
    qint64 read(char* data, qint64 max);
    qint64 size() const { return m_size; }

   private:
    friend class UpdatePackage;
    EntryReader(zip_file* file, qint64 size) : m_file(file), m_size(size) {}
    zip_file* m_file;
    qint64 m_size;
  };
  // Opens the named entry; null (with errorString()) when it is missing or unreadable.
  std::unique_ptr<EntryReader> openEntry(const QString& name);

  // What the update dialog accepts: a single-stage package holds "usbprog" and
  // "usbupdate.tgz", a two-stage one "usbprog1", "usbupdate1.tgz" and "usbupdate.tgz"; the
  // updater program's first 128 bytes carry "#ZVKUpdateUtility" from their second '#'.
  enum class Kind { Invalid, SingleStage, TwoStage };
  Kind classify();
  static bool isUpdaterHeader(const QByteArray& first128);

  // The CRC-32 (ZIP polynomial) of a byte range, continuing from crc.
  static quint32 crc32(quint32 crc, const char* data, qint64 size);

 private:
  qint64 locate(const QString& name) const;

  QString m_path;
  zip* m_zip = nullptr;
  QString m_error;
};

}  // namespace zvk
