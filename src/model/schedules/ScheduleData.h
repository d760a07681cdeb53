#pragma once
// The in-memory model of one trunk-line schedule: numbered entries (kept in the order they
// were added, shown sorted by number), four manual-mode names, the active entry and the
// active manual mode. Entries are identified by their number: "the entry" in the
// operations below means "the entry with that number".
#include <QMutex>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "model/tree/NumberFormatError.h"
#include "model/schedules/ScheduleEntry.h"

namespace zvk {

class ScheduleData {
 public:
  static constexpr int MAN_MODE_COUNT = 4;

  ScheduleData(int maxEntries, int secondCount, const IScheduleOwner* page);

  // Empties the list and adds maxEntries blank entries numbered 1 to maxEntries.
  void initEntries();
  // Appends the entry; when its number is taken, the entries from that number on move up
  // by one first. A null entry does nothing. Always true.
  bool addEntry(const ScheduleEntryPtr& entry);
  // The first entry in list order whose number equals the text ignoring case.
  ScheduleEntryPtr findEntry(const QString& number) const;
  // Clears the row: the entry is replaced by a blank entry with the same number. False
  // (logged) when it is not in the list; a null entry or an empty list gives true.
  bool removeEntry(const ScheduleEntryPtr& entry);
  // removeEntry of each in order, stopping at the first false.
  bool removeEntry(const std::vector<ScheduleEntryPtr>& entries);
  // Removes the old entry and appends the new one under the old number (true). When the
  // old entry is not in the list the new one is still appended under its number (false).
  // A null argument or an empty list does nothing and gives true.
  bool replaceEntry(const ScheduleEntryPtr& oldEntry, const ScheduleEntryPtr& newEntry);
  // Every entry numbered at least `number` gets its number plus one.
  void renumberEntries(const QString& number);
  // Swaps the numbers of the entry (n) and entry n + 1 (n - 1 for moveUp). Nothing (true)
  // at the end of the range or with a single entry; false when either is not found.
  bool moveDown(const ScheduleEntryPtr& entry);
  bool moveUp(const ScheduleEntryPtr& entry);

  // The entries ordered by number (the list itself keeps its order). Throws
  // NumberFormatError when an entry number is not a decimal integer.
  std::vector<ScheduleEntryPtr> getEntries() const;
  // Orders a copy by the numbers read as decimal integers; equal numbers keep their order.
  static std::vector<ScheduleEntryPtr> sortEntries(const std::vector<ScheduleEntryPtr>& list);

  int getNumEntries() const;
  bool isFull() const;
  int getMaxEntries() const { return m_maxEntries; }

  // Index 0 to 3; another index is logged and gives none / changes nothing.
  std::optional<QString> getManName(int index) const;
  void setManName(const QString& name, int index);

  int getActiveEntry() const;
  void setActiveEntry(int entry);
  int getActiveManualMode() const;
  void setActiveManualMode(int mode);
  int getSecondCount() const { return m_secondCount; }
  bool isPageFlag() const;
  void setPageFlag(bool flag);
  const IScheduleOwner* getPage() const { return m_page; }

 private:
  // The callers hold m_mutex.
  qsizetype indexOfLocked(const QString& number) const;
  ScheduleEntryPtr findLocked(const QString& number) const;
  void renumberLocked(int from);
  bool replaceLocked(const ScheduleEntryPtr& oldEntry, const ScheduleEntryPtr& newEntry);
  bool moveLocked(const ScheduleEntryPtr& entry, int step);

  mutable QMutex m_mutex;
  std::vector<ScheduleEntryPtr> m_entries;
  const int m_secondCount;
  const int m_maxEntries;
  const IScheduleOwner* m_page;
  std::array<QString, MAN_MODE_COUNT> m_manNames;
  int m_activeEntry = 0;
  int m_activeManualMode = 0;
  bool m_pageFlag = false;
};

}  // namespace zvk
