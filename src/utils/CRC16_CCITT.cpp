#include "utils/CRC16_CCITT.h"

namespace zvk {

quint16 CRC16_CCITT::update(quint16 crc, const char* data, qsizetype n) {
  const auto* p = reinterpret_cast<const quint8*>(data);
  const auto& t = detail::kCrc16Slices;
  // Eight bytes per step: the running CRC folds into the first two, and each byte's share
  // of the result comes from the slice for the bytes that follow it.
  for (; n >= 8; n -= 8, p += 8) {
    crc = static_cast<quint16>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^ t[5][p[2]] ^ t[4][p[3]] ^
                               t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
  }
  for (; n > 0; --n, ++p) crc = static_cast<quint16>((crc << 8) ^ t[0][((crc >> 8) ^ *p) & 0xFF]);
  return crc;
}

}  // namespace zvk
