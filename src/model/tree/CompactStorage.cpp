/*
 * Moves texts and byte lists between their inline bytes and heap blocks they own. Text assignments
 * here end in assignBytes, which frees the old block before storing the new bytes, so its source
 * must not lie in the same object. A byte list grows through reserve, and the growing calls first
 * strip the dropped mark from m_cap because they compare sizes with that number directly.
 */
#include "model/tree/CompactStorage.h"

#include <cstring>
#include <new>

#include "utils/Latin1.h"

namespace zvk::detail {

// ---- ShortText ----

void ShortText::clear() {
  std::memset(m_u.raw, 0, sizeof m_u.raw);
  m_u.raw[kFlags] = kNull;
}

void ShortText::release() {
  if (onHeap()) delete[] m_u.heap.ptr;
  clear();
}

// Delegating to the default constructor first gives assignBytes a valid null state, so its release
// does not read an uninitialised union.
ShortText::ShortText(const ShortText& other) : ShortText() {
  QLatin1String v = other.view();
  assignBytes(v.data(), v.size(), other.isNull());
}

ShortText& ShortText::operator=(const ShortText& other) {
  if (this != &other) {
    QLatin1String v = other.view();
    QByteArray copy(v.data(), v.size());  // other may share nothing with us, but stay safe
    assignBytes(copy.constData(), copy.size(), other.isNull());
  }
  return *this;
}

void ShortText::assign(const QString& text) {
  if (text.isNull()) return assignBytes(nullptr, 0, true);
  const qsizetype size = text.size();
  if (size > kInlineMax) {
    const QByteArray bytes = text::toBytes(text);
    assignBytes(bytes.constData(), bytes.size(), false);
    return;
  }
  // Short texts are converted in place, one byte per character as text::toBytes does.
  char bytes[kInlineMax];
  const QChar* chars = text.constData();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = chars[i].unicode();
    bytes[i] = c <= 0xFF ? static_cast<char>(c) : '?';
  }
  assignBytes(bytes, size, false);
}

void ShortText::assignBytes(const char* data, qsizetype size, bool isNull) {
  release();
  if (isNull) return;
  if (size <= kInlineMax) {
    if (size > 0) std::memcpy(m_u.raw, data, static_cast<size_t>(size));
    m_u.raw[kLen] = static_cast<unsigned char>(size);
    // Overwrites the null flag that release set, which keeps an empty text distinct from a null
    // one.
    m_u.raw[kFlags] = 0;
    return;
  }
  char* p = new char[static_cast<size_t>(size)];
  std::memcpy(p, data, static_cast<size_t>(size));
  m_u.heap.ptr = p;
  m_u.heap.size = static_cast<std::uint32_t>(size);
  m_u.raw[kFlags] = kHeap;
}

QString ShortText::toQString() const {
  // view gives a null text as zero characters, so without this test it would come back empty
  // rather than null.
  if (isNull()) return QString();
  QLatin1String v = view();
  return QString::fromLatin1(v.data(), v.size());
}

// ---- ByteList ----

ByteList::ByteList(const ByteList& other) {
  reserve(other.m_size);
  if (other.m_size) std::memcpy(mutableData(), other.data(), other.m_size);
  m_size = other.m_size;
}

void ByteList::reset() {
  if (capacity() > kInline) delete[] m_u.heap;
  m_u.heap = nullptr;
  m_size = 0;
  m_cap = kInline;
}

void ByteList::reserve(std::uint32_t wanted) {
  m_cap &= ~kDropped;
  if (wanted <= m_cap) return;
  auto* fresh = new std::uint8_t[wanted];
  // The old bytes must be copied before m_u.heap is set, because the pointer overlays the inline
  // bytes, and before m_cap changes, because data() picks the storage by it.
  if (m_size) std::memcpy(fresh, data(), m_size);
  if (m_cap > kInline) delete[] m_u.heap;
  m_u.heap = fresh;
  m_cap = wanted;
}

void ByteList::append(std::uint8_t byte) {
  m_cap &= ~kDropped;
  if (m_size == m_cap) {
    if (m_cap >= 0x3fffffffu) throw std::bad_alloc();
    reserve(m_cap < 16 ? 16 : m_cap * 2);
  }
  mutableData()[m_size++] = byte;
}

std::uint8_t* ByteList::extend(std::uint32_t count) {
  m_cap &= ~kDropped;
  // The sum is taken in 64 bits so that it cannot wrap before the limit is tested.
  if (m_size + static_cast<std::uint64_t>(count) > 0x3fffffffu) throw std::bad_alloc();
  const std::uint32_t needed = m_size + count;
  if (needed > m_cap) reserve(needed);
  std::uint8_t* out = mutableData() + m_size;
  m_size = needed;
  return out;
}

void ByteList::append(const QByteArray& bytes) {
  m_cap &= ~kDropped;
  const auto n = static_cast<std::uint64_t>(bytes.size());
  if (n == 0) return;
  if (m_size + n > 0x3fffffffu) throw std::bad_alloc();
  const auto needed = static_cast<std::uint32_t>(m_size + n);
  // At least doubles when growing: from capacity 8, needing 9 bytes reserves 16, while needing 20
  // reserves exactly 20.
  if (needed > m_cap) reserve(needed < 2 * m_cap ? 2 * m_cap : needed);
  std::memcpy(mutableData() + m_size, bytes.constData(), n);
  m_size = needed;
}

}  // namespace zvk::detail
