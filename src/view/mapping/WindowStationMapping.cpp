/*
 * Passes the window's calls on to a table it refers to but does not own, so the table must outlive
 * it. Records are handed out as StationMappingRef values that no longer follow the table once
 * returned. The index lookups convert between zero-based entry indexes and the table's numbers,
 * which start at 1.
 */
#include "view/mapping/WindowStationMapping.h"

#include "controller/ZVKAdminApp.h"

namespace zvk {

namespace {

std::optional<StationMappingRef> refOf(const std::optional<StationMappingInfo>& info) {
  if (!info) return std::nullopt;
  return StationMappingRef{info->getProgItemNumber(), info->getNumber(), info->getStationExt(),
                           info->getStationName()};
}

}  // namespace

std::optional<StationMappingRef> WindowStationMapping::getStationMappingByExtProgItem(int extension,
                                                                                      const QString& progNum) const {
  return refOf(m_table.getStationMappingByExtProgItem(extension, progNum));
}

std::optional<StationMappingRef> WindowStationMapping::getStationMappingByExt(int extension) const {
  return refOf(m_table.getStationMappingByExt(extension));
}

bool WindowStationMapping::addStationMapping(int number, int extension, const QString& name, const QString& progNum,
                                             bool override) {
  return m_table.addStationMapping(number, extension, name, progNum, override);
}

bool WindowStationMapping::addStationMapping(int number, const QString& extension, const QString& name,
                                             const QString& progNum) {
  return m_table.addStationMapping(number, extension, name, progNum);
}

bool WindowStationMapping::hasProgItem(const QString& progNum) const {
  // Without an application object no program item counts as present.
  return m_app && m_app->getProgItem(progNum) != nullptr;
}

int WindowStationMapping::logicalPort(const StationMappingRef& mapping) const {
  // A temporary record is built so that the port formulas stay in one place.
  return StationMappingInfo(mapping.number, mapping.extension, mapping.name, mapping.progNum).getLogicalPort();
}

int WindowStationMapping::entryIndexByExt(int extension, const QString& progNum) const {
  const auto record = m_table.getStationMappingByExtProgItem(extension, progNum);
  return record ? record->getNumber() - 1 : -1;
}

int WindowStationMapping::nextEntryIndexByExt(int entryIndex, const QString& progNum) const {
  const auto current = m_table.getStationMappingByNumber(entryIndex + 1, progNum);
  // An entry without an extension must stop here: its -1 would make the table search for extension
  // 0 instead of a next higher one.
  if (!current || current->getStationExt() < 0) return -1;
  // The search ends at 999 without wrapping, so the entry with the highest extension gives -1.
  // From index 4 (number 5, extension 105), with 107 on number 2 as the next one up, the result is
  // index 1.
  const auto next = m_table.getNextStationByExtProgItem(current->getStationExt(), progNum);
  return next ? next->getNumber() - 1 : -1;
}

int WindowStationMapping::nextNumber(int number, const QString& progNum) const {
  // Keeps out -1, which the table would take as a request for its first record.
  if (number < 1) return -1;
  const auto next = m_table.getNextStationByNumProgItem(number, progNum);
  return next ? next->getNumber() : -1;
}

int WindowStationMapping::stationExtOfEntryIndex(int entryIndex) const {
  const auto record = m_table.getStationMappingByNumber(entryIndex + 1, QStringLiteral("1311"));
  return record ? record->getStationExt() : -1;
}

}  // namespace zvk
