#pragma once
// How the schedule pages turn the ports that programs 3801 and 4211 store into the extension
// and mailbox numbers the user sees, and back, through the main window's station mapping.
// Extensions are numbered by the station, hunt-group, page-zone and department programs;
// mailboxes and lines by the station, hunt-group and routing-mailbox programs.
#include <QString>
#include <QStringList>
#include <optional>

#include "model/schedules/IPortLookup.h"

namespace zvk {

class ZVKConfigurationArea;
class StationMappingTable;

class LinesSchedulePorts : public IPortLookup {
 public:
  explicit LinesSchedulePorts(ZVKConfigurationArea* area) : m_area(area) {}

  static const QStringList& extensionProgs();  // "1311", "1315", "1316", "1318"
  static const QStringList& mailboxProgs();    // "1311", "1315", "1317"

  std::optional<QString> getPortForExtension(const QString& number, const QStringList& programs) const override;
  // The number that holds the port (four hex digits) in the programs; none when the port is
  // "FFFF", empty or held by none of them.
  std::optional<QString> numberOfPort(const QString& port, const QStringList& programs) const;

 private:
  StationMappingTable* table() const;
  ZVKConfigurationArea* m_area;
};

}  // namespace zvk
