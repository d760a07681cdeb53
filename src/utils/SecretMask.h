#pragma once
// Which bytes of a request or frame are secret (password, session password, connect data),
// so that every log line showing those bytes writes "**" in their place. The bytes
// themselves are never changed; only their rendering in logs is.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace zvk {

// One run of secret bytes: offset and length within a byte array.
struct ByteRange {
  qsizetype offset = 0;
  qsizetype length = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A set of secret byte ranges, kept sorted and merged.
class SecretMask {
 public:
  SecretMask() = default;
  SecretMask(std::initializer_list<ByteRange> ranges);

  // Marks length bytes from offset as secret. Empty or negative ranges are ignored.
  void add(qsizetype offset, qsizetype length);
  void add(const SecretMask& other);
  bool isEmpty() const { return m_ranges.empty(); }
  bool contains(qsizetype index) const;
  const std::vector<ByteRange>& ranges() const { return m_ranges; }
  // The same ranges moved by delta bytes (for bytes embedded at an offset in a larger array).
  SecretMask shifted(qsizetype delta) const;

  friend bool operator==(const SecretMask&, const SecretMask&) = default;

 private:
  std::vector<ByteRange> m_ranges;
};

// Two lowercase hexadecimal digits per byte without separators; each secret byte is written
// as "**". This is the only form in which request and frame bytes reach a log.
QString toMaskedHex(QByteArrayView bytes, const SecretMask& secret = {});

// Bytes together with the mask of their secret ranges: what the request builders produce
// and what a finished link frame carries, so whoever logs it can mask it.
struct MaskedBytes {
  QByteArray bytes;
  SecretMask secret;

  QString toLogHex() const { return toMaskedHex(bytes, secret); }
};

}  // namespace zvk
