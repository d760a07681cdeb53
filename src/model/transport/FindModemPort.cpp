/*
 * Fills two parallel lists, friendly names and ports, with one entry per modem. On Windows
 * search() walks the sub-keys of the modem class key and keeps those with a nonzero device type, a
 * name and a port; elsewhere it takes the serial ports Qt reports. Each search empties the lists
 * first, and add() is the one place that appends, which keeps their indexes aligned. The two parse
 * functions work on text alone and do not touch the lists.
 */
#include "model/transport/FindModemPort.h"

#include <QSerialPortInfo>

#include "utils/Latin1.h"
#include "utils/Log.h"

#ifdef Q_OS_WIN
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/WinRegistry.h"
#endif

ZVK_DEFINE_LOGGER(logger, "FindModemPort")

namespace zvk {

namespace {

const QString kHklm = QStringLiteral("HKEY_LOCAL_MACHINE");

#ifdef Q_OS_WIN

using platform::win::RegLookup;

// Logs a lookup that did not find the value: "Cannot find the Modem <what> Key" when it is
// missing, "Exception reading the Modem <what> Key" when it could not be read.
bool found(RegLookup result, const char* what) {
  if (result == RegLookup::Missing) LOG4CXX_ERROR(logger(), "Cannot find the Modem " << what << " Key");
  if (result == RegLookup::Failed) LOG4CXX_ERROR(logger(), "Exception reading the Modem " << what << " Key");
  return result == RegLookup::Found;
}

#endif

}  // namespace

void FindModemPort::add(const QString& friendlyName, const QString& port) {
  m_friendlyNames.append(friendlyName);
  m_ports.append(port);
}

#ifdef Q_OS_WIN

int FindModemPort::search() {
  m_friendlyNames.clear();
  m_ports.clear();
  LOG4CXX_DEBUG(logger(), "Read the Modem Control Key in the registry");
  const std::wstring classKey = classKeyPath().toStdWString();
  std::vector<std::wstring> subKeys;
  const RegLookup listed = platform::win::listMachineSubKeys(classKey, &subKeys);
  // A failed listing and an empty one both return 0 with the lists already emptied; only the log
  // tells them apart.
  if (listed == RegLookup::Failed) {
    LOG4CXX_ERROR(logger(), "Exception reading the Modem Port Control Key");
    return 0;
  }
  if (listed == RegLookup::Missing || subKeys.empty()) {
    LOG4CXX_ERROR(logger(), "Cannot find the Modem Port SubKeys");
    return 0;
  }
  LOG4CXX_DEBUG(logger(), "Number of Modems Found = " << subKeys.size());
  LOG4CXX_DEBUG(logger(), "Read the keys for each modem");
  int count = 0;
  for (const std::wstring& subKey : subKeys) {
    // This quoted form is for the log; the lookups below use path, which has no root name.
    const QString key = QStringLiteral("\"HKLM\\") + classKeyPath() + u'\\' + QString::fromStdWString(subKey) + u'"';
    LOG4CXX_DEBUG(logger(), "Find DeviceType, FriendlyName and AttachedTo (port) for this modem " << key);
    const std::wstring path = classKey + L'\\' + subKey;
    std::vector<unsigned char> deviceType;
    const bool haveType = found(platform::win::readMachineBinary(path, L"DeviceType", &deviceType), "DeviceType");
    // One nonzero byte is enough: 00 00 02 00 passes, while 00 00 00 00 or an empty value does
    // not.
    const bool nonZero = haveType && std::any_of(deviceType.begin(), deviceType.end(), [](unsigned char b) { return b != 0; });
    std::wstring friendlyName;
    const bool haveName = found(platform::win::readMachineString(path, L"FriendlyName", &friendlyName), "FriendlyName");
    std::wstring port;
    const bool havePort = found(platform::win::readMachineString(path, L"AttachedTo", &port), "AttachedTo");
    // Tested only after all three reads, so each value that is absent gets its own log line.
    if (nonZero && haveName && havePort) {
      add(text::trimControl(QString::fromStdWString(friendlyName)), text::trimControl(QString::fromStdWString(port)));
      ++count;
    }
  }
  return count;
}

#else

int FindModemPort::search() {
  m_friendlyNames.clear();
  m_ports.clear();
  const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
  for (const QSerialPortInfo& info : ports) {
    const QString description = info.description().trimmed();
    add(description.isEmpty() ? info.portName() : description, info.portName());
  }
  LOG4CXX_DEBUG(logger(), "Number of Modems Found = " << m_ports.size());
  return static_cast<int>(m_ports.size());
}

#endif

std::optional<QStringList> FindModemPort::parseModemSubKeys(const QString& output) {
  // The trailing backslash makes the search skip the line of the class key itself and stop at the
  // first sub-key.
  const qsizetype first = output.indexOf(kHklm + u'\\' + classKeyPath() + u'\\');
  if (first < 0) return std::nullopt;
  QStringList keys;
  // The text starts just after the first root name, so each piece begins with a backslash:
  // \SYSTEM\...\0001 becomes "HKLM\SYSTEM\...\0001", quotes included.
  const QStringList pieces = output.mid(first + kHklm.size()).split(kHklm);
  for (const QString& piece : pieces) {
    const QString path = text::trimControl(piece);
    if (!path.isEmpty()) keys.append(QStringLiteral("\"HKLM") + path + u'"');
  }
  return keys;
}

std::optional<qulonglong> FindModemPort::parseRegBinary(const QString& value) {
  bool ok = false;
  // The digits are read as one base 16 number, so 0100 gives 256. Empty text, a non-hexadecimal
  // character or a value above 64 bits clears ok.
  const qulonglong number = text::trimControl(value).toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return number;
}

}  // namespace zvk
