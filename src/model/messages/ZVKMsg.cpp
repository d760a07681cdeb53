/*
 * Converts between bytes, hexadecimal text and characters for the message code. Digit pairs are
 * read in hex2bytes alone, and byte lists are written through putByte; the character conversions
 * chain these with the functions of zvk::text. The methods are static and share only a constant
 * digit table, so no call depends on an earlier one.
 */
#include "model/messages/ZVKMsg.h"

#include <algorithm>

#include "utils/Latin1.h"

namespace zvk {

// The conversions log nothing: their input and output may be a password.

namespace {

constexpr char16_t kDigits[] = u"0123456789abcdef";

// The value of one hexadecimal digit of either case, or -1.
int digitValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Writes the two lower-case digits of `b` at `out`.
inline void putByte(QChar* out, unsigned b) {
  out[0] = QChar(kDigits[(b >> 4) & 0xF]);
  out[1] = QChar(kDigits[b & 0xF]);
}

// The cast to quint32 makes a negative value print as its 32-bit pattern with no minus sign;
// padding only ever lengthens the result.
QString unsignedHex(int value, qsizetype width) {
  QString digits = QString::number(static_cast<quint32>(value), 16);
  return digits.size() >= width ? digits : digits.rightJustified(width, u'0');
}

}  // namespace

void ZVKMsg::hex2bytes(const QString& hex, QByteArray& bytes) {
  const qsizetype pairs = hex.size() / 2;
  bytes.reserve(bytes.size() + pairs);
  const QChar* in = hex.constData();
  // Stopping at pairs * 2 keeps in[i + 1] inside the text: "abc" has one pair, so only "ab" is
  // read.
  for (qsizetype i = 0; i < pairs * 2; i += 2) {
    const int hi = digitValue(in[i]);
    const int lo = digitValue(in[i + 1]);
    if (hi < 0 || lo < 0) {
      throw NumberFormatError("Not a hexadecimal pair at position " + std::to_string(i));
    }
    // "a5" gives 10 * 16 + 5 = 165; the cast to char keeps those eight bits.
    bytes.append(static_cast<char>(hi * 16 + lo));
  }
}

QString ZVKMsg::bytes2hex(const QByteArray& bytes) {
  // The characters start out uninitialized, so the loop has to write both digits of every byte.
  QString out(bytes.size() * 2, Qt::Uninitialized);
  QChar* o = out.data();
  for (qsizetype i = 0; i < bytes.size(); ++i) putByte(o + 2 * i, static_cast<unsigned char>(bytes[i]));
  return out;
}

std::optional<QString> ZVKMsg::bytes2hex(const QByteArray* bytes) {
  if (!bytes) return std::nullopt;
  return bytes2hex(*bytes);
}

QString ZVKMsg::xorBytes2hex(const QByteArray& bytes, const QByteArray& mask) {
  const qsizetype n = std::min(bytes.size(), mask.size());
  QString out(n * 2, Qt::Uninitialized);
  QChar* o = out.data();
  for (qsizetype i = 0; i < n; ++i) {
    putByte(o + 2 * i, static_cast<unsigned char>(bytes[i]) ^ static_cast<unsigned char>(mask[i]));
  }
  return out;
}

std::optional<QString> ZVKMsg::xorBytes2hex(const QByteArray* bytes, const QByteArray* mask) {
  if (!bytes) return std::nullopt;
  if (!mask) return bytes2hex(*bytes);
  return xorBytes2hex(*bytes, *mask);
}

QString ZVKMsg::int2hex2(int value) { return unsignedHex(value, 2); }

QString ZVKMsg::int2hex4(int value) { return unsignedHex(value, 4); }

QString ZVKMsg::byte2hexNoLeadingZero(int value) {
  const unsigned b = static_cast<unsigned>(value) & 0xFF;
  if (b < 0x10) return QString(QChar(kDigits[b]));
  QString out(2, Qt::Uninitialized);
  putByte(out.data(), b);
  return out;
}

QString ZVKMsg::bytes2ascii(const QByteArray& bytes) { return text::fromBytes(bytes); }

QString ZVKMsg::hex2ascii(const QString& hex) {
  QByteArray bytes;
  hex2bytes(hex, bytes);
  return text::trimControl(text::fromBytes(bytes));
}

QString ZVKMsg::ascii2hex(const QString& text) { return bytes2hex(text::toBytes(text)); }

QString ZVKMsg::ascii2hex(const QString& text, int byteCount) {
  QString hex = ascii2hex(text);
  // Counted in bytes, not digits: "1A" gives "3141", two bytes, so a byteCount of 4 adds four
  // zeros, "31410000".
  const qsizetype missing = static_cast<qsizetype>(byteCount) - hex.size() / 2;
  if (missing > 0) hex.append(QString(missing * 2, u'0'));
  return hex;
}

QString ZVKMsg::ascii2hexNoPadding(const QString& text, int byteCount) {
  QString hex = ascii2hex(text);
  // For "1A" and a byteCount of 4 the result is "314100", still short of four bytes.
  if (hex.size() / 2 < byteCount) hex.append(QStringLiteral("00"));
  return hex;
}

}  // namespace zvk
