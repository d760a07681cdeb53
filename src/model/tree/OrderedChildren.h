#pragma once
// The ordered child lists of the program tree (the entries of an item, the fields of an
// entry): kept ascending by number, compared as text ignoring case, unique by number, and
// searched by bisection. Each slot keeps its own copy of the child's number as a sort key,
// so the list's order depends only on data guarded by the parent's list lock: a search
// takes that one lock and no lock of a child, and a child renumbered behind the list's
// back cannot break the order (the parent re-positions it when told).
#include <QLatin1String>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/tree/CompactStorage.h"

namespace zvk::detail {

// A number in a form that compares, as one integer for up to seven characters, exactly as
// QLatin1String::compare with Qt::CaseInsensitive does. A key may also hold no number
// (a null text): it sorts before every number and equals none, not even another such key.
class NumberKey {
 public:
  NumberKey() = default;
  static NumberKey of(QLatin1String number);
  // Characters above 255 count as '?', as in text::toBytes. A null text gives no number.
  static NumberKey of(QStringView number);
  static NumberKey of(const ShortText& number) { return number.isNull() ? NumberKey() : of(number.view()); }

  NumberKey(const NumberKey& other);
  NumberKey(NumberKey&& other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
  NumberKey& operator=(const NumberKey& other);
  NumberKey& operator=(NumberKey&& other) noexcept;
  ~NumberKey() { release(); }

  bool isNull() const { return m_bits == 0; }
  // Negative, zero or positive as this number sorts before, with or after the other.
  int compare(const NumberKey& other) const {
    if ((m_bits & other.m_bits & 1u) != 0) return m_bits < other.m_bits ? -1 : (m_bits > other.m_bits ? 1 : 0);
    return compareLong(other);
  }
  // The numbers are equal ignoring case (and both exist).
  bool matches(const NumberKey& other) const { return !isNull() && !other.isNull() && compare(other) == 0; }

 private:
  // Short form (bit 0 set): one order byte per character, big-endian in bits 63..8,
  // padded with zeros, and 2 * length + 1 in bits 7..0. Long form (more than seven
  // characters; bit 0 clear): a pointer to a heap block of a 32-bit length and the order
  // bytes. No number: 0.
  static constexpr int kShortMax = 7;
  template <typename CharAt>
  static NumberKey build(qsizetype size, CharAt charAt);
  int compareLong(const NumberKey& other) const;
  void release();

  std::uint64_t m_bits = 0;
};
static_assert(sizeof(NumberKey) == 8);

// The order byte of each Latin-1 character: characters equal ignoring case share a byte,
// and the bytes rank the characters as the case-insensitive compare does.
const unsigned char* numberOrderBytes();

// A list of children of type Node held by shared pointer, with their sort keys. Not
// locked itself: the owner guards it with its list lock and never calls out while holding
// that lock (the methods below only touch the list).
template <typename Node>
class OrderedChildren {
 public:
  using Ptr = std::shared_ptr<Node>;

  // growBy: capacity added when the list is full (0 doubles it).
  explicit OrderedChildren(std::size_t growBy = 0) : m_growBy(growBy) {}

  // The child whose number equals the key ignoring case, or none.
  Ptr find(const NumberKey& key) const {
    const auto it = lowerBound(key);
    return it != m_slots.end() && it->key.matches(key) ? it->node : nullptr;
  }

  // The same without a reference of the caller's own, for a caller that holds the
  // owner's list lock as long as it uses the child.
  // `hint` is where the caller expects the child (a reader meets children in the list's
  // own order): that slot is looked at first, and the hint moves past the child found.
  Node* findRaw(const NumberKey& key, std::size_t& hint) const {
    if (hint < m_slots.size() && m_slots[hint].key.matches(key)) return m_slots[hint++].node.get();
    const auto it = lowerBound(key);
    if (it == m_slots.end() || !it->key.matches(key)) return nullptr;
    hint = static_cast<std::size_t>(it - m_slots.begin()) + 1;
    return it->node.get();
  }

  // Puts the child at its place by its key. A child of an equal number is replaced and
  // returned (unless it is this child). mayHoldNode: the child may already be in this
  // list under an older number, so that slot is dropped first.
  Ptr insert(NumberKey key, const Ptr& node, bool mayHoldNode) {
    if (mayHoldNode) eraseNode(node.get());
    auto it = lowerBound(key);
    if (it != m_slots.end() && it->key.matches(key)) {
      Ptr replaced = it->node == node ? nullptr : std::move(it->node);
      it->node = node;
      it->key = std::move(key);
      return replaced;
    }
    if (m_growBy != 0 && m_slots.size() == m_slots.capacity()) {
      const auto at = it - m_slots.begin();
      m_slots.reserve(m_slots.size() + m_growBy);
      it = m_slots.begin() + at;
    }
    m_slots.insert(it, Slot{std::move(key), node});
    return nullptr;
  }

  // Moves a child of this list to the place of its new key, replacing (and returning) a
  // child of an equal number. Nothing happens to a node that is not in the list.
  Ptr rekey(const Node* node, NumberKey key) {
    const auto it = findNode(node);
    if (it == m_slots.end()) return nullptr;
    Ptr held = std::move(it->node);
    m_slots.erase(it);
    return insert(std::move(key), held, false);
  }

  // Removes and returns the child whose number equals the key, or none.
  Ptr take(const NumberKey& key) {
    const auto it = lowerBound(key);
    if (it == m_slots.end() || !it->key.matches(key)) return nullptr;
    Ptr node = std::move(it->node);
    m_slots.erase(it);
    return node;
  }

  bool eraseNode(const Node* node) {
    const auto it = findNode(node);
    if (it == m_slots.end()) return false;
    m_slots.erase(it);
    return true;
  }

  // The children in order.
  std::vector<Ptr> nodes() const {
    std::vector<Ptr> out;
    out.reserve(m_slots.size());
    for (const Slot& s : m_slots) out.push_back(s.node);
    return out;
  }
  // Empties the list and hands its children over, in order.
  std::vector<Ptr> takeAll() {
    Slots old;
    old.swap(m_slots);
    std::vector<Ptr> out;
    out.reserve(old.size());
    for (Slot& s : old) out.push_back(std::move(s.node));
    return out;
  }
  template <typename F>
  bool anyOf(F&& predicate) const {
    return std::any_of(m_slots.begin(), m_slots.end(), [&](const Slot& s) { return predicate(s.node); });
  }
  template <typename F>
  void forEach(F&& f) const {
    for (const Slot& s : m_slots) f(s.node);
  }
  // Each child with its key, in order.
  template <typename F>
  void forEachKeyed(F&& f) const {
    for (const Slot& s : m_slots) f(s.key, s.node);
  }
  // Appends a child whose key sorts after every key held (a list copied in its own order).
  void append(NumberKey key, Ptr node) { m_slots.push_back(Slot{std::move(key), std::move(node)}); }
  // Whether the key sorts after every key held, so that no child has it and append keeps
  // the order.
  bool sortsLast(const NumberKey& key) const {
    return m_slots.empty() || m_slots.back().key.compare(key) < 0;
  }

  std::size_t size() const { return m_slots.size(); }
  bool empty() const { return m_slots.empty(); }
  void reserve(std::size_t n) { m_slots.reserve(n); }
  void shrinkToFit() { m_slots.shrink_to_fit(); }

 private:
  struct Slot {
    NumberKey key;
    Ptr node;
  };
  using Slots = std::vector<Slot>;

  typename Slots::const_iterator lowerBound(const NumberKey& key) const {
    return std::lower_bound(m_slots.begin(), m_slots.end(), key,
                            [](const Slot& s, const NumberKey& k) { return s.key.compare(k) < 0; });
  }
  typename Slots::iterator lowerBound(const NumberKey& key) {
    return std::lower_bound(m_slots.begin(), m_slots.end(), key,
                            [](const Slot& s, const NumberKey& k) { return s.key.compare(k) < 0; });
  }
  typename Slots::iterator findNode(const Node* node) {
    return std::find_if(m_slots.begin(), m_slots.end(), [node](const Slot& s) { return s.node.get() == node; });
  }

  Slots m_slots;
  std::size_t m_growBy;
};

}  // namespace zvk::detail
