// Port discovery: the USB device's port from ZVK_USB_PORT or a (fake) sysfs tree, the
// registry-query text forms, and the modem list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>

#include "model/transport/FindModemPort.h"
#include "model/transport/FindUSBPort.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using zvk::FindModemPort;
using zvk::FindUSBPort;
using zvk::test::LogCapture;
using zvk::test::ScopedEnv;
using zvk::test::TempDir;

namespace {

// One entry of the fake device tree: the tty's name, its USB product text and how deep its folder
// lies.
struct Tty {
  const char* name;
  const char* product;  // null: not a USB device (no product anywhere above it)
  bool usbSerial;       // usb-serial adapters sit one folder deeper than ACM devices
};

// A sysfs tree like the kernel's: class/tty/<name>/device links to the USB interface folder
// (or the adapter's port folder under it); the product text is in the USB device folder.
void buildSysfs(const QString& root, const std::vector<Tty>& ttys) {
  QDir().mkpath(root + QStringLiteral("/class/tty"));
  QDir().mkpath(root + QStringLiteral("/devices/usb1"));
  // The root hub has a product text of its own, one level above the devices, so a lookup that
  // climbs too far meets a text that isn't the device's. The file is flushed and closed when this
  // function returns, before a lookup runs.
  QFile hub(root + QStringLiteral("/devices/usb1/product"));
  hub.open(QIODevice::WriteOnly);
  hub.write("xHCI Host Controller\n");
  int n = 0;
  for (const Tty& tty : ttys) {
    const QString name = QString::fromLatin1(tty.name);
    QDir().mkpath(root + QStringLiteral("/class/tty/") + name);
    QString target;
    if (tty.product) {
      // n counts only the USB entries. The first one gets the folder 1-1 and the interface
      // 1-1:1.0, the second 1-2 and 1-2:1.0.
      const QString device = root + QStringLiteral("/devices/usb1/1-%1").arg(++n);
      const QString iface = device + QStringLiteral("/1-%1:1.0").arg(n);
      target = tty.usbSerial ? iface + u'/' + name : iface;
      // Creates the device folder on the way, which has to exist before the product file can be
      // opened in it.
      QDir().mkpath(target);
      QFile product(device + QStringLiteral("/product"));
      product.open(QIODevice::WriteOnly);
      product.write(QByteArray(tty.product) + '\n');
    } else {
      // Lies outside the usb1 branch, with no product file in the folders above it.
      target = root + QStringLiteral("/devices/platform/serial8250/") + name;
      QDir().mkpath(target);
    }
    QFile::link(target, root + QStringLiteral("/class/tty/") + name + QStringLiteral("/device"));
  }
}

}  // namespace

TEST(FindUSBPortTest, FirstTtyWhoseUsbProductNamesTheSystem) {
  ScopedEnv noOverride("ZVK_USB_PORT", QString());  // empty counts as unset
  // A matching ACM device is expected ahead of a matching usb-serial one, and lower numbers ahead
  // of higher. As text, "ttyACM10" would sort before "ttyACM2", so the numeric row fails if names
  // are compared as plain strings.
  const struct {
    const char* name;
    std::vector<Tty> ttys;
    const char* expected;  // null: none
  } cases[] = {
      {"ACM device among others",
       {{"ttyS0", nullptr, false}, {"ttyACM0", "Generic USB Modem", false}, {"ttyACM1", "ZVK-80/160 USB", false},
        {"ttyUSB0", "ZVK Serial Adapter", true}},
       "/dev/ttyACM1"},
      {"usb-serial adapter when no ACM device matches",
       {{"ttyACM0", "Generic USB Modem", false}, {"ttyUSB3", "ZVK Serial Adapter", true}},
       "/dev/ttyUSB3"},
      {"numeric order, not text order", {{"ttyACM10", "ZVK-40", false}, {"ttyACM2", "ZVK-40", false}}, "/dev/ttyACM2"},
      {"product text is matched exactly", {{"ttyACM0", "zvk lowercase", false}}, nullptr},
      {"no USB device names the system", {{"ttyS0", nullptr, false}, {"ttyACM0", "Generic USB Modem", false}}, nullptr},
      {"no ttys at all", {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    buildSysfs(dir.path(), c.ttys);
    LogCapture log;
    // The first path is the tree to search, the second the folder put before the tty's name in the
    // result: "/dev" and "ttyACM1" give "/dev/ttyACM1".
    const auto port = FindUSBPort::findPort({dir.path(), QStringLiteral("/dev")});
    if (c.expected) {
      ASSERT_TRUE(port.has_value());
      EXPECT_EQ(*port, QString::fromLatin1(c.expected));
      // A successful lookup logs nothing; a failed one logs exactly one message.
      EXPECT_TRUE(log.messages().isEmpty()) << log.all().toStdString();
    } else {
      // gtest evaluates the streamed part only when the check fails, so the empty optional isn't
      // dereferenced in the expected case.
      EXPECT_FALSE(port.has_value()) << port->toStdString();
      EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Cannot find the ZVK USB Port Key")});
    }
  }
}

TEST(FindUSBPortTest, UnreadableSysfsIsReportedAsAFailedLookup) {
  ScopedEnv noOverride("ZVK_USB_PORT", QString());  // empty counts as unset
  TempDir dir;
  LogCapture log;
  // A tree that can't be read gives no port either, so only the log text tells it from a search
  // that found no match.
  EXPECT_FALSE(FindUSBPort::findPort({dir.path() + QStringLiteral("/missing"), QStringLiteral("/dev")}).has_value());
  EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Exception reading the ZVK USB Port Key")});
}

TEST(FindUSBPortTest, EnvironmentVariableNamesThePortFirst) {
  TempDir dir;
  // The tree holds a device that matches, so the first lookup shows that the variable wins over a
  // real find, not just that it fills a gap.
  buildSysfs(dir.path(), {{"ttyACM0", "ZVK-80/160 USB", false}});
  {
    ScopedEnv port("ZVK_USB_PORT", QStringLiteral("/tmp/zvk-pty"));
    // The path comes back as given, without the "/dev" prefix; nothing in this test creates it.
    EXPECT_EQ(FindUSBPort::findPort({dir.path(), QStringLiteral("/dev")}), QStringLiteral("/tmp/zvk-pty"));
  }
  ScopedEnv empty("ZVK_USB_PORT", QString());  // set but empty: as if unset
  EXPECT_EQ(FindUSBPort::findPort({dir.path(), QStringLiteral("/dev")}), QStringLiteral("/dev/ttyACM0"));
}

TEST(RegQueryTextTest, ValueFollowsItsTypeWord) {
  const QString usb = QStringLiteral(
      "\r\nHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_0000&PID_0000\\0\\Device Parameters\r\n"
      "    PortName    REG_SZ    COM7\r\n\r\n");
  // No type word is passed, so the default has to match REG_SZ. The value ends before the line
  // break.
  EXPECT_EQ(FindUSBPort::parseRegQueryValue(usb), QStringLiteral("COM7"));
  EXPECT_EQ(FindUSBPort::parseRegQueryValue(QStringLiteral("ERROR: The system was unable to find the specified "
                                                           "registry key or value.\r\n")),
            std::nullopt);
  // The hex digits are read as one number with the first byte highest: "0102" gives 0x102, which
  // is 258.
  const struct {
    const char* output;
    std::optional<qulonglong> number;
  } types[] = {
      {"    DeviceType    REG_BINARY    00\r\n", 0},
      {"    DeviceType    REG_BINARY    01\r\n", 1},
      {"    DeviceType    REG_BINARY    0102\r\n", 0x102},
      {"    DeviceType    REG_BINARY    \r\n", std::nullopt},
  };
  for (const auto& t : types) {
    const auto value = FindUSBPort::parseRegQueryValue(QString::fromLatin1(t.output), QStringLiteral("REG_BINARY"));
    // Holds for the row without data too: the type word is found and the value is empty, and only
    // the step to a number yields nothing.
    ASSERT_TRUE(value.has_value()) << t.output;
    EXPECT_EQ(FindModemPort::parseRegBinary(*value), t.number) << t.output;
  }
}

TEST(RegQueryTextTest, ModemSubKeysInOrder) {
  const QString classKey =
      QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}");
  // The query lists the class key itself, with its own value, before the two numbered keys below
  // it. Only the numbered ones may be returned.
  const QString output = QStringLiteral("\r\n") + classKey + QStringLiteral("\r\n    Class    REG_SZ    Modem\r\n\r\n") +
                         classKey + QStringLiteral("\\0000\r\n") + classKey + QStringLiteral("\\0001\r\n");
  // Expected results use the short root name and are wrapped in double quotes; the closing quote
  // comes with the number appended below.
  const QString hklm =
      QStringLiteral("\"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}\\");
  EXPECT_EQ(FindModemPort::parseModemSubKeys(output),
            (QStringList{hklm + QStringLiteral("0000\""), hklm + QStringLiteral("0001\"")}));
  // With no numbered key in the text the result is no list at all, as opposed to an empty one.
  EXPECT_EQ(FindModemPort::parseModemSubKeys(classKey + QStringLiteral("\r\n    Class    REG_SZ    Modem\r\n")),
            std::nullopt);
}

// The ports depend on the machine, so everything is measured against the Qt library's list. Names
// and ports must have the same length because they are paired by position; a machine without ports
// passes with 0.
TEST(FindModemPortTest, ListsTheMachinesSerialPortsPairwise) {
  FindModemPort modems;
  const int count = modems.search();
  EXPECT_EQ(count, QSerialPortInfo::availablePorts().size());
  EXPECT_EQ(modems.getFriendlyNames().size(), count);
  EXPECT_EQ(modems.getPorts().size(), count);
  EXPECT_EQ(modems.search(), count);  // a second search starts from empty lists
  EXPECT_EQ(modems.getPorts().size(), count);
}
