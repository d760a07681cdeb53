#pragma once
// Children named by a text key, in the order they were first added (the groups of the
// database, the programs of a group). One child a key: a key added again replaces its child
// in place. A child is found by its exact key, or by its key ignoring case: then the first
// added of the keys equal ignoring case answers, as long as it stays. Not locked itself:
// the owner guards it with its own lock and never calls out while holding it.
#include <QHash>
#include <QString>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace zvk::detail {

template <typename Node>
class KeyedChildren {
 public:
  using Ptr = std::shared_ptr<Node>;
  using Slot = std::pair<QString, Ptr>;

  // Puts the child under its key and gives the child it replaced (none when the key is new
  // or held this very child).
  Ptr put(const QString& key, const Ptr& node) {
    Ptr replaced;
    const auto at = m_byKey.constFind(key);
    if (at != m_byKey.constEnd()) {
      Ptr& held = m_slots[*at].second;
      if (held != node) replaced = std::exchange(held, node);
    } else {
      m_byKey.insert(key, m_slots.size());
      m_slots.emplace_back(key, node);
    }
    Ptr& byFolded = m_byFolded[key.toCaseFolded()];
    if (!byFolded || byFolded == replaced) byFolded = node;
    return replaced;
  }

  // The child of exactly this key, or none.
  Ptr find(const QString& key) const {
    const auto at = m_byKey.constFind(key);
    return at != m_byKey.constEnd() ? m_slots[*at].second : nullptr;
  }
  // The child whose key equals this one ignoring case, or none.
  Ptr findIgnoringCase(const QString& key) const { return m_byFolded.value(key.toCaseFolded()); }
  bool holds(const Node* node) const {
    return std::any_of(m_slots.begin(), m_slots.end(), [node](const Slot& s) { return s.second.get() == node; });
  }

  // Removes the child found by its key ignoring case and gives it (none when absent).
  Ptr takeIgnoringCase(const QString& key) {
    const Ptr node = findIgnoringCase(key);
    if (!node) return nullptr;
    const auto it = std::find_if(m_slots.begin(), m_slots.end(), [&](const Slot& s) { return s.second == node; });
    if (it == m_slots.end()) return nullptr;
    const Slot removed = std::move(*it);
    const auto position = static_cast<std::size_t>(it - m_slots.begin());
    m_slots.erase(it);
    m_byKey.remove(removed.first);
    for (auto at = m_byKey.begin(); at != m_byKey.end(); ++at)
      if (*at > position) --*at;
    const QString folded = removed.first.toCaseFolded();
    const auto byFolded = m_byFolded.find(folded);
    if (byFolded != m_byFolded.end() && byFolded.value() == removed.second) {
      // Another key equal ignoring case takes its place, the first of them added.
      const auto next = std::find_if(m_slots.begin(), m_slots.end(),
                                     [&](const Slot& s) { return s.first.toCaseFolded() == folded; });
      if (next != m_slots.end()) byFolded.value() = next->second;
      else m_byFolded.erase(byFolded);
    }
    return removed.second;
  }

  // The keys and children in the order first added.
  const std::vector<Slot>& keyedNodes() const { return m_slots; }
  std::vector<Ptr> nodes() const {
    std::vector<Ptr> out;
    out.reserve(m_slots.size());
    for (const Slot& s : m_slots) out.push_back(s.second);
    return out;
  }
  // Empties the list and hands its slots over, in order.
  std::vector<Slot> takeAll() {
    std::vector<Slot> out;
    out.swap(m_slots);
    m_byKey.clear();
    m_byFolded.clear();
    return out;
  }
  void clear() { takeAll(); }
  std::size_t size() const { return m_slots.size(); }
  bool empty() const { return m_slots.empty(); }

 private:
  std::vector<Slot> m_slots;
  QHash<QString, std::size_t> m_byKey;  // the slot of each exact key
  QHash<QString, Ptr> m_byFolded;       // each case-folded key's first child
};

}  // namespace zvk::detail
