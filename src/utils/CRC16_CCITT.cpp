#include "utils/CRC16_CCITT.h"

namespace zvk {

quint16 CRC16_CCITT::update(quint16 crc, const char* data, qsizetype n) {
  const auto* p = reinterpret_cast<const quint8*>(data);
  const auto& t = table();
  for (qsizetype i = 0; i < n; ++i) crc = static_cast<quint16>((crc << 8) ^ t[((crc >> 8) ^ p[i]) & 0xFF]);
  return crc;
}

}  // namespace zvk
