/*
 * Holds a group's program items next to the list of program numbers its catalogue gives it, and
 * keeps both in step with the database that shares the items. Items enter through addProgItem or
 * itemToLoad, so setZVKData has to come first; a finished read goes through loadItemComplete,
 * which advances the progress count and tells the listeners. Saving, counting and the checks over
 * the whole group go by the catalogue list, while clearing and dumping go by the items held.
 * m_mapMutex is not recursive and is held just for map and list access, so calls to items,
 * listeners and the database run after it is released.
 */
#include "model/tree/ZVKProgGroup.h"

#include <algorithm>

#include "model/tree/IXMLDataWriter.h"
#include "model/IZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/StripedLock.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKProgGroup")

namespace {
bool equalsIgnoreCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool listContains(const QStringList& list, const QString& number) {
  return std::any_of(list.begin(), list.end(), [&](const QString& n) { return equalsIgnoreCase(n, number); });
}
}  // namespace

ZVKProgGroup::ZVKProgGroup(const QString& groupName)
    : m_name(groupName), m_weight(PageCatalogue::getGroupWeight(groupName)) {
  QStringList titles;  // the group keeps only the numbers
  PageCatalogue::getGroupPrograms(&m_progNumbers, &titles, groupName);
}

// Items are shared and may outlive the group, so its registration as a listener is taken off each
// one; the items themselves are left as they are.
ZVKProgGroup::~ZVKProgGroup() {
  for (const auto& [number, item] : m_items.keyedNodes()) item->removeChangeListener(this);
}

QString ZVKProgGroup::getGroupName() const {
  std::lock_guard lock(detail::stripeFor(this));
  return m_name;
}

void ZVKProgGroup::setGroupName(const QString& name) {
  std::lock_guard lock(detail::stripeFor(this));
  m_name = name;
}

// Only the low 16 bits count, so the text stays at four digits: -1 gives "ffff" and 0x1001f gives
// "001f".
QString ZVKProgGroup::entryNumberText(int entryNumber) {
  return QStringLiteral("%1").arg(static_cast<uint>(entryNumber) & 0xffffu, 4, 16, QLatin1Char('0'));
}

bool ZVKProgGroup::addProgItem(const ZVKProgItemPtr& item) {
  const std::optional<QString> added = ZVKProgItem::numberToAdd(logger(), item);
  if (!added) return false;
  const QString& number = *added;
  ZVKProgItemPtr replaced;
  {
    std::lock_guard lock(m_mapMutex);
    replaced = m_items.put(number, item);
  }
  if (replaced) {
    LOG4CXX_INFO(logger(), "Group with this ProgNumber: " << number << " already in list.  Has been replaced.");
    // The old item is not released, but it no longer reports to this group.
    replaced->removeChangeListener(this);
  }
  IZVKData* data = getZVKData();
  if (!data) {
    LOG4CXX_ERROR(logger(), "Cannot addProgItem to ZVKData.  ZVKData not defined for this ProgGroup.");
    return false;
  }
  if (!data->addProgItem(item)) {
    LOG4CXX_ERROR(logger(), "Add program item to ZVKData failed.");
    return false;
  }
  // weak_from_this().lock() yields null for a group that no shared_ptr owns, where
  // shared_from_this() would throw.
  item->setGroup(weak_from_this().lock());
  item->addChangeListener(this);
  return true;
}

ZVKProgItemPtr ZVKProgGroup::getProgItem(const QString& progNumber) const {
  if (progNumber.isNull()) return nullptr;
  std::lock_guard lock(m_mapMutex);
  return m_items.findIgnoringCase(progNumber);
}

std::vector<ZVKProgItemPtr> ZVKProgGroup::getProgItems() const {
  std::lock_guard lock(m_mapMutex);
  return m_items.nodes();
}

int ZVKProgGroup::getNumProgItems() const {
  std::lock_guard lock(m_mapMutex);
  return static_cast<int>(m_items.size());
}

// Undoes the map entry and the listener link only: the item's group pointer and its place in the
// database are not touched here. Returns null when no key matches.
ZVKProgItemPtr ZVKProgGroup::removeProgItem(const QString& progNumber) {
  ZVKProgItemPtr removed;
  {
    std::lock_guard lock(m_mapMutex);
    removed = m_items.takeIgnoringCase(progNumber);
    if (!removed) return nullptr;
  }
  removed->removeChangeListener(this);
  return removed;
}

ZVKProgItemPtr ZVKProgGroup::itemToLoad(const QString& progNumber) {
  if (ZVKProgItemPtr own = getProgItem(progNumber)) return own;
  IZVKData* data = getZVKData();
  ZVKProgItemPtr known = data ? data->getProgItem(progNumber) : nullptr;
  if (!known) {
    auto item = ZVKProgItem::create(progNumber);
    addProgItem(item);
    return item;
  }
  // The holder is null for an item without a group, and can be this group itself if the item was
  // taken out of its map earlier; both cases fall through to addProgItem below.
  const ZVKProgGroupPtr holder = known->getGroup();
  const bool listedHere = catalogueLists(progNumber);
  if (holder && holder.get() != this) {
    LOG4CXX_WARN(logger(), "Program " << progNumber << " of group " << getGroupName() << " is already in group "
                                      << holder->getGroupName() << ": its data is loaded into that program.");
    // Kept where its catalogue lists it, so that the configuration file saves it.
    if (!listedHere || holder->catalogueLists(progNumber)) return known;
    holder->removeProgItem(progNumber);
  }
  addProgItem(known);
  return known;
}

// Looks at the full catalogue list, without the filter for unsupported programs that
// getProgNumbers applies.
bool ZVKProgGroup::catalogueLists(const QString& progNumber) const {
  std::lock_guard lock(m_mapMutex);
  for (const QString& n : m_progNumbers)
    if (equalsIgnoreCase(n, progNumber)) return true;
  return false;
}

QStringList ZVKProgGroup::getProgNumbers() const {
  QStringList catalogue;
  {
    std::lock_guard lock(m_mapMutex);
    catalogue = m_progNumbers;
  }
  IZVKData* data = getZVKData();
  if (!data || data->getNumNewProgs() == 0) return catalogue;
  QStringList supported;
  for (const QString& n : catalogue)
    if (!data->isProgNotSupported(n)) supported.append(n);
  return supported;
}

// Progress units for reading the whole group: 3 programs of weight 4 make 12.
int ZVKProgGroup::getGroupItemCnt() const { return static_cast<int>(getProgNumbers().size()) * m_weight; }

// The step by which updateProgLoadedCnt advances for each item. With -1 (all entries) it is the
// weight, so 3 items of weight 4 reach the 12 of getGroupItemCnt; for a single entry each item
// counts 1.
void ZVKProgGroup::setGroupItemWeight(int entryNumber) { m_groupItemWeight.store(entryNumber == -1 ? m_weight : 1); }

ZVKProgItemPtr ZVKProgGroup::firstProgramItem() const {
  const QStringList numbers = getProgNumbers();
  return numbers.isEmpty() ? nullptr : getProgItem(numbers.first());
}

void ZVKProgGroup::setTotalItemWeight(int entryNumber) {
  if (entryNumber != -1 || m_weight <= 1) {
    m_totalItemWeight.store(1);
    return;
  }
  ZVKProgItemPtr first = firstProgramItem();
  // The first catalogue program alone stands for the group: with weight 4 and 1 entry held there,
  // 3 remain. A missing item counts as holding none.
  const int held = first ? first->getNumProgEntries() : 0;
  m_totalItemWeight.store(m_weight - held);
}

ZVKProgItemPtr ZVKProgGroup::getNewestItem() const {
  std::lock_guard lock(m_mapMutex);
  return m_newest.lock();
}

void ZVKProgGroup::loadItemComplete(const ZVKProgItemPtr& item) {
  if (!item) return;
  LOG4CXX_DEBUG(logger(), "LoadItemComplete: " << item->getProgItemNumber());
  // Completed before m_newest is set, because any change the item reports to this group in the
  // meantime goes through stateChanged, which clears m_newest.
  item->loadItemComplete();
  {
    std::lock_guard lock(m_mapMutex);
    m_newest = item;
  }
  updateProgLoadedCnt();
  fireStateChanged();
}

// Switching off leaves the pending flag alone. Switching on for a single entry sets the mark only
// when the first program holds exactly m_weight entries, but clears the pending flag either way.
void ZVKProgGroup::setEntryMark(int entryNumber, bool on) {
  if (!on) {
    m_entryMark.store(false);
    return;
  }
  if (entryNumber == -1) {
    m_entryMark.store(true);
  } else {
    ZVKProgItemPtr first = firstProgramItem();
    if (first && first->getNumProgEntries() == m_weight) m_entryMark.store(true);
  }
  m_receivePending.store(false);
}

bool ZVKProgGroup::isReceiving(int entryNumber) const {
  // With weight 1 the group's own flag answers and entryNumber is ignored; otherwise the database
  // says which entry is being received.
  if (m_weight == 1) return m_receivePending.load();
  IZVKData* data = getZVKData();
  return data && data->getReceiveEntry() == entryNumber;
}

// True for a group whose program list is empty, as there is no item to fail the test.
bool ZVKProgGroup::isEntryInAllItems(int entryNumber) const {
  const QString entry = entryNumberText(entryNumber);
  for (const QString& n : getProgNumbers()) {
    ZVKProgItemPtr item = getProgItem(n);
    if (!item || !item->getProgEntry(entry)) return false;
  }
  return true;
}

QStringList ZVKProgGroup::programsNotHeld() const {
  IZVKData* data = getZVKData();
  QStringList missing;
  for (const QString& n : getProgNumbers()) {
    // Without a database the group's own map is asked instead.
    ZVKProgItemPtr item = data ? data->getProgItem(n) : getProgItem(n);
    if (!item || item->getNumProgEntries() == 0) missing.append(n);
  }
  return missing;
}

void ZVKProgGroup::clearItem(const ZVKProgItemPtr& item) {
  item->clearEntries();
  // Set last, so the item ends as unchanged whatever clearing its entries did to its state.
  item->setDataState(ZVKDataState::DATA_UNCHANGED);
}

// The clear, release and save walks work on a snapshot of the map, taken under its lock:
// an item added meanwhile cannot disturb the walk, and no lock is held while the items'
// state listeners run.
void ZVKProgGroup::clearEntries() {
  LOG4CXX_DEBUG(logger(), "Clear entries in Prog-group:  " << getGroupName());
  for (const ZVKProgItemPtr& item : getProgItems()) clearItem(item);
}

void ZVKProgGroup::clearEntriesExcept(const QStringList& keptProgNumbers) {
  LOG4CXX_DEBUG(logger(), "Clear entries in Prog-group:  " << getGroupName() << " except ");
  for (const ZVKProgItemPtr& item : getProgItems()) {
    const QString number = item->getProgItemNumber();
    if (listContains(keptProgNumbers, number)) {
      LOG4CXX_DEBUG(logger(), "item: " << number);
      continue;
    }
    clearItem(item);
  }
}

void ZVKProgGroup::clearListedEntries(const QStringList& progNumbers) {
  LOG4CXX_DEBUG(logger(), "Clear the following entries in Prog-group:  " << getGroupName());
  for (const ZVKProgItemPtr& item : getProgItems()) {
    const QString number = item->getProgItemNumber();
    if (!listContains(progNumbers, number)) continue;
    LOG4CXX_DEBUG(logger(), "item: " << number);
    clearItem(item);
  }
}

void ZVKProgGroup::releaseMemory() {
  std::vector<std::pair<QString, ZVKProgItemPtr>> old;
  {
    std::lock_guard lock(m_mapMutex);
    old = m_items.takeAll();
    m_progNumbers.clear();
    m_newest.reset();
  }
  for (const auto& [number, item] : old) {
    // Unregistered first, so that nothing the item reports while releasing comes back to this
    // group.
    item->removeChangeListener(this);
    item->releaseMemory();
  }
  setZVKData(nullptr);
}

void ZVKProgGroup::stateChanged(const ChangeEvent&) {
  {
    std::lock_guard lock(m_mapMutex);
    m_newest.reset();
  }
  // Outside the lock, since a listener that calls getNewestItem or getProgItems takes the same
  // mutex.
  fireStateChanged();
}

bool ZVKProgGroup::saveData(IXMLDataWriter* writer) const {
  if (!writer) {
    LOG4CXX_ERROR(logger(), "No XMLData given");
    return false;
  }
  const int count = getNumProgItems();
  if (count == 0) {
    LOG4CXX_ERROR(logger(), "No data to save");
    return false;
  }
  const QString name = getGroupName();
  // A read-only group counts as saved although nothing is written; the check for an empty group
  // comes before it, so an empty one still fails.
  if (PageCatalogue::isReadOnlyGroup(name)) return true;

  static const QString kTag = QStringLiteral("Prog-group");
  writer->writeXMLStart(kTag, name, count);
  // Sorted copy: the catalogue's own order is the retrieval order and stays as it is.
  QStringList numbers = getProgNumbers();
  numbers.sort();
  for (const QString& n : numbers)
    if (ZVKProgItemPtr item = getProgItem(n)) item->saveData(writer);
  writer->writeXMLEnd(kTag);
  return true;
}

void ZVKProgGroup::dumpData() const {
  if (!logger()->isDebugEnabled()) return;
  LOG4CXX_DEBUG(logger(), "Prog-group:  " << getGroupName());
  for (const ZVKProgItemPtr& item : getProgItems()) item->dumpData();
}

}  // namespace zvk
