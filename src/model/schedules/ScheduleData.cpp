/*
 * Keeps the rows of one schedule in a list behind a mutex, where a row is found by its number text
 * and not by its position. Public methods that touch shared state take the mutex and leave the
 * work to the helpers ending in Locked; the mutex is not recursive, so a helper that called such a
 * public method would deadlock. Adding and replacing append at the end and moving only swaps
 * numbers, so the list order says nothing about the row order. getEntries restores that order on a
 * copy.
 */
#include "model/schedules/ScheduleData.h"

#include <algorithm>

#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ScheduleData")

namespace zvk {

namespace {

// The entry number as a decimal integer, or none.
std::optional<int> numberOf(const QString& text) {
  bool ok = false;
  // Base 10 reads 010 as ten; empty text, letters and values beyond the int range give none.
  const int n = text.toInt(&ok, 10);
  return ok ? std::optional<int>(n) : std::nullopt;
}

// Used for sorting, where a row without a usable number has no place; the other operations go
// through numberOf and log or skip such a row.
int numberOrThrow(const ScheduleEntry& e) {
  const auto n = numberOf(e.getNumber());
  if (!n)
    throw NumberFormatError("Schedule entry number is not a decimal integer: " + e.getNumber().toStdString());
  return *n;
}

}  // namespace

ScheduleData::ScheduleData(int maxEntries, int secondCount, const IScheduleOwner* page)
    : m_secondCount(secondCount), m_maxEntries(maxEntries), m_page(page) {
  m_manNames.fill(QStringLiteral(""));
  // A negative maximum would become a huge size in the cast, so it is raised to 0 first. This only
  // reserves room: the list stays empty until it is filled.
  m_entries.reserve(static_cast<size_t>(std::max(maxEntries, 0)));
}

void ScheduleData::initEntries() {
  QMutexLocker lock(&m_mutex);
  m_entries.clear();
  for (int i = 1; i <= m_maxEntries; ++i) {
    auto e = std::make_shared<ScheduleEntry>(m_page);
    e->setNumber(QString::number(i));
    m_entries.push_back(std::move(e));
  }
}

qsizetype ScheduleData::indexOfLocked(const QString& number) const {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    // Compares texts, not values, so 01 does not match 1.
    if (m_entries[i]->getNumber().compare(number, Qt::CaseInsensitive) == 0) return static_cast<qsizetype>(i);
  }
  return -1;
}

ScheduleEntryPtr ScheduleData::findLocked(const QString& number) const {
  const qsizetype i = indexOfLocked(number);
  return i < 0 ? nullptr : m_entries[static_cast<size_t>(i)];
}

ScheduleEntryPtr ScheduleData::findEntry(const QString& number) const {
  QMutexLocker lock(&m_mutex);
  return findLocked(number);
}

bool ScheduleData::addEntry(const ScheduleEntryPtr& entry) {
  if (!entry) return true;
  QMutexLocker lock(&m_mutex);
  // With rows 1, 2 and 3, adding a new 2 first turns the old 2 and 3 into 3 and 4. When the number
  // is free nothing shifts, and gaps stay as they are.
  if (findLocked(entry->getNumber())) {
    const auto n = numberOf(entry->getNumber());
    if (n) {
      renumberLocked(*n);
    } else {
      LOG4CXX_ERROR(logger(), "Entry number is not a number: " << entry->getNumber());
    }
  }
  m_entries.push_back(entry);
  return true;
}

// Changes numbers in place, each from its own old value, so the order of the visit does not
// matter. Rows whose number is not decimal are passed over.
void ScheduleData::renumberLocked(int from) {
  for (const auto& e : m_entries) {
    const auto n = numberOf(e->getNumber());
    if (n && *n >= from) e->setNumber(QString::number(*n + 1));
  }
}

void ScheduleData::renumberEntries(const QString& number) {
  const auto n = numberOf(number);
  if (!n) {
    LOG4CXX_ERROR(logger(), "Entry number is not a number: " << number);
    return;
  }
  QMutexLocker lock(&m_mutex);
  renumberLocked(*n);
}

bool ScheduleData::removeEntry(const ScheduleEntryPtr& entry) {
  QMutexLocker lock(&m_mutex);
  if (!entry || m_entries.empty()) return true;
  // Checked here because replaceLocked would append the blank row even with nothing to replace.
  if (indexOfLocked(entry->getNumber()) < 0) {
    LOG4CXX_ERROR(logger(), "Entry not found to remove: " << entry->getNumber());
    return false;
  }
  return replaceLocked(entry, std::make_shared<ScheduleEntry>(m_page));
}

bool ScheduleData::removeEntry(const std::vector<ScheduleEntryPtr>& entries) {
  for (const auto& e : entries) {
    // Each call takes the mutex anew, so other threads can see the list between two removals, and
    // rows cleared before a failure stay cleared.
    if (!removeEntry(e)) return false;
  }
  return true;
}

bool ScheduleData::replaceLocked(const ScheduleEntryPtr& oldEntry, const ScheduleEntryPtr& newEntry) {
  if (!oldEntry || !newEntry || m_entries.empty()) return true;
  const QString number = oldEntry->getNumber();
  const qsizetype i = indexOfLocked(number);
  // Erases the first row with that number, which need not be the very object passed in. Replacing
  // 2 in the list 1, 2, 3 leaves 1, 3, 2, which getEntries shows as 1, 2, 3.
  if (i >= 0) m_entries.erase(m_entries.begin() + i);
  newEntry->setNumber(number);
  m_entries.push_back(newEntry);
  return i >= 0;
}

bool ScheduleData::replaceEntry(const ScheduleEntryPtr& oldEntry, const ScheduleEntryPtr& newEntry) {
  QMutexLocker lock(&m_mutex);
  return replaceLocked(oldEntry, newEntry);
}

bool ScheduleData::moveLocked(const ScheduleEntryPtr& entry, int step) {
  if (!entry) return true;
  const auto n = numberOf(entry->getNumber());
  if (!n) {
    LOG4CXX_ERROR(logger(), "Entry number is not a number: " << entry->getNumber());
    return false;
  }
  // The number at which a move in this direction has nowhere to go; reaching it counts as success.
  const int limit = step > 0 ? m_maxEntries : 1;
  if (*n == limit || m_entries.size() == 1) return true;
  const ScheduleEntryPtr a = findLocked(entry->getNumber());
  // Moving row 3 down looks up 4 and swaps the two numbers, while both rows keep their list
  // positions. The neighbour can be missing when the numbers have gaps.
  const ScheduleEntryPtr b = findLocked(QString::number(*n + step));
  if (!a || !b) return false;
  const QString aNumber = a->getNumber();
  a->setNumber(b->getNumber());
  b->setNumber(aNumber);
  return true;
}

bool ScheduleData::moveDown(const ScheduleEntryPtr& entry) {
  QMutexLocker lock(&m_mutex);
  return moveLocked(entry, +1);
}

bool ScheduleData::moveUp(const ScheduleEntryPtr& entry) {
  QMutexLocker lock(&m_mutex);
  return moveLocked(entry, -1);
}

std::vector<ScheduleEntryPtr> ScheduleData::getEntries() const {
  std::vector<ScheduleEntryPtr> copy;
  {
    QMutexLocker lock(&m_mutex);
    // Copies the pointers only, so a change made through a returned entry reaches the row in the
    // list. Sorting then runs without the mutex.
    copy = m_entries;
  }
  return sortEntries(copy);
}

std::vector<ScheduleEntryPtr> ScheduleData::sortEntries(const std::vector<ScheduleEntryPtr>& list) {
  std::vector<ScheduleEntryPtr> sorted = list;
  // A single entry is never compared, so its number is never read.
  if (sorted.size() < 2) return sorted;
  // Each number is read once into a key, and a bad one throws before the sort starts. As integers
  // 2 comes before 10; as text it would come after.
  std::vector<std::pair<int, ScheduleEntryPtr>> keyed;
  keyed.reserve(sorted.size());
  for (const auto& e : sorted) keyed.emplace_back(numberOrThrow(*e), e);
  // A stable sort: entries with equal numbers keep their list order.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& l, const auto& r) { return l.first < r.first; });
  for (size_t i = 0; i < keyed.size(); ++i) sorted[i] = keyed[i].second;
  return sorted;
}

int ScheduleData::getNumEntries() const {
  QMutexLocker lock(&m_mutex);
  return static_cast<int>(m_entries.size());
}

bool ScheduleData::isFull() const {
  QMutexLocker lock(&m_mutex);
  // Blank rows count too: with a maximum of 8, the list is full right after initEntries.
  return static_cast<int>(m_entries.size()) == m_maxEntries;
}

std::optional<QString> ScheduleData::getManName(int index) const {
  if (index < 0 || index >= MAN_MODE_COUNT) {
    LOG4CXX_ERROR(logger(), "GetManName index out of bounds");
    return std::nullopt;
  }
  QMutexLocker lock(&m_mutex);
  return m_manNames[static_cast<size_t>(index)];
}

void ScheduleData::setManName(const QString& name, int index) {
  if (index < 0 || index >= MAN_MODE_COUNT) {
    LOG4CXX_ERROR(logger(), "SetManName index out of bounds");
    return;
  }
  QMutexLocker lock(&m_mutex);
  m_manNames[static_cast<size_t>(index)] = name;
}

int ScheduleData::getActiveEntry() const {
  QMutexLocker lock(&m_mutex);
  return m_activeEntry;
}
// Kept apart from the rows: the value is not checked against the list, and adding, moving or
// renumbering rows leaves it unchanged.
void ScheduleData::setActiveEntry(int entry) {
  QMutexLocker lock(&m_mutex);
  m_activeEntry = entry;
}
int ScheduleData::getActiveManualMode() const {
  QMutexLocker lock(&m_mutex);
  return m_activeManualMode;
}
void ScheduleData::setActiveManualMode(int mode) {
  QMutexLocker lock(&m_mutex);
  m_activeManualMode = mode;
}
bool ScheduleData::isPageFlag() const {
  QMutexLocker lock(&m_mutex);
  return m_pageFlag;
}
void ScheduleData::setPageFlag(bool flag) {
  QMutexLocker lock(&m_mutex);
  m_pageFlag = flag;
}

}  // namespace zvk
