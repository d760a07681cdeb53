/*
 * Stores listeners in one inline slot plus an overflow list made on demand, and notifies them from
 * a copy. The public methods take the lock stripe of this object and leave the list work to
 * appendLocked and removeLocked, which expect it to be held. Both keep one invariant: the inline
 * slot is empty only when the overflow list is empty too, so an empty slot means no listeners.
 */
#include "model/tree/ChangeListener.h"

#include <algorithm>

#include "model/tree/StripedLock.h"

namespace zvk {

ChangeNotifier::~ChangeNotifier() = default;

void ChangeNotifier::appendLocked(ChangeListener* listener) {
  if (!m_first && (!m_more || m_more->empty())) {
    m_first = listener;
    return;
  }
  if (!m_more) m_more = std::make_unique<std::vector<ChangeListener*>>();
  if (!m_first) {
    // Keep registration order: the inline slot holds the oldest listener.
    m_first = m_more->front();
    m_more->erase(m_more->begin());
  }
  m_more->push_back(listener);
}

// Removes one registration at most. When the inline listener goes, the oldest overflow entry moves
// up: from A, B, C, removing A leaves B inline and C in the list.
bool ChangeNotifier::removeLocked(ChangeListener* listener) {
  if (m_first == listener) {
    if (m_more && !m_more->empty()) {
      m_first = m_more->front();
      m_more->erase(m_more->begin());
    } else {
      m_first = nullptr;
    }
    return true;
  }
  if (m_more) {
    auto it = std::find(m_more->begin(), m_more->end(), listener);
    if (it != m_more->end()) {
      m_more->erase(it);
      return true;
    }
  }
  return false;
}

void ChangeNotifier::addChangeListener(ChangeListener* listener) {
  if (!listener) return;
  std::lock_guard lock(detail::stripeFor(this));
  appendLocked(listener);
}

void ChangeNotifier::addChangeListenerOnce(ChangeListener* listener) {
  if (!listener) return;
  std::lock_guard lock(detail::stripeFor(this));
  // Each pass drops one registration, so the loop ends when none is left.
  while (removeLocked(listener)) {
  }
  appendLocked(listener);
}

void ChangeNotifier::addFirstListenerUnshared(ChangeListener* listener) {
  if (!listener) return;
  // An overflow list may exist though empty, after removals; that case also takes the locked path.
  if (m_first || m_more) {
    addChangeListener(listener);
    return;
  }
  m_first = listener;
}

void ChangeNotifier::removeChangeListener(ChangeListener* listener) {
  if (!listener) return;
  std::lock_guard lock(detail::stripeFor(this));
  removeLocked(listener);
}

void ChangeNotifier::reRegister(ChangeListener* listener) {
  if (!listener) return;
  std::lock_guard lock(detail::stripeFor(this));
  // Removal and append share one lock, so no other thread sees the listener missing. It moves to
  // the end of the order.
  removeLocked(listener);
  appendLocked(listener);
}

std::vector<ChangeListener*> ChangeNotifier::getChangeListeners() const {
  std::vector<ChangeListener*> out;
  std::lock_guard lock(detail::stripeFor(this));
  if (m_first) out.push_back(m_first);
  if (m_more) out.insert(out.end(), m_more->begin(), m_more->end());
  return out;
}

// Replaces the whole list under one lock, skipping nulls but keeping duplicates.
void ChangeNotifier::setChangeListeners(const std::vector<ChangeListener*>& listeners) {
  std::lock_guard lock(detail::stripeFor(this));
  m_first = nullptr;
  m_more.reset();
  for (ChangeListener* l : listeners)
    if (l) appendLocked(l);
}

int ChangeNotifier::getChangeListenerCount() const {
  std::lock_guard lock(detail::stripeFor(this));
  return (m_first ? 1 : 0) + (m_more ? static_cast<int>(m_more->size()) : 0);
}

void ChangeNotifier::fireStateChanged() {
  ChangeListener* first = nullptr;
  std::vector<ChangeListener*> more;
  {
    // The lock covers only the copy, so a listener may call back into this notifier. One removed
    // during the pass is still called from the copy and must therefore stay alive until the pass
    // ends.
    std::lock_guard lock(detail::stripeFor(this));
    first = m_first;
    if (m_more) more = *m_more;
  }
  if (!first) return;
  const ChangeEvent event(this);
  first->stateChanged(event);
  for (ChangeListener* l : more) l->stateChanged(event);
}

// The listener need not be registered; the list is not consulted and no lock is taken.
void ChangeNotifier::fireStateChangedTo(ChangeListener* listener) {
  if (!listener) return;
  listener->stateChanged(ChangeEvent(this));
}

}  // namespace zvk
