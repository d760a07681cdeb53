#pragma once
// The application object: created once at start-up on the user-interface thread and kept
// until the program ends. It finds the install and documents folders, reads the settings
// and the logging configuration, and owns the program's long-lived objects.
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <optional>

#include <QByteArray>
#include <array>
#include <functional>
#include <mutex>
#include <thread>

#include "controller/IAppUi.h"
#include "controller/ZVKAppState.h"
#include "model/tree/ChangeListener.h"
#include "model/IZVKController.h"
#include "model/tree/ZVKDataState.h"
#include "model/tree/ModProgInfo.h"
#include "model/tree/ZVKFwd.h"
#include "utils/JavaProperties.h"

namespace zvk {

namespace platform {
class WaitedWorkPriority;
}  // namespace platform

class AddressBookData;
class IAppUi;
class ILinkDevice;
class IVelloraProcessing;
class ModemConnectionThread;
class TemplateReadAhead;
class XMLData;
class ZVKBuildSendMsgThread;
class ZVKData;
struct LoadedAhead;
class ZVKEventRegistration;

// Construction order: settings, address book, configuration database, event registry, file
// state, state machine, main window (through the view interface), then the command-line
// file. The controller is the model's facade (IZVKController), the state machine's host and
// a change listener of the configuration database. Its own listeners (addChangeListener) hear
// fireStateChanged, which the preferences dialog calls after it saved the settings.
class ZVKAdminApp : public IZVKController, public IAppStateHost, public ChangeListener, public ChangeNotifier {
 public:
  static constexpr int LANG_CNT = 4;

  // The command line's file read from before the toolkit starts (readAheadEarly).
  struct EarlyRead;

  // `commandLine` is the joined, trimmed command line (possibly empty). `ui` may be null
  // (no boxes, no window), which tests use. `early`, when given, holds the folders and the
  // settings (neither is looked up again), and its read is taken for the open of the command
  // line's file only if it read that same file; otherwise the file is read as if nothing had
  // been read.
  ZVKAdminApp(const QString& commandLine, IAppUi* ui, std::shared_ptr<EarlyRead> early = nullptr);
  ~ZVKAdminApp() override;
  ZVKAdminApp(const ZVKAdminApp&) = delete;
  ZVKAdminApp& operator=(const ZVKAdminApp&) = delete;

  // The command-line entry's joining rule: each argument after one blank, then every
  // character of code 32 or lower removed from both ends.
  static QString joinArguments(const QStringList& args);
  // For start-up before the toolkit starts, on the thread that then builds it: finds the
  // install folder, the documents folder and the settings (which the constructor then
  // takes rather than finding them again), configures logging from them, and starts reading the named file (its model's template
  // tree, its parse, its load over that tree) on a thread of its own, so the read overlaps
  // the toolkit's start and the window's building. Null (and nothing done) when the
  // command line names no file or there is no install folder. Logs nothing itself until
  // logging is configured.
  static std::shared_ptr<EarlyRead> readAheadEarly(const QString& commandLine);

  // False when no install folder was found and nothing was built.
  bool isInstalled() const { return !m_installDir.isEmpty(); }

  // --- Folders and files ---
  QString getAppInstallDir() const { return m_installDir; }
  QString getAppDataDir() const { return m_appDataDir; }
  QString getPropFilename() const { return m_propFileName; }
  QString getPrefsFilename() const { return m_prefsFileName; }
  QString getTemplateFileName() const override { return m_templateFileName; }
  void setTemplateFileName(const QString& name) { m_templateFileName = name; }
  QString getDef40TemplateFileName() const { return m_def40TemplateFileName; }
  QString getDef180TemplateFileName() const { return m_def180TemplateFileName; }

  // --- Installation settings (fixed after construction) ---
  int getZVKCommPause() const override { return m_zvkCommPause; }
  int getCommRetryCount() const override { return m_zvkCommRetryCount; }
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
  JavaProperties getAllPrefsProperties() const override;
  static QStringList getAllPrefsKeys();
  // For each key its value, or none for a key with neither value nor default.
  std::vector<std::optional<QString>> getPrefValues(const QStringList& keys) const;
  std::vector<std::optional<QString>> getAllPrefs() const { return getPrefValues(getAllPrefsKeys()); }
  // Writes the set's own entries atomically; a failure is logged, the old file stays.
  bool savePreferences(const JavaProperties& prefs) const;

  // --- Address-book file and recent connections ---
  void setAddressBookFilename(const QString& folder);
  QString getAddressBookFilename() const { return m_addrFileName; }
  // Once the address book was read afresh (another System Directory folder opened): the
  // message, in the start-up message's words, that it could not be read whole; empty when
  // it was read whole.
  QString addressBookDamageText() const;
  static QStringList getAddressBookKeys();
  JavaProperties getAllAddressBookProperties() const;
  bool saveAddressBookProperties(const JavaProperties& props) const;
  AddressBookData* getAddressBookData() const { return m_addressBookData.get(); }
  QString getRecentIPAddress() const;
  QString getRecentModemDialString() const;
  QString getRecentConnection() const { return m_recentConnection; }
  void setRecentConnection(const QString& text) { m_recentConnection = text; }
  int getAddressBookCount() const;

  // --- Owned objects ---
  ZVKData* getZVKData() const { return m_zvkData.get(); }
  IZVKAppState* getAppState() const override { return m_appState.get(); }
  ZVKAppState* getZVKAppState() const { return m_appState.get(); }
  ZVKFileState* getFileState() const { return m_fileState.get(); }
  ZVKEventRegistration* getEventRegistration() const { return m_eventRegistration.get(); }
  IAppUi* getGUI() const { return m_ui; }
  const QObject* getStartupObject() const { return nullptr; }

  // --- File operations (user-interface thread). Failures are logged; callers show boxes. ---
  bool fileNew(const QString& templatePath);
  bool fileOpen(const QString& fileName);
  // With an expected system type: a file of the other model is refused untouched.
  bool fileOpen(const QString& fileName, const std::optional<QString>& expectedType);
  // fileOpen as the menu's Open makes it: the file read on a thread of its own while the
  // window keeps painting (and shows its busy bar when the read lasts).
  bool fileOpenAside(const QString& fileName);
  // From now on the templates' trees are built ahead, at a low priority: the ZVK-80/160 and
  // ZVK-40 ones at once, and the template of each file opened again after the open and
  // after File > Close, so that the next open takes a tree ready rather than parsing the
  // template while the user waits. An open never waits for a tree still being built: it
  // reads the template itself, as it would without trees built ahead.
  void readTemplatesAhead();
  // Whether trees are still being built ahead.
  bool isReadingTemplatesAhead() const;
  bool fileSave();
  bool fileSave(const QString& fileName);
  // The box text of a failed open or save: `head` and the path ("Open failed for file: "),
  // and the reason on a second line when one is known.
  QString fileFailureText(const QString& head, const QString& fileName) const;
  bool fileClose();
  std::shared_ptr<XMLData> importFile(const QString& fileName);
  // importFile as the menu's Import makes it: the file read on a thread of its own while the
  // window keeps painting (and shows its busy bar when the read lasts).
  std::shared_ptr<XMLData> importFileAside(const QString& fileName);
  bool fileImport(const QString& fileName, const QStringList& progNumbers) override;
  bool fileImport(const std::shared_ptr<XMLData>& document, const QStringList& progNumbers);
  bool fileImport(const QString& fileName, const QStringList& progNumbers, const QString& entry);
  bool fileImport(const QString& fileName, const QStringList& progNumbers, const QString& entry,
                  const std::optional<QString>& field);
  void setTemplate() override;
  bool setTemplateFileNameType(const QString& systemType);
  QString getFileSystemType() const;
  void setFileSystemType(const QString& type);

  // --- Session operations ---
  bool openConnection(const QString& ipAddress, const QString& port);
  bool openConnection(bool forUpdate);
  bool openModemConnection(const QString& portName, const QString& phoneNumber, ModemConnectionThread* thread);
  bool connectZVK(const QString& password, const QString& connectData);
  bool connectZVKUpdate();
  bool closeConnection();
  bool disconnectZVK(bool noTerminate);
  bool disconnectZVKNoTerminate() override;
  void disconnectZVKCleanup();
  // True while the configuration open off line is one a lost link left with edits the
  // system never took: a new connection may then be made with it, and Apply sends them.
  bool hasUnsentEditsFromLostLink() const { return m_unsentAfterLinkLoss.load(); }
  void stopSendThread() override;
  // Ask the engine to stop serving its receive (send) queue; nothing waits for it.
  void stopReceiveZVK();
  void stopSendZVK();
  // The code handed to the database's disconnect for the current state and error text.
  int disconnectReason() const;
  bool sendData();
  bool isCommSettingsChanged() const;
  bool isVoipProfileChanged() const;
  bool retrieveData(const QString& groupName, int entryIndex, int groupItemWeight, int totalItemWeight);
  bool retrieveDataNext(const QString& groupName, int entryIndex, int groupItemWeight, int totalItemWeight);
  bool retrieveDataNext(const QString& groupName, const QString& progNumber, int entryIndex, int groupItemWeight,
                        int totalItemWeight);
  bool retrieveGroupNext(const QString& groupName) override;
  bool retrieveGroupNext(const QString& groupName, bool unused) { (void)unused; return retrieveGroupNext(groupName); }
  bool retrieveProgItem(const QString& progNumber);
  bool getNumberingPlan();
  // Waits for something the system is to send (a program asked for as a screen opens):
  // looks `polls` times, `pollMs` apart, while connected; true once `arrived` holds. On the
  // window's thread the window keeps painting and shows `what` meanwhile.
  bool waitForArrival(const QString& what, const std::function<bool()>& arrived, int polls, int pollMs);
  // The voice-mail prompt versions of program 4200, fetched afresh; none when it did not
  // arrive within the retry count of pauses, the link was lost or `stop` was raised.
  std::optional<std::array<QString, 4>> getLangPromptInstallVersions(const std::atomic<bool>* stop = nullptr);
  void closeZVKDataOnly();
  bool xferZip(const QString& fileName, bool newZipFile, ChangeListener* listener);
  QString getStatusCanvasImageFileName() const;
  // The send thread of the last Apply (none before the first).
  std::shared_ptr<ZVKBuildSendMsgThread> getSendThread() const;

  // --- Slot and port checks ---
  enum class HardwareCheck { Compatible, Incompatible, NoData };
  // Queues a fresh read of the slots and waits (on the calling worker thread, at most the
  // retry count of pauses, stopping early on `stop` or a lost link) for it; then compares.
  // NoData when the read was refused or did not arrive.
  HardwareCheck checkSlotsHardware(IAppUi::SlotReport* report, const std::atomic<bool>* stop = nullptr);
  // The menu's form: the wait runs on a worker; back on the user-interface thread the
  // compatibility dialog opens when a slot differs (or `showAlways`), then `done` runs.
  void slotsHardwareCompatibilityCheck(const QString& mode, bool showAlways,
                                       std::function<void(HardwareCheck)> done = {});
  int validateCopyPorts(const QString& program, const QString& source, const QString& start, const QString& end,
                        bool collect);
  bool copyProgEntries(const QString& program, const QStringList& programs, const QString& source,
                       const QString& start, const QString& end);
  // Swaps two station (mode 1) or line (mode 2) ports, given as port + 1, through the slots
  // tab set; -1 when the window has none.
  int swapPorts(int mode, int sourcePort, int destinationPort);

  // --- Facade ---
  ZVKProgItemPtr getProgItem(const QString& progNumber) const;
  ZVKProgGroupPtr getProgGroup(const QString& groupName) const;
  // The password level the system reported at login; empty off line.
  QString getPwdLevel() const;
  QString getSystemType() const;
  void setSystemType(const QString& type);
  QString getSystemVersion() const;
  int getSystemVersionInt() const;
  QString getSystemName() const;
  QString getSystemPhone() const;
  QString getFileName() const;
  bool isConnected() const;
  bool isZVKup2date() const;
  bool isEditOnline() const;
  void setEditOnline(bool on);
  bool isUpdateConnect() const;
  void setAllDataState(bool allData) override;
  bool isProgNotSupported(const QString& progNumber) const;
  bool isModProgNotSupported(const QString& progNumber) const;
  bool isReadOnlyProgNotSupported(const QString& progNumber) const;
  QString getProgNotSupported(int index) const;
  std::optional<ModProgInfo> getModProgNotSupported(const QString& progNumber) const;
  int getNumModProgs() const;
  int getNumNewProgs() const;
  QString getModProgInfo(int index) const;
  QString getConnectResCode() const;
  void resetConnectResCode();
  QString getOperationResultCode() const;
  QString getConnectionErrorMsg() const;
  QString getSerialErrorMsg() const override;
  void setSerialErrorMsg(const QString& text);
  int getReceiveEntry() const;
  QStringList getReceiveGroupFailed() const;
  QStringList getSendMsgFailed() const;
  QStringList getImportProgramFailed() const;
  bool isUpdateThreadActive() const;
  bool hasModemConnection() const;
  // The link's streams, transport and voice-mail transfer, as the engine has them (none
  // while no session is open).
  ILinkDevice* getInputStream() const;
  ILinkDevice* getOutputStream() const;
  ILinkDevice* getCommPort() const;
  std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const;
  void setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> transfer);
  bool updateProgItem(const QString& progNumber, const QByteArray& fragment);
  bool updateProgItem(const QStringList& progNumbers, const QByteArray& fragment);
  void clearEntriesInGroup(const QString& groupName);
  void clearEntriesInGroupExcept(const QString& groupName, const QStringList& kept);
  void clearEntriesProgItems(const QStringList& progNumbers, const QString& groupName);
  // The program read from the system again; what it held stays should the read fail.
  bool retrieveProgramAgain(const QString& groupName, const QString& progNumber);
  void clearUnsentData(bool flag);
  void addDataChangeListener(ChangeListener* listener);
  void removeDataChangeListener(ChangeListener* listener);
  void addL2ChangeListener(ChangeListener* listener);
  void removeL2ChangeListener(ChangeListener* listener);
  bool subscribeMsgs(const QString& code);
  bool sendProgItem(const QString& progNumber, const QString& entrySelector);
  bool waitForCommThread();
  int getConnectionType() const { return m_connectionType.load(); }
  void setConnectionType(int type) { m_connectionType.store(type); }
  QString getConnectionIPAddr() const;
  void setConnectionIPAddr(const QString& address);
  int getCheckCount() const { return m_checkCount.load(); }
  void setCheckCount(int count) { m_checkCount.store(count); }
  bool isPwdCancelled() const { return m_pwdCancelled.load(); }
  void setPwdCancelled(bool cancelled) { m_pwdCancelled.store(cancelled); }
  void setUpgradeTimeoutMins(int minutes) { m_upgradeTimeoutMins = minutes; }
  void setSyncTimeServerTimeout(int seconds) { m_syncTimeServerTimeout = seconds; }
  void setCanvasState(bool reset, bool busy, const QString& screenName) override;
  void setCanvasStatusText(const QString& screenName, const QString& text);
  void updateMenus();
  void enablePagesInPane(const QString& groupName, bool enable);
  void enableAllPages(bool enable);
  bool connectUpdate();
  void removeStationMappingByProgItemNum(const QString& progNumber);

  // --- What the model asks of its controller ---
  int getCommThreadSendEnq() const override { return 0; }
  void refreshConfigArea(bool flag) override;
  void updateStationMappings(const ZVKProgItemPtr& item) override;
  void updateRetrieveProgress(const QString& groupName, int loaded, int total) override;

  // --- The state machine's host ---
  bool isAllGroupsRetrieved() override;
  void showSerialErrorBox(const QString& text) override;

  // The configuration database's listener: items it added reach the event registry.
  void stateChanged(const ChangeEvent& event) override;

 private:
  // The install folder, the settings file, the documents folder and the preferences file
  // in it, as construction finds them; none without an install folder (logged unless quiet).
  struct Locations {
    QString installDir;
    QString propFileName;
    QString appDataDir;
    QString prefsFileName;
  };
  static std::optional<Locations> locate(bool quiet);
  // Templates' trees are kept between starts in the user's data folder (see
  // templatesnapshot), marked with this build of the program; returns the folder.
  static QString keepTemplateTrees(const Locations& where);
  // The installation settings file over the defaults; `error` and `lineErrors` as
  // JavaProperties::loadFile gives them.
  static JavaProperties loadInstallSettings(const QString& propFileName, QString* error, QStringList* lineErrors);
  void readInstallSettings();
  int numberSetting(const JavaProperties& settings, const QString& key);
  // Records, for the one start-up message, a file that could not be read whole and what
  // stands instead; shown once the window is up.
  void noteDamaged(const QString& path, const QString& instead);
  void tellDamagedFiles();
  static QString damagedFilesText(const std::vector<std::pair<QString, QStringList>>& files);
  static const QString& addressBookInstead();
  std::shared_ptr<const JavaProperties> prefsDefaults() const;
  bool writePropertiesFile(const QString& path, const JavaProperties& props) const;
  // Copies the file to a free ".bak" name beside it; false (logged) when it cannot.
  bool keepBackupOf(const QString& path, const char* what) const;

  IAppUi* m_ui;
  QString m_commandLine;
  // The command line's file, read and parsed while the window is being built, with its
  // model's template tree prepared and the file loaded over it; fileOpen of that name takes
  // the result.
  struct CommandLineRead {
    std::shared_ptr<XMLData> parsed;
    std::shared_ptr<LoadedAhead> loaded;  // none when the template was not built
  };
  std::future<CommandLineRead> m_commandLineParse;
  // Whether that read is done, waiting for it up to the time given.
  IAppUi::WorkDone m_commandLineReady;
  // The read runs below the window's thread until the open waits for it.
  std::shared_ptr<platform::WaitedWorkPriority> m_commandLinePriority;
  // A menu open's read, made aside, for the fileOpen that follows it.
  std::optional<CommandLineRead> m_asideRead;
  QString m_asideReadName;
  // The read itself, into `data` (which keeps the template's tree until an open takes it),
  // over the template of the model the file's first line names (`forty` for the ZVK-40).
  static CommandLineRead readCommandLine(ZVKData* data, const QString& fileName, const QString& templatePath,
                                         bool forty);
  // Given to the constructor; kept until the end when it read another file.
  std::shared_ptr<EarlyRead> m_early;
  void startCommandLineParse();
  // Builds ahead (see readTemplatesAhead) into the database's template cache.
  std::unique_ptr<TemplateReadAhead> m_templateReadAhead;
  void askTemplateAhead(const QString& templatePath);
  std::optional<CommandLineRead> takeCommandLineParse(const QString& fileName);

  QString m_installDir;
  QString m_appDataDir;
  QString m_propFileName;
  QString m_prefsFileName;
  QString m_keptTreesFolder;  // where this application's templates' trees are kept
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
  // The files start-up could not read whole, each with what stands instead, in order.
  std::vector<std::pair<QString, QStringList>> m_damagedFiles;

  QString m_connectionIPAddress;
  QString m_recentConnection;

  std::unique_ptr<ZVKData> m_zvkData;
  std::unique_ptr<ZVKEventRegistration> m_eventRegistration;
  std::unique_ptr<ZVKFileState> m_fileState;
  std::unique_ptr<ZVKAppState> m_appState;
  QString m_fileSystemType;  // guarded by m_valuesMutex
  mutable std::mutex m_valuesMutex;
  std::shared_ptr<ZVKBuildSendMsgThread> m_sendThread;  // guarded by m_valuesMutex
  std::atomic<int> m_connectionType{-1};
  std::atomic<int> m_checkCount{0};
  std::atomic<bool> m_unsentAfterLinkLoss{false};
  // Whether the session that lost the link had read only part of the groups.
  std::atomic<bool> m_keptPartData{false};
  std::atomic<bool> m_pwdCancelled{false};
  QString m_copySourceEntry;
  std::optional<QStringList> m_copyDestEntries;
  ChangeListener* m_actionAreaOn3501 = nullptr;
  // The hardware check's worker (one at a time) and its stop flag.
  std::thread m_hardwareCheck;
  std::atomic<bool> m_stopHardwareCheck{false};

  void clearTreeKeepingState();
  bool keepUnsentEditsOffline();
  bool importWholePrograms(const QString& fileName, const QStringList& progNumbers);
  bool importDocument(const std::shared_ptr<XMLData>& document, const QStringList& progNumbers);
  bool importEntries(const QString& fileName, const QStringList& progNumbers, const QString& entry,
                     const std::optional<QString>& field);
  bool loadTemplateFor(const QString& type);
};

struct ZVKAdminApp::EarlyRead {
  // What start-up found before the toolkit, which the constructor takes rather than finding
  // or reading it again: the folders, the installation settings as read (with what kept
  // them from being read whole, which the constructor reports), and whether logging is
  // configured from them.
  Locations where;
  JavaProperties settings;
  QString settingsError;
  QStringList settingsLineErrors;
  bool logConfigured = false;
  // When the logging file gave no log: why, and the log file written instead.
  QString logError;
  QString logFallback;
  // The file read, over the template the settings name for the model its first line names.
  QString fileName;
  // The read's own database: its parser's, and its template tree's until the open takes
  // the tree. Declared before the read, whose end waits for the thread, so it outlives it.
  std::unique_ptr<ZVKData> data;
  // Below the window's thread while the window is built (see WaitedWorkPriority).
  std::shared_ptr<platform::WaitedWorkPriority> priority;
  std::future<CommandLineRead> read;

  ~EarlyRead();
};

}  // namespace zvk
