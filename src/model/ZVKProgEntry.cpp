/*
 * Keeps a numbered entry's data fields as a list sorted by field number, with at most one field
 * per number, and passes the fields' change events on to the entry's own listeners. Adding a field
 * sets its parent and registers this entry as its listener; the paths that take a field out undo
 * the registration. The field list has its own mutex, while the number and the item link use the
 * lock that stripeFor picks for this object. Detaching and releasing fields happens after the list
 * mutex is let go.
 */
#include "model/ZVKProgEntry.h"

#include <algorithm>

#include "model/IXMLDataWriter.h"
#include "model/StripedLock.h"
#include "model/ZVKDataField.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKProgEntry")

ZVKProgEntry::ZVKProgEntry(const QString& entryNumber) : m_number(entryNumber) {}

ZVKProgEntry::~ZVKProgEntry() {
  // Fields are shared and may outlive the entry, so the registration must go or a later field
  // change would call a destroyed listener.
  for (const ZVKDataFieldPtr& f : m_fields) f->removeChangeListener(this);
}

QString ZVKProgEntry::getEntryNumber() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_number.toQString();
}

void ZVKProgEntry::setEntryNumber(const QString& number) {
  std::lock_guard lock(detail::stripeFor(this));
  m_number.assign(number);
}

// An entry whose number is null matches no text, not even an empty one; otherwise letter case is
// ignored.
bool ZVKProgEntry::numberEquals(QLatin1String number) const {
  std::lock_guard lock(detail::stripeFor(this));
  return !m_number.isNull() && m_number.view().compare(number, Qt::CaseInsensitive) == 0;
}

int ZVKProgEntry::compareNumber(QLatin1String number) const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_number.view().compare(number, Qt::CaseInsensitive);
}

// The item is held weakly, so the result is null once the item is gone, and callers must test it.
ZVKProgItemPtr ZVKProgEntry::getProgItem() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_item.lock();
}

void ZVKProgEntry::setProgItem(const ZVKProgItemPtr& item) {
  std::lock_guard lock(detail::stripeFor(this));
  m_item = item;
}

void ZVKProgEntry::detach(const ZVKDataFieldPtr& field) {
  if (field) field->removeChangeListener(this);
}

// Puts the field in its sorted place and drops a different field that has the same number. With
// fields 01, 03 and 05, adding another 03 removes the old one and inserts the new one before 05. A
// null field or a null field number is refused before anything changes.
bool ZVKProgEntry::addDataField(const ZVKDataFieldPtr& field) {
  if (!field) {
    LOG4CXX_ERROR(logger(), "Must have a datafield to add.");
    return false;
  }
  const QString number = field->getDataFieldNumber();
  if (number.isNull()) {
    LOG4CXX_ERROR(logger(), "New datafield must have an datafield Number.");
    return false;
  }
  const QByteArray key = text::toBytes(number);
  const QLatin1String keyView(key.constData(), key.size());
  std::vector<ZVKDataFieldPtr> replaced;
  {
    std::lock_guard lock(m_fieldsMutex);
    for (auto it = m_fields.begin(); it != m_fields.end();) {
      // A different object under the same number is remembered for detaching below; the field
      // being added must not land there, as it stays in the list.
      if (*it != field && (*it)->numberEquals(keyView)) {
        replaced.push_back(*it);
        it = m_fields.erase(it);
      } else if (*it == field) {
        it = m_fields.erase(it);  // re-adding the same field moves it to its place
      } else {
        ++it;
      }
    }
    auto pos = m_fields.begin();
    while (pos != m_fields.end() && (*pos)->compareNumber(keyView) <= 0) ++pos;
    // Entries hold a handful of fields: grow in small steps rather than doubling.
    if (m_fields.size() == m_fields.capacity()) {
      // reserve may move the storage and make pos invalid, so the position is kept as an offset.
      // With 4 fields in a capacity of 4 and pos at the third, at is 2, the capacity grows to at
      // least 8 and pos is rebuilt from the new begin.
      const auto at = pos - m_fields.begin();
      m_fields.reserve(m_fields.size() + 4);
      pos = m_fields.begin() + at;
    }
    m_fields.insert(pos, field);
  }
  // The replaced fields are only detached; unlike in clearDataFields, their memory is not
  // released, so other holders can go on using them.
  for (const ZVKDataFieldPtr& old : replaced) detach(old);
  // The parent is null when no shared_ptr owns this entry, for instance one built on the stack.
  field->setParentEntry(weak_from_this().lock());
  field->removeChangeListener(this);  // one registration per field, even when re-added
  field->addChangeListener(this);
  return true;
}

ZVKDataFieldPtr ZVKProgEntry::getDataField(const QString& number) const {
  if (number.isNull()) return nullptr;
  const QByteArray key = text::toBytes(number);
  const QLatin1String keyView(key.constData(), key.size());
  std::lock_guard lock(m_fieldsMutex);
  for (const ZVKDataFieldPtr& f : m_fields)
    if (f->numberEquals(keyView)) return f;
  return nullptr;
}

// Returns a copy of the list, so callers can walk it without the mutex while others add or remove;
// the fields themselves are shared.
std::vector<ZVKDataFieldPtr> ZVKProgEntry::getDataFields() const {
  std::lock_guard lock(m_fieldsMutex);
  return m_fields;
}

int ZVKProgEntry::getNumDataFields() const {
  std::lock_guard lock(m_fieldsMutex);
  return static_cast<int>(m_fields.size());
}

void ZVKProgEntry::clearDataFields() {
  std::vector<ZVKDataFieldPtr> old;
  {
    std::lock_guard lock(m_fieldsMutex);
    // The swap empties the list in one step under the mutex; the slower detaching and releasing
    // then work on the private list.
    old.swap(m_fields);
  }
  for (const ZVKDataFieldPtr& f : old) {
    detach(f);
    f->releaseMemory();
  }
}

bool ZVKProgEntry::releaseFieldMemory(const QString& number) {
  LOG4CXX_DEBUG(logger(), "Release memory for entry:  " << getEntryNumber() << " field: " << number);
  ZVKDataFieldPtr field = getDataField(number);
  if (!field) return false;
  bool removed = false;
  {
    std::lock_guard lock(m_fieldsMutex);
    auto it = std::find(m_fields.begin(), m_fields.end(), field);
    // The mutex was free between the lookup and here, so another thread may have taken the field
    // out already. The result is then false, though the field is still detached and released.
    if (it != m_fields.end()) {
      m_fields.erase(it);
      removed = true;
    }
  }
  detach(field);
  field->releaseMemory();
  return removed;
}

void ZVKProgEntry::releaseMemory() {
  LOG4CXX_DEBUG(logger(), "Release memory for entry:  " << getEntryNumber());
  clearDataFields();
  {
    std::lock_guard lock(m_fieldsMutex);
    m_fields.shrink_to_fit();
  }
  setProgItem(nullptr);
}

bool ZVKProgEntry::copyDataFields(const ZVKProgEntryPtr& destination) {
  if (!destination) return false;
  // Copies are taken before the destination is emptied, so copying an entry onto itself
  // keeps its data.
  std::vector<ZVKDataFieldPtr> copies;
  for (const ZVKDataFieldPtr& f : getDataFields()) copies.push_back(ZVKDataField::copyOf(*f));
  setDataState(ZVKDataState::DATA_INCOMPLETE);
  destination->clearDataFields();
  bool result = true;
  // Stops at the first copy the destination refuses, such as one without a number; the copies
  // added before it stay there. An entry without fields empties the destination and returns true.
  for (const ZVKDataFieldPtr& copy : copies) {
    result = destination->addDataField(copy);
    if (!result) break;
  }
  setDataState(ZVKDataState::DATA_CHANGED);
  return result;
}

bool ZVKProgEntry::copyDataTo(const std::vector<ZVKProgEntryPtr>& destinations) {
  if (destinations.empty()) return false;
  // Works through the list in order and gives up at the first null or failing destination; those
  // before it keep their new data.
  for (const ZVKProgEntryPtr& dest : destinations) {
    if (!dest) {
      LOG4CXX_ERROR(logger(), "Dest entry is null");
      return false;
    }
    dest->setDataState(ZVKDataState::DATA_CHANGED);
    if (!copyDataFields(dest)) return false;
  }
  return true;
}

// Only an entry still marked as queued becomes unchanged. If it was changed again in the meantime,
// its state is DATA_CHANGED and stays so, because the finished write did not carry the newer data.
void ZVKProgEntry::sendComplete() {
  const int state = m_state.getDataState();
  if (state == ZVKDataState::DATA_SENDQ) {
    m_state.setDataState(ZVKDataState::DATA_UNCHANGED);
  } else if (state == ZVKDataState::DATA_CHANGED) {
    LOG4CXX_ERROR(logger(), "Entry has changes not sent to ZVK yet: " << getEntryNumber());
  }
}

void ZVKProgEntry::stateChanged(const ChangeEvent&) { fireStateChanged(); }

bool ZVKProgEntry::saveData(IXMLDataWriter* writer) const {
  if (!writer) {
    LOG4CXX_ERROR(logger(), "XMLData must exist.");
    return false;
  }
  static const QString kTag = QStringLiteral("Prog-entry");
  // One snapshot serves both the count in the start tag and the loop, so the two agree even if
  // fields are added meanwhile.
  const std::vector<ZVKDataFieldPtr> fields = getDataFields();
  writer->writeXMLStart(kTag, getEntryNumber(), static_cast<int>(fields.size()));
  for (const ZVKDataFieldPtr& f : fields) f->saveData(writer);
  writer->writeXMLEnd(kTag);
  return true;
}

void ZVKProgEntry::dumpData() const {
  // Leaves early so that the list is not copied and walked when nothing would be logged.
  if (!logger()->isDebugEnabled()) return;
  LOG4CXX_DEBUG(logger(), "Prog-entry:  " << getEntryNumber());
  for (const ZVKDataFieldPtr& f : getDataFields()) f->dumpData();
}

}  // namespace zvk
