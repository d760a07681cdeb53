#pragma once
// The application object: created once at start-up on the user-interface thread and kept
// until the program ends. It finds the install and documents folders, reads the settings
// and the logging configuration, and owns the program's long-lived objects.
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <memory>
#include <optional>

#include "utils/JavaProperties.h"

namespace zvk {

class AddressBookData;
class IAppUi;

class ZVKAdminApp {
 public:
  static constexpr int LANG_CNT = 4;

  // `commandLine` is the joined, trimmed command line (possibly empty). `ui` may be null
  // (no boxes, no window), which tests use.
  ZVKAdminApp(const QString& commandLine, IAppUi* ui);
  ~ZVKAdminApp();
  ZVKAdminApp(const ZVKAdminApp&) = delete;
  ZVKAdminApp& operator=(const ZVKAdminApp&) = delete;

  // The command-line entry's joining rule: each argument after one blank, then every
  // character of code 32 or lower removed from both ends.
  static QString joinArguments(const QStringList& args);

  // False when no install folder was found and nothing was built.
  bool isInstalled() const { return !m_installDir.isEmpty(); }

  // --- Folders and files ---
  QString getAppInstallDir() const { return m_installDir; }
  QString getAppDataDir() const { return m_appDataDir; }
  QString getPropFilename() const { return m_propFileName; }
  QString getPrefsFilename() const { return m_prefsFileName; }
  QString getTemplateFileName() const { return m_templateFileName; }
  void setTemplateFileName(const QString& name) { m_templateFileName = name; }
  QString getDef40TemplateFileName() const { return m_def40TemplateFileName; }
  QString getDef180TemplateFileName() const { return m_def180TemplateFileName; }

  // --- Installation settings (fixed after construction) ---
  int getZVKCommPause() const { return m_zvkCommPause; }
  int getCommRetryCount() const { return m_zvkCommRetryCount; }
  int getZVKUSBPacing() const { return m_zvkUSBPacing; }
  int getHeartBeatRetryCount() const { return m_zvkHeartBeatRetryCount; }
  int getUpgradeTimeoutMins() const { return m_upgradeTimeoutMins; }
  int getSyncTimeServerTimeout() const { return m_syncTimeServerTimeout; }
  int getLangCnt() const { return LANG_CNT; }
  QStringList getLangNames() const { return m_langNames; }
  QStringList getLangFiles() const { return m_langFiles; }
  QStringList getLangVersions() const { return m_langVersions; }

  // The installation settings' defaults (key, value), in the order of the settings table.
  static const std::vector<std::pair<QString, QString>>& installDefaults();

  // --- Preferences: read afresh on every request, written whole ---
  JavaProperties getAllPrefsProperties() const;
  static QStringList getAllPrefsKeys();
  // For each key its value, or none for a key with neither value nor default.
  std::vector<std::optional<QString>> getPrefValues(const QStringList& keys) const;
  std::vector<std::optional<QString>> getAllPrefs() const { return getPrefValues(getAllPrefsKeys()); }
  // Writes the set's own entries atomically; a failure is logged, the old file stays.
  bool savePreferences(const JavaProperties& prefs) const;

  // --- Address-book file and recent connections ---
  void setAddressBookFilename(const QString& folder);
  QString getAddressBookFilename() const { return m_addrFileName; }
  static QStringList getAddressBookKeys();
  JavaProperties getAllAddressBookProperties() const;
  bool saveAddressBookProperties(const JavaProperties& props) const;
  AddressBookData* getAddressBookData() const { return m_addressBookData.get(); }
  QString getRecentIPAddress() const;
  QString getRecentModemDialString() const;
  QString getRecentConnection() const { return m_recentConnection; }
  void setRecentConnection(const QString& text) { m_recentConnection = text; }

 private:
  void readInstallSettings();
  int numberSetting(const JavaProperties& settings, const QString& key) const;
  std::shared_ptr<const JavaProperties> prefsDefaults() const;
  bool writePropertiesFile(const QString& path, const JavaProperties& props) const;
  // Copies the file to a free ".bak" name beside it; false (logged) when it cannot.
  bool keepBackupOf(const QString& path, const char* what) const;

  IAppUi* m_ui;
  QString m_commandLine;

  QString m_installDir;
  QString m_appDataDir;
  QString m_propFileName;
  QString m_prefsFileName;
  QString m_addrFileName;

  QString m_def40TemplateFileName;
  QString m_def180TemplateFileName;
  QString m_templateFileName;

  int m_zvkCommPause = 0;
  int m_zvkCommRetryCount = 0;
  int m_zvkUSBPacing = 0;
  int m_zvkHeartBeatRetryCount = 0;
  int m_upgradeTimeoutMins = 0;
  int m_syncTimeServerTimeout = 0;
  QStringList m_langNames{QString(), QString(), QString(), QString()};
  QStringList m_langFiles{QString(), QString(), QString(), QString()};
  QStringList m_langVersions{QString(), QString(), QString(), QString()};

  std::unique_ptr<AddressBookData> m_addressBookData;
  // Set when the address-book file existed but could not be read whole (unreadable, or a
  // malformed line that was skipped): the next save keeps the old file beside the new one.
  mutable bool m_addrReadFailed = false;
  // The same for the preferences file; read on several threads, hence atomic.
  mutable std::atomic<bool> m_prefsReadFailed{false};

  QString m_connectionIPAddress;
  QString m_recentConnection;
};

}  // namespace zvk
