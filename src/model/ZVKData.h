#pragma once
// The configuration database of one telephone system: the root of the program tree (groups
// and a flat map of all items), the system's identity and status read from the tree, the
// failure lists the status bar shows, the data state of the whole configuration, the five
// session queues, and the values the session keeps between its threads.
//
// Locks: the group map is always taken before the item map (loads and imports hold both,
// in that order). Session values, the receive group and the engine reference each have a
// small lock of their own; none of them is held while a listener runs.
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QHash>

#include "model/GroupRead.h"
#include "model/CommTiming.h"
#include "model/tree/ChangeListener.h"
#include "model/tree/KeyedChildren.h"
#include "model/ISysUpdateThread.h"
#include "model/IZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "model/tree/ZVKDataState.h"

class QIODevice;

namespace zvk {

class CommThread;
class ISendBatchControl;
class ILinkDevice;
class IVelloraProcessing;
class IZVKCommEngine;
class ZVKMsg;
class ModemConnectionThread;
class QueueItem;
class SerialConnection;
class XMLData;

// An open made ahead, off the user-interface thread, of a file already parsed: the
// template's tree built ahead (ZVKData::prepareTemplate) with the file walked into it, in a
// tree nothing else sees until the open takes it (ZVKData::loadAhead, takeLoadedAhead).
struct LoadedAhead;

class ZVKData : public IZVKData, public ChangeNotifier, public ChangeListener {
 public:
  // The groups a configuration file holds, in the order the writer visits them.
  static const QStringList& getGroupCatalogue();

  explicit ZVKData(IZVKController* controller);
  ~ZVKData() override;

  // --- Listeners and links ---
  // Keeps the state machine and listens to it (the controller calls it once).
  void setAppState(IZVKAppState* appState);
  IZVKAppState* getAppState() const override { return m_appState.load(); }
  IZVKController* getAdminApp() const override { return m_controller; }
  ZVKDataState& getDataState() override { return m_dataState; }
  void setDataState(int state) { m_dataState.setDataState(state); }

  // --- Groups and items ---
  ZVKProgGroupPtr getProgGroup(const QString& name) const override;
  bool addProgGroup(const ZVKProgGroupPtr& group) override;
  ZVKProgItemPtr getProgItem(const QString& progNumber) const override;
  bool addProgItem(const ZVKProgItemPtr& item) override;
  void removeProgItem(const QString& progNumber) override;
  // Snapshots of the maps (groups in the order they were first added).
  std::vector<ZVKProgGroupPtr> getProgGroups() const;
  std::vector<ZVKProgItemPtr> getProgItems() const;
  int getNumProgGroups() const;
  ZVKProgItemPtr getNewestItem() const override;
  void setNewestItem(const ZVKProgItemPtr& item) override;
  // The map locks, for walks that must exclude changes (file loads, imports, saves). Take
  // the group lock first. Both are recursive, so a walk may add nodes while holding them.
  std::unique_lock<std::recursive_mutex> lockGroupMap() const { return std::unique_lock(m_groupsMutex); }
  std::unique_lock<std::recursive_mutex> lockItemMap() const { return std::unique_lock(m_itemsMutex); }

  // --- Queries on the tree ---
  QString getSystemName();
  // None when program 1011's entry 0000 or its field 02 is missing.
  QString getSystemPhone() const;
  // Program 1104's address as "192.168.1.250"; none when missing or shorter than 4 bytes.
  QString getIPAddress() const;
  // The four voice-mail version texts of program 4200 (fields 0a to 0d); none where the
  // program or entry is missing, empty text where a field is missing.
  std::array<QString, 4> getVoiceMailStatus() const;

  // --- System type and software ---
  // "10" gives "ZVK-80/160", "00" gives "ZVK-40", anything else is kept; then the
  // controller chooses the template for the type.
  void setSystemType(const QString& typeOrCode) override;
  QString getSystemType() const override;
  SoftwareSupport& getSoftwareSupport() override { return m_support; }
  const SoftwareSupport& getSoftwareSupport() const override { return m_support; }
  int getSystemVersionInt() const override { return m_support.getSystemVersionInt(); }
  bool isProgNotSupported(const QString& progNumber) const override { return m_support.isProgNotSupported(progNumber); }
  int getNumNewProgs() const override { return m_support.getNumNewProgs(); }
  void clearNotSupported() { m_support.clearNotSupported(); }
  // Completes a configuration from an older release: programs it lacks are imported from
  // the current template, fields it lacks are added empty.
  bool importProgsNotSupported();

  // --- Failure lists (each change notifies the data listeners) ---
  void addImportProgramFailed(const QString& text) override;
  void addReceiveGroupFailed(const QString& text) override;
  void addSendMsgFailed(const QString& text) override;
  void clearImportProgramFailed();
  void clearReceiveGroupFailed();
  void clearSendMsgFailed();
  QStringList getImportProgramFailed() const;
  // Why the last save, open or import of a file failed, as the user is told it ("No space
  // left on device", "Permission denied", the parser's message); empty after a success.
  QString fileError() const;
  void setFileError(const QString& reason);
  QStringList getReceiveGroupFailed() const;
  QStringList getSendMsgFailed() const;
  bool hasErrors() const;

  // --- Data states of the tree ---
  bool setAllDataState(int state);
  void setItemDataState(const QStringList& progNumbers, int state);
  // Entry index -1 sets the item's state, any other index the state of entry "000a"-style.
  void setItemDataState(const QStringList& progNumbers, int entryIndex, int state);

  // --- Editing ---
  bool copyProgEntries(const QString& sourceEntry, const QStringList& destinationEntries,
                       const QStringList& progNumbers);
  void clearEntriesInGroup(const QString& groupName) override;
  void clearEntriesInGroupExcept(const QString& groupName, const QStringList& keptProgNumbers);
  void clearEntriesProgItems(const QString& groupName, const QStringList& progNumbers);

  // --- Files ---
  void setDataFileName(const QString& name);
  QString getDataFileName() const;
  void setLocalDataFileName(const QString& name);
  QString getLocalDataFileName() const;
  // File new and close: empties the tree, forgets the file and raises ACTION_DATA_CLEARED.
  // The system type, software version and failure lists stay.
  void closeData();
  void releaseMemory();
  void dumpData() const;
  // The configuration-file side (open data file, loads, saves, imports; ZVKDataFiles.cpp).
  std::shared_ptr<XMLData> getDataFile(const QString& fileName, bool forWriting);
  std::shared_ptr<XMLData> getImportDataFile(const QString& fileName);
  std::shared_ptr<XMLData> getXMLData() const;
  bool closeXMLData();
  bool loadData(const QString& fileName);
  // Loads a document already parsed (importFile) as the data file of that name: the open
  // reads and checks a file once, and loads what it checked. The document is closed.
  bool loadParsedData(const std::shared_ptr<XMLData>& xml, const QString& fileName);
  // Reads a template into the tree. The template's tree is copied from one built when the
  // template was first loaded (and built again whenever the file changed on disk): a copy
  // costs less than a parse. A tree built ahead (prepareTemplate) goes whole into the first
  // empty database that loads the template, with no copy at all.
  bool loadTemplateData(const QString& fileName);
  // Builds the template's tree ahead of its first load (from any thread), so that a later
  // loadTemplateData into an empty tree takes it whole, or copies it; nothing of this
  // database changes.
  void prepareTemplate(const QString& fileName);
  // The same for the model a load into this database would read the template as
  // (templateReadsAsForty, asked on the thread that owns the database): the database's own
  // system type is not read here, so this may run while that thread works on the tree.
  void prepareTemplate(const QString& fileName, bool forty);
  // Whether a template load into this database now reads as a ZVK-40 one.
  bool templateReadsAsForty() const;
  // The template trees `other` built or kept become this database's, each as it stood there
  // (one built ahead still goes whole into a first load); `other` keeps none.
  void takeTemplateTreesFrom(ZVKData& other);
  // Takes the tree built ahead for the template (null when there is none), runs `prepare`
  // on it (what the open does between the template and the file) and walks the document
  // into it as loadParsedData would. The document stays open and this database's: an open
  // that cannot take the tree loads it the usual way. Null as well for a document parsed
  // in pieces whose walk met a run that did not parse (the tree taken is then dropped).
  std::shared_ptr<LoadedAhead> loadAhead(const QString& templatePath, const std::shared_ptr<XMLData>& xml,
                                         const std::function<void(ZVKData&)>& prepare);
  // Into an empty database, on the thread that owns it: the tree loaded ahead over this
  // template, as loadTemplateData, `prepare` and loadParsedData of the file's name would
  // have left it, with their states and notifications; `loaded` is the walk's result. False
  // (nothing changes) when the template changed on disk since, or this database holds
  // anything: the open then loads the template and the document itself.
  bool takeLoadedAhead(LoadedAhead& ahead, const QString& templatePath, const QString& fileName, bool* loaded);
  // Copies the source's groups, programs, entries and fields into this tree, with the
  // states and notifications of a load of the same nodes from a file.
  void copyTreeFrom(const ZVKData& source);
  // The system type a file declares; none when it cannot be read.
  QString loadSystemType(const QString& fileName);
  bool saveData(const QString& fileName);
  // Saves to the current data file name (false, logged, when there is none).
  bool saveData();
  // Partial imports: whole programs from an opened file (which is closed afterwards), one
  // entry or one field of each program from a file, and a page's fragment from a stream.
  // inPieces: parsed in pieces where the text allows (see XMLData::parseInPieces), for a
  // walk into a tree nothing else sees (loadAhead).
  std::shared_ptr<XMLData> importFile(const QString& fileName, bool inPieces = false);
  bool importData(const std::shared_ptr<XMLData>& xml, const QStringList& progNumbers);
  bool importData(const QString& fileName, const QStringList& progNumbers, const QString& entryNumber,
                  const QString& fieldNumber = QString());
  bool importData(const QStringList& progNumbers, QIODevice* stream);
  bool importData(const QString& progNumber, QIODevice* stream);

  // --- Session values ---
  QString getSessionId() const override;
  void setSessionId(const QString& id) override;
  QString getSessionPassword() const override;
  void setSessionPassword(const QString& password) override;
  std::optional<int> getMsgSentCount() const override;
  void setMsgSentCount(std::optional<int> count) override;
  int getReceiveEntry() const override { return m_receiveEntry.load(); }
  void setReceiveEntry(int entry) override { m_receiveEntry.store(entry); }
  QString getConnectResultCode() const override;
  void setConnectResultCode(const QString& code) override;
  QString getSystemStatus() const override;
  void setSystemStatus(const QString& status) override;
  QString getPwdLevel() const override;
  void setPwdLevel(const QString& level) override;
  QString getConnectData() const override;
  void setConnectData(const QString& data) override;
  QString getSerialErrorMsg() const override;
  void setSerialErrorMsg(const QString& text) override;
  ZVKProgGroupPtr getReceiveGroup() const override;
  void setReceiveGroup(const ZVKProgGroupPtr& group) override;
  int getSendMsgCount() const { return m_sendMsgCount.load(); }
  void setSendMsgCount(int count) override { m_sendMsgCount.store(count); }
  bool isSendMsgQueueLoaded() const override { return m_sendMsgQueueLoaded.load(); }
  void setSendMsgQueueLoaded(bool loaded) override {
    std::lock_guard lock(m_sendLoadedMutex);
    m_sendMsgQueueLoaded.store(loaded);
    if (loaded) ++m_sendLoadedGeneration;
  }
  // The engine clears the send-ready flag when it finds the send queue empty. A request
  // queued between that look and the clear raises the flag again after its push, so the
  // engine reads the generation before looking and clears only if no raise came since;
  // otherwise the new request would wait for a flag nobody raises again.
  quint64 sendMsgQueueLoadedGeneration() const override {
    std::lock_guard lock(m_sendLoadedMutex);
    return m_sendLoadedGeneration;
  }
  bool clearSendMsgQueueLoadedIfUnchanged(quint64 generation) override {
    std::lock_guard lock(m_sendLoadedMutex);
    if (generation != m_sendLoadedGeneration) return false;
    m_sendMsgQueueLoaded.store(false);
    return true;
  }
  bool isUpdateFailed() const { return m_updateFailed.load(); }
  void setUpdateFailed(bool failed) { m_updateFailed.store(failed); }
  // Set while a maintenance request runs: the engine then passes over a failed group
  // retrieval without recording it.
  bool isOperationInProgress() const override { return m_operationInProgress.load(); }
  void setOperationInProgress(bool on) { m_operationInProgress.store(on); }
  // The one connection value of the request half that closeData forgets.
  std::optional<QString> getConnectionValue() const;
  void setConnectionValue(std::optional<QString> value);
  // Serialises the maintenance and subscription requests, each of which holds it while it
  // waits (boundedly) for its result.
  std::mutex& getRequestLock() const { return m_requestMutex; }

  // --- Queues ---
  SyncQueue* getSendQ() const override { return m_sendQ.get(); }
  SyncQueue* getReceiveQ() const override { return m_receiveQ.get(); }
  SyncQueue* getSubMsgQ() const override { return m_subMsgQ.get(); }
  SyncQueue* getL3MsgQ() const override { return m_l3MsgQ.get(); }
  SyncQueue* getXferQ() const override { return m_xferQ.get(); }
  void clearReceiveQ();
  void clearSubMsgQ();
  void clearL3MsgQ();
  // Puts a transfer request for the software-update thread on the transfer queue.
  bool queueXferData(const QString& fileName, bool newZipFile, ChangeListener* listener);

  // --- Communication engine (present while a programming session is open) ---
  // The session timing settings, read now (bounded; the defaults without a controller).
  CommTiming getCommTiming() const;
  void setCommEngine(std::shared_ptr<IZVKCommEngine> engine);
  std::shared_ptr<IZVKCommEngine> getCommEngine() const;
  bool isConnected();
  bool hasModemConnection() const;
  int getCommThreadSendEnq() const override;
  QString getOperationResultCode() const;
  QString getZVKModemError() const;
  void addL2ChangeListener(ChangeListener* listener);
  void removeL2ChangeListener(ChangeListener* listener);
  void startParsing();
  void stopParsing();
  void stopAndWaitParser();
  void stopHeartbeatTimer();
  void stopReceiveZVK();
  void stopSendZVK();
  void closeConnection();
  bool sendTarMsg(const QByteArray& message);
  void setUpdateCheckCnt(int count);
  // The link's streams and transport, none while no engine exists.
  ILinkDevice* getInputStream() const;
  ILinkDevice* getOutputStream() const;
  ILinkDevice* getCommPort() const;
  // The voice-mail transfer registered with the engine.
  std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const;
  void setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> transfer);
  // The engine's updater flags (false while no engine exists); the update-failed flag above
  // is this object's own.
  bool isZVKUpdateMode() const;
  bool isZVKUpdate2Mode() const;
  bool isUpdaterCheck() const;
  // Waits (at most the controller's retry count of pauses) for the result of the
  // toll-restriction initialisation; none when it did not arrive.
  std::optional<QString> waitInitTollRestResultCode();

  // --- Connect and disconnect (ZVKDataSession.cpp) ---
  // Ethernet: an engine over a socket client for the address and port (8000 when the port
  // text is none or empty); true when the link is open.
  bool openConnection(const QString& ipAddress, const QString& port);
  // USB: finds the system's port; an engine, or in update-utility mode the update thread,
  // over the serial connection; true when the link is open.
  bool openConnection(bool updateUtility);
  // Modem: an engine over the serial connection at 19200 baud; opens the port and dials.
  bool openModemConnection(ModemConnectionThread* thread, const QString& portName, const QString& phoneNumber);
  // Starts the engine (or the update thread) and waits, boundedly, for the login.
  bool connectZVK(const QString& password, const QString& connectData);
  // Ends the session with the terminate message, waiting at most waitFactor x retry count
  // pauses for the engine; the engine is forgotten in any case.
  bool disconnectZVK(int waitFactor = 10);
  bool disconnectZVKNoTerminate();
  // The engine as the connect front end made it, none between sessions.
  std::shared_ptr<CommThread> getCommThread() const;
  // The serial connection of the USB and modem links (made on first use, kept for the run).
  std::shared_ptr<SerialConnection> getSerialConnection();
  std::shared_ptr<ISysUpdateThread> getSysUpdateThread() const;
  void setSysUpdateThreadFactory(SysUpdateThreadFactory factory);
  // Called with every engine the front end creates, before its link is opened (the
  // controller hands it the status bar; tests shrink its periods).
  void setCommThreadSetup(std::function<void(CommThread&)> setup);

  // --- Maintenance requests (ZVKDataRequests.cpp). Each runs under the request lock, queues
  // its request for the engine and waits (boundedly) for the result code. Without a session
  // each returns false and logs "NotConnected". ---
  bool initSystem(int resetMode);
  bool resetSystemWithDate(const QString& dateTime, int resetMode);
  bool resetSystemWithoutDate(const QString& unused);
  bool resetStationPort(const QString& port);
  bool initTollRest();
  bool initCIDLog();
  bool backupSystem();
  bool restoreSystem();
  bool syncTimeServer();
  bool releaseDHCP();
  bool renewDHCP();
  bool syncPCTime(const std::optional<QByteArray>& time);
  bool testSMTPSettings();
  bool backupVellora(const QString& a, const QString& b, const QByteArray& array);
  bool restoreVellora(const QString& a, const QString& b, const QByteArray& array);
  bool initVellora();
  bool maintVellora(const QString& a, const QString& b, const QString& c, const QByteArray& array);
  bool updateSystemSoftware(const QString& first, const QString& second, const QString& third,
                            const QString& fourth);
  bool updateSystem();
  bool refreshHomeAutomationData();
  bool sendNOP();
  // The operation result code that answers request, polled every pause for at most the
  // retry count; none when it did not arrive or the session timed out ("FF").
  std::optional<QString> waitForOperationResultCode(const std::shared_ptr<QueueItem>& request);
  // Empties the operation and connect result codes before an operation request is queued.
  void resetResultCodes(IZVKCommEngine& engine);
  // True when the last operation's wait ran out before the engine took its request, so the
  // request was taken back off the send queue and never reached the system.
  bool wasRequestWithdrawn() const { return m_requestWithdrawn.load(); }
  // The subscription to the system's own change messages ("01FA"); "FF" marks success.
  bool subscribeMsgs(const QString& subscription);

  // --- Retrieve and send requests (ZVKDataRetrieve.cpp) ---
  bool receiveData(const QString& groupName, int entryIndex, int groupItemWeight, int totalItemWeight);
  bool receiveData(const QStringList& groupNames);
  bool receiveDataNext(const QString& groupName);
  bool receiveDataNext(const QString& groupName, int entryIndex, int groupItemWeight, int totalItemWeight);
  bool receiveDataNext(const QString& groupName, const QString& progNumber, int entryIndex, int groupItemWeight,
                       int totalItemWeight);
  // Several group (or entry) reads at the head of the receive queue at once, read in the
  // order given: a page that needs other groups first gets them before its own.
  bool receiveDataNext(const GroupReads& reads);
  // Reads the program from the system again in place of what it holds: its entries cleared
  // and marked unchanged, a read queued at the head of the receive queue. What it held comes
  // back should the read end without the system's answer filling it.
  bool receiveProgramAgain(const QString& groupName, const QString& progNumber);
  // A received answer for the answer queue; a message the system sent on its own for the
  // sub-message queue (only while connected). Logged in their masked form.
  bool addL3MsgResp(const QString& answer);
  bool addSubMsg(const QString& message);
  // True when no program has changes left to send.
  bool isZVKup2date();
  // Discards unsent changes (the programs are emptied and marked in step).
  void clearUnsentData(bool resetMarks);
  // Once the engine has ended: empties the send queue, putting the programs of every
  // write left in it back to changed, and any other program still marked queued.
  void putBackQueuedWrites();
  // Queues the write of one program (entry selector "FFFF": all entries). The program is
  // marked in step once the system has accepted the write.
  bool sendWriteMsg(const QString& progNumber, const QString& entrySelector);
  // Queues the writes of every changed group, "System Config" last; the engine sends none
  // of them before the whole batch is queued. A stop request leaves nothing queued.
  bool sendChangedGroups(ISendBatchControl* control) override;

  // The database's own listener operation: newest items of its groups, and the state
  // machine going offline.
  void stateChanged(const ChangeEvent& event) override;

 private:
  using GroupSlot = detail::KeyedChildren<ZVKProgGroup>::Slot;
  void addFailure(QStringList ZVKData::*list, const QString& text);
  void clearFailures(QStringList ZVKData::*list);
  bool hasGroup(const ZVKProgGroup* group) const;
  void notifyDataListeners();
  // The maintenance request pattern (ZVKDataRequests.cpp).
  struct OperationDesc;
  bool runOperation(const OperationDesc& op);
  // Builds a request's message and finds the programming session to send it on: none
  // (logged) when the message cannot be built or no session is up.
  std::shared_ptr<IZVKCommEngine> engineForRequest(ZVKMsg& msg, const std::function<bool(ZVKMsg&)>& build);
  bool pushSendItem(const std::shared_ptr<QueueItem>& item);
  // Queues an operation's request and waits for its result code (see ZVKDataRequests.cpp).
  std::optional<QString> sendAndAwaitResult(const std::shared_ptr<QueueItem>& request);
  void waitWhileSending(const std::shared_ptr<IZVKCommEngine>& engine, const char* waitLog);
  std::shared_ptr<CommThread> makeSerialEngine();
  bool forgetEngine(const std::shared_ptr<IZVKCommEngine>& engine);
  // A session ends: its typed password and its reported level go with it.
  void forgetSessionLogin();
  // Keeps an engine whose thread still runs after it was let go (caller holds
  // m_engineMutex), so that this object's end can wait for it.
  void retireEngineLocked(std::shared_ptr<IZVKCommEngine> engine);
  // Stops every engine thread that still runs and waits until each has ended.
  void joinEngines();
  std::shared_ptr<XMLData> openDataFile(const QString& fileName, bool forWriting, QString* error,
                                        QString* reason = nullptr);
  bool importStream(const QStringList& progNumbers, QIODevice* stream, bool listForm);

  IZVKController* const m_controller;
  std::atomic<IZVKAppState*> m_appState{nullptr};

  mutable std::recursive_mutex m_groupsMutex;
  // In the order first added; lookups without a walk of the groups (a file may name thousands).
  detail::KeyedChildren<ZVKProgGroup> m_groups;  // guarded by m_groupsMutex
  bool parseTemplateData(const QString& fileName);
  // The template trees built so far, by template path; see loadTemplateData.
  struct TemplateTree;
  std::shared_ptr<const ZVKData> templateTree(const QString& fileName, bool ahead = false,
                                              std::optional<bool> forty = std::nullopt);
  // The tree built ahead for the template, when it is still current and nobody else holds
  // it; it leaves the cache.
  std::shared_ptr<ZVKData> takeTemplateBuiltAhead(const QString& fileName);
  std::shared_ptr<TemplateTree> takeTemplateEntryBuiltAhead(const QString& fileName);
  friend struct LoadedAhead;
  // Into an empty database, the source's groups and programs themselves, as copyTreeFrom
  // would leave copies of them; the source is left empty. False (nothing moved) when this
  // database holds anything.
  bool adoptTreeFrom(ZVKData& source);
  std::mutex m_templatesMutex;
  std::vector<std::shared_ptr<TemplateTree>> m_templateTrees;  // guarded by m_templatesMutex
  mutable std::recursive_mutex m_itemsMutex;
  // Keyed by the case-folded number, so that a lookup ignoring case is one probe.
  QHash<QString, ZVKProgItemPtr> m_items;  // guarded by m_itemsMutex

  ZVKDataState m_dataState;
  SoftwareSupport m_support;

  // Session values, the names and the failure lists.
  mutable std::mutex m_valuesMutex;
  QString m_dataFileName;
  QString m_localDataFileName;
  QString m_systemName = QStringLiteral("");
  QString m_systemType = QStringLiteral("");
  QString m_sessionId;
  QString m_sessionPassword = QStringLiteral("");
  QString m_pwdLevel = QStringLiteral("");
  QString m_connectData = QStringLiteral("");
  QString m_serialErrorMsg = QStringLiteral("");
  QString m_systemStatus = QStringLiteral("");
  QString m_connectResultCode = QStringLiteral("0F");
  std::optional<int> m_msgSentCount;
  std::optional<QString> m_connectionValue;
  QStringList m_receiveGroupFailed;
  QStringList m_importProgramFailed;
  QString m_fileError;
  QStringList m_sendMsgFailed;
  std::weak_ptr<ZVKProgItem> m_newestItem;
  std::shared_ptr<XMLData> m_xmlData;

  mutable std::mutex m_receiveMutex;
  ZVKProgGroupPtr m_receiveGroup;  // guarded by m_receiveMutex
  std::atomic<int> m_receiveEntry{-1};

  mutable std::mutex m_engineMutex;
  std::shared_ptr<IZVKCommEngine> m_engine;  // guarded by m_engineMutex
  // Engines let go while their threads still ran: each thread reads this object until it
  // ends, so the destructor waits for them. Guarded by m_engineMutex.
  std::vector<std::shared_ptr<IZVKCommEngine>> m_retiredEngines;
  std::atomic<bool> m_connected{false};
  std::atomic<int> m_sendMsgCount{0};
  std::atomic<bool> m_sendMsgQueueLoaded{false};
  mutable std::mutex m_sendLoadedMutex;
  quint64 m_sendLoadedGeneration = 0;  // guarded by m_sendLoadedMutex
  std::atomic<bool> m_updateFailed{false};
  std::atomic<bool> m_operationInProgress{false};
  std::atomic<bool> m_requestWithdrawn{false};

  mutable std::mutex m_requestMutex;

  // Connect front end; guarded by m_engineMutex.
  std::shared_ptr<SerialConnection> m_serialConn;
  std::shared_ptr<ISysUpdateThread> m_updateThread;
  SysUpdateThreadFactory m_updateThreadFactory;
  std::function<void(CommThread&)> m_commThreadSetup;

  std::unique_ptr<SyncQueue> m_sendQ;
  std::unique_ptr<SyncQueue> m_receiveQ;
  std::unique_ptr<SyncQueue> m_subMsgQ;
  std::unique_ptr<SyncQueue> m_l3MsgQ;
  std::unique_ptr<SyncQueue> m_xferQ;
};

}  // namespace zvk
