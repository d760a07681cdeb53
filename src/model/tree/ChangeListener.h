#pragma once
// Change notification of the program tree and the state holders. A notifier keeps its
// listeners (non-owning pointers) in registration order and calls them on the notifying
// thread; no lock is held while a listener runs. Whoever registers a listener removes it
// before the listener dies.
#include <memory>
#include <vector>

namespace zvk {

class ChangeNotifier;

// The event passed to a listener: it carries nothing but its source.
class ChangeEvent {
 public:
  explicit ChangeEvent(ChangeNotifier* source) : m_source(source) {}
  ChangeNotifier* getSource() const { return m_source; }

 private:
  ChangeNotifier* m_source;
};

class ChangeListener {
 public:
  virtual ~ChangeListener() = default;
  virtual void stateChanged(const ChangeEvent& event) = 0;
};

// Base of every observable object. The listener list is kept small (one pointer inline,
// the rest in an overflow list) because every data field of a configuration has one, and
// is guarded by a shared striped lock rather than a mutex of its own for the same reason.
class ChangeNotifier {
 public:
  ChangeNotifier() = default;
  virtual ~ChangeNotifier();
  ChangeNotifier(const ChangeNotifier&) = delete;
  ChangeNotifier& operator=(const ChangeNotifier&) = delete;

  // Appends the listener; registering it twice registers it twice. Null is ignored.
  virtual void addChangeListener(ChangeListener* listener);
  // Removes the first registration of the listener, if any.
  void removeChangeListener(ChangeListener* listener);
  // Removes the first registration of the listener, if any, and appends it again, in one
  // step: a parent adding a child it may already hold stays registered on it once.
  void reRegister(ChangeListener* listener);
  // Calls stateChanged on each listener in registration order, with an event whose source
  // is this object. The list is copied first, so listeners may (un)register themselves.
  void fireStateChanged();
  // Notifies only the given listener (nothing for null).
  void fireStateChangedTo(ChangeListener* listener);

  std::vector<ChangeListener*> getChangeListeners() const;
  void setChangeListeners(const std::vector<ChangeListener*>& listeners);
  int getChangeListenerCount() const;

 protected:
  // Removes every registration of the listener, then appends it once.
  void addChangeListenerOnce(ChangeListener* listener);
  // Registers the first listener of a notifier just made, that no other thread can reach
  // yet, without the lock; a notifier that has listeners already takes the lock as usual.
  void addFirstListenerUnshared(ChangeListener* listener);

 private:
  void appendLocked(ChangeListener* listener);
  bool removeLocked(ChangeListener* listener);

  ChangeListener* m_first = nullptr;
  std::unique_ptr<std::vector<ChangeListener*>> m_more;
};

}  // namespace zvk
