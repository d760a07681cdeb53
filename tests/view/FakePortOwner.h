#pragma once
// The slots tab set's port registry as the port documents and editors see it: one port per
// field label, and the port types a test sets.
#include <QMap>
#include <QString>

#include "view/panes/fields/IPortOwner.h"

namespace zvk::test {

class FakePortOwner : public IPortOwner {
 public:
  QString findStationPortOfField(const QString& label) const override { return stations.key(label); }
  void releaseStationPort(const QString& port) override { stations.remove(port); }
  QString assignStationPort(const QString& port, const QString& label) override { return assign(stations, port, label); }
  QString findLinePortOfField(const QString& label) const override { return lines.key(label); }
  void releaseLinePort(const QString& port) override { lines.remove(port); }
  QString assignLinePort(const QString& port, const QString& label) override { return assign(lines, port, label); }
  QString stationPortType(const QString& port) const override { return stationTypes.value(port); }
  QString linePortType(const QString& port) const override { return lineTypes.value(port); }

  static QString assign(QMap<QString, QString>& ports, const QString& port, const QString& label) {
    if (ports.contains(port) && ports[port] != label)
      return "Duplicate Port Assignment:  Port: " + port + " already assigned to Field: " + ports[port];
    ports.remove(ports.key(label));
    ports[port] = label;
    return {};
  }
  QMap<QString, QString> stations, lines;  // port -> field label
  QMap<QString, QString> stationTypes, lineTypes;
};

}  // namespace zvk::test
