/*
 * Keeps secret byte positions as a sorted list of ranges that neither overlap nor touch, and hides
 * those bytes in hexadecimal text. Each add restores that order at once, and the lookup, the shift
 * and the rendering rely on it. A mask holds positions only, so it must stay with the bytes it was
 * made for.
 */
#include "utils/SecretMask.h"

#include <algorithm>

namespace zvk {

SecretMask::SecretMask(std::initializer_list<ByteRange> ranges) {
  for (const ByteRange& r : ranges) add(r.offset, r.length);
}

// With bytes 0-3 and 10-11 marked, adding offset 3, length 8 first joins the range before it into
// 0-10, then takes in the one after it, leaving offset 0, length 12.
void SecretMask::add(qsizetype offset, qsizetype length) {
  if (length <= 0 || offset < 0) return;
  ByteRange r{offset, length};
  auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), r,
                             [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
  it = m_ranges.insert(it, r);
  // Merge with the previous range when they touch or overlap.
  if (it != m_ranges.begin()) {
    auto prev = it - 1;
    if (prev->offset + prev->length >= it->offset) {
      prev->length = std::max(prev->offset + prev->length, it->offset + it->length) - prev->offset;
      it = m_ranges.erase(it) - 1;
    }
  }
  // Swallow every following range that the merged one now reaches.
  auto next = it + 1;
  while (next != m_ranges.end() && it->offset + it->length >= next->offset) {
    it->length = std::max(it->offset + it->length, next->offset + next->length) - it->offset;
    next = m_ranges.erase(next);
    it = next - 1;
  }
}

void SecretMask::add(const SecretMask& other) {
  for (const ByteRange& r : other.m_ranges) add(r.offset, r.length);
}

bool SecretMask::contains(qsizetype index) const {
  // Finds the first range that starts beyond the index; as ranges never overlap, only the one
  // before it can hold the index.
  auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), index,
                             [](qsizetype i, const ByteRange& r) { return i < r.offset; });
  if (it == m_ranges.begin()) return false;
  --it;
  return index < it->offset + it->length;
}

SecretMask SecretMask::shifted(qsizetype delta) const {
  SecretMask out;
  for (const ByteRange& r : m_ranges) {
    // A range moved partly below 0 keeps only its part from 0 on.
    qsizetype start = r.offset + delta;
    // Offset 2, length 5 moved by -4 runs from -2 to 3 and is kept as offset 0, length 3; a range
    // that ends at or below 0 drops out.
    qsizetype end = start + r.length;
    if (start < 0) start = 0;
    if (end > start) out.m_ranges.push_back({start, end - start});
  }
  return out;
}

QString toMaskedHex(QByteArrayView bytes, const SecretMask& secret) {
  static constexpr char digits[] = "0123456789abcdef";
  QString out(bytes.size() * 2, Qt::Uninitialized);
  QChar* o = out.data();
  // Bytes and ranges both run upward, so one pass over the ranges serves the whole array.
  auto range = secret.ranges().begin();
  const auto rangeEnd = secret.ranges().end();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    while (range != rangeEnd && range->offset + range->length <= i) ++range;
    if (range != rangeEnd && i >= range->offset) {
      *o++ = u'*';
      *o++ = u'*';
    } else {
      // A plain char may be negative, which would make b >> 4 a negative index.
      const auto b = static_cast<unsigned char>(bytes[i]);
      *o++ = QLatin1Char(digits[b >> 4]);
      *o++ = QLatin1Char(digits[b & 0x0F]);
    }
  }
  return out;
}

}  // namespace zvk
