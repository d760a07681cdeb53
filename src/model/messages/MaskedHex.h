#pragma once
// Hexadecimal text (two digits per byte) that remembers which of its bytes are secret, so
// that the text can be logged with "**" for each secret byte and turned into request bytes
// that keep the same secret ranges for the link frame's own log line. The write builders
// assemble their requests in this form.
#include <QString>

#include "utils/SecretMask.h"

namespace zvk {

class MaskedHex {
 public:
  MaskedHex() = default;
  explicit MaskedHex(QString digits) : m_hex(std::move(digits)) {}

  // The digits, as they were appended.
  const QString& hex() const { return m_hex; }
  // Byte ranges (two digits per byte) that are secret.
  const SecretMask& secret() const { return m_secret; }
  // Bytes that the digits stand for (a last odd digit does not count).
  qsizetype byteCount() const { return m_hex.size() / 2; }
  bool isEmpty() const { return m_hex.isEmpty(); }

  MaskedHex& append(const QString& digits);
  // Appends digits whose bytes are secret.
  MaskedHex& appendSecret(const QString& digits);
  // Appends another text with its secret ranges.
  MaskedHex& append(const MaskedHex& other);

  // The text for a log line: the digits, with "**" in place of every secret byte.
  QString toLogText() const;
  // The bytes with their secret ranges. Throws NumberFormatError for a pair that is not
  // hexadecimal.
  MaskedBytes toBytes() const;

 private:
  QString m_hex;
  SecretMask m_secret;
};

// "10|02|**|…": two lower-case digits per byte, each followed by "|", with "**" for every
// byte in a secret range. The form of the write-request trace lines.
QString toBarredLogText(QByteArrayView bytes, const SecretMask& secret = {});

}  // namespace zvk
