#pragma once
// The main window's station mapping table as the documents, dialogs and the controller see
// it: the documents' IStationMapping, and the entry-index lookups the controller's port copy
// walks (an entry index is a record's number minus one, the entry it was read from).
#include <QString>

#include "view/mapping/StationMappingTable.h"
#include "view/panes/fields/IStationMapping.h"

namespace zvk {

class ZVKAdminApp;

class WindowStationMapping : public IStationMapping {
 public:
  WindowStationMapping(StationMappingTable& table, ZVKAdminApp* app) : m_table(table), m_app(app) {}

  std::optional<StationMappingRef> getStationMappingByExtProgItem(int extension, const QString& progNum) const override;
  std::optional<StationMappingRef> getStationMappingByExt(int extension) const override;
  bool addStationMapping(int number, int extension, const QString& name, const QString& progNum,
                         bool override) override;
  bool addStationMapping(int number, const QString& extension, const QString& name, const QString& progNum) override;
  bool hasProgItem(const QString& progNum) const override;
  int logicalPort(const StationMappingRef& mapping) const override;

  // The entry index of the extension's record in the program; -1 when it has none.
  int entryIndexByExt(int extension, const QString& progNum) const;
  // The entry index of the record with the next higher extension after the entry's record.
  int nextEntryIndexByExt(int entryIndex, const QString& progNum) const;
  // The extension of a station entry (program 1311); -1 when it has none.
  int stationExtOfEntryIndex(int entryIndex) const;
  // The number of the record after the record of `number` in the program, wrapping; -1 when
  // `number` has no record.
  int nextNumber(int number, const QString& progNum) const;

 private:
  StationMappingTable& m_table;
  ZVKAdminApp* m_app;
};

}  // namespace zvk
