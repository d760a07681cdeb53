/*
 * Works out the install folder and the documents folder, with separate lookups for Windows and for
 * other systems behind the same two functions. The Windows install folder comes from the registry;
 * elsewhere an environment variable decides alone if it is set, and otherwise the first candidate
 * folder holding the properties file wins. Both documents lookups gather a home folder and a
 * fallback and leave the choice to appDataDirFrom(), whose ok flag tells them whether to log. The
 * text helpers touch neither disk nor environment.
 */
#include "platform/FindInstallDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QStringList>

#include "utils/Latin1.h"
#include "utils/Log.h"

#ifdef Q_OS_WIN
#include "platform/win/WinRegistry.h"
#endif

ZVK_DEFINE_LOGGER(logger, "FindInstallDir")

namespace zvk {

std::optional<QString> FindInstallDir::parseRegQueryOutput(const QString& output) {
  const qsizetype at = output.indexOf(QStringLiteral("REG_SZ"));
  if (at < 0) return std::nullopt;
  // Skips the six characters of the marker itself: "InstallDir  REG_SZ  C:\ZVK" followed by a line
  // break gives "C:\ZVK".
  return text::trimControl(output.mid(at + 6));
}

QHash<QString, QString> FindInstallDir::parseEnvironmentOutput(const QString& output, int* badLines) {
  QHash<QString, QString> vars;
  int bad = 0;
  // The two-character line end comes first in the pattern so that it counts as one break. Empty
  // lines are dropped here and so do not add to the bad count.
  const QStringList lines = output.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
      ++bad;
      continue;
    }
    // A name that occurs again replaces the earlier value. A line starting with "=" is stored
    // under an empty name, not counted as bad.
    vars.insert(line.left(eq), line.mid(eq + 1));
  }
  if (badLines) *badLines = bad;
  return vars;
}

QString FindInstallDir::appDataDirFrom(const std::optional<QString>& homeDrive,
                                       const std::optional<QString>& homePath, const QString& suffix,
                                       const QString& fallback, bool* ok) {
  // The parts are joined as they are, with no separator added: "C:", "\Users\me" and "\Documents\"
  // give "C:\Users\me\Documents\". The fallback is returned without the suffix.
  if (homeDrive && homePath) {
    if (ok) *ok = true;
    return *homeDrive + *homePath + suffix;
  }
  if (ok) *ok = false;
  return fallback;
}

QString FindInstallDir::withTrailingSeparator(const QString& folder) {
  if (folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
  // Backslash is chosen only when it is the sole kind present: "C:\zvk" gets "\", while "C:/a\b",
  // "zvk" and an empty text get "/".
  const bool backslashes = folder.contains(u'\\') && !folder.contains(u'/');
  return folder + (backslashes ? u'\\' : u'/');
}

#ifdef Q_OS_WIN

std::optional<QString> FindInstallDir::findInstallDir(bool quiet) {
  std::wstring value;
  switch (platform::win::readMachineString(L"SOFTWARE\\Harlune\\ZVKSysAdmin31", L"InstallDir", &value)) {
    case platform::win::RegLookup::Found:
      return text::trimControl(QString::fromStdWString(value));
    case platform::win::RegLookup::Missing:
      if (!quiet) LOG4CXX_ERROR(logger(), "Cannot find the ZVKSysAdmin InstallDir Key");
      return std::nullopt;
    // Leaves the switch for the second message, so the log tells a failed read from a missing
    // value.
    case platform::win::RegLookup::Failed:
      break;
  }
  if (!quiet) LOG4CXX_ERROR(logger(), "Exception reading the ZVKSysAdmin InstallDir Key");
  return std::nullopt;
}

QString FindInstallDir::findAppDataDir(const QString& suffix, bool quiet) {
  // Keeps an unset variable apart from one set to nothing; appDataDirFrom() falls back only for
  // the former.
  auto env = [](const char* name) -> std::optional<QString> {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qEnvironmentVariable(name);
  };
  bool ok = false;
  const QString profile = withTrailingSeparator(QDir::toNativeSeparators(QDir::homePath()));
  const QString dir = appDataDirFrom(env("HOMEDRIVE"), env("HOMEPATH"), suffix, profile, &ok);
  if (!ok && !quiet) LOG4CXX_ERROR(logger(), "Cannot find the ZVKSysAdmin AppDataDir Key");
  return dir;
}

#else

std::optional<QString> FindInstallDir::findInstallDir(bool quiet) {
  auto usable = [](const QString& dir) { return !dir.isEmpty() && QFileInfo(dir).isDir(); };
  // A variable set to an empty text counts as explicit too: usable() rejects it and the result is
  // none.
  if (qEnvironmentVariableIsSet("ZVK_INSTALL_DIR")) {
    // An explicit folder is the answer, even when it is missing: never fall back silently.
    const QString dir = qEnvironmentVariable("ZVK_INSTALL_DIR");
    if (usable(dir)) return withTrailingSeparator(QDir::cleanPath(QDir(dir).absolutePath()));
    if (!quiet) LOG4CXX_ERROR(logger(), "Cannot find the ZVKSysAdmin InstallDir Key");
    return std::nullopt;
  }
  // Order matters, since the first match is returned: the folder beside the running program comes
  // before the build tree's.
  QStringList candidates;
  // Before the toolkit starts, the running program's own file tells its folder as the
  // toolkit would.
  const QString programDir = QCoreApplication::instance()
                                 ? QCoreApplication::applicationDirPath()
                                 : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  if (!programDir.isEmpty()) candidates << programDir + QStringLiteral("/../share/zvk-sysadmin");
#ifdef ZVK_BUILD_INSTALL_DIR
  candidates << QStringLiteral(ZVK_BUILD_INSTALL_DIR);
#endif
  for (const QString& c : candidates) {
    // The properties file must be there as well, so that an unrelated or half-filled folder is
    // passed over. The explicit folder above needs only to exist.
    if (usable(c) && QFileInfo::exists(c + QStringLiteral("/ZVKSysAdmin.properties"))) {
      // cleanPath() resolves the ".." and drops a trailing slash, so the separator goes on last:
      // "/usr/bin/../share/zvk-sysadmin" becomes "/usr/share/zvk-sysadmin/".
      return withTrailingSeparator(QDir::cleanPath(QDir(c).absolutePath()));
    }
  }
  if (!quiet) LOG4CXX_ERROR(logger(), "Cannot find the ZVKSysAdmin InstallDir Key");
  return std::nullopt;
}

QString FindInstallDir::findAppDataDir(const QString& suffix, bool quiet) {
  std::optional<QString> home;
  // An empty HOME is treated as unset. Trailing slashes are cut because the suffix may bring its
  // own: "/home/me/" with "\Documents\" gives "/home/me/Documents/". A lone "/" is kept.
  if (qEnvironmentVariableIsSet("HOME") && !qEnvironmentVariable("HOME").isEmpty()) {
    home = qEnvironmentVariable("HOME");
    while (home->size() > 1 && home->endsWith(u'/')) home->chop(1);
  }
  QString nativeSuffix = suffix;
  nativeSuffix.replace(u'\\', u'/');
  bool ok = false;
  const QString fallback = withTrailingSeparator(QDir::homePath());
  // There is no drive on this platform: the home folder stands for HOMEDRIVE + HOMEPATH.
  const QString dir = appDataDirFrom(home ? std::optional<QString>(QString()) : std::nullopt, home,
                                     nativeSuffix, fallback, &ok);
  if (!ok && !quiet) LOG4CXX_ERROR(logger(), "Cannot find the ZVKSysAdmin AppDataDir Key");
  return dir;
}

#endif

}  // namespace zvk
