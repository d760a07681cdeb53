/*
 * Forwards station-mapping lookups and additions to the table and copies what is found into a
 * StationMappingRef, so callers never handle the table's own record type. Without a table, lookups
 * come back empty and additions return false; without an application, no program counts as
 * present.
 */
#include "view/panes/PageStationMapping.h"

#include "controller/ZVKAdminApp.h"
#include "view/mapping/StationMappingTable.h"

namespace zvk {

namespace {
std::optional<StationMappingRef> toRef(const std::optional<StationMappingInfo>& info) {
  if (!info) return std::nullopt;
  // The program number goes first here, but last in the StationMappingInfo constructor that
  // logicalPort calls; keep the two orders apart when adding a field.
  return StationMappingRef{info->getProgItemNumber(), info->getNumber(), info->getStationExt(),
                           info->getStationName()};
}
}  // namespace

std::optional<StationMappingRef> PageStationMapping::getStationMappingByExtProgItem(int extension,
                                                                                    const QString& progNum) const {
  return m_table ? toRef(m_table->getStationMappingByExtProgItem(extension, progNum)) : std::nullopt;
}

std::optional<StationMappingRef> PageStationMapping::getStationMappingByExt(int extension) const {
  return m_table ? toRef(m_table->getStationMappingByExt(extension)) : std::nullopt;
}

bool PageStationMapping::addStationMapping(int number, int extension, const QString& name, const QString& progNum,
                                           bool override) {
  return m_table && m_table->addStationMapping(number, extension, name, progNum, override);
}

bool PageStationMapping::addStationMapping(int number, const QString& extension, const QString& name,
                                           const QString& progNum) {
  return m_table && m_table->addStationMapping(number, extension, name, progNum);
}

bool PageStationMapping::hasProgItem(const QString& progNum) const {
  return m_app && m_app->getProgItem(progNum) != nullptr;
}

int PageStationMapping::logicalPort(const StationMappingRef& mapping) const {
  // Rebuilds the table's record type just to use its port calculation, so this works even when no
  // table is set.
  return StationMappingInfo(mapping.number, mapping.extension, mapping.name, mapping.progNum).getLogicalPort();
}

}  // namespace zvk
