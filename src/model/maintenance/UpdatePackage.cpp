/*
 * Reads a ZIP update package through libzip, decides which kind it is and checks its entries
 * before use. All lookups go through one name-to-index step, which also reports a closed package
 * as a missing entry. Classifying and verifying open the package on demand, while the size, lookup
 * and reader calls need it open already. Failure texts collect in one shared error string, so a
 * later failure overwrites an earlier one.
 */
#include "model/maintenance/UpdatePackage.h"

#include <zip.h>

#include <QFile>
#include <array>
#include <vector>

namespace zvk {

namespace {
// Each slot holds the effect of one byte after eight shifts, low bit first. For 128, seven shifts
// bring the bit down to 1 and the eighth yields 0xEDB88320. The static is built once, on first
// use.
const std::array<quint32, 256>& crcTable() {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
      quint32 c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}
}  // namespace

// Start with 0 and pass each result into the next call. The inversion on entry undoes the one on
// exit, so a range split into blocks gives the same value as one pass, and an empty range returns
// crc unchanged.
quint32 UpdatePackage::crc32(quint32 crc, const char* data, qint64 size) {
  const auto& t = crcTable();
  crc = ~crc;
  for (qint64 i = 0; i < size; ++i) crc = t[(crc ^ static_cast<quint8>(data[i])) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

UpdatePackage::UpdatePackage(QString path) : m_path(std::move(path)) {}

UpdatePackage::~UpdatePackage() { close(); }

bool UpdatePackage::open() {
  close();
  int err = 0;
  const QByteArray native = QFile::encodeName(m_path);
  // ZIP_CHECKCONS makes libzip run stricter consistency checks, so an inconsistent archive already
  // fails here.
  m_zip = zip_open(native.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!m_zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, err);
    m_error = QStringLiteral("Cannot open update package %1: %2").arg(m_path, QString::fromUtf8(zip_error_strerror(&error)));
    zip_error_fini(&error);
    return false;
  }
  return true;
}

void UpdatePackage::close() {
  // Nothing is ever written, so the archive is discarded rather than closed with a save. The null
  // set next makes repeated calls harmless.
  if (m_zip) zip_discard(m_zip);
  m_zip = nullptr;
}

qint64 UpdatePackage::locate(const QString& name) const {
  if (!m_zip) return -1;
  // The raw flag compares the stored name bytes as they are, so the UTF-8 form must match exactly.
  return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_RAW);
}

bool UpdatePackage::hasEntry(const QString& name) const { return locate(name) >= 0; }

qint64 UpdatePackage::entrySize(const QString& name) const {
  const qint64 index = locate(name);
  if (index < 0) return -1;
  zip_stat_t st;
  zip_stat_init(&st);
  // libzip marks which fields it filled in; without the size flag st.size means nothing.
  if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return -1;
  return static_cast<qint64>(st.size);
}

// Since absent names are skipped, true does not prove that an entry exists; classify() checks
// presence.
bool UpdatePackage::verifyEntries(const QStringList& names) {
  if (!m_zip && !open()) return false;
  std::vector<char> buffer(64 * 1024);
  for (const QString& name : names) {
    const qint64 index = locate(name);
    if (index < 0) continue;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_CRC)) {
      m_error = QStringLiteral("Entry %1 states no size or CRC").arg(name);
      return false;
    }
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
      m_error = QStringLiteral("Entry %1 cannot be read: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip)));
      return false;
    }
    qint64 total = 0;
    quint32 crc = 0;
    bool ok = true;
    for (;;) {
      const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
      if (n < 0) {
        m_error = QStringLiteral("Entry %1 is damaged: %2").arg(name, QString::fromUtf8(zip_file_strerror(file)));
        ok = false;
        break;
      }
      if (n == 0) break;
      crc = crc32(crc, buffer.data(), n);
      total += n;
      // Stops an entry that unpacks past its stated size instead of reading it to the end; the
      // comparison below then rejects it. An entry of 100,000 bytes arrives as at most 65,536 at a
      // time until a read gives 0.
      if (total > static_cast<qint64>(st.size)) break;
    }
    // Closed ahead of the checks so that each return below leaves no open handle.
    zip_fclose(file);
    if (!ok) return false;
    if (total != static_cast<qint64>(st.size)) {
      m_error = QStringLiteral("Entry %1 holds %2 bytes, not the %3 stated").arg(name).arg(total).arg(st.size);
      return false;
    }
    if (crc != st.crc) {
      m_error = QStringLiteral("Entry %1 fails its CRC check").arg(name);
      return false;
    }
  }
  return true;
}

std::unique_ptr<UpdatePackage::EntryReader> UpdatePackage::openEntry(const QString& name) {
  const qint64 index = locate(name);
  if (index < 0) {
    m_error = QStringLiteral("No entry %1").arg(name);
    return nullptr;
  }
  const qint64 size = entrySize(name);
  zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
  if (!file || size < 0) {
    if (file) zip_fclose(file);
    m_error = QStringLiteral("Entry %1 cannot be read").arg(name);
    return nullptr;
  }
  // The reader takes over the file handle and closes it in its destructor.
  return std::unique_ptr<EntryReader>(new EntryReader(file, size));
}

bool UpdatePackage::isUpdaterHeader(const QByteArray& first128) {
  const QByteArray head = first128.left(128);
  const qsizetype first = head.indexOf('#');
  const qsizetype second = first < 0 ? -1 : head.indexOf('#', first + 1);
  // "#!/bin/sh" and a newline followed by "#ZVKUpdateUtility" passes, with the second '#' at 10;
  // the marker alone fails for lack of a second '#'. All 17 marker characters must fit in the 128,
  // so it can start at 111 at the latest.
  return second >= 0 && head.mid(second).startsWith("#ZVKUpdateUtility");
}

UpdatePackage::Kind UpdatePackage::classify() {
  if (!m_zip && !open()) return Kind::Invalid;
  auto headerOk = [this](const QString& name) {
    std::unique_ptr<EntryReader> reader = openEntry(name);
    if (!reader) return false;
    QByteArray head(128, '\0');
    qint64 n = 0;
    // A read may return fewer bytes than asked for, so it repeats until the head is full or the
    // entry ends. Only the n bytes read are then tested, not the zero padding.
    while (n < head.size()) {
      const qint64 got = reader->read(head.data() + n, head.size() - n);
      if (got <= 0) break;
      n += got;
    }
    return isUpdaterHeader(head.left(n));
  };
  // The updater waits for every entry it is sent, and an empty one would give it nothing.
  auto imagesOk = [this](const QStringList& names) {
    for (const QString& name : names)
      if (entrySize(name) <= 0) {
        m_error = QStringLiteral("Entry %1 is empty").arg(name);
        return false;
      }
    return true;
  };
  // The two-stage set is tried first and its verdict is final: a package that also holds "usbprog"
  // does not fall back to single-stage when this check fails.
  if (hasEntry(QStringLiteral("usbprog1")) && hasEntry(QStringLiteral("usbupdate1.tgz")) &&
      hasEntry(QStringLiteral("usbupdate.tgz")))
    return headerOk(QStringLiteral("usbprog1")) &&
                   imagesOk({QStringLiteral("usbupdate1.tgz"), QStringLiteral("usbupdate.tgz")})
               ? Kind::TwoStage
               : Kind::Invalid;
  if (hasEntry(QStringLiteral("usbprog")) && hasEntry(QStringLiteral("usbupdate.tgz")))
    return headerOk(QStringLiteral("usbprog")) && imagesOk({QStringLiteral("usbupdate.tgz")}) ? Kind::SingleStage
                                                                                              : Kind::Invalid;
  m_error = QStringLiteral("%1 is not an update package").arg(m_path);
  return Kind::Invalid;
}

UpdatePackage::EntryReader::~EntryReader() {
  if (m_file) zip_fclose(m_file);
}

// max must not be negative, because it is converted to an unsigned count.
qint64 UpdatePackage::EntryReader::read(char* data, qint64 max) {
  const zip_int64_t n = zip_fread(m_file, data, static_cast<zip_uint64_t>(max));
  return n < 0 ? -1 : static_cast<qint64>(n);
}

}  // namespace zvk
