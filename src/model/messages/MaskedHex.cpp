#include "model/messages/MaskedHex.h"

#include "model/messages/ZVKMsg.h"

namespace zvk {

MaskedHex& MaskedHex::append(const QString& digits) {
  m_hex.append(digits);
  return *this;
}

MaskedHex& MaskedHex::appendSecret(const QString& digits) {
  // Secret digits are marked from the byte they start at; a text appended after an odd
  // number of digits would straddle bytes, so the byte it starts inside counts as well.
  const qsizetype first = m_hex.size() / 2;
  m_hex.append(digits);
  const qsizetype end = (m_hex.size() + 1) / 2;
  m_secret.add(first, end - first);
  return *this;
}

MaskedHex& MaskedHex::append(const MaskedHex& other) {
  const qsizetype shift = m_hex.size() / 2;
  m_hex.append(other.m_hex);
  m_secret.add(other.m_secret.shifted(shift));
  return *this;
}

QString MaskedHex::toLogText() const {
  QString out = m_hex;
  for (const ByteRange& r : m_secret.ranges()) {
    const qsizetype from = 2 * r.offset;
    const qsizetype to = std::min<qsizetype>(out.size(), 2 * (r.offset + r.length));
    for (qsizetype i = from; i < to; ++i) out[i] = u'*';
  }
  return out;
}

MaskedBytes MaskedHex::toBytes() const {
  MaskedBytes out;
  ZVKMsg::hex2bytes(m_hex, out.bytes);
  out.secret = m_secret;
  return out;
}

QString toBarredLogText(QByteArrayView bytes, const SecretMask& secret) {
  static constexpr char16_t digits[] = u"0123456789abcdef";
  QString out;
  out.reserve(bytes.size() * 3);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (secret.contains(i)) {
      out.append(u"**");
    } else {
      const auto b = static_cast<unsigned char>(bytes[i]);
      out.append(QChar(digits[b >> 4]));
      out.append(QChar(digits[b & 0x0F]));
    }
    out.append(u'|');
  }
  return out;
}

}  // namespace zvk
