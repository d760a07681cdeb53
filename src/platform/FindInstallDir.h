#pragma once
// The two folders the program needs at start-up: the install folder (settings, logging
// configuration, templates) and the user's documents folder (preferences, log, address book).
//
// On Windows the install folder is the registry value InstallDir under
// HKLM\SOFTWARE\Harlune\ZVKSysAdmin31, read through the registry API; no child process is
// started, so no program planted on the path can choose the folder. Elsewhere it is
// $ZVK_INSTALL_DIR, else <executable folder>/../share/zvk-sysadmin/, else the build tree's
// install folder. Folders returned end with a separator: file names are appended directly.
#include <QHash>
#include <QString>
#include <optional>

namespace zvk {

class FindInstallDir {
 public:
  // The install folder, or none (logged "Cannot find the ZVKSysAdmin InstallDir Key"). `quiet`
  // logs nothing, for the look start-up makes before logging is configured.
  static std::optional<QString> findInstallDir(bool quiet = false);

  // The documents folder: the home folder (HOMEDRIVE + HOMEPATH on Windows, $HOME
  // elsewhere) followed by the suffix, whose backslashes become the native separator.
  // Without a home folder: logged "Cannot find the ZVKSysAdmin AppDataDir Key" and the
  // user's profile folder with its trailing separator.
  static QString findAppDataDir(const QString& suffix, bool quiet = false);

  // --- Pure helpers, kept separate so the parsing rules are tested everywhere ---

  // The text after the first "REG_SZ" in `reg query` output, trimmed of characters of
  // code 32 or lower at both ends; none when "REG_SZ" does not occur.
  static std::optional<QString> parseRegQueryOutput(const QString& output);

  // "NAME=value" lines (as `set` prints them) into a map; the value keeps every "="
  // after the first. Lines without "=" are skipped and counted in `badLines`.
  static QHash<QString, QString> parseEnvironmentOutput(const QString& output, int* badLines = nullptr);

  // HOMEDRIVE + HOMEPATH + suffix when both are known; otherwise the fallback folder
  // (which must end with a separator) and `ok` false.
  static QString appDataDirFrom(const std::optional<QString>& homeDrive,
                                const std::optional<QString>& homePath, const QString& suffix,
                                const QString& fallback, bool* ok = nullptr);

  // Ensures a trailing '/' (or '\\' when the text already uses backslashes).
  static QString withTrailingSeparator(const QString& folder);
};

}  // namespace zvk
