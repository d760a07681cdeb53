// The session bus is named disabled only where the bus library could not find or launch
// one anyway: a named bus, a user bus or an installed launcher leave the start as it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/SessionBus.h"

namespace zvk {
namespace {

#ifdef __linux__
std::string local(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

// The permissions are set explicitly after writing, so the executable bit does not depend on the
// umask. The return type has to be void because the ASSERT macros leave the function with a plain
// return.
void makeFile(const QString& path, bool executable) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
  if (executable) p |= QFile::ExeOwner;
  ASSERT_TRUE(f.setPermissions(p));
}

TEST(SessionBusTest, HopelessOnlyWithNoBusNoUserBusAndNoLauncher) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QDir(root.path()).mkpath(QStringLiteral("runtime-empty"));
  QDir(root.path()).mkpath(QStringLiteral("runtime-bus"));
  QDir(root.path()).mkpath(QStringLiteral("bin-none"));
  QDir(root.path()).mkpath(QStringLiteral("bin-launcher"));
  QDir(root.path()).mkpath(QStringLiteral("bin-plain"));
  QDir(root.path()).mkpath(QStringLiteral("fixed"));
  // An ordinary file stands in for the socket: the "a user bus" case expects an entry named bus in
  // the runtime folder to be enough.
  makeFile(root.filePath(QStringLiteral("runtime-bus/bus")), false);
  makeFile(root.filePath(QStringLiteral("bin-launcher/dbus-launch")), true);
  makeFile(root.filePath(QStringLiteral("bin-plain/dbus-launch")), false);  // not executable
  QDir(root.path()).mkpath(QStringLiteral("bin-folder/dbus-launch"));       // a folder of that name
  makeFile(root.filePath(QStringLiteral("fixed/dbus-launch")), true);
  const std::string none = local(root.filePath(QStringLiteral("bin-none")));
  const std::string launcher = local(root.filePath(QStringLiteral("bin-launcher")));
  const std::string plain = local(root.filePath(QStringLiteral("bin-plain")));
  const std::string folder = local(root.filePath(QStringLiteral("bin-folder")));
  const std::string emptyRuntime = local(root.filePath(QStringLiteral("runtime-empty")));
  const std::string busRuntime = local(root.filePath(QStringLiteral("runtime-bus")));
  const std::string fixed = local(root.filePath(QStringLiteral("fixed")));
  // The lookup is filled by position: the bus address, the runtime folder, the PATH text with
  // colons between folders, then the list of fixed launcher folders.
  struct Case {
    const char* what;
    platform::BusLookup lookup;
    bool hopeless;
  };
  // The first case walks a PATH of three folders: one empty, one whose dbus-launch is not
  // executable, one where that name is a folder. None counts as a launcher, so the result is true.
  // Each false case supplies a single thing that could provide a bus.
  const Case cases[] = {
      {"nothing anywhere", {"", emptyRuntime, none + ":" + plain + ":" + folder, {}}, true},
      {"no runtime folder either", {"", "", none, {}}, true},
      {"a bus named", {"unix:path=/nowhere", emptyRuntime, none, {}}, false},
      {"a user bus", {"", busRuntime, none, {}}, false},
      {"a launcher in PATH", {"", emptyRuntime, none + ":" + launcher, {}}, false},
      {"a launcher in the library's own folder", {"", emptyRuntime, none, {fixed}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::sessionBusIsHopeless(c.lookup), c.hopeless) << c.what;
}

// The environment as the program starts: set only when hopeless, and never over a value.
class SessionBusEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can skip or fail, because TearDown also runs after a skipped SetUp and
    // restores from this list. The text is copied, as a later setenv may invalidate the pointer
    // from getenv.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "PATH"}) {
      const char* v = std::getenv(name);
      saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    // These folders are real ones that the test cannot redirect through the environment. A
    // launcher in one of them would make the expected "disabled:" impossible, so the test is
    // skipped.
    for (const std::string& dir : platform::defaultLauncherDirs())
      if (QFile::exists(QString::fromStdString(dir + "/dbus-launch"))) GTEST_SKIP() << "a launcher is installed here";
    ASSERT_TRUE(root.isValid());
    ::setenv("PATH", local(root.path()).c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    // A variable that was unset is removed again, not set to an empty string, so later tests in
    // this process see the original state.
    for (const auto& [name, value] : saved) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  QTemporaryDir root;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// The steps share one environment and run in order, so each first puts the address variable into
// the state it needs; the steps before may have left "disabled:" in it. The return value tells
// whether the variable was set by the call.
TEST_F(SessionBusEnvironmentTest, DisabledOnlyWhereNothingCouldAnswer) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_TRUE(platform::skipHopelessSessionBus());
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

  ::setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);  // set but empty: no bus named either
  EXPECT_TRUE(platform::skipHopelessSessionBus());
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1/bus", 1);
  EXPECT_FALSE(platform::skipHopelessSessionBus());
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1/bus");

  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // PATH has pointed at this folder since SetUp, so the new executable is now found as a launcher.
  // The variable must then stay unset, which the null check tells apart from empty.
  makeFile(root.filePath(QStringLiteral("dbus-launch")), true);
  EXPECT_FALSE(platform::skipHopelessSessionBus());
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
}
#endif

}  // namespace
}  // namespace zvk
