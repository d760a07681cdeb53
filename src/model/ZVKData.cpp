/*
 * Keeps the program tree in two maps, groups by name and items by number, and turns changes in it
 * into notifications. A group's event arrives in stateChanged, which records the newest item and
 * then either tells the listeners at once or leaves that to a NotificationBatch open on the same
 * thread. Lookups and snapshots copy shared pointers out under a map lock, so the nodes are read
 * after the lock is released. Calls meant for the session go to the engine current at that moment
 * and give a neutral result when there is none. An engine let go while its thread still runs is
 * kept aside, and the destructor waits for it before the members go.
 */
#include "model/ZVKData.h"
#include "model/PollWait.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "model/CommTiming.h"
#include "model/IZVKAppState.h"
#include "model/IZVKCommEngine.h"
#include "model/IZVKController.h"
#include "model/NotificationBatch.h"
#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKDataField.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/FieldCount.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKData")

namespace {
// Result codes are compared this way, so "ff" ends a wait just as "FF" does.
bool equalsIgnoreCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::unique_ptr<SyncQueue> makeQueue() {
  return std::make_unique<SyncQueue>(SyncQueue::QUEUE_CAPACITY, SyncQueue::QUEUE_TIMEOUT_MS);
}
}  // namespace

// The list is a function-local static: built once on the first call, also when several threads
// make it, and valid by reference for the rest of the run.
const QStringList& ZVKData::getGroupCatalogue() {
  static const QStringList groups{
      QLatin1String(PageCatalogue::PROG_GROUP_SYSCONFIG),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSOPTIONS),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSSLOTS),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSNUMBERING),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSCOS),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSTIMERS),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSSPEEDDIAL),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSVOIP),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSVOICEMAIL),
      QLatin1String(PageCatalogue::PROG_GROUP_SYSHOMEAUTO),
      QLatin1String(PageCatalogue::PROG_GROUP_STNCONFIG),
      QLatin1String(PageCatalogue::PROG_GROUP_STNUCDGROUPS),
      QLatin1String(PageCatalogue::PROG_GROUP_STNDSSCONSOLES),
      QLatin1String(PageCatalogue::PROG_GROUP_STNTEXTMSGS),
      QLatin1String(PageCatalogue::PROG_GROUP_LINESCONFIG),
      QLatin1String(PageCatalogue::PROG_GROUP_LINESGROUPS),
      QLatin1String(PageCatalogue::PROG_GROUP_LINESDIDTRANS),
      QLatin1String(PageCatalogue::PROG_GROUP_LINESACCESSCODES),
      QLatin1String(PageCatalogue::PROG_GROUP_LINESTOLLREST),
      QLatin1String(PageCatalogue::PROG_GROUP_LINESCALLERID),
      QLatin1String(PageCatalogue::PROG_GROUP_LINESSCHEDULE),
      QLatin1String(PageCatalogue::PROG_GROUP_VMCONFIG),
      QLatin1String(PageCatalogue::PROG_GROUP_VMROUTING),
      QLatin1String(PageCatalogue::PROG_GROUP_VMDIALACTIONS)};
  return groups;
}

// The queues are made here, before an engine can be attached. The getters hand out raw pointers to
// them, while ownership stays with this object.
ZVKData::ZVKData(IZVKController* controller)
    : m_controller(controller),
      m_sendQ(makeQueue()),
      m_receiveQ(makeQueue()),
      m_subMsgQ(makeQueue()),
      m_l3MsgQ(makeQueue()),
      m_xferQ(makeQueue()) {}

// The order matters: the session ends first, then the engine threads, and only then are the links
// to the state machine and the groups cut, when no engine thread can still be using them.
ZVKData::~ZVKData() {
  // A session still open would keep its threads working on this object: end it first
  // (bounded), without the terminate message.
  if (getCommEngine() || getSysUpdateThread()) {
    // A destructor is noexcept by default, so an exception leaving it would end the program. A
    // failed disconnect is logged, and the engines are still joined below.
    try {
      disconnectZVKNoTerminate();
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "Closing the session at shutdown failed: " << e.what());
    }
  }
  // An engine thread reads this object (queues, session values) until it ends, also after
  // a disconnect's bounded wait has let it go: none may outlive it.
  joinEngines();
  if (IZVKAppState* state = m_appState.load()) state->removeChangeListener(this);
  for (const auto& [name, group] : m_groups.keyedNodes()) {
    group->removeChangeListener(this);
    // Groups are shared and may outlive this object, so a link back to it must not remain. A group
    // that has meanwhile been given to another database points there and keeps that link.
    if (group->getZVKData() == this) group->setZVKData(nullptr);
  }
}

// ---------------------------------------------------------------- listeners and links

void ZVKData::setAppState(IZVKAppState* appState) {
  // The exchange is a single atomic step, so each previous state machine is handed to exactly one
  // caller, who deregisters from it. Setting the same one again leaves the registration as it is.
  IZVKAppState* old = m_appState.exchange(appState);
  if (old == appState) return;
  if (old) old->removeChangeListener(this);
  if (appState) appState->addChangeListener(this);
}

// Call this without m_valuesMutex held: that mutex is not recursive, and a listener that reads a
// name or a failure list takes it again on the same thread.
void ZVKData::notifyDataListeners() { fireStateChanged(); }

// ---------------------------------------------------------------- groups and items

ZVKProgGroupPtr ZVKData::getProgGroup(const QString& name) const {
  // Only a null name is turned away here; an empty but non-null one still goes to the lookup.
  if (name.isNull()) return nullptr;
  std::lock_guard lock(m_groupsMutex);
  return m_groups.findIgnoringCase(name);
}

// Membership is decided by the pointer, not the name: a different group that merely has the same
// name does not count. stateChanged relies on this to tell its own groups from others.
bool ZVKData::hasGroup(const ZVKProgGroup* group) const {
  if (!group) return false;
  std::lock_guard lock(m_groupsMutex);
  // Found by its name, unless it was renamed since it was added.
  if (m_groups.find(group->getGroupName()).get() == group) return true;
  return m_groups.holds(group);
}

// The map changes under the lock, but the listener and owner links are set after it is released. A
// null group or an empty name changes nothing and gives false.
bool ZVKData::addProgGroup(const ZVKProgGroupPtr& group) {
  if (!group) {
    LOG4CXX_ERROR(logger(), "Must have a Group to add.");
    return false;
  }
  const QString name = group->getGroupName();
  if (name.isEmpty()) {
    LOG4CXX_ERROR(logger(), "New Group must have a name.");
    return false;
  }
  ZVKProgGroupPtr replaced;
  {
    std::lock_guard lock(m_groupsMutex);
    // The first group of a name ignoring case is the one lookups find, as long as it stays.
    replaced = m_groups.put(name, group);
  }
  LOG4CXX_DEBUG(logger(), "Group added: " << name);
  // The group that lost its place must no longer report here. Should it be the very group being
  // added, the registration below puts it back.
  if (replaced) replaced->removeChangeListener(this);
  group->setZVKData(this);
  group->removeChangeListener(this);  // registered once, even when added again
  group->addChangeListener(this);
  return true;
}

ZVKProgItemPtr ZVKData::getProgItem(const QString& progNumber) const {
  if (progNumber.isNull()) return nullptr;
  std::lock_guard lock(m_itemsMutex);
  // The number is folded in the same way when stored and when looked up, so "12AB" and "12ab" name
  // one item. A number not in the map gives a null pointer, and a returned item stays alive even
  // if it is removed afterwards.
  return m_items.value(progNumber.toCaseFolded());
}

// Nothing is stored when numberToAdd yields no number. An item already held under the same folded
// number is replaced, because QHash::insert overwrites.
bool ZVKData::addProgItem(const ZVKProgItemPtr& item) {
  const std::optional<QString> added = ZVKProgItem::numberToAdd(logger(), item);
  if (!added) return false;
  const QString& number = *added;
  std::lock_guard lock(m_itemsMutex);
  m_items.insert(number.toCaseFolded(), item);
  return true;
}

// The item is taken out of the map under the lock; its group, its memory and its listeners are
// dealt with after the lock is released, and only by the caller that really removed it.
void ZVKData::removeProgItem(const QString& progNumber) {
  ZVKProgItemPtr item = getProgItem(progNumber);
  if (item) LOG4CXX_INFO(logger(), "Remove prog-item " << progNumber);
  bool removed = false;
  if (item) {
    std::lock_guard lock(m_itemsMutex);
    const auto it = m_items.find(progNumber.toCaseFolded());
    // Between the lookup above and this lock another thread may have removed the item or put a new
    // one under its number. Only the item first found is erased, so a newer one is left in place
    // and the call counts as failed.
    if (it != m_items.end() && it.value() == item) {
      m_items.erase(it);
      removed = true;
    }
  }
  if (!removed) {
    LOG4CXX_ERROR(logger(), "Removed failed");
    return;
  }
  if (ZVKProgGroupPtr group = item->getGroup()) group->removeProgItem(item->getProgItemNumber());
  item->releaseMemory();
  item->fireStateChanged();
}

std::vector<ZVKProgGroupPtr> ZVKData::getProgGroups() const {
  std::lock_guard lock(m_groupsMutex);
  return m_groups.nodes();
}

std::vector<ZVKProgItemPtr> ZVKData::getProgItems() const {
  std::lock_guard lock(m_itemsMutex);
  // The order is that of the hash, not of the program numbers; a caller that needs an order has to
  // sort.
  return std::vector<ZVKProgItemPtr>(m_items.cbegin(), m_items.cend());
}

int ZVKData::getNumProgGroups() const {
  std::lock_guard lock(m_groupsMutex);
  return static_cast<int>(m_groups.size());
}

ZVKProgItemPtr ZVKData::getNewestItem() const {
  std::lock_guard lock(m_valuesMutex);
  // The newest item is held by a weak pointer, so remembering it does not keep a removed item
  // alive. Once its last owner lets go, this gives null.
  return m_newestItem.lock();
}

void ZVKData::setNewestItem(const ZVKProgItemPtr& item) {
  std::lock_guard lock(m_valuesMutex);
  m_newestItem = item;
}

// ---------------------------------------------------------------- queries on the tree

QString ZVKData::getSystemName() {
  // The name is field 01 of program 1011's entry 0000. Each successful read is also stored in
  // m_systemName, so when the program, entry or field is missing the caller gets the name last
  // read, which is empty at the start.
  ZVKProgItemPtr item = getProgItem(QStringLiteral("1011"));
  ZVKProgEntryPtr entry = item ? item->getProgEntry(QStringLiteral("0000")) : nullptr;
  if (entry) {
    checkFieldCount(logger(), entry, QStringLiteral("1011"), 2);
    if (ZVKDataFieldPtr field = entry->getDataField(QStringLiteral("01"))) {
      const QString name = field->getDataAsString();
      std::lock_guard lock(m_valuesMutex);
      m_systemName = name;
    }
  }
  std::lock_guard lock(m_valuesMutex);
  return m_systemName;
}

// Unlike the name, the phone number is not remembered: without its program the answer is a null
// string again, whatever was read before.
QString ZVKData::getSystemPhone() const {
  ZVKProgItemPtr item = getProgItem(QStringLiteral("1011"));
  ZVKProgEntryPtr entry = item ? item->getProgEntry(QStringLiteral("0000")) : nullptr;
  if (!entry) return QString();
  checkFieldCount(logger(), entry, QStringLiteral("1011"), 2);
  ZVKDataFieldPtr field = entry->getDataField(QStringLiteral("02"));
  return field ? field->getDataAsString() : QString();
}

QString ZVKData::getIPAddress() const {
  ZVKProgItemPtr item = getProgItem(QStringLiteral("1104"));
  ZVKProgEntryPtr entry = item ? item->getProgEntry(QStringLiteral("0000")) : nullptr;
  ZVKDataFieldPtr field = entry ? entry->getDataField(QStringLiteral("01")) : nullptr;
  if (!field) return QString();
  const QByteArray bytes = field->getData();
  if (bytes.size() < 4) {
    LOG4CXX_ERROR(logger(), "IPAddress needs 4 bytes, field holds " << bytes.size());
    return QString();
  }
  const QString result = QStringLiteral("%1.%2.%3.%4")
                             .arg(static_cast<quint8>(bytes[0]))
                             .arg(static_cast<quint8>(bytes[1]))
                             .arg(static_cast<quint8>(bytes[2]))
                             .arg(static_cast<quint8>(bytes[3]));
  LOG4CXX_INFO(logger(), "Get IPAddress: " << result);
  return result;
}

std::array<QString, 4> ZVKData::getVoiceMailStatus() const {
  std::array<QString, 4> status;
  ZVKProgItemPtr item = getProgItem(QStringLiteral("4200"));
  if (!item) {
    LOG4CXX_ERROR(logger(), "progitem 4200 doesn't exist");
    return status;
  }
  ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("0000"));
  if (!entry) {
    LOG4CXX_ERROR(logger(), "4200 entry 0000 doesn't exist");
    return status;
  }
  for (int i = 0; i < 4; ++i) {
    // The counter runs from 10 to 13 and is written below as two hex digits, which gives the field
    // numbers "0a" to "0d".
    const int number = 10 + i;
    // This text is empty but not null, so a missing field can be told from a missing program or
    // entry, where the early returns leave null strings.
    QString text = QStringLiteral("");
    ZVKDataFieldPtr field = entry->getDataField(QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0')));
    if (field) {
      text = QStringLiteral("Not Installed");
      const QByteArray bytes = field->getData();
      const QByteArray hex = bytes.toHex();
      // More than three hex digits means at least two bytes. A shorter field, or one of exactly
      // two zero bytes, stays "Not Installed".
      if (hex.size() > 3 && hex != "0000") {
        bool ok = false;
        // The first byte is the major number and the rest, read as one big-endian value, the
        // minor. At most eight bytes fit the 64-bit result, hence the limit of nine in all;
        // outside these sizes ok stays false and the text is not replaced. Bytes 05 07 give
        // "5.07", and 05 01 2c gives "5.300".
        const qulonglong minor = bytes.size() > 1 && bytes.size() <= 9 ? bytes.mid(1).toHex().toULongLong(&ok, 16) : 0;
        if (ok) {
          text = QStringLiteral("%1.%2%3")
                     .arg(static_cast<quint8>(bytes[0]))
                     .arg(minor < 10 ? QStringLiteral("0") : QString())
                     .arg(minor);
        }
      }
    } else {
      // The log names the field in decimal, so field 0a appears as 10.
      LOG4CXX_ERROR(logger(), "field " << number << " in 4200 entry 0000 doesn't exist");
    }
    status[static_cast<size_t>(i)] = text;
  }
  return status;
}

// ---------------------------------------------------------------- system type

void ZVKData::setSystemType(const QString& typeOrCode) {
  QString type = typeOrCode;
  if (typeOrCode == QLatin1String("10")) {
    LOG4CXX_INFO(logger(), "Set systemtype to ZVK80/160");
    type = QStringLiteral("ZVK-80/160");
  } else if (typeOrCode == QLatin1String("00")) {
    LOG4CXX_INFO(logger(), "Set systemtype to ZVK40");
    type = QStringLiteral("ZVK-40");
  }
  {
    std::lock_guard lock(m_valuesMutex);
    m_systemType = type;
  }
  // This runs after the lock is released: a controller that asks for the system type from here
  // would otherwise block on the same mutex.
  if (m_controller) m_controller->setTemplate();
}

QString ZVKData::getSystemType() const {
  std::lock_guard lock(m_valuesMutex);
  return m_systemType;
}

// Works in two passes: whole programs that are missing come from the template file, then missing
// fields are added to the entries of programs that exist. True means that at least one of the two
// added something.
bool ZVKData::importProgsNotSupported() {
  bool result = false;
  QStringList needed;
  for (const QString& number : m_support.progsNotSupported()) {
    if (getProgItem(number)) {
      LOG4CXX_DEBUG(logger(), "ProgItem already exists: " << number);
    } else {
      needed.append(number);
      LOG4CXX_DEBUG(logger(), "ProgItem needed: " << number);
    }
  }
  if (!needed.isEmpty()) {
    const bool imported = m_controller && m_controller->fileImport(m_controller->getTemplateFileName(), needed);
    if (imported)
      LOG4CXX_DEBUG(logger(), "Default values loaded for ProgsNotSupported");
    else
      LOG4CXX_ERROR(logger(), "Default values NOT loaded for ProgsNotSupported");
    result = imported;
  }
  // This pass also runs when the import failed, and it sees programs the import has just brought
  // in. It can only turn the result to true, never back to false.
  for (const ModProgInfo& info : m_support.modProgsNotSupported()) {
    ZVKProgItemPtr item = getProgItem(info.getProgNumber());
    if (!item) continue;
    const QStringList& fields = info.getFields();
    const QStringList& lengths = info.getLengths();
    for (const ZVKProgEntryPtr& entry : item->getProgEntries()) {
      for (qsizetype f = 0; f < fields.size(); ++f) {
        bool ok = false;
        // Field numbers are parsed as hex and written again as two lower-case digits, so "A" is
        // looked up as "0a". Text that is not hex is passed over.
        const uint value = fields[f].toUInt(&ok, 16);
        if (!ok) continue;
        const QString number = QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
        if (entry->getDataField(number)) {
          LOG4CXX_DEBUG(logger(), "Datafield for: " << info.getProgNumber() << " entry: " << entry->getEntryNumber()
                                                    << " field: " << number << " already exists.");
          continue;
        }
        // The lengths run parallel to the fields but may be fewer; a field without one is created
        // with a null length.
        const QString length = f < lengths.size() ? lengths[f] : QString();
        if (entry->addDataField(ZVKDataField::create(number, length))) result = true;
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------- failure lists

namespace {

// A list with an array of its own, made under the lock. A plain copy would share the stored
// list's array, which the engine's next failure may then grow in place on another thread:
// Qt decides that by a sharing count whose order the thread checkers cannot see inside Qt.
QStringList ownCopy(const QStringList& held) { return QStringList(held.cbegin(), held.cend()); }

}  // namespace

// The member pointer selects which of the three lists grows. The inner block ends the lock before
// the listeners run, since they may read the lists themselves.
void ZVKData::addFailure(QStringList ZVKData::*list, const QString& text) {
  {
    std::lock_guard lock(m_valuesMutex);
    (this->*list).append(text);
  }
  notifyDataListeners();
}

// Listeners are told even when the list was already empty.
void ZVKData::clearFailures(QStringList ZVKData::*list) {
  {
    std::lock_guard lock(m_valuesMutex);
    (this->*list).clear();
  }
  notifyDataListeners();
}

void ZVKData::addImportProgramFailed(const QString& text) { addFailure(&ZVKData::m_importProgramFailed, text); }
void ZVKData::addReceiveGroupFailed(const QString& text) { addFailure(&ZVKData::m_receiveGroupFailed, text); }
void ZVKData::addSendMsgFailed(const QString& text) { addFailure(&ZVKData::m_sendMsgFailed, text); }
void ZVKData::clearImportProgramFailed() { clearFailures(&ZVKData::m_importProgramFailed); }
void ZVKData::clearReceiveGroupFailed() { clearFailures(&ZVKData::m_receiveGroupFailed); }
void ZVKData::clearSendMsgFailed() { clearFailures(&ZVKData::m_sendMsgFailed); }

QStringList ZVKData::getImportProgramFailed() const {
  std::lock_guard lock(m_valuesMutex);
  return ownCopy(m_importProgramFailed);
}

QStringList ZVKData::getReceiveGroupFailed() const {
  std::lock_guard lock(m_valuesMutex);
  return ownCopy(m_receiveGroupFailed);
}

QStringList ZVKData::getSendMsgFailed() const {
  std::lock_guard lock(m_valuesMutex);
  return ownCopy(m_sendMsgFailed);
}

bool ZVKData::hasErrors() const {
  std::lock_guard lock(m_valuesMutex);
  // All three lists are looked at under one lock, so the answer describes a single moment. The
  // file error text does not count here.
  return !m_importProgramFailed.isEmpty() || !m_receiveGroupFailed.isEmpty() || !m_sendMsgFailed.isEmpty();
}

// ---------------------------------------------------------------- data states

bool ZVKData::setAllDataState(int state) {
  // The walk works on a snapshot of the groups: the state listeners it triggers run
  // without any of the database's locks held.
  const std::vector<ZVKProgGroupPtr> groups = getProgGroups();
  // An empty tree counts as a failure: there was nothing to mark.
  if (groups.empty()) return false;
  try {
    for (const ZVKProgGroupPtr& group : groups) {
      const QStringList numbers = group->getProgNumbers();
      // In a group of weight above 1 the entries are marked one by one before the items
      // themselves. Weight 3 marks entries 0, 1 and 2 of each program and then the program; weight
      // 1 marks only the program.
      const int weight = group->getWeight();
      if (weight > 1)
        for (int i = 0; i < weight; ++i) setItemDataState(numbers, i, state);
      setItemDataState(numbers, state);
    }
  } catch (const std::exception& e) {
    // The walk stops at the first exception, and whatever was marked before it stays marked.
    LOG4CXX_ERROR(logger(), "Error changing datastate to changed for all items in all groups");
    return false;
  }
  return true;
}

void ZVKData::setItemDataState(const QStringList& progNumbers, int state) {
  setItemDataState(progNumbers, -1, state);
}

// Programs that are not in the tree, and programs without the wanted entry, are passed over
// silently; only an empty list is logged.
void ZVKData::setItemDataState(const QStringList& progNumbers, int entryIndex, int state) {
  if (progNumbers.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a list of progNumbers to mark");
    return;
  }
  const QString entryNumber = entryIndex == -1 ? QString() : ZVKProgGroup::entryNumberText(entryIndex);
  for (const QString& number : progNumbers) {
    LOG4CXX_DEBUG(logger(), "Find progItem with this number: " << number);
    ZVKProgItemPtr item = getProgItem(number);
    if (!item) continue;
    if (entryIndex == -1) {
      item->setDataState(state);
    } else if (ZVKProgEntryPtr entry = item->getProgEntry(entryNumber)) {
      if (state != ZVKDataState::DATA_INCOMPLETE) {
        entry->setDataState(state);
        continue;
      }
      // A read of the entry asked for again keeps an edit not yet sent: taken for incomplete,
      // the entry would no longer count as changed, and its item in the per-port groups would
      // then count as sent.
      ZVKDataState& entryState = entry->getDataState();
      // A plain check followed by a set could overwrite an edit made on another thread in between.
      // compareAndSet stores only if the state is still the one just read; otherwise the loop
      // reads it again and stops as soon as it finds DATA_CHANGED.
      for (int current = entryState.getDataState(); current != ZVKDataState::DATA_CHANGED;
           current = entryState.getDataState()) {
        if (entryState.compareAndSet(current, state)) break;
      }
    }
  }
}

// ---------------------------------------------------------------- editing

bool ZVKData::copyProgEntries(const QString& sourceEntry, const QStringList& destinationEntries,
                              const QStringList& progNumbers) {
  // Programs are handled in the order given, and the first failure ends the call. Those copied
  // before it keep their new data, so false does not mean that nothing changed.
  if (sourceEntry.isEmpty() || destinationEntries.isEmpty() || progNumbers.isEmpty()) return false;
  bool result = false;
  for (const QString& number : progNumbers) {
    ZVKProgItemPtr item = getProgItem(number);
    if (!item) {
      LOG4CXX_ERROR(logger(), "Couldn't find the progItem for the chosenProg to copy: " << number);
      return false;
    }
    ZVKProgEntryPtr source = item->getProgEntry(sourceEntry);
    if (!source) {
      LOG4CXX_ERROR(logger(), "Source entry to copy not found: " << number);
      return false;
    }
    // The mark is set before the copy, so the program counts as changed even if the copy then
    // fails. For the same reason the listeners are told before the result is looked at.
    item->setDataState(ZVKDataState::DATA_CHANGED);
    std::vector<ZVKProgEntryPtr> destinations;
    destinations.reserve(static_cast<size_t>(destinationEntries.size()));
    // Destinations that do not exist are not filtered out: copyDataTo gets whatever getProgEntry
    // returned, in the order asked for.
    for (const QString& d : destinationEntries) destinations.push_back(item->getProgEntry(d));
    result = source->copyDataTo(destinations);
    item->fireStateChanged();
    if (!result) return false;
  }
  return result;
}

// A name that matches no group is ignored without a log entry, here and in the two methods below.
void ZVKData::clearEntriesInGroup(const QString& groupName) {
  if (ZVKProgGroupPtr group = getProgGroup(groupName)) group->clearEntries();
}

void ZVKData::clearEntriesInGroupExcept(const QString& groupName, const QStringList& keptProgNumbers) {
  if (ZVKProgGroupPtr group = getProgGroup(groupName)) group->clearEntriesExcept(keptProgNumbers);
}

void ZVKData::clearEntriesProgItems(const QString& groupName, const QStringList& progNumbers) {
  if (ZVKProgGroupPtr group = getProgGroup(groupName)) group->clearListedEntries(progNumbers);
}

// ---------------------------------------------------------------- files

void ZVKData::setDataFileName(const QString& name) {
  // A null name means that the file is forgotten, so a document still open is closed first. If
  // that fails, the failure is logged and the name is dropped all the same. An empty but non-null
  // name closes nothing.
  if (name.isNull() && getXMLData()) {
    if (!closeXMLData()) LOG4CXX_ERROR(logger(), "Close of data file failed");
  }
  {
    std::lock_guard lock(m_valuesMutex);
    m_dataFileName = name;
  }
  // One event goes to every registered listener, with no lock held, so a listener may read the new
  // name.
  const ChangeEvent event(this);
  for (ChangeListener* listener : getChangeListeners()) {
    LOG4CXX_DEBUG(logger(), "ChangeListener is the StatusBar");
    listener->stateChanged(event);
  }
}

QString ZVKData::getDataFileName() const {
  std::lock_guard lock(m_valuesMutex);
  return m_dataFileName;
}

// Unlike setDataFileName, this tells no listener and closes nothing.
void ZVKData::setLocalDataFileName(const QString& name) {
  std::lock_guard lock(m_valuesMutex);
  m_localDataFileName = name;
}

QString ZVKData::getLocalDataFileName() const {
  std::lock_guard lock(m_valuesMutex);
  return m_localDataFileName;
}

void ZVKData::closeData() {
  releaseMemory();
  {
    // releaseMemory has already emptied both maps and let go of its locks, so this second pass
    // catches nodes added by another thread in between. scoped_lock takes the two mutexes without
    // risk of deadlock against walks that take them one after the other.
    std::scoped_lock lock(m_groupsMutex, m_itemsMutex);
    for (const auto& [name, group] : m_groups.keyedNodes()) group->removeChangeListener(this);
    m_groups.clear();
    m_items.clear();
  }
  closeXMLData();
  // With a null name this looks for an open document once more, so a close that left it open just
  // above is tried again, and logged if it fails.
  setDataFileName(QString());
  setLocalDataFileName(QString());
  {
    std::lock_guard lock(m_valuesMutex);
    m_pwdLevel = QStringLiteral("");
    m_msgSentCount.reset();
    m_connectionValue.reset();
  }
  if (IZVKAppState* state = m_appState.load()) {
    // This is the state machine's own flag, not this class's method of the same name. It is
    // cleared before the action is raised, so whoever reacts to the action already finds it false.
    state->setAllDataState(false);
    state->updateState(IZVKAppState::ACTION_DATA_CLEARED);
  }
}

// Both maps are emptied in one locked step, and the groups are then taken apart without a lock.
// The items go from the map even when there is no group.
void ZVKData::releaseMemory() {
  std::vector<GroupSlot> groups;
  {
    std::scoped_lock lock(m_groupsMutex, m_itemsMutex);
    groups = m_groups.takeAll();
    m_items.clear();
  }
  if (groups.empty()) {
    LOG4CXX_DEBUG(logger(), "No ProgGroups to Dump.");
    return;
  }
  for (const GroupSlot& g : groups) {
    // Deregistering comes first, so that events a group may raise while it is emptied no longer
    // reach stateChanged.
    g.second->removeChangeListener(this);
    g.second->releaseMemory();
  }
}

void ZVKData::dumpData() const {
  const std::vector<ZVKProgGroupPtr> groups = getProgGroups();
  if (groups.empty()) {
    LOG4CXX_DEBUG(logger(), "No ProgGroups to Dump.");
    return;
  }
  for (const ZVKProgGroupPtr& g : groups) g->dumpData();
}

std::shared_ptr<XMLData> ZVKData::getXMLData() const {
  std::lock_guard lock(m_valuesMutex);
  // The caller's copy keeps the document object alive, even if this database drops it meanwhile.
  return m_xmlData;
}

// ---------------------------------------------------------------- session values

#define ZVK_LOCKED_VALUE(Type, getter, setter, member) \
  Type ZVKData::getter() const {                       \
    std::lock_guard lock(m_valuesMutex);               \
    return member;                                     \
  }                                                    \
  void ZVKData::setter(const Type& value) {            \
    std::lock_guard lock(m_valuesMutex);               \
    member = value;                                    \
  }

// Each line makes a getter and a setter that copy one string under m_valuesMutex. The setters tell
// no listener, and two values read by two calls may stem from different moments.
ZVK_LOCKED_VALUE(QString, getSessionId, setSessionId, m_sessionId)
ZVK_LOCKED_VALUE(QString, getSessionPassword, setSessionPassword, m_sessionPassword)
ZVK_LOCKED_VALUE(QString, getConnectResultCode, setConnectResultCode, m_connectResultCode)
ZVK_LOCKED_VALUE(QString, getSystemStatus, setSystemStatus, m_systemStatus)
ZVK_LOCKED_VALUE(QString, getPwdLevel, setPwdLevel, m_pwdLevel)
ZVK_LOCKED_VALUE(QString, getConnectData, setConnectData, m_connectData)
ZVK_LOCKED_VALUE(QString, getSerialErrorMsg, setSerialErrorMsg, m_serialErrorMsg)
#undef ZVK_LOCKED_VALUE

std::optional<int> ZVKData::getMsgSentCount() const {
  std::lock_guard lock(m_valuesMutex);
  return m_msgSentCount;
}

void ZVKData::setMsgSentCount(std::optional<int> count) {
  std::lock_guard lock(m_valuesMutex);
  m_msgSentCount = count;
}

std::optional<QString> ZVKData::getConnectionValue() const {
  std::lock_guard lock(m_valuesMutex);
  return m_connectionValue;
}

void ZVKData::setConnectionValue(std::optional<QString> value) {
  std::lock_guard lock(m_valuesMutex);
  m_connectionValue = std::move(value);
}

ZVKProgGroupPtr ZVKData::getReceiveGroup() const {
  std::lock_guard lock(m_receiveMutex);
  return m_receiveGroup;
}


// ---------------------------------------------------------------- queues

void ZVKData::clearReceiveQ() { m_receiveQ->clearQueue(); }
void ZVKData::clearSubMsgQ() { m_subMsgQ->clearQueue(); }
void ZVKData::clearL3MsgQ() { m_l3MsgQ->clearQueue(); }

bool ZVKData::queueXferData(const QString& fileName, bool newZipFile, ChangeListener* listener) {
  if (!m_xferQ) return false;
  return m_xferQ->push(std::make_shared<XferQData>(fileName, newZipFile, listener));
}

// ---------------------------------------------------------------- communication engine

CommTiming ZVKData::getCommTiming() const { return CommTiming::from(m_controller); }

void ZVKData::setCommEngine(std::shared_ptr<IZVKCommEngine> engine) {
  std::lock_guard lock(m_engineMutex);
  // Setting the engine already held again must not retire it, or it would be listed as retired
  // while still in use. After the move m_engine is null until the next line fills it.
  if (m_engine != engine) retireEngineLocked(std::move(m_engine));
  m_engine = std::move(engine);
}

void ZVKData::retireEngineLocked(std::shared_ptr<IZVKCommEngine> engine) {
  // An engine counts as ended only once its thread has let go of it, not when it stops
  // running: the thread's last steps may still reach this object.
  std::erase_if(m_retiredEngines, [](const auto& e) { return e->waitForEnd(0); });
  if (engine && !engine->waitForEnd(0)) m_retiredEngines.push_back(std::move(engine));
}

void ZVKData::joinEngines() {
  std::vector<std::shared_ptr<IZVKCommEngine>> engines;
  {
    std::lock_guard lock(m_engineMutex);
    // The engines are moved to a local list so that the waiting happens without the lock. A thread
    // that calls getCommEngine in its last steps would otherwise block on m_engineMutex and never
    // end; now it finds no engine.
    engines.swap(m_retiredEngines);
    if (m_engine) engines.push_back(std::move(m_engine));
  }
  // After the stop request every step of an engine thread is bounded (the link is closed,
  // each of its waits polls a bounded number of pauses), so it ends; until it has, this
  // object must stay whole. A thread slower than the first bound is logged.
  constexpr int kFirstWaitMs = 10000;
  for (const auto& engine : engines) {
    engine->disconnectZVKNoTerminate();
    if (engine->waitForEnd(kFirstWaitMs)) continue;
    // Each further round waits up to 10000 ms again and then logs, so a thread that is slow to end
    // shows up as a repeated line about every ten seconds.
    LOG4CXX_ERROR(logger(), "CommThread still running at the end of its data; waiting for it");
    while (!engine->waitForEnd(kFirstWaitMs)) LOG4CXX_ERROR(logger(), "CommThread still running");
  }
}

// The returned share keeps the engine alive until the caller is done, even when another thread
// replaces it during the call.
std::shared_ptr<IZVKCommEngine> ZVKData::getCommEngine() const {
  std::lock_guard lock(m_engineMutex);
  return m_engine;
}

// An engine's answer is stored in m_connected before it is returned. Without an engine the value
// last stored is the answer.
bool ZVKData::isConnected() {
  if (auto engine = getCommEngine()) m_connected.store(engine->isConnected());
  return m_connected.load();
}

bool ZVKData::hasModemConnection() const {
  auto engine = getCommEngine();
  return engine && engine->hasModemConnection();
}

int ZVKData::getCommThreadSendEnq() const { return m_controller ? m_controller->getCommThreadSendEnq() : 0; }

QString ZVKData::getOperationResultCode() const {
  auto engine = getCommEngine();
  return engine ? engine->getOperationResultCode() : QString();
}

QString ZVKData::getZVKModemError() const {
  auto engine = getCommEngine();
  return engine ? engine->getZVKModemError() : QString();
}

// The engine is held by a local share until the call returns, and m_engineMutex is already free by
// then, so the engine may call back into this object. With no engine the call does nothing.
#define ZVK_FORWARD(call)                        \
  if (auto engine = getCommEngine()) engine->call

void ZVKData::addL2ChangeListener(ChangeListener* listener) { ZVK_FORWARD(addL2ChangeListener(listener)); }
void ZVKData::removeL2ChangeListener(ChangeListener* listener) { ZVK_FORWARD(removeL2ChangeListener(listener)); }
void ZVKData::startParsing() { ZVK_FORWARD(startParsing()); }
void ZVKData::stopParsing() { ZVK_FORWARD(stopParsing()); }
void ZVKData::stopAndWaitParser() { ZVK_FORWARD(stopAndWaitParser()); }
void ZVKData::stopHeartbeatTimer() { ZVK_FORWARD(stopHeartbeatTimer()); }
void ZVKData::stopReceiveZVK() { ZVK_FORWARD(stopReceiveZVK()); }
void ZVKData::stopSendZVK() { ZVK_FORWARD(stopSendZVK()); }
void ZVKData::closeConnection() { ZVK_FORWARD(closeConnection()); }
void ZVKData::setUpdateCheckCnt(int count) { ZVK_FORWARD(setUpdateCheckCnt(count)); }
void ZVKData::setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> transfer) {
  ZVK_FORWARD(setVRBProcessDlg(std::move(transfer)));
}
#undef ZVK_FORWARD

// Reads one value of the engine, `none` while no engine exists.
#define ZVK_ASK(call, none)             \
  auto engine = getCommEngine();        \
  return engine ? engine->call : none
// The macro expands to two statements and must therefore be the whole body of its method. The link
// pointers it returns are raw and do not keep the engine alive.
ILinkDevice* ZVKData::getInputStream() const { ZVK_ASK(getInputStream(), nullptr); }
ILinkDevice* ZVKData::getOutputStream() const { ZVK_ASK(getOutputStream(), nullptr); }
ILinkDevice* ZVKData::getCommPort() const { ZVK_ASK(getCommPort(), nullptr); }
std::shared_ptr<IVelloraProcessing> ZVKData::getVRBProcessDlg() const { ZVK_ASK(getVRBProcessDlg(), nullptr); }
bool ZVKData::isZVKUpdateMode() const { ZVK_ASK(isZVKUpdateMode(), false); }
bool ZVKData::isZVKUpdate2Mode() const { ZVK_ASK(isZVKUpdate2Mode(), false); }
bool ZVKData::isUpdaterCheck() const { ZVK_ASK(isUpdaterCheck(), false); }
#undef ZVK_ASK

bool ZVKData::sendTarMsg(const QByteArray& message) {
  auto engine = getCommEngine();
  return engine && engine->sendTarMsg(message);
}

std::optional<QString> ZVKData::waitInitTollRestResultCode() {
  // The engine is taken once, so the whole wait asks the same one, even if the session gets
  // another engine meanwhile.
  auto engine = getCommEngine();
  if (!engine) return std::nullopt;
  const CommTiming timing = getCommTiming();
  // The pause is the loop's last step: the first look comes at once, and after the final pause
  // there is one more look before expired ends the loop. With "FF" as the connect result the wait
  // ends early, but a result that is already there wins, since it is read first.
  for (PollWait wait(timing.pauseMs, timing.retryCount);; wait.sleep()) {
    if (auto result = engine->getInitTollRestResultCode()) return result;
    if (equalsIgnoreCase(getConnectResultCode(), QStringLiteral("FF")) || wait.expired()) break;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- listener

namespace {
// This thread's innermost batch, if any.
thread_local NotificationBatch* t_batch = nullptr;
}  // namespace

NotificationBatch::NotificationBatch(ZVKData& data) : m_data(data), m_enclosing(t_batch), m_outer(true) {
  // The batches of a thread form a stack linked through m_enclosing. A batch is the outer one if
  // none further out is for the same database; batches for different databases may nest, each with
  // an outer one of its own. Batches must end in reverse order on the thread that made them.
  for (NotificationBatch* b = m_enclosing; b; b = b->m_enclosing)
    if (&b->m_data == &data) m_outer = false;
  t_batch = this;
}

NotificationBatch::~NotificationBatch() {
  // The batch leaves the stack before it acts, so events raised by the calls below are delivered
  // instead of being held by a batch that is ending. An inner batch has nothing to deliver,
  // because holdBack records in the outermost one.
  t_batch = m_enclosing;
  if (!m_outer) return;
  if (IZVKController* controller = m_data.getAdminApp())
    for (const ZVKProgItemPtr& item : m_stationItems) controller->updateStationMappings(item);
  // Told after the station mappings are brought up to date, so listeners find them current.
  if (m_changed) m_data.fireStateChanged();
}

// Records a change in the outermost batch this thread has open for the database and returns true.
// False means that there is no such batch and the caller must notify by itself. Fifty changes to
// one station item inside two nested batches end as one mapping update and one notification.
bool NotificationBatch::holdBack(const ZVKData* data, const ZVKProgItemPtr& item, bool station) {
  NotificationBatch* outer = nullptr;
  // There is no early exit: later matches lie further out, so the last one found is the outermost.
  for (NotificationBatch* b = t_batch; b; b = b->m_enclosing)
    if (&b->m_data == data) outer = b;
  if (!outer) return false;
  if (station && std::find(outer->m_stationItems.begin(), outer->m_stationItems.end(), item) == outer->m_stationItems.end())
    outer->m_stationItems.push_back(item);
  outer->m_changed = true;
  return true;
}

void ZVKData::stateChanged(const ChangeEvent& event) {
  ChangeNotifier* source = event.getSource();
  IZVKAppState* appState = m_appState.load();
  // An event from a group that is not in this tree does not touch the newest item; it falls
  // through and is only passed on to the listeners.
  if (auto* group = dynamic_cast<ZVKProgGroup*>(source); group && hasGroup(group)) {
    ZVKProgItemPtr item = group->getNewestItem();
    // Recorded before the batch is asked, so getNewestItem is current even while the notifications
    // are held back.
    setNewestItem(item);
    // Programs whose number starts with "131" also feed the controller's station mappings; a
    // change to any other program only notifies.
    const bool station = item && item->getProgItemNumber().startsWith(QLatin1String("131"));
    // During a load's batch: mapped and told once, when the batch ends.
    if (NotificationBatch::holdBack(this, item, station)) return;
    if (station && m_controller) m_controller->updateStationMappings(item);
  } else if (appState && source == static_cast<ChangeNotifier*>(appState) &&
             appState->getAppState() == IZVKAppState::APP_OFFLINE) {
    // The import reads the lists of unsupported programs and fields, so it has to run before they
    // are cleared.
    importProgsNotSupported();
    clearNotSupported();
    if (m_controller) m_controller->refreshConfigArea(true);
  }
  fireStateChanged();
}

}  // namespace zvk
