/*
 * Looks up ports and numbers in the station mapping table, within the programs that the caller
 * passes. The table is fetched from the area again for each lookup, and without an area or a table
 * the answer is none.
 */
#include "view/panes/lines/schedules/LinesSchedulePorts.h"

#include "view/mapping/StationMappingTable.h"
#include "view/panes/ZVKConfigurationArea.h"

namespace zvk {

const QStringList& LinesSchedulePorts::extensionProgs() {
  static const QStringList l{"1311", "1315", "1316", "1318"};
  return l;
}

const QStringList& LinesSchedulePorts::mailboxProgs() {
  static const QStringList l{"1311", "1315", "1317"};
  return l;
}

StationMappingTable* LinesSchedulePorts::table() const { return m_area ? m_area->getStationMappingTable() : nullptr; }

std::optional<QString> LinesSchedulePorts::getPortForExtension(const QString& number, const QStringList& programs) const {
  StationMappingTable* t = table();
  if (!t || number.trimmed().isEmpty()) return std::nullopt;
  return t->getPortForExtension(number.trimmed(), programs);
}

std::optional<QString> LinesSchedulePorts::numberOfPort(const QString& port, const QStringList& programs) const {
  const QString p = port.trimmed();
  StationMappingTable* t = table();
  if (!t || p.isEmpty() || p.compare(QLatin1String("FFFF"), Qt::CaseInsensitive) == 0) return std::nullopt;
  std::optional<QString> number = t->getExtByLogicalPort(p, programs);
  // An empty number counts as none too, so a caller that gets a value has text to show.
  if (number && number->isEmpty()) return std::nullopt;
  return number;
}

}  // namespace zvk
