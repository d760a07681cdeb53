#pragma once
// The installed modems, with their friendly names and the ports they are attached to, for
// the connect screen's modem choices.
// - Windows: the sub-keys of the modem device class key (DeviceType, FriendlyName,
//   AttachedTo), read through the registry API; a modem whose DeviceType is 0 is left out.
// - Elsewhere: the machine's serial ports as the serial library lists them (description as
//   the friendly name, or the port name when it has none).
// Nothing throws: a missing key or value is logged at error level and skips that modem.
#include <QString>
#include <QStringList>
#include <optional>

namespace zvk {

class FindModemPort {
 public:
  // The Windows modem device class key, under HKEY_LOCAL_MACHINE.
  static QString classKeyPath() {
    return QStringLiteral("SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}");
  }

  // Empties both lists, fills them and returns the number of modems found.
  int search();
  // Entry i of both lists describes one modem.
  QStringList getFriendlyNames() const { return m_friendlyNames; }
  QStringList getPorts() const { return m_ports; }

  // ---- Pure helpers, tested everywhere ----

  // The modem sub-keys in `reg query` output of the class key, in order, each written as
  // a double quote, "HKLM", the path below HKEY_LOCAL_MACHINE and a double quote; none when
  // the output has no sub-key line.
  static std::optional<QStringList> parseModemSubKeys(const QString& output);
  // A REG_BINARY value's hexadecimal text read as a number; none when it is not one.
  static std::optional<qulonglong> parseRegBinary(const QString& value);

 private:
  void add(const QString& friendlyName, const QString& port);

  QStringList m_friendlyNames;
  QStringList m_ports;
};

}  // namespace zvk
