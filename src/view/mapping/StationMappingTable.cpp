/*
 * Keeps one flat list of records that tie an entry number of a numbering program to an extension
 * and a name. A refresh replaces a program's share of the list from its entries; the other writers
 * add, rename or drop records. Lookups scan from the front, so the record added earliest wins when
 * several match. Logical ports are not stored but worked out from program and number when a lookup
 * needs them. The mutex is recursive because public methods call one another while holding it; the
 * helpers ending in Locked rely on the caller's lock.
 */
#include "view/mapping/StationMappingTable.h"

#include <algorithm>

#include "model/tree/ZVKDataField.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgItem.h"
#include "model/tree/FieldCount.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "StationMappingTable")

namespace {

bool sameProg(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

bool StationMappingInfo::operator==(const StationMappingInfo& other) const {
  return m_number == other.m_number && m_stationExt == other.m_stationExt &&
         sameProg(m_progItemNumber, other.m_progItemNumber);
}

// Each program's entries occupy their own run of ports, so the port is the entry number plus a
// fixed offset: number 1 gives 0 in 1311, 200 in 1312, 192 in 1316 and 360 in 1317. A program
// without a formula gives -1. extByPort and getPortForExtension repeat the 1317 offset, so the
// three must change together.
int StationMappingInfo::getLogicalPort() const {
  LOG4CXX_DEBUG(logger(), "GetLogicalPort:  progItemNum = " << m_progItemNumber << " num = " << m_number);
  const QString p = m_progItemNumber;
  if (p == QLatin1String("1311")) return m_number - 1;
  if (p == QLatin1String("1312")) return m_number + 199;
  if (p == QLatin1String("1313")) return m_number + 231;
  if (p == QLatin1String("1315")) {
    if (m_number <= 0) return -1;
    // The entries of 1315 lie in two runs: numbers 1 to 14 give ports 344 to 357, then number 15
    // drops back to 328 and counts up from there.
    return m_number <= 14 ? m_number + 343 : m_number + 313;
  }
  if (p == QLatin1String("1316")) return m_number + 191;
  if (p == QLatin1String("1317")) return m_number + 359;
  if (p == QLatin1String("1318")) return m_number + 357;
  return -1;
}

void StationMappingTable::updateStationMappings(const ZVKProgItemPtr& item) {
  if (!item) return;
  const QString prog = item->getProgItemNumber();
  LOG4CXX_DEBUG(logger(), "Update " << prog << " for station mappings");
  // Held from the removal to the last insert, so no other thread sees the program half rebuilt;
  // the calls below lock the same mutex again.
  std::lock_guard lock(m_mutex);
  removeStationMappingByProgItemNum(prog);
  for (int i = 0; i < 256; ++i) {
    // Entries are keyed by four hexadecimal digits, 0000 to 00ff. The first missing key ends the
    // rebuild, so entries after a gap are not read.
    const ZVKProgEntryPtr entry = item->getProgEntry(QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0')));
    if (!entry) break;
    checkFieldCount(logger(), entry, prog, 2);
    const ZVKDataFieldPtr nameField = entry->getDataField(QStringLiteral("02"));
    const QString name = nameField ? nameField->getDataAsString() : QString();
    const ZVKDataFieldPtr extField = entry->getDataField(QStringLiteral("01"));
    // Without an extension field the entry gets no record at all, unlike an entry whose field says
    // "none", which is recorded with -1.
    if (!extField) continue;
    const QString hex = ZVKMsg::bytes2hex(extField->getData());
    bool ok = false;
    const int value = hex.toInt(&ok, 16);
    // FFFF stands for no extension and must be caught here, since it would otherwise read as
    // 65535. Hex text 0065 becomes extension 101.
    const QString extText =
        hex.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0 || !ok ? QString() : QString::number(value);
    // A rebuild mirrors the system: extensions it holds are taken even where another
    // program's record has them.
    const int ext = extText.isEmpty() ? -1 : value;
    // Entry index i is stored as number i + 1, as the port formulas count from 1. An extension of
    // 0 or above 999 is logged as an error and the loop goes on with the next entry.
    if (ext <= 999 && addStationMapping(i + 1, ext, name, prog, true))
      LOG4CXX_DEBUG(logger(), prog << " mapped entry: " << i + 1 << " ext=" << extText << " name=" << name);
    else
      LOG4CXX_ERROR(logger(),
                    "Error: " << prog << " map failed -- entry: " << i + 1 << " ext=" << extText << " name=" << name);
  }
}

// Extension 0 is refused, a negative one is stored as "none" without a duplicate check, and 1 to
// 999 must be free in all programs unless force is set. A refusal leaves the table as it was.
bool StationMappingTable::addStationMapping(int number, int ext, const QString& name, const QString& prog, bool force) {
  std::lock_guard lock(m_mutex);
  StationMappingInfo record(number, ext, name, prog);
  if (ext == 0) return false;
  if (ext < 0) {
    // Dropping the old record first keeps at most one record per number and program. The new one
    // goes to the end, so list order is the order of insertion, not of numbers.
    releaseLocked(number, prog);
    m_table.push_back(record);
    return true;
  }
  if (ext > 999) {
    LOG4CXX_ERROR(logger(), "Invalid extension " << ext);
    return false;
  }
  const auto found = getStationMappingByExt(ext);
  if (!found || force) {
    LOG4CXX_DEBUG(logger(), "New mapping for extension " << ext << " for progItem " << prog);
    releaseLocked(number, prog);
    m_table.push_back(record);
    return true;
  }
  LOG4CXX_DEBUG(logger(), "Found duplicate extension " << ext << " for progItem " << prog);
  // Without force, an extension already held is accepted only for the very same entry, and then
  // just the name changes. With number 3 of 1311 holding 103, adding 3/103 again renames it, while
  // adding 4/103 returns false.
  if (!(*found == record)) return false;
  for (auto& r : m_table)
    if (r == record) {
      r.setStationName(name);
      break;
    }
  return true;
}

bool StationMappingTable::addStationMapping(int number, const QString& extText, const QString& name,
                                            const QString& prog) {
  // Empty text means no extension. Text that is not a number reads as 0, which the other overload
  // refuses.
  return addStationMapping(number, extText.isEmpty() ? -1 : extText.toInt(), name, prog, false);
}

// The caller must hold the lock. False only says that there was nothing to remove;
// addStationMapping ignores it, since a first-time entry has no old record.
bool StationMappingTable::releaseLocked(int number, const QString& prog) {
  const auto it = std::find_if(m_table.begin(), m_table.end(), [&](const StationMappingInfo& r) {
    return r.getNumber() == number && sameProg(r.getProgItemNumber(), prog);
  });
  if (it == m_table.end()) {
    LOG4CXX_DEBUG(logger(), "Release of mapping failed:  not found progItem: " << prog << " num: " << number);
    return false;
  }
  m_table.erase(it);
  LOG4CXX_DEBUG(logger(), "Successfully removed mapping progItem: " << prog << " num: " << number);
  return true;
}

bool StationMappingTable::releaseStationMapping(int number, const QString& prog) {
  std::lock_guard lock(m_mutex);
  return releaseLocked(number, prog);
}

void StationMappingTable::releaseAllStationMappings() {
  std::lock_guard lock(m_mutex);
  m_table.clear();
}

bool StationMappingTable::removeStationMappingByProgItemNum(const QString& prog) {
  std::lock_guard lock(m_mutex);
  // An empty program name removes nothing and still counts as success, as does a program that has
  // no records.
  if (prog.isEmpty()) return true;
  // One pass: a program's whole table (up to 256 records) goes at every rebuild.
  std::erase_if(m_table, [&](const StationMappingInfo& r) {
    if (!sameProg(r.getProgItemNumber(), prog)) return false;
    LOG4CXX_DEBUG(logger(), "Successfully removed mapping progItem: " << prog << " num: " << r.getNumber());
    return true;
  });
  return true;
}

std::vector<StationMappingInfo> StationMappingTable::getStationMappingByProgItemNum(const QString& prog) const {
  std::lock_guard lock(m_mutex);
  std::vector<StationMappingInfo> out;
  if (prog.isEmpty()) return out;
  for (const auto& r : m_table)
    if (sameProg(r.getProgItemNumber(), prog)) out.push_back(r);
  return out;
}

std::optional<StationMappingInfo> StationMappingTable::getStationMappingByNumber(int number, const QString& prog) const {
  std::lock_guard lock(m_mutex);
  for (const auto& r : m_table)
    if (r.getNumber() == number && sameProg(r.getProgItemNumber(), prog)) return r;
  return std::nullopt;
}

// Searches across all programs. A forced add can leave the same extension in several of them, and
// then the first in the list is returned.
std::optional<StationMappingInfo> StationMappingTable::getStationMappingByExt(int ext) const {
  std::lock_guard lock(m_mutex);
  for (const auto& r : m_table)
    if (r.getStationExt() == ext) return r;
  return std::nullopt;
}

std::optional<StationMappingInfo> StationMappingTable::byExtLocked(int ext, const QString& prog) const {
  // -1 marks entries without an extension, so searching for it would return an arbitrary blank
  // entry.
  if (prog.isEmpty() || ext == -1) return std::nullopt;
  for (const auto& r : m_table)
    if (r.getStationExt() == ext && sameProg(r.getProgItemNumber(), prog)) return r;
  return std::nullopt;
}

std::optional<StationMappingInfo> StationMappingTable::getStationMappingByExtProgItem(int ext,
                                                                                       const QString& prog) const {
  std::lock_guard lock(m_mutex);
  return byExtLocked(ext, prog);
}

std::optional<StationMappingInfo> StationMappingTable::getStationMappingByLogicalPortProgItem(
    int port, const QString& prog) const {
  std::lock_guard lock(m_mutex);
  for (const auto& r : m_table)
    if (sameProg(r.getProgItemNumber(), prog) && r.getLogicalPort() == port) return r;
  return std::nullopt;
}

// Here -1 means both "nothing found yet" and the result for a program without extensions.
// Extensions 105, -1 and 101 give 101, because blank entries are passed over.
int StationMappingTable::getExtMin(const QString& prog) const {
  int best = -1;
  for (const auto& r : getStationMappingByProgItemNum(prog))
    if (r.getStationExt() >= 0 && (best < 0 || r.getStationExt() < best)) best = r.getStationExt();
  return best;
}

int StationMappingTable::getExtMax(const QString& prog) const {
  int best = -1;
  for (const auto& r : getStationMappingByProgItemNum(prog))
    if (r.getStationExt() >= 0 && r.getStationExt() > best) best = r.getStationExt();
  return best;
}

// Programs are tried in the given order and the first match wins. An empty string means the port's
// entry has no extension, while nullopt means that no program knows the port.
std::optional<QString> StationMappingTable::extByPort(int port, const QStringList& progs, bool fallback1317) const {
  for (const QString& prog : progs) {
    if (const auto r = getStationMappingByLogicalPortProgItem(port, prog))
      return r->getStationExt() == -1 ? QString() : QString::number(r->getStationExt());
    // Reverses the 1317 formula when no record matches, so port 360 gives "1". This always
    // returns, so programs listed after 1317 are not consulted when the fallback is on.
    if (fallback1317 && prog == QLatin1String("1317")) return QString::number(port - 359);
  }
  return std::nullopt;
}

std::optional<QString> StationMappingTable::getExtByLogicalPort(const QString& portHex, const QStringList& progs) const {
  if (progs.isEmpty() || portHex.isEmpty() || portHex.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  bool ok = false;
  const int port = portHex.toInt(&ok, 16);
  if (!ok) return std::nullopt;
  // Hexadecimal callers get the 1317 fallback: "0168" is port 360 and yields "1" even without a
  // record. The decimal variant below passes false and then finds nothing.
  return extByPort(port, progs, true);
}

std::optional<QString> StationMappingTable::getExtByIntegerLogicalPort(const QString& port,
                                                                       const QStringList& progs) const {
  if (progs.isEmpty() || port.isEmpty()) return std::nullopt;
  bool ok = false;
  const int value = port.toInt(&ok);
  if (!ok) return std::nullopt;
  return extByPort(value, progs, false);
}

std::optional<QString> StationMappingTable::getPortForExtension(const QString& extText,
                                                                const QStringList& progs) const {
  if (progs.isEmpty() || extText.isEmpty()) return std::nullopt;
  bool ok = false;
  const int ext = extText.toInt(&ok);
  if (!ok) return std::nullopt;
  std::lock_guard lock(m_mutex);
  for (const QString& prog : progs) {
    std::optional<int> port;
    // A recorded extension takes its port from the entry number, so extension 101 on number 1 of
    // 1312 gives 200, "00c8". In 1317 an unrecorded extension is taken as the number itself: 1
    // gives 360, "0168", which getExtByLogicalPort turns back into "1".
    if (const auto r = byExtLocked(ext, prog))
      port = r->getLogicalPort();
    else if (prog == QLatin1String("1317"))
      port = ext + 359;
    if (port) return QStringLiteral("%1").arg(*port, 4, 16, QLatin1Char('0'));
  }
  return std::nullopt;
}

int StationMappingTable::getPortByIntExtension(const QString& ext, const QStringList& progs) const {
  (void)ext;
  (void)progs;
  return -1;
}

std::optional<StationMappingInfo> StationMappingTable::getNextStationByExtProgItem(int current, int ext, int unused,
                                                                                    int upperBound,
                                                                                    const QString& prog) const {
  (void)unused;
  std::lock_guard lock(m_mutex);
  if (prog.isEmpty()) return std::nullopt;
  if (current == -1) return byExtLocked(ext, prog);
  // Probes one extension after another, as the list is not sorted by extension. With 101, 103 and
  // 110 held and current 103, the values 104 to 109 miss and 110 is returned; there is no wrap
  // past the bound.
  for (int candidate = current + 1; candidate <= upperBound; ++candidate)
    if (const auto r = byExtLocked(candidate, prog)) return r;
  return std::nullopt;
}

std::optional<StationMappingInfo> StationMappingTable::getPrevStationByExtProgItem(int current, int count,
                                                                                    int lowerBound,
                                                                                    const QString& prog) const {
  std::lock_guard lock(m_mutex);
  // The count serves only as a guard: zero or less finds nothing, and any positive value behaves
  // the same.
  if (prog.isEmpty() || count <= 0) return std::nullopt;
  if (current == -1) return byExtLocked(lowerBound, prog);
  for (int candidate = current - 1; candidate >= lowerBound; --candidate)
    if (const auto r = byExtLocked(candidate, prog)) return r;
  return std::nullopt;
}

// Steps in list order, not numeric order, so an entry that was replaced comes last. -1 asks for
// the first record.
std::optional<StationMappingInfo> StationMappingTable::getNextStationByNumProgItem(int number,
                                                                                    const QString& prog) const {
  const auto records = getStationMappingByProgItemNum(prog);
  if (records.empty() || number < -1) return std::nullopt;
  if (number == -1) return records.front();
  // The remainder wraps the last record round to the first: with three records, index 2 leads to
  // 0. A lone record is its own successor.
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].getNumber() == number) return records[(i + 1) % records.size()];
  return std::nullopt;
}

}  // namespace zvk
