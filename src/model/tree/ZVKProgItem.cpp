/*
 * Keeps one program's entries in number order beside its state, number, group and result code, and
 * passes entry changes on to the item's own listeners. m_entriesMutex guards the list, while a
 * stripe lock chosen for the object guards number, group and result code. Methods that take
 * entries out do so under the mutex and detach them after it is released. The completion and
 * put-back steps move the state by compare-and-set from the state they expect, so an edit made
 * meanwhile is not overwritten.
 */
#include "model/tree/ZVKProgItem.h"

#include <algorithm>

#include "model/tree/IXMLDataWriter.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/StripedLock.h"
#include "model/tree/ZVK1104Mask.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKProgItem")

ZVKProgItem::ZVKProgItem(const QString& progNumber) : m_number(progNumber) { m_entries.reserve(2); }

ZVKProgItem::~ZVKProgItem() {
  // Entries handed out earlier can outlive the item; without this they would keep a pointer to a
  // destroyed listener.
  m_entries.forEach([this](const ZVKProgEntryPtr& e) { e->removeChangeListener(this); });
}

QString ZVKProgItem::getProgItemNumber() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_number;
}

void ZVKProgItem::setProgItemNumber(const QString& number) {
  std::lock_guard lock(detail::stripeFor(this));
  m_number = number;
}

ZVKProgGroupPtr ZVKProgItem::getGroup() const {
  std::lock_guard lock(detail::stripeFor(this));
  // The item holds its group weakly, so this gives null once the group is gone as well as when
  // none was set.
  return m_group.lock();
}

void ZVKProgItem::setGroup(const ZVKProgGroupPtr& group) {
  std::lock_guard lock(detail::stripeFor(this));
  m_group = group;
}

QString ZVKProgItem::getResultCode() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_resultCode;
}

void ZVKProgItem::setResultCode(const QString& code) {
  std::lock_guard lock(detail::stripeFor(this));
  m_resultCode = code;
}

void ZVKProgItem::detach(const ZVKProgEntryPtr& entry) {
  // Ends only the notifications; the entry's data stays as it is, and callers that want it gone
  // release it themselves.
  if (entry) entry->removeChangeListener(this);
}

bool ZVKProgItem::addProgEntry(const ZVKProgEntryPtr& entry) {
  if (!entry) {
    LOG4CXX_ERROR(logger(), "Must have a Prog Item to add.");
    return false;
  }
  // Gives null instead of throwing when no shared_ptr owns the item, which is why items are made
  // through create().
  const ZVKProgItemPtr self = weak_from_this().lock();
  bool numbered = false;
  ZVKProgEntryPtr replaced;
  {
    std::lock_guard lock(m_entriesMutex);
    bool wasHere = false;
    // The key is taken under the list's lock, so a renumbering that reaches entryRenumbered
    // meanwhile waits until the entry is in the list and then moves it.
    detail::NumberKey key = entry->attachTo(self, &wasHere);
    numbered = !key.isNull();
    // An entry of this item added again moves to the place of its current number.
    if (numbered) replaced = m_entries.insert(std::move(key), entry, wasHere);
  }
  if (!numbered) {
    LOG4CXX_ERROR(logger(), "New Entry must have an Entry Number.");
    return false;
  }
  if (replaced) detach(replaced);
  entry->reRegister(this);  // one registration per entry, even when re-added
  return true;
}

void ZVKProgItem::entryRenumbered(const ZVKProgEntry* entry) {
  ZVKProgEntryPtr replaced;
  {
    std::lock_guard lock(m_entriesMutex);
    // The key is read under the lock and not passed in, so of two overlapping renumberings the
    // later one files the entry under the number it then has.
    replaced = m_entries.rekey(entry, entry->numberKey());
  }
  if (replaced) detach(replaced);
}

ZVKProgEntryPtr ZVKProgItem::findEntry(const detail::NumberKey& key) const {
  if (key.isNull()) return nullptr;
  std::lock_guard lock(m_entriesMutex);
  return m_entries.find(key);
}

ZVKProgEntryPtr ZVKProgItem::getProgEntry(const QString& entryNumber) const {
  return findEntry(detail::NumberKey::of(QStringView(entryNumber)));
}

ZVKProgEntryPtr ZVKProgItem::getProgEntry(QLatin1String entryNumber) const {
  return entryNumber.isNull() ? nullptr : findEntry(detail::NumberKey::of(entryNumber));
}

std::vector<ZVKProgEntryPtr> ZVKProgItem::getProgEntries() const {
  std::lock_guard lock(m_entriesMutex);
  // Callers get a copy and walk it without the lock; its pointers keep the entries alive even if
  // they are removed from the item meanwhile.
  return m_entries.nodes();
}

int ZVKProgItem::getNumProgEntries() const {
  std::lock_guard lock(m_entriesMutex);
  return static_cast<int>(m_entries.size());
}

bool ZVKProgItem::hasProgEntries() const {
  std::lock_guard lock(m_entriesMutex);
  return !m_entries.empty();
}

bool ZVKProgItem::removeProgEntry(const QString& entryNumber) {
  ZVKProgEntryPtr entry = getProgEntry(entryNumber);
  if (!entry) {
    LOG4CXX_DEBUG(logger(), "Failed to find the entry to remove: " << entryNumber);
    return false;
  }
  bool removed = false;
  {
    std::lock_guard lock(m_entriesMutex);
    // The lock was released after the lookup, so another entry may have taken this number since.
    // Erasing by identity then fails and returns false instead of dropping the newcomer.
    removed = m_entries.eraseNode(entry.get());
  }
  if (!removed) {
    LOG4CXX_DEBUG(logger(), "Failed to remove of entry: " << entryNumber);
    return false;
  }
  detach(entry);
  return true;
}

void ZVKProgItem::clearEntry(const QString& entryNumber) {
  const detail::NumberKey key = detail::NumberKey::of(QStringView(entryNumber));
  if (key.isNull()) return;
  ZVKProgEntryPtr entry;
  {
    std::lock_guard lock(m_entriesMutex);
    // Lookup and removal are one step here, so no other thread can swap the entry between them.
    entry = m_entries.take(key);
  }
  if (!entry) return;
  detach(entry);
  entry->clearDataFields();
}

void ZVKProgItem::clearEntries() {
  LOG4CXX_DEBUG(logger(), "Clear all entries in Prog-item:  " << getProgItemNumber());
  std::vector<ZVKProgEntryPtr> old;
  {
    std::lock_guard lock(m_entriesMutex);
    // The list is emptied in one step, so an entry added while the old ones are being released
    // stays in the item.
    old = m_entries.takeAll();
  }
  for (const ZVKProgEntryPtr& e : old) {
    // Detached before the release, so that changes the release may signal do not reach this item
    // and its listeners.
    detach(e);
    e->releaseMemory();
  }
}

void ZVKProgItem::removeAllEntries() {
  std::vector<ZVKProgEntryPtr> old;
  {
    std::lock_guard lock(m_entriesMutex);
    // Unlike clearEntries, this leaves the contents of the entries alone, for callers that still
    // hold them.
    old = m_entries.takeAll();
  }
  for (const ZVKProgEntryPtr& e : old) detach(e);
}

void ZVKProgItem::releaseFieldMemory(const QString& fieldNumber) {
  LOG4CXX_DEBUG(logger(), "releaseFieldMemory Prog-item:  " << getProgItemNumber() << " field: " << fieldNumber);
  for (const ZVKProgEntryPtr& e : getProgEntries()) e->releaseFieldMemory(fieldNumber);
}

void ZVKProgItem::releaseMemory() {
  LOG4CXX_DEBUG(logger(), "Prog-item:  " << getProgItemNumber());
  clearEntries();
  setGroup(nullptr);
}

std::optional<QString> ZVKProgItem::numberToAdd(const log4cxx::LoggerPtr& log, const ZVKProgItemPtr& item) {
  if (!item) {
    LOG4CXX_ERROR(log, "Must have a Prog Item to add.");
    return std::nullopt;
  }
  QString number = item->getProgItemNumber();
  // Only a null number is refused; an empty QString that is not null is returned like any other.
  if (number.isNull()) {
    LOG4CXX_ERROR(log, "New Item must have a Program Number.");
    return std::nullopt;
  }
  return number;
}

bool ZVKProgItem::isWeightedGroupName(const QString& groupName) {
  return groupName.compare(QLatin1String(PageCatalogue::PROG_GROUP_STNCONFIG), Qt::CaseInsensitive) == 0 ||
         groupName.compare(QLatin1String(PageCatalogue::PROG_GROUP_LINESCONFIG), Qt::CaseInsensitive) == 0;
}

bool ZVKProgItem::isInWeightedGroup() const {
  // The local pointer keeps the group alive while its name is read.
  ZVKProgGroupPtr group = getGroup();
  return group && isWeightedGroupName(group->getGroupName());
}

ZVKDataState& ZVKProgItem::getDataState() {
  // A first look without the list's lock, which spares the scan in the common case. The
  // compare-and-set below tests the state again, so a state stored in between is kept.
  if (m_state.getDataState() == ZVKDataState::DATA_CHANGED && isInWeightedGroup()) {
    bool unchanged = false;
    {
      // The look at the entries and the step to unchanged are one step under the entry
      // list's lock, which putBack also holds: an entry put back meanwhile keeps the item
      // changed.
      std::lock_guard lock(m_entriesMutex);
      const bool anyChanged = m_entries.anyOf(
          [](const ZVKProgEntryPtr& e) { return e->getDataState().getDataState() == ZVKDataState::DATA_CHANGED; });
      if (!anyChanged)
        unchanged = m_state.compareAndSetQuietly(ZVKDataState::DATA_CHANGED, ZVKDataState::DATA_UNCHANGED);
    }
    // The listeners of the state run after the entry list's lock is given back.
    if (unchanged) m_state.fireStateChanged();
  }
  return m_state;
}

void ZVKProgItem::setDataState(int state) {
  if (state != ZVKDataState::DATA_INCOMPLETE) {
    m_state.setDataState(state);
    return;
  }
  // DATA_INCOMPLETE never replaces DATA_CHANGED, not even one stored while this runs.
  for (int current = m_state.getDataState(); current != ZVKDataState::DATA_CHANGED;
       current = m_state.getDataState()) {
    // Fails when the state moved after it was read, and the loop then reads it again. If
    // DATA_UNCHANGED was read and another thread stores DATA_CHANGED, the exchange fails, the loop
    // ends and DATA_CHANGED stays.
    if (m_state.compareAndSet(current, state)) return;
  }
}

void ZVKProgItem::setDataStateWithEntries(int state) {
  setDataState(state);
  if (!isInWeightedGroup()) return;
  // The entries get the value through their own setDataState; the DATA_INCOMPLETE rule of the
  // item's setter is not applied to them here.
  for (const ZVKProgEntryPtr& e : getProgEntries()) e->setDataState(state);
}

bool ZVKProgItem::isSentToZVK() {
  // Asking goes through the weighted-group rule, so this call can itself turn the item unchanged
  // and notify listeners. DATA_SENDQ and DATA_INCOMPLETE also count as sent, since only
  // DATA_CHANGED gives false.
  const int state = getDataState().getDataState();
  LOG4CXX_DEBUG(logger(), "isSentToZVK:  for item " << getProgItemNumber() << " state = " << state);
  return state != ZVKDataState::DATA_CHANGED;
}

void ZVKProgItem::receiveComplete() {
  // Only an incomplete item becomes unchanged. A local change is kept and logged, and other states
  // are left as they are without a message.
  if (m_state.compareAndSet(ZVKDataState::DATA_INCOMPLETE, ZVKDataState::DATA_UNCHANGED)) return;
  if (m_state.getDataState() == ZVKDataState::DATA_CHANGED)
    LOG4CXX_ERROR(logger(), "Item has changes prior to retrieve: " << getProgItemNumber());
}

void ZVKProgItem::sendComplete() {
  // One compare-and-set: an edit made while the write was under way stays changed.
  if (m_state.compareAndSet(ZVKDataState::DATA_SENDQ, ZVKDataState::DATA_UNCHANGED)) return;
  if (m_state.getDataState() == ZVKDataState::DATA_CHANGED)
    LOG4CXX_ERROR(logger(), "Item has changes not sent to ZVK yet: " << getProgItemNumber());
}

void ZVKProgItem::putBack(const ZVKProgEntryPtr& entry) {
  if (!entry) {
    // An item that has left DATA_SENDQ in the meantime keeps its newer state.
    m_state.compareAndSet(ZVKDataState::DATA_SENDQ, ZVKDataState::DATA_CHANGED);
    return;
  }
  bool entryMoved = false;
  bool itemMoved = false;
  {
    std::lock_guard lock(m_entriesMutex);
    entryMoved = entry->m_state.compareAndSetQuietly(ZVKDataState::DATA_SENDQ, ZVKDataState::DATA_CHANGED);
    // An entry with a change not in the system makes its item changed again: in the
    // weighted groups the item took itself for in step once its entries were queued.
    if (entry->m_state.getDataState() == ZVKDataState::DATA_CHANGED)
      itemMoved = m_state.setDataStateQuietly(ZVKDataState::DATA_CHANGED);
  }
  // Listeners run only after the lock is released: one that asked this item for its entries would
  // otherwise block on a mutex its own thread holds.
  if (entryMoved) entry->m_state.fireStateChanged();
  if (itemMoved) m_state.fireStateChanged();
}

// Undoes the masking by XOR with the bytes of field "00", which gives the plain value because a
// second XOR cancels the first: C0 masked with 0F is CF, and CF with 0F is C0 again. For the same
// reason it must not run twice on the same masked data, so the mask field is dropped at the end.
void ZVKProgItem::fixEthernetSettings() {
  if (getProgItemNumber() != QLatin1String("1104")) return;
  ZVKProgEntryPtr entry = getProgEntry(QStringLiteral("0000"));
  if (!entry) return;
  ZVKDataFieldPtr maskField = entry->getDataField(QStringLiteral("00"));
  if (maskField) {
    const QByteArray mask = maskField->getData();
    // The values are touched only when the field holds exactly the known mask. The loop below
    // indexes four bytes of it, so that mask must not be shorter.
    if (mask == ZVK1104Mask::bytes()) {
      for (int i = 1; i <= 9; ++i) {
        // Gives the two-digit field numbers "01" to "09".
        ZVKDataFieldPtr f = entry->getDataField(QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')));
        if (!f) continue;
        QByteArray bytes = f->getData();
        // A field of another length is left as it is, and the loop goes on with the next one.
        if (bytes.size() != 4) continue;
        for (int b = 0; b < 4; ++b) bytes[b] = static_cast<char>(bytes[b] ^ mask[b]);
        f->clearData();
        // The bytes go back as hex text: 0A 00 00 01 is handed over as "0a000001".
        f->addData(QString::fromLatin1(bytes.toHex()));
      }
    }
  }
  // Done whether or not the mask matched.
  entry->releaseFieldMemory(QStringLiteral("00"));
}

void ZVKProgItem::loadItemComplete() {
  const QString number = getProgItemNumber();
  LOG4CXX_DEBUG(logger(), "LoadItemComplete: " << number);
  // The dump comes before the fix, so the log shows the values as they were loaded; the listeners
  // come last and see the restored ones.
  if (logger()->isDebugEnabled()) dumpData();
  fixEthernetSettings();
  fireStateChanged();
}

void ZVKProgItem::entryImported() { fixEthernetSettings(); }

void ZVKProgItem::addChangeListener(ChangeListener* listener) { addChangeListenerOnce(listener); }

void ZVKProgItem::stateChanged(const ChangeEvent&) { fireStateChanged(); }

bool ZVKProgItem::saveData(IXMLDataWriter* writer) const {
  if (!writer) {
    LOG4CXX_ERROR(logger(), "XMLData must exist.");
    return false;
  }
  // One snapshot supplies both the count in the start tag and the entries written, so the two
  // agree even if the list changes during the save.
  const std::vector<ZVKProgEntryPtr> entries = getProgEntries();
  if (entries.empty()) {
    LOG4CXX_DEBUG(logger(), "No data to save");
    return false;
  }
  static const QString kTag = QStringLiteral("Prog-item");
  writer->writeXMLStart(kTag, getProgItemNumber(), static_cast<int>(entries.size()));
  for (const ZVKProgEntryPtr& e : entries) e->saveData(writer);
  writer->writeXMLEnd(kTag);
  return true;
}

void ZVKProgItem::dumpData() const {
  if (!logger()->isDebugEnabled()) return;
  LOG4CXX_DEBUG(logger(), "Prog-item:  " << getProgItemNumber());
  for (const ZVKProgEntryPtr& e : getProgEntries()) e->dumpData();
}

}  // namespace zvk
