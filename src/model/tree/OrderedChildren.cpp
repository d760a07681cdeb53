/*
 * Builds and compares the sort keys of the child lists. Characters are turned into order bytes
 * through one shared table, then packed into an integer or, for longer numbers, written to a heap
 * block the key owns. Bit 0 of m_bits tells the two forms apart, and copying, releasing and
 * comparing all branch on it. Keys of mixed or long form are unpacked to plain bytes and compared
 * there.
 */
#include "model/tree/OrderedChildren.h"

#include <QString>
#include <array>
#include <cstring>
#include <new>

namespace zvk::detail {

namespace {

// Ranks the 256 Latin-1 characters by Qt's own case-insensitive compare, so that the keys
// follow it whatever case table it uses. NUL never takes part in a compare of Qt's and
// ranks lowest.
std::array<unsigned char, 256> makeOrderBytes() {
  std::array<unsigned char, 256> chars{};
  for (int c = 0; c < 256; ++c) chars[c] = static_cast<unsigned char>(c);
  const auto cmp = [](unsigned char a, unsigned char b) {
    const char ca = static_cast<char>(a);
    const char cb = static_cast<char>(b);
    return QLatin1String(&ca, 1).compare(QLatin1String(&cb, 1), Qt::CaseInsensitive);
  };
  std::stable_sort(chars.begin() + 1, chars.end(), [&](unsigned char a, unsigned char b) { return cmp(a, b) < 0; });
  std::array<unsigned char, 256> order{};
  unsigned char rank = 0;
  for (int i = 1; i < 256; ++i) {
    // The rank rises only where the neighbours differ, so 'A' and 'a' share one. It starts at 1
    // for the first sorted character, leaving 0 to NUL and to the padding of short keys, and
    // cannot pass 255.
    if (i == 1 || cmp(chars[i - 1], chars[i]) != 0) ++rank;
    order[chars[i]] = rank;
  }
  return order;
}

// The long form: a heap block of a 32-bit length and the order bytes.
unsigned char* blockOf(std::uint64_t bits) { return reinterpret_cast<unsigned char*>(static_cast<std::uintptr_t>(bits)); }

std::uint32_t blockSize(const unsigned char* block) {
  std::uint32_t size;
  std::memcpy(&size, block, sizeof size);
  return size;
}

unsigned char* newBlock(std::uint32_t size) {
  auto* block = static_cast<unsigned char*>(::operator new(sizeof size + size));
  std::memcpy(block, &size, sizeof size);
  return block;
}

constexpr std::size_t kBlockHeader = sizeof(std::uint32_t);

// The order bytes of a key, unpacked.
struct Bytes {
  // For a short key this points into the struct's own buffer, so a copied Bytes would still refer
  // to the original.
  const unsigned char* data;
  std::uint32_t size;
  unsigned char buffer[8];
};

void unpack(std::uint64_t bits, Bytes* out) {
  if (bits & 1u) {
    out->size = static_cast<std::uint32_t>((bits & 0xffu) >> 1);
    for (std::uint32_t i = 0; i < out->size; ++i) out->buffer[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    out->data = out->buffer;
  } else {
    const unsigned char* block = blockOf(bits);
    out->size = blockSize(block);
    out->data = block + kBlockHeader;
  }
}

}  // namespace

const unsigned char* numberOrderBytes() {
  // Built once, on first use; keys are comparable only because they all take their bytes from this
  // same table.
  static const std::array<unsigned char, 256> order = makeOrderBytes();
  return order.data();
}

template <typename CharAt>
NumberKey NumberKey::build(qsizetype size, CharAt charAt) {
  const unsigned char* order = numberOrderBytes();
  NumberKey key;
  if (size <= kShortMax) {
    // Two characters give a low byte of 5, with their order bytes at shifts 56 and 48; a seventh
    // character lands at shift 8, just above the length. The empty number becomes 1, distinct from
    // the 0 of no number. Where one number is a prefix of another, the zero padding or finally the
    // length byte sorts the shorter first.
    std::uint64_t bits = static_cast<std::uint64_t>(2 * size + 1);
    for (qsizetype i = 0; i < size; ++i) bits |= static_cast<std::uint64_t>(order[charAt(i)]) << (56 - 8 * i);
    key.m_bits = bits;
    return key;
  }
  if (size > 0x3fffffff) throw std::bad_alloc();
  unsigned char* block = newBlock(static_cast<std::uint32_t>(size));
  for (qsizetype i = 0; i < size; ++i) block[kBlockHeader + i] = order[charAt(i)];
  // Memory from operator new is aligned to more than one byte, so bit 0 of the address is clear
  // and marks the long form.
  key.m_bits = reinterpret_cast<std::uintptr_t>(block);
  return key;
}

NumberKey NumberKey::of(QLatin1String number) {
  const char* data = number.data();
  return build(number.size(), [data](qsizetype i) { return static_cast<unsigned char>(data[i]); });
}

NumberKey NumberKey::of(QStringView number) {
  // Only this overload tests for null; the Latin-1 one turns a null text into the empty number's
  // key.
  if (number.isNull()) return NumberKey();
  const QChar* data = number.data();
  return build(number.size(), [data](qsizetype i) {
    const char16_t c = data[i].unicode();
    return static_cast<unsigned char>(c <= 0xFF ? c : '?');
  });
}

NumberKey::NumberKey(const NumberKey& other) {
  if (other.m_bits == 0 || (other.m_bits & 1u)) {
    m_bits = other.m_bits;
    return;
  }
  const unsigned char* from = blockOf(other.m_bits);
  const std::uint32_t size = blockSize(from);
  unsigned char* copy = newBlock(size);
  std::memcpy(copy + kBlockHeader, from + kBlockHeader, size);
  m_bits = reinterpret_cast<std::uintptr_t>(copy);
}

NumberKey& NumberKey::operator=(const NumberKey& other) {
  // The copy is made before this key is released, so a failed allocation leaves it unchanged.
  if (this != &other) *this = NumberKey(other);
  return *this;
}

NumberKey& NumberKey::operator=(NumberKey&& other) noexcept {
  if (this != &other) {
    release();
    m_bits = std::exchange(other.m_bits, 0);
  }
  return *this;
}

void NumberKey::release() {
  if (m_bits != 0 && !(m_bits & 1u)) ::operator delete(blockOf(m_bits));
  m_bits = 0;
}

int NumberKey::compareLong(const NumberKey& other) const {
  // Two keys without a number give 0 here, which keeps the ordering consistent; matches rules them
  // out separately.
  if (m_bits == 0 || other.m_bits == 0) return (m_bits != 0) - (other.m_bits != 0);
  Bytes a, b;
  unpack(m_bits, &a);
  unpack(other.m_bits, &b);
  const std::uint32_t common = std::min(a.size, b.size);
  if (common > 0) {
    if (const int c = std::memcmp(a.data, b.data, common)) return c < 0 ? -1 : 1;
  }
  // With equal common bytes the shorter number sorts first, the same rule the packed integers
  // follow.
  return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
}

}  // namespace zvk::detail
