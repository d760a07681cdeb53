/*
 * Adapts the mapping table and the application to the IStationMapping interface, holding only a
 * plain pointer to each, so pages can look up and add mappings without knowing either class.
 */
#pragma once
// The station-mapping table as the field documents and cell editors of the pages see it.
#include "view/panes/fields/IStationMapping.h"

namespace zvk {

class StationMappingTable;
class ZVKAdminApp;

class PageStationMapping : public IStationMapping {
 public:
  // Either pointer may be null. Neither object is deleted here, so both must outlive their use
  // through this adapter.
  PageStationMapping(StationMappingTable* table, ZVKAdminApp* app) : m_table(table), m_app(app) {}
  // Takes effect from the next call, since no lookup result is kept.
  void setTable(StationMappingTable* table) { m_table = table; }

  std::optional<StationMappingRef> getStationMappingByExtProgItem(int extension, const QString& progNum) const override;
  std::optional<StationMappingRef> getStationMappingByExt(int extension) const override;
  bool addStationMapping(int number, int extension, const QString& name, const QString& progNum,
                         bool override) override;
  bool addStationMapping(int number, const QString& extension, const QString& name, const QString& progNum) override;
  bool hasProgItem(const QString& progNum) const override;
  int logicalPort(const StationMappingRef& mapping) const override;

 private:
  StationMappingTable* m_table;
  ZVKAdminApp* m_app;
};

}  // namespace zvk
