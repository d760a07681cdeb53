#include "model/transport/FindModemPort.h"

#include <QSerialPortInfo>

#include "utils/Latin1.h"
#include "utils/Log.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <string>
#include <vector>
#endif

ZVK_DEFINE_LOGGER(logger, "FindModemPort")

namespace zvk {

namespace {

const QString kHklm = QStringLiteral("HKEY_LOCAL_MACHINE");

#ifdef Q_OS_WIN

enum class Lookup { Found, Missing, Failed };

Lookup readString(HKEY classKey, const std::wstring& subKey, const wchar_t* value, QString* out) {
  DWORD size = 0;
  LSTATUS rc = RegGetValueW(classKey, subKey.c_str(), value, RRF_RT_REG_SZ, nullptr, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return Lookup::Missing;
  if (rc != ERROR_SUCCESS || size > 64 * 1024) return Lookup::Failed;
  std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
  rc = RegGetValueW(classKey, subKey.c_str(), value, RRF_RT_REG_SZ, nullptr, buffer.data(), &size);
  if (rc != ERROR_SUCCESS) return Lookup::Failed;
  *out = text::trimControl(QString::fromWCharArray(buffer.data()));
  return Lookup::Found;
}

Lookup readBinaryNonZero(HKEY classKey, const std::wstring& subKey, const wchar_t* value, bool* nonZero) {
  BYTE buffer[256];
  DWORD size = sizeof(buffer);
  const LSTATUS rc = RegGetValueW(classKey, subKey.c_str(), value, RRF_RT_REG_BINARY, nullptr, buffer, &size);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return Lookup::Missing;
  if (rc != ERROR_SUCCESS) return Lookup::Failed;
  *nonZero = false;
  for (DWORD i = 0; i < size; ++i) *nonZero = *nonZero || buffer[i] != 0;
  return Lookup::Found;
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
  HKEY classKey = nullptr;
  LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, classKeyPath().toStdWString().c_str(), 0, KEY_READ, &classKey);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) {
    LOG4CXX_ERROR(logger(), "Cannot find the Modem Port SubKeys");
    return 0;
  }
  if (rc != ERROR_SUCCESS) {
    LOG4CXX_ERROR(logger(), "Exception reading the Modem Port Control Key");
    return 0;
  }
  std::vector<std::wstring> subKeys;
  for (DWORD index = 0;; ++index) {
    wchar_t name[256];
    DWORD length = 256;
    rc = RegEnumKeyExW(classKey, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) {
      LOG4CXX_ERROR(logger(), "Exception reading the Modem Port Control Key");
      RegCloseKey(classKey);
      return 0;
    }
    subKeys.emplace_back(name, length);
  }
  if (subKeys.empty()) {
    LOG4CXX_ERROR(logger(), "Cannot find the Modem Port SubKeys");
    RegCloseKey(classKey);
    return 0;
  }
  LOG4CXX_DEBUG(logger(), "Number of Modems Found = " << subKeys.size());
  LOG4CXX_DEBUG(logger(), "Read the keys for each modem");
  int count = 0;
  for (const std::wstring& subKey : subKeys) {
    const QString key = QStringLiteral("\"HKLM\\") + classKeyPath() + u'\\' + QString::fromStdWString(subKey) + u'"';
    LOG4CXX_DEBUG(logger(), "Find DeviceType, FriendlyName and AttachedTo (port) for this modem " << key);
    bool nonZero = false;
    switch (readBinaryNonZero(classKey, subKey, L"DeviceType", &nonZero)) {
      case Lookup::Found: break;
      case Lookup::Missing: LOG4CXX_ERROR(logger(), "Cannot find the Modem DeviceType Key"); break;
      case Lookup::Failed: LOG4CXX_ERROR(logger(), "Exception reading the Modem DeviceType Key"); break;
    }
    QString friendlyName;
    bool haveName = false;
    switch (readString(classKey, subKey, L"FriendlyName", &friendlyName)) {
      case Lookup::Found: haveName = true; break;
      case Lookup::Missing: LOG4CXX_ERROR(logger(), "Cannot find the Modem FriendlyName Key"); break;
      case Lookup::Failed: LOG4CXX_ERROR(logger(), "Exception reading the Modem FriendlyName Key"); break;
    }
    QString port;
    bool havePort = false;
    switch (readString(classKey, subKey, L"AttachedTo", &port)) {
      case Lookup::Found: havePort = true; break;
      case Lookup::Missing: LOG4CXX_ERROR(logger(), "Cannot find the Modem AttachedTo Key"); break;
      case Lookup::Failed: LOG4CXX_ERROR(logger(), "Exception reading the Modem AttachedTo Key"); break;
    }
    if (nonZero && haveName && havePort) {
      add(friendlyName, port);
      ++count;
    }
  }
  RegCloseKey(classKey);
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
  const qsizetype first = output.indexOf(kHklm + u'\\' + classKeyPath() + u'\\');
  if (first < 0) return std::nullopt;
  QStringList keys;
  const QStringList pieces = output.mid(first + kHklm.size()).split(kHklm);
  for (const QString& piece : pieces) {
    const QString path = text::trimControl(piece);
    if (!path.isEmpty()) keys.append(QStringLiteral("\"HKLM") + path + u'"');
  }
  return keys;
}

std::optional<qulonglong> FindModemPort::parseRegBinary(const QString& value) {
  bool ok = false;
  const qulonglong number = text::trimControl(value).toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return number;
}

}  // namespace zvk
