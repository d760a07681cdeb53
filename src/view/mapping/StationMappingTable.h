#pragma once
// The station mapping table: which extension number (and name) each entry of the numbering
// programs 1311 to 1318 holds, and the telephone system's logical port of each entry. Pages
// show extensions where the system keeps ports and translate back through it. Every
// operation holds the table's lock; lists handed out are copies.
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

#include "model/tree/ZVKFwd.h"

namespace zvk {

class StationMappingInfo {
 public:
  StationMappingInfo(int number, int stationExt, const QString& name, const QString& progItemNumber)
      : m_number(number), m_stationExt(stationExt), m_name(name), m_progItemNumber(progItemNumber) {}
  // Same number, extension and program; the name is not compared.
  bool operator==(const StationMappingInfo& other) const;
  int getLogicalPort() const;
  int getNumber() const { return m_number; }
  QString getProgItemNumber() const { return m_progItemNumber; }
  int getStationExt() const { return m_stationExt; }
  QString getStationName() const { return m_name; }
  void setNumber(int number) { m_number = number; }
  void setProgItemNumber(const QString& number) { m_progItemNumber = number; }
  void setStationExt(int ext) { m_stationExt = ext; }
  void setStationName(const QString& name) { m_name = name; }

 private:
  int m_number;
  int m_stationExt;  // -1: none
  QString m_name;
  QString m_progItemNumber;
};

class StationMappingTable {
 public:
  // Rebuilds the records of the item's program from its entries.
  void updateStationMappings(const ZVKProgItemPtr& item);
  bool addStationMapping(int number, int ext, const QString& name, const QString& prog, bool force);
  bool addStationMapping(int number, const QString& extText, const QString& name, const QString& prog);
  bool releaseStationMapping(int number, const QString& prog);
  void releaseAllStationMappings();
  bool removeStationMappingByProgItemNum(const QString& prog);
  std::vector<StationMappingInfo> getStationMappingByProgItemNum(const QString& prog) const;
  std::optional<StationMappingInfo> getStationMappingByNumber(int number, const QString& prog) const;
  std::optional<StationMappingInfo> getStationMappingByExt(int ext) const;
  std::optional<StationMappingInfo> getStationMappingByExtProgItem(int ext, const QString& prog) const;
  std::optional<StationMappingInfo> getStationMappingByLogicalPortProgItem(int port, const QString& prog) const;
  int getExtMin(const QString& prog) const;
  int getExtMax(const QString& prog) const;
  // Extension (decimal text; empty for an entry without one) of a port given in hexadecimal.
  std::optional<QString> getExtByLogicalPort(const QString& portHex, const QStringList& progs) const;
  std::optional<QString> getExtByIntegerLogicalPort(const QString& port, const QStringList& progs) const;
  // The logical port of an extension, as four lower-case hexadecimal digits.
  std::optional<QString> getPortForExtension(const QString& ext, const QStringList& progs) const;
  // Always -1: ports are found from extensions by getPortForExtension.
  int getPortByIntExtension(const QString& ext, const QStringList& progs) const;
  // The record with the first extension above `current` up to `upperBound` (with current -1:
  // the record of `ext`). The third argument is not used.
  std::optional<StationMappingInfo> getNextStationByExtProgItem(int current, int ext, int unused, int upperBound,
                                                                const QString& prog) const;
  std::optional<StationMappingInfo> getNextStationByExtProgItem(int current, const QString& prog) const {
    return getNextStationByExtProgItem(current, 0, 0, 999, prog);
  }
  // The record with the first extension below `current` down to `lowerBound` (with current
  // -1: the record of `lowerBound`).
  std::optional<StationMappingInfo> getPrevStationByExtProgItem(int current, int count, int lowerBound,
                                                                const QString& prog) const;
  std::optional<StationMappingInfo> getNextStationByNumProgItem(int number, const QString& prog) const;

 private:
  std::optional<QString> extByPort(int port, const QStringList& progs, bool fallback1317) const;
  std::optional<StationMappingInfo> byExtLocked(int ext, const QString& prog) const;
  bool releaseLocked(int number, const QString& prog);
  mutable std::recursive_mutex m_mutex;
  std::vector<StationMappingInfo> m_table;
};

}  // namespace zvk
