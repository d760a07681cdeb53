#pragma once
// What the System Options pages share: the 25 audio-gain texts and the translation between
// a station's port, as the options programs store it, and the extension the user sees
// (through the station numbering program 1311 and the station-mapping table).
#include <QString>
#include <QStringList>

class QLineEdit;

namespace zvk {

class StationMappingTable;
class UnshownValues;

namespace sysoptions {

// "-12 dB" ... "-1 dB", "0 dB", "+1 dB" ... "+12 dB"; index 12 is "0 dB".
const QStringList& gainTexts();
// The extension of a stored port ("FFFF": none, shown empty). A port the table does not
// know logs "port not found" and shows empty.
QString extensionOfPort(const StationMappingTable* table, const QString& portHex, const char* loggerName);
// The port to store for a typed extension: "FFFF" for none or an extension no station has.
QString portOfExtension(const StationMappingTable* table, const QString& extension);
// Shows a stored port in its field as the extension; a port the numbering cannot name leaves
// the field blank and is kept in unshown for the save.
void showPort(QLineEdit* field, const StationMappingTable* table, const QString& portHex, UnshownValues& unshown,
              const char* loggerName);

}  // namespace sysoptions
}  // namespace zvk
