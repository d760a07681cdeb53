#pragma once
// The port registry of the slots tab set, as the port documents see it: which station or line
// port a field (named by its label) holds, and the assignment of a port to a field. An
// assignment answers "" when the port was free or already the field's, else the duplicate text.
#include <QString>

namespace zvk {

class IPortOwner {
 public:
  virtual ~IPortOwner() = default;
  // The port the field holds, "" when none.
  virtual QString findStationPortOfField(const QString& fieldLabel) const = 0;
  virtual void releaseStationPort(const QString& port) = 0;
  virtual QString assignStationPort(const QString& port, const QString& fieldLabel) = 0;
  virtual QString findLinePortOfField(const QString& fieldLabel) const = 0;
  virtual void releaseLinePort(const QString& port) = 0;
  virtual QString assignLinePort(const QString& port, const QString& fieldLabel) = 0;
  // Port type texts of the slots tab set ("" when the port has no entry).
  virtual QString stationPortType(const QString& /*port*/) const { return {}; }
  virtual QString linePortType(const QString& /*port*/) const { return {}; }
};

}  // namespace zvk
