#pragma once
// CRC-16 with polynomial 0x1021, most significant bit first, no reflection and no final XOR
// (the XMODEM variant; "123456789" gives 0x31C3). Table-driven, eight bytes a step over
// longer runs; one set of tables for the whole program: the link frames and the XMODEM
// blocks both use it.
#include <QByteArrayView>
#include <QtGlobal>
#include <array>

namespace zvk {

namespace detail {
constexpr std::array<quint16, 256> makeCrc16Table(quint16 polynomial) {
  std::array<quint16, 256> t{};
  for (int i = 0; i < 256; ++i) {
    auto c = static_cast<quint16>(i << 8);
    for (int bit = 0; bit < 8; ++bit) c = static_cast<quint16>((c & 0x8000) ? (c << 1) ^ polynomial : (c << 1));
    t[static_cast<size_t>(i)] = c;
  }
  return t;
}
inline constexpr std::array<quint16, 256> kCrc16Table = makeCrc16Table(0x1021);

// Tables for eight bytes at a time: slice k gives the CRC of a byte followed by k zero bytes.
constexpr std::array<std::array<quint16, 256>, 8> makeCrc16Slices() {
  std::array<std::array<quint16, 256>, 8> s{};
  s[0] = kCrc16Table;
  for (size_t k = 1; k < 8; ++k)
    for (size_t b = 0; b < 256; ++b) {
      const quint16 prev = s[k - 1][b];
      s[k][b] = static_cast<quint16>((prev << 8) ^ kCrc16Table[prev >> 8]);
    }
  return s;
}
inline constexpr std::array<std::array<quint16, 256>, 8> kCrc16Slices = makeCrc16Slices();
}  // namespace detail

class CRC16_CCITT {
 public:
  static constexpr quint16 POLYNOMIAL = 0x1021;

  // One step: the CRC after the byte b.
  static constexpr quint16 update(quint16 crc, quint8 b) {
    return static_cast<quint16>((crc << 8) ^ table()[((crc >> 8) ^ b) & 0xFF]);
  }
  // Continues crc over the first n bytes of data.
  static quint16 update(quint16 crc, const char* data, qsizetype n);
  static quint16 update(quint16 crc, QByteArrayView data) { return update(crc, data.data(), data.size()); }
  // The CRC of count bytes of data from start, starting from 0.
  static quint16 compute(const char* data, qsizetype start, qsizetype count) {
    return update(0, data + start, count);
  }
  static quint16 compute(QByteArrayView data) { return update(0, data); }

  // The 256-entry table, built at compile time.
  static constexpr const std::array<quint16, 256>& table() { return detail::kCrc16Table; }

  // A running CRC.
  quint16 getValue() const { return m_value; }
  void setValue(quint16 value) { m_value = value; }
  void reset() { m_value = 0; }
  void add(quint8 b) { m_value = update(m_value, b); }
  void add(QByteArrayView data) { m_value = update(m_value, data); }

 private:
  quint16 m_value = 0;
};

}  // namespace zvk
