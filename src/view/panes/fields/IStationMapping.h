#pragma once
// The station-mapping table (extension numbers of the numbering programs) as the station
// number documents see it. The main window keeps the table; documents only ask and assign.
#include <QString>
#include <optional>

namespace zvk {

struct StationMappingRef {
  QString progNum;  // numbering program of the owner, e.g. "1311"
  int number = 0;   // 1-based entry number within that program
  int extension = 0;
  QString name;
};

class IStationMapping {
 public:
  virtual ~IStationMapping() = default;
  // The mapping of the extension in that numbering program.
  virtual std::optional<StationMappingRef> getStationMappingByExtProgItem(int extension,
                                                                          const QString& progNum) const = 0;
  // The current owner of an extension in any program.
  virtual std::optional<StationMappingRef> getStationMappingByExt(int extension) const = 0;
  // Adds or updates the mapping of an entry; false when the extension belongs to another
  // entry and override is off.
  virtual bool addStationMapping(int number, int extension, const QString& name, const QString& progNum,
                                 bool override) = 0;
  // Text form: an empty extension clears the entry's mapping.
  virtual bool addStationMapping(int number, const QString& extension, const QString& name,
                                 const QString& progNum) = 0;
  // Whether the configuration holds a program item (used for the routing mailboxes, "1317").
  virtual bool hasProgItem(const QString& progNum) const = 0;
  // The 0-based logical station port of a mapping record.
  virtual int logicalPort(const StationMappingRef& mapping) const = 0;
};

// The numbering page that decides whether an extension owned by another station is taken over.
class INumberingPage {
 public:
  virtual ~INumberingPage() = default;
  virtual bool checkNumberingPlanOverride(const StationMappingRef& owner) = 0;
};

}  // namespace zvk
