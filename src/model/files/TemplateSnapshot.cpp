#include "model/files/TemplateSnapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDateTime>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <sodium.h>

#include "model/ZVKData.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

namespace zvk::templatesnapshot {

ZVK_DEFINE_LOGGER(logger, "ZVKData")

namespace {

// The form's name and version: a change of the form is a new last byte.
constexpr char kMagic[8] = {'Z', 'V', 'K', 'T', 'R', 'E', 'E', 1};
constexpr std::size_t kDigest = 16;
// Far above any template: a larger file is not read.
constexpr qint64 kLargest = 256 << 20;

std::atomic<std::size_t> g_readsTaken{0};

struct Settings {
  std::mutex mutex;
  QString folder;
  QByteArray stamp;
};

Settings& settings() {
  static Settings* s = new Settings;  // read by threads that may outlive statics
  return *s;
}

void snapshotOf(QString* folder, QByteArray* stamp) {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  *folder = s.folder;
  *stamp = s.stamp;
}

bool digestOf(const char* data, std::size_t size, unsigned char* out) {
  static const bool ready = sodium_init() >= 0;
  if (!ready) return false;
  return crypto_generichash(out, kDigest, reinterpret_cast<const unsigned char*>(data), size, nullptr, 0) == 0;
}

// ---- writing

class Out {
 public:
  explicit Out(QByteArray* bytes) : m_bytes(bytes) {}
  template <typename T>
  void number(T value) {
    char raw[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) raw[i] = static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xff);
    m_bytes->append(raw, sizeof(T));
  }
  // A text of at most `T`'s largest value in bytes; false when longer.
  template <typename T>
  bool text(const QByteArray& bytes) {
    if (bytes.size() > static_cast<qsizetype>(std::numeric_limits<T>::max())) return false;
    number<T>(static_cast<T>(bytes.size()));
    m_bytes->append(bytes);
    return true;
  }
  void raw(const char* data, qsizetype size) { m_bytes->append(data, size); }

 private:
  QByteArray* m_bytes;
};

// A number or length as the loader takes it: plain ASCII, never null.
bool asciiText(const QString& text, QByteArray* out) {
  if (text.isNull()) return false;
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  *out = text.toLatin1();
  return true;
}

void identity(Out& out, const Identity& id, const QByteArray& stamp) {
  out.text<std::uint32_t>(id.path.toUtf8());
  out.number<std::int64_t>(id.size);
  out.number<std::int64_t>(id.modifiedMs);
  out.number<std::int64_t>(id.changedMs);
  out.number<std::uint8_t>(id.forty ? 1 : 0);
  out.text<std::uint32_t>(stamp);
}

// ---- reading

class In {
 public:
  In(const char* data, std::size_t size) : m_p(data), m_end(data + size) {}
  bool ok() const { return m_ok; }
  bool atEnd() const { return m_p == m_end; }
  std::size_t left() const { return static_cast<std::size_t>(m_end - m_p); }
  template <typename T>
  T number() {
    if (!m_ok || left() < sizeof(T)) {
      m_ok = false;
      return T();
    }
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_p[i])) << (8 * i);
    m_p += sizeof(T);
    return static_cast<T>(v);
  }
  template <typename T>
  QLatin1String text() {
    const std::size_t size = number<T>();
    const char* at = take(size);
    return at ? QLatin1String(at, static_cast<qsizetype>(size)) : QLatin1String();
  }
  const char* take(std::size_t size) {
    if (!m_ok || left() < size) {
      m_ok = false;
      return nullptr;
    }
    const char* at = m_p;
    m_p += size;
    return at;
  }
  // A count of records of at least `least` bytes each: never more than what is left could
  // hold.
  template <typename T>
  std::size_t count(std::size_t least) {
    const std::size_t n = number<T>();
    if (m_ok && n > left() / least) m_ok = false;
    return m_ok ? n : 0;
  }

 private:
  const char* m_p;
  const char* m_end;
  bool m_ok = true;
};

bool plainAscii(QLatin1String text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// One pass over the records: checks every count, length and text, and tells the sink when
// there is one.
bool walk(In in, Sink* sink) {
  const std::size_t groups = in.count<std::uint32_t>(2 + 4);
  for (std::size_t g = 0; g < groups && in.ok(); ++g) {
    const QLatin1String name = in.text<std::uint16_t>();
    const std::size_t items = in.count<std::uint32_t>(2 + 4);
    if (!in.ok()) return false;
    if (sink) sink->group(QString::fromUtf8(name.data(), name.size()));
    for (std::size_t i = 0; i < items && in.ok(); ++i) {
      const QLatin1String number = in.text<std::uint16_t>();
      const std::size_t entries = in.count<std::uint32_t>(1 + 4);
      if (!in.ok() || number.isEmpty()) return false;
      if (sink) sink->item(QString::fromUtf8(number.data(), number.size()));
      for (std::size_t e = 0; e < entries && in.ok(); ++e) {
        const QLatin1String entry = in.text<std::uint8_t>();
        const std::size_t fields = in.count<std::uint32_t>(1 + 1 + 4);
        if (!in.ok() || entry.isEmpty() || !plainAscii(entry)) return false;
        if (sink) sink->entry(QString(entry), fields);
        for (std::size_t f = 0; f < fields && in.ok(); ++f) {
          const QLatin1String field = in.text<std::uint8_t>();
          const QLatin1String length = in.text<std::uint8_t>();
          const std::uint32_t size = in.number<std::uint32_t>();
          const char* bytes = in.take(size);
          if (!in.ok() || field.isEmpty() || !plainAscii(field) || !plainAscii(length)) return false;
          // A length of no characters stays a text, never null, for the loader: it points
          // into the copy.
          if (sink) sink->field(field, length, reinterpret_cast<const std::uint8_t*>(bytes), size);
        }
      }
      if (sink) sink->endItem();
    }
  }
  return in.ok() && in.atEnd();
}

}  // namespace

void setFolder(const QString& folder, const QByteArray& programStamp) {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  s.folder = folder;
  s.stamp = programStamp;
}

void releaseFolder(const QString& folder) {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  if (s.folder != folder) return;
  s.folder.clear();
  s.stamp.clear();
}

bool enabled() {
  QString folder;
  QByteArray stamp;
  snapshotOf(&folder, &stamp);
  return !folder.isEmpty() && !stamp.isEmpty();
}

namespace {
// The copy's path in that folder; empty without a folder or stamp.
QString fileIn(const QString& folder, const QByteArray& stamp, const Identity& id) {
  if (folder.isEmpty() || stamp.isEmpty()) return QString();
  // The template's own name for whoever looks in the folder, and its whole path's digest
  // to keep two templates of one name apart.
  const QByteArray pathDigest = QCryptographicHash::hash(id.path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  QString base = QFileInfo(id.path).completeBaseName();
  for (QChar& c : base)
    if (!c.isLetterOrNumber() && c != u'-' && c != u'_') c = u'_';
  return QDir(folder).filePath(base.left(40) + u'-' + QString::fromLatin1(pathDigest) +
                               (id.forty ? QStringLiteral(".40") : QStringLiteral(".180")) + QStringLiteral(".tree"));
}
}  // namespace

QString fileFor(const Identity& id) {
  QString folder;
  QByteArray stamp;
  snapshotOf(&folder, &stamp);
  return fileIn(folder, stamp, id);
}

bool encode(const ZVKData& tree, const Identity& id, const QByteArray& programStamp, QByteArray* result) {
  QByteArray bytes;
  Out out(&bytes);
  out.raw(kMagic, sizeof kMagic);
  identity(out, id, programStamp);
  QByteArray payload;
  payload.reserve(4 << 20);
  Out records(&payload);
  const std::vector<ZVKProgGroupPtr> groups = tree.getProgGroups();
  records.number<std::uint32_t>(static_cast<std::uint32_t>(groups.size()));
  for (const ZVKProgGroupPtr& group : groups) {
    if (!records.text<std::uint16_t>(group->getGroupName().toUtf8())) return false;
    const std::vector<ZVKProgItemPtr> items = group->getProgItems();
    records.number<std::uint32_t>(static_cast<std::uint32_t>(items.size()));
    for (const ZVKProgItemPtr& item : items) {
      const QByteArray number = item->getProgItemNumber().toUtf8();
      if (number.isEmpty() || !records.text<std::uint16_t>(number)) return false;
      const std::vector<ZVKProgEntryPtr> entries = item->getProgEntries();
      records.number<std::uint32_t>(static_cast<std::uint32_t>(entries.size()));
      for (const ZVKProgEntryPtr& entry : entries) {
        QByteArray entryNumber;
        if (!asciiText(entry->getEntryNumber(), &entryNumber) || entryNumber.isEmpty() ||
            !records.text<std::uint8_t>(entryNumber))
          return false;
        // The count goes first and is set once the fields are in.
        const qsizetype countAt = payload.size();
        records.number<std::uint32_t>(0);
        std::uint32_t count = 0;
        bool kept = true;
        entry->visitFields([&](QLatin1String number, QLatin1String length, const std::uint8_t* bytes, int size,
                               bool released) {
          if (!kept) return;
          if (released || number.isNull() || number.isEmpty() || length.isNull() || !plainAscii(number) ||
              !plainAscii(length) || number.size() > 0xff || length.size() > 0xff) {
            kept = false;
            return;
          }
          records.number<std::uint8_t>(static_cast<std::uint8_t>(number.size()));
          records.raw(number.data(), number.size());
          records.number<std::uint8_t>(static_cast<std::uint8_t>(length.size()));
          records.raw(length.data(), length.size());
          records.number<std::uint32_t>(static_cast<std::uint32_t>(size));
          records.raw(reinterpret_cast<const char*>(bytes), size);
          ++count;
        });
        if (!kept) return false;
        for (std::size_t i = 0; i < 4; ++i) payload[countAt + static_cast<qsizetype>(i)] = static_cast<char>((count >> (8 * i)) & 0xff);
      }
    }
  }
  out.number<std::uint64_t>(static_cast<std::uint64_t>(payload.size()));
  bytes.append(payload);
  unsigned char digest[kDigest];
  if (!digestOf(bytes.constData(), static_cast<std::size_t>(bytes.size()), digest)) return false;
  bytes.append(reinterpret_cast<const char*>(digest), kDigest);
  *result = std::move(bytes);
  return true;
}

bool decode(const QByteArray& bytes, const Identity& id, const QByteArray& programStamp, Sink& sink) {
  if (bytes.size() < static_cast<qsizetype>(sizeof kMagic + kDigest) ||
      std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
    return false;
  const std::size_t body = static_cast<std::size_t>(bytes.size()) - kDigest;
  unsigned char digest[kDigest];
  if (!digestOf(bytes.constData(), body, digest) || std::memcmp(digest, bytes.constData() + body, kDigest) != 0)
    return false;
  In in(bytes.constData() + sizeof kMagic, body - sizeof kMagic);
  QByteArray expected;
  Out out(&expected);
  identity(out, id, programStamp);
  const char* held = in.take(static_cast<std::size_t>(expected.size()));
  if (!held || std::memcmp(held, expected.constData(), static_cast<std::size_t>(expected.size())) != 0) return false;
  const std::uint64_t payload = in.number<std::uint64_t>();
  if (!in.ok() || payload != in.left()) return false;
  if (!walk(in, nullptr)) return false;
  return walk(in, &sink);
}

bool read(const Identity& id, Sink& sink) {
  QString folder;
  QByteArray stamp;
  snapshotOf(&folder, &stamp);
  const QString path = fileIn(folder, stamp, id);
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (file.size() > kLargest) return false;
  const QByteArray bytes = file.readAll();
  if (!decode(bytes, id, stamp, sink)) {
    LOG4CXX_DEBUG(logger(), "The kept copy of the template's tree is not this template's, or is damaged: " << path);
    return false;
  }
  g_readsTaken.fetch_add(1);
  return true;
}

std::size_t readsTaken() { return g_readsTaken.load(); }

bool write(const ZVKData& tree, const Identity& id) {
  QString folder;
  QByteArray stamp;
  snapshotOf(&folder, &stamp);
  const QString path = fileIn(folder, stamp, id);
  if (path.isEmpty()) return false;
  QByteArray bytes;
  if (!encode(tree, id, stamp, &bytes)) {
    LOG4CXX_DEBUG(logger(), "The template's tree is not kept: it holds what the copy does not keep as it stands");
    return false;
  }
  if (!QDir().mkpath(folder)) {
    LOG4CXX_DEBUG(logger(), "No folder for the template's tree: " << folder);
    return false;
  }
  // A copy of the bytes, renamed into place: a reader finds the old copy or the new one,
  // never part of one. It is not forced to disk: a copy a crash left short or empty fails
  // its digest, and the template's text is read instead. What a write cut short by the
  // program's end left behind is cleared once it is old.
  const QFileInfo target(path);
  const QDir dir = target.dir();
  for (const QFileInfo& left : dir.entryInfoList({target.fileName() + QStringLiteral(".new-*")}, QDir::Files))
    if (left.lastModified().secsTo(QDateTime::currentDateTime()) > 60) QFile::remove(left.absoluteFilePath());
  static std::atomic<unsigned> serial{0};
  const QString temp = path + QStringLiteral(".new-%1-%2").arg(QCoreApplication::applicationPid()).arg(serial.fetch_add(1));
  QFile file(temp);
  // A template may hold a system's passwords and PINs (its defaults, or a configuration a
  // user named as the template): the copy is the user's alone.
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) == bytes.size();
  const QString error = file.errorString();
  file.close();
  ok = ok && file.error() == QFileDevice::NoError;
  if (ok && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    // Where a rename does not replace a file.
    QFile::remove(path);
    ok = QFile::rename(temp, path);
  }
  if (!ok) {
    QFile::remove(temp);
    LOG4CXX_DEBUG(logger(), "The template's tree could not be kept in " << path << ": " << error);
    return false;
  }
  return true;
}

}  // namespace zvk::templatesnapshot
