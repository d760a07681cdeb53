/*
 * Finds the port name of the telephone system's USB connection. findPort() first honours the
 * ZVK_USB_PORT environment variable, then asks one platform reader: the registry on Windows, or
 * sysfs elsewhere, where each candidate tty is followed up to its USB device and the product text
 * is checked. Both readers report through Lookup and write the port only through their pointer,
 * and findPort() turns anything but Found into a log line and an empty result.
 */
#include "model/transport/FindUSBPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "utils/Latin1.h"
#include "utils/Log.h"

#ifdef Q_OS_WIN
#include <string>

#include "platform/win/WinRegistry.h"
#endif

// The telephone system's USB vendor and product identifier, as the key name Windows gives
// the device. Builds for the real hardware set it (-DZVK_USB_DEVICE_ID="VID_xxxx&PID_xxxx");
// the environment variable ZVK_USB_DEVICE_ID overrides it at run time.
#ifndef ZVK_USB_DEVICE_ID
#define ZVK_USB_DEVICE_ID "VID_0000&PID_0000"
#endif

ZVK_DEFINE_LOGGER(logger, "FindUSBPort")

namespace zvk {

namespace {

// A product text is a short line; nothing longer is read from sysfs.
constexpr qint64 kProductTextLimit = 4096;
// From the tty's device folder up to its USB device: the interface folder, then the device
// (one more level for usb-serial adapters).
constexpr int kUsbLevels = 4;

// Missing means the search ran and found no port, Failed that the source could not be read.
// Callers of findPort() see no difference; the log does.
enum class Lookup { Found, Missing, Failed };

#ifdef Q_OS_WIN

Lookup readRegistryPort(QString* port) {
  // Only the device instance named 0 under this identifier is looked up.
  const std::wstring key = L"SYSTEM\\CurrentControlSet\\Enum\\USB\\" + FindUSBPort::deviceId().toStdWString() +
                           L"\\0\\Device Parameters";
  std::wstring value;
  switch (platform::win::readMachineString(key, L"PortName", &value)) {
    case platform::win::RegLookup::Found: break;
    case platform::win::RegLookup::Missing: return Lookup::Missing;
    case platform::win::RegLookup::Failed: return Lookup::Failed;
  }
  *port = text::trimControl(QString::fromStdWString(value));
  // A PortName that is blank after trimming counts as missing, so Found always comes with a usable
  // text.
  return port->isEmpty() ? Lookup::Missing : Lookup::Found;
}

#else

// A candidate tty with its name split up for sorting: ttyUSB12 has kind 1 and number 12.
struct TtyName {
  QString name;
  int kind = 0;  // 0 ACM, 1 USB
  qulonglong number = 0;
};

Lookup readSysfsPort(const FindUSBPort::SysfsRoots& roots, QString* port) {
  const QDir classDir(roots.sysfs + QStringLiteral("/class/tty"));
  if (!classDir.exists()) return Lookup::Failed;
  const QString sysfsRoot = QFileInfo(roots.sysfs).canonicalFilePath();

  // Anchored at both ends and requiring digits, so names such as ttyS0 or a bare ttyUSB are passed
  // over.
  static const QRegularExpression pattern(QStringLiteral("^tty(ACM|USB)([0-9]+)$"));
  std::vector<TtyName> ttys;
  const QStringList entries = classDir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    const QRegularExpressionMatch m = pattern.match(entry);
    if (!m.hasMatch()) continue;
    ttys.push_back({entry, m.captured(1) == QLatin1String("ACM") ? 0 : 1, m.captured(2).toULongLong()});
  }
  // Comparing numbers rather than names puts ttyACM2 before ttyACM10, and ttyACM entries come
  // before any ttyUSB. The order matters because the first match is returned.
  std::sort(ttys.begin(), ttys.end(), [](const TtyName& a, const TtyName& b) {
    return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
  });

  for (const TtyName& tty : ttys) {
    // The link is resolved first because the climb below goes by path, and the parents of the link
    // itself are not those of the device. An empty result means the target does not exist.
    const QString device = QFileInfo(classDir.filePath(tty.name + QStringLiteral("/device"))).canonicalFilePath();
    if (device.isEmpty()) continue;
    QDir dir(device);
    // Level 0 is the device folder itself, so at most that folder and three parents are searched.
    for (int level = 0; level < kUsbLevels; ++level) {
      QFile product(dir.filePath(QStringLiteral("product")));
      if (product.exists()) {
        // The nearest USB device decides, whatever its product text says.
        if (product.open(QIODevice::ReadOnly) &&
            FindUSBPort::isZvkProduct(text::fromBytes(product.read(kProductTextLimit)))) {
          *port = roots.dev + u'/' + tty.name;
          return Lookup::Found;
        }
        break;
      }
      // The climb also ends when it would leave the resolved sysfs root, so a product file
      // elsewhere on the disk is not read.
      if (!dir.cdUp() || (!sysfsRoot.isEmpty() && !dir.absolutePath().startsWith(sysfsRoot))) break;
    }
  }
  return Lookup::Missing;
}

#endif

}  // namespace

QString FindUSBPort::deviceId() {
  const QString configured = qEnvironmentVariable("ZVK_USB_DEVICE_ID");
  // Read on every call; an empty variable counts as unset and gives the built-in identifier.
  return configured.isEmpty() ? QStringLiteral(ZVK_USB_DEVICE_ID) : configured;
}

std::optional<QString> FindUSBPort::findPort() { return findPort(SysfsRoots{}); }

std::optional<QString> FindUSBPort::findPort(const SysfsRoots& roots) {
  // A port set here wins on every platform and is returned trimmed, with no device lookup.
  const QString configured = qEnvironmentVariable("ZVK_USB_PORT").trimmed();
  if (!configured.isEmpty()) {
    LOG4CXX_DEBUG(logger(), "ZVK USB port from ZVK_USB_PORT: " << configured);
    return configured;
  }
  QString port;
#ifdef Q_OS_WIN
  Q_UNUSED(roots);
  const Lookup result = readRegistryPort(&port);
#else
  const Lookup result = readSysfsPort(roots, &port);
#endif
  switch (result) {
    case Lookup::Found:
      return port;
    case Lookup::Missing:
      LOG4CXX_ERROR(logger(), "Cannot find the ZVK USB Port Key");
      return std::nullopt;
    case Lookup::Failed:
      LOG4CXX_ERROR(logger(), "Exception reading the ZVK USB Port Key");
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<QString> FindUSBPort::parseRegQueryValue(const QString& output, const QString& typeWord) {
  const qsizetype at = output.indexOf(typeWord);
  if (at < 0) return std::nullopt;
  // Keeps everything after the first typeWord: for "PortName REG_SZ COM5" and REG_SZ that is the
  // part holding COM5. Later lines of the output would stay in the result too.
  return text::trimControl(output.mid(at + typeWord.size()));
}

// Case-sensitive, and matches anywhere in the text.
bool FindUSBPort::isZvkProduct(const QString& product) { return product.contains(QLatin1String("ZVK")); }

}  // namespace zvk
