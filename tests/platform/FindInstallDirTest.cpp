/*
 * Pins the text parsing and path building of FindInstallDir. The parsers and appDataDirFrom take
 * their input as arguments, so literal Windows text exercises them on any platform. The lookups
 * that read the real environment run only outside Windows, with HOME and ZVK_INSTALL_DIR pointed
 * at temporary folders. A value that was not found is nullopt, which the cases keep apart from one
 * found empty.
 */
#include <gtest/gtest.h>

#include "platform/FindInstallDir.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using zvk::FindInstallDir;

namespace {

struct RegCase {
  const char* name;
  QString output;
  std::optional<QString> expected;
  // GoogleTest finds this through argument-dependent lookup and prints the case's name; otherwise
  // a failure would show the struct as raw bytes.
  friend void PrintTo(const RegCase& c, std::ostream* os) { *os << c.name; }
};

class RegQueryParse : public ::testing::TestWithParam<RegCase> {};

TEST_P(RegQueryParse, TakesTheTrimmedValue) {
  EXPECT_EQ(FindInstallDir::parseRegQueryOutput(GetParam().output), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RegQueryParse,
    ::testing::Values(
        RegCase{"usual", "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Harlune\\ZVKSysAdmin31\r\n    InstallDir    REG_SZ    D:\\Apps\\Admin\\\r\n\r\n",
                QString("D:\\Apps\\Admin\\")},
        RegCase{"blanks inside kept", "    InstallDir    REG_SZ    C:\\Program Files\\ZVK Admin\\  \r\n",
                QString("C:\\Program Files\\ZVK Admin\\")},
        RegCase{"tabs and control characters trimmed", "InstallDir\tREG_SZ\t\tE:\\z\\\t\n\x01", QString("E:\\z\\")},
        RegCase{"key line only", "\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Harlune\\ZVKSysAdmin31\r\n\r\n", std::nullopt},
        RegCase{"empty output", "", std::nullopt},
        RegCase{"empty value", "InstallDir REG_SZ \r\n", QString("")}),
    [](const auto& info) {
      std::string n = info.param.name;
      // GoogleTest accepts only letters, digits and underscores here, so "key line only" becomes
      // "key_line_only". Names must still differ after that. The cast is needed because isalnum is
      // undefined for negative char values.
      for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(EnvironmentOutput, ValueKeepsEverythingAfterFirstEquals) {
  int bad = -1;
  const auto vars = FindInstallDir::parseEnvironmentOutput(
      "HOMEDRIVE=C:\r\nHOMEPATH=\\Users\\jo\r\nODD=a=b=c\r\nno equals here\r\n", &bad);
  EXPECT_EQ(vars.value("HOMEDRIVE"), "C:");
  EXPECT_EQ(vars.value("HOMEPATH"), "\\Users\\jo");
  EXPECT_EQ(vars.value("ODD"), "a=b=c");
  // Only "no equals here" counts as bad; the line break that ends the text does not add an empty
  // bad line.
  EXPECT_EQ(bad, 1);
}

TEST(AppDataDir, DriveAndPathAndSuffix) {
  const QString suffix = "\\My Documents\\Harlune\\ZVK System Administrator 3\\";
  struct Case {
    std::optional<QString> drive, path;
    QString expected;
    bool ok;
  };
  const Case cases[] = {
      {QString("C:"), QString("\\Users\\jo"), "C:\\Users\\jo\\My Documents\\Harlune\\ZVK System Administrator 3\\", true},
      {std::nullopt, QString("\\Users\\jo"), "C:\\Users\\jo\\", false},
      {QString("C:"), std::nullopt, "C:\\Users\\jo\\", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so a call that never writes the flag fails
    // the check below.
    bool ok = !c.ok;
    // Without both variables the user's profile folder stands in, never "C:\Users" glued to a file name.
    EXPECT_EQ(FindInstallDir::appDataDirFrom(c.drive, c.path, suffix, "C:\\Users\\jo\\", &ok), c.expected);
    EXPECT_EQ(ok, c.ok);
  }
}

TEST(AppDataDir, HomeFolderWithSuffixOnThisPlatform) {
#ifndef Q_OS_WIN
  zvk::test::TempDir home;
  zvk::test::ScopedEnv env("HOME", home.path());
  // The suffix arrives with backslashes and is expected back with forward slashes, its leading one
  // joining it to the home folder.
  EXPECT_EQ(FindInstallDir::findAppDataDir("\\Documents\\Harlune\\ZVK System Administrator 3\\"),
            home.path() + "/Documents/Harlune/ZVK System Administrator 3/");
#endif
}

TEST(InstallDir, EnvironmentFolderWinsAndMissingOneIsNone) {
#ifndef Q_OS_WIN
  zvk::test::TempDir dir;
  zvk::test::ScopedEnv env("ZVK_INSTALL_DIR", dir.path());
  EXPECT_EQ(FindInstallDir::findInstallDir(), dir.path() + "/");

  zvk::test::LogCapture log;
  env.set(dir.path() + "/missing");
  EXPECT_EQ(FindInstallDir::findInstallDir(), std::nullopt);
  EXPECT_TRUE(log.contains("Cannot find the ZVKSysAdmin InstallDir Key"));
#endif
}

}  // namespace
