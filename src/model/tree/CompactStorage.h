#pragma once
// Small-footprint storage for the data fields of the program tree. A full ZVK-80/160
// configuration holds tens of thousands of fields, most with a two-digit number, a short
// length text and a handful of bytes, so both texts and byte lists keep short contents
// inline and only go to the heap for long ones.
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <cstdint>
#include <utility>

namespace zvk::detail {

// A Latin-1 text of any length (or none), 16 bytes; up to 14 characters held inline.
class ShortText {
 public:
  ShortText() { clear(); }
  explicit ShortText(const QString& text) : ShortText() { assign(text); }
  ~ShortText() { release(); }
  ShortText(const ShortText& other);
  ShortText(ShortText&& other) noexcept : m_u(other.m_u) { other.clear(); }
  ShortText& operator=(const ShortText& other);
  ShortText& operator=(ShortText&& other) noexcept {
    if (this != &other) {
      release();
      m_u = other.m_u;
      other.clear();
    }
    return *this;
  }

  void assign(const QString& text);
  void assign(QLatin1String text) { assignBytes(text.data(), text.size(), text.isNull()); }
  bool isNull() const { return m_u.raw[kFlags] & kNull; }
  QString toQString() const;
  QLatin1String view() const {
    if (onHeap()) return QLatin1String(m_u.heap.ptr, static_cast<qsizetype>(m_u.heap.size));
    return QLatin1String(reinterpret_cast<const char*>(m_u.raw), static_cast<qsizetype>(m_u.raw[kLen]));
  }

 private:
  static constexpr int kInlineMax = 14;
  static constexpr int kLen = 14;
  static constexpr int kFlags = 15;
  static constexpr unsigned char kNull = 1;
  static constexpr unsigned char kHeap = 2;

  void clear();
  void release();
  void assignBytes(const char* data, qsizetype size, bool isNull);
  bool onHeap() const { return m_u.raw[kFlags] & kHeap; }

  union U {
    unsigned char raw[16];
    struct Heap {
      char* ptr;
      std::uint32_t size;
    } heap;
  } m_u;
};
static_assert(sizeof(ShortText) == 16);

// A growable list of bytes, 16 bytes; up to 8 bytes held inline.
class ByteList {
 public:
  ByteList() = default;
  ~ByteList() { reset(); }
  ByteList(const ByteList& other);
  ByteList(ByteList&& other) noexcept : m_u(other.m_u), m_size(other.m_size), m_cap(other.m_cap) {
    other.m_u.heap = nullptr;
    other.m_size = 0;
    other.m_cap = kInline;
  }
  ByteList& operator=(const ByteList&) = delete;
  ByteList& operator=(ByteList&& other) noexcept {
    if (this != &other) {
      reset();
      swap(other);
    }
    return *this;
  }
  void swap(ByteList& other) noexcept {
    std::swap(m_u, other.m_u);
    std::swap(m_size, other.m_size);
    std::swap(m_cap, other.m_cap);
  }

  int size() const { return static_cast<int>(m_size); }
  const std::uint8_t* data() const { return capacity() > kInline ? m_u.heap : m_u.inl; }
  void append(std::uint8_t byte);
  void append(const QByteArray& bytes);
  // Lengthens the list by `count` bytes and returns where they go, for the caller to fill.
  std::uint8_t* extend(std::uint32_t count);
  // Room for at least `capacity` bytes in all (brings a dropped list back).
  void reserve(std::uint32_t capacity);
  void clear() { m_size = 0; }
  // Shortens the list to `size` bytes (nothing for a size not below the current one).
  void truncate(std::uint32_t size) {
    if (size < m_size) m_size = size;
  }
  // Frees the storage.
  void reset();
  // Frees the storage and marks the list as dropped (a field after releaseMemory);
  // appending brings it back.
  void drop() {
    reset();
    m_cap |= kDropped;
  }
  bool isDropped() const { return m_cap & kDropped; }
  QByteArray toByteArray() const {
    return QByteArray(reinterpret_cast<const char*>(data()), static_cast<qsizetype>(m_size));
  }

 private:
  static constexpr std::uint32_t kInline = 8;
  static constexpr std::uint32_t kDropped = 0x80000000u;
  std::uint32_t capacity() const { return m_cap & ~kDropped; }
  std::uint8_t* mutableData() { return capacity() > kInline ? m_u.heap : m_u.inl; }

  union {
    std::uint8_t inl[kInline];
    std::uint8_t* heap;
  } m_u{};
  std::uint32_t m_size = 0;
  std::uint32_t m_cap = kInline;
};
static_assert(sizeof(ByteList) == 16);

}  // namespace zvk::detail
