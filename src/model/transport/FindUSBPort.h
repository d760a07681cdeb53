#pragma once
// Which serial port the telephone system's USB device is on.
//
// Everywhere the environment variable ZVK_USB_PORT, when set and not empty, names the port.
// Otherwise:
// - Windows: the value PortName under the device's enumeration key
//   (HKLM\SYSTEM\CurrentControlSet\Enum\USB\<device id>\0\Device Parameters), read through
//   the registry API (no child process).
// - Elsewhere: the first /dev/ttyACM* or /dev/ttyUSB* (ACM before USB, by number) whose USB
//   device's product text (sysfs) contains "ZVK".
// A missing port is logged "Cannot find the ZVK USB Port Key", a failed lookup "Exception
// reading the ZVK USB Port Key" (both error level); neither throws.
#include <QString>
#include <optional>

namespace zvk {

class FindUSBPort {
 public:
  // Where the sysfs lookup looks; tests point both at a fake tree.
  struct SysfsRoots {
    QString sysfs = QStringLiteral("/sys");
    QString dev = QStringLiteral("/dev");
  };

  // The USB device's vendor and product identifier that names its registry key.
  static QString deviceId();

  // The port name (for example COM5 or /dev/ttyACM0), or none.
  static std::optional<QString> findPort();
  // The same with the sysfs lookup under the given roots (the environment variable still
  // comes first).
  static std::optional<QString> findPort(const SysfsRoots& roots);

  // ---- Pure helpers, tested everywhere ----

  // The value in `reg query` output: the text after the first occurrence of the type word
  // ("REG_SZ", "REG_BINARY"), without surrounding blanks and line ends; none when the word
  // does not occur.
  static std::optional<QString> parseRegQueryValue(const QString& output, const QString& typeWord = QStringLiteral("REG_SZ"));

  // True when a USB product text names the telephone system.
  static bool isZvkProduct(const QString& product);
};

}  // namespace zvk
