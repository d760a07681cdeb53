#pragma once
// The state of one voice-mail transfer (a backup, a restore of backup or prompt files, or
// the import of one WAV recording) and the control of its worker threads.
//
// A screen creates it once the system has accepted the request, listens to it, registers
// it with the controller (so the link parser records the system's download answers here),
// makes it a listener of the application state machine and raises ACTION_TAR_START (47).
// Entering APP_ONLINE_TAR starts the threads; each ends by raising ACTION_TAR_COMPLETE (48);
// leaving APP_ONLINE_TAR winds the transfer up and fires the last change event. The outcome
// is a success only when the error text is empty and the transfer was marked successful.
//
// Threads: the link parser, the tar reader's thread and the processing threads meet here;
// every shared flag and counter is an atomic, written whole by one side and polled by the
// other. Change events go to the listeners on the firing thread.
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "model/tree/ChangeListener.h"
#include "model/link/IVelloraProcessing.h"
#include "model/voicemail/VelloraTiming.h"

namespace zvk {

class IVelloraHost;
class IZVKAppState;
class ZVKTarParser;
class ZVKTarParserThread;
class ZVKVelloraBackupProcessingThread;
class ZVKVelloraRestoreProcessingThread;

// One finished mailbox of a transfer, for the report.
class VelloraBackupData {
 public:
  VelloraBackupData(const QString& mailboxName, int outMsgs, int subMsgs)
      : m_mailboxName(mailboxName), m_outMsgs(QString::number(outMsgs)), m_subMsgs(QString::number(subMsgs)) {}
  QString getMailboxName() const { return m_mailboxName; }
  QString getOutMsgs() const { return m_outMsgs; }
  QString getSubMsgs() const { return m_subMsgs; }
  void setMailboxName(const QString& name) { m_mailboxName = name; }
  void setOutMsgs(const QString& count) { m_outMsgs = count; }
  void setSubMsgs(const QString& count) { m_subMsgs = count; }

 private:
  QString m_mailboxName;
  QString m_outMsgs;
  QString m_subMsgs;
};

class VelloraProcessing : public ChangeNotifier,
                          public ChangeListener,
                          public IVelloraProcessing,
                          public std::enable_shared_from_this<VelloraProcessing> {
 public:
  // Download answers of the system.
  static constexpr int DL_START = 1;
  static constexpr int DL_CONTINUE = 2;
  static constexpr int DL_ERROR_TARHDR = 3;
  static constexpr int DL_ERROR_FILEDATA = 4;
  static constexpr int DL_ERROR_MEDIA = 5;
  static constexpr int DL_COMPLETE = 6;
  static constexpr int DL_ABORT = 7;
  static constexpr int DL_SKIP_NOTREQ = 11;
  static constexpr int DL_SKIP_EXISTS = 12;
  static constexpr int DL_SKIP_MBNOTFOUND = 13;
  static constexpr int DL_SKIP_INVFILENAME = 14;
  static constexpr int DL_SKIP_FILETYPE_NOTSUPPORTED = 15;
  static constexpr int DL_SKIP_INVALID_DIR = 16;
  static constexpr int DL_SKIP_CREATE_ERR = 17;
  static constexpr int DL_SKIP_LINKED = 18;

  static constexpr int FILETYPE_UNDEF = -1;
  static constexpr int FILETYPE_WAV = 1;
  static constexpr int FILETYPE_MOVE = 2;

  // The expected size of a backup: a fixed progress scale.
  static constexpr int BACKUP_PROGRESS_SCALE = 256000;

  // Error texts of a transfer.
  static QString timedOutText() { return QStringLiteral("Timed Out"); }
  static QString invalidDataText() { return QStringLiteral("Invalid Data Received"); }
  static QString invalidFileText() { return QStringLiteral("Invalid File Data"); }
  static QString abortedText() { return QStringLiteral("Aborted by System"); }
  static QString cardErrorText() { return QStringLiteral("Vellora Card Error - May be Full"); }
  static QString writeErrorText() { return QStringLiteral("Error writing backup file."); }
  static QString linkLostText() { return QStringLiteral("Lost connection to ZVK"); }
  static QString declinedText() { return QStringLiteral("Declined by System"); }
  static QString busyText() { return QStringLiteral("Busy - Try Again Later"); }

  // Backup of the voice mail into backupPath.
  static std::shared_ptr<VelloraProcessing> makeBackup(IVelloraHost* host, const QString& backupPath);
  // Import of one WAV recording as the tar entry entryName into the mailbox (four hex digits).
  static std::shared_ptr<VelloraProcessing> makeImport(IVelloraHost* host, const QString& wavPath,
                                                       const QString& mailbox, int fileType,
                                                       const QString& entryName);
  // Restore of the files; bit 0x02 of the first option byte restores into other mailboxes.
  static std::shared_ptr<VelloraProcessing> makeRestore(IVelloraHost* host, const QStringList& files,
                                                        const QString& startMB, const QString& endMB,
                                                        const QByteArray& options);
  ~VelloraProcessing() override;

  // The screen's part once the system has accepted the request: listen to the state
  // machine and raise ACTION_TAR_START (the threads start on entering APP_ONLINE_TAR).
  void startTransfer();

  void setTiming(const VelloraTiming& timing) { m_timing = timing; }
  const VelloraTiming& timing() const { return m_timing; }

  // --- The screens ---
  void closeDlg();
  quint32 getNumBytesRead() const { return m_bytesRead.load(); }
  quint32 getNumBytesRetored() const { return m_numBytesRestored.load(); }
  int getFileSizeMax() const { return m_fileSizeMax.load(); }
  void setFileSizeMax(int size);
  int getCurrRestoreFileIndex() const { return m_currRestoreFileIndex.load(); }
  void setCurrRestoreFileIndex(int index) { m_currRestoreFileIndex.store(index); }
  QString getVRBOpError() const;
  void setVRBOpError(const QString& text);
  bool isVRBOpComplete() const { return m_bVRBOpComplete.load(); }
  void setVRBOpComplete(bool complete) { m_bVRBOpComplete.store(complete); }
  bool isBackupSuccess() const { return m_bBackupSuccess.load(); }
  void setBackupSuccess(bool success);
  // The backup file's reader closes it: true keeps the file (the backup had succeeded);
  // false drops it, and a success claimed after that does not count, as no file holds it.
  bool keepBackupFile();
  // The outcome the screens show: marked successful and no error text.
  bool isSuccess() const { return isBackupSuccess() && getVRBOpError().isEmpty(); }
  bool isBackupThreadRunning() const;
  std::vector<VelloraBackupData> getMailboxData() const;
  QString getOpString() const { return m_opString; }
  int getTotalOutMsg() const { return m_totalOutMsgs.load(); }
  int getTotalSubMsg() const { return m_totalSubMsgs.load(); }
  int getTotalSkipOutMsg() const { return m_totalSkipOutMsg.load(); }
  int getTotalSkipSubMsg() const { return m_totalSkipSubMsg.load(); }
  int getTotalMB() const { return m_totalMB.load(); }
  QString getStartMB() const;
  QString getEndMB() const;
  void setStartMB(const QString& mailbox);
  void setEndMB(const QString& mailbox);
  IVelloraHost* getApp() const { return m_theApp; }
  QStringList getFilePaths() const { return m_filePath; }
  bool isRestore() const { return m_bRestore; }
  int getFileType() const { return m_fileType; }
  QString getVrbFileName() const { return m_vrbFileName; }

  // --- The link parser (IVelloraProcessing) ---
  void setStarted(bool started) override { setStartReceived(started); }
  void setStatus(int status) override { setResponseReceived(status); }

  // --- The reader and the threads ---
  void setStartReceived(bool value) { m_bStartReceived.store(value); }
  bool getStartReceived() const { return m_bStartReceived.load(); }
  void setResponseReceived(int code) { m_respReceived.store(code); }
  int getResponseReceived() const { return m_respReceived.load(); }
  void setTarHdrReceived(bool value) { m_bTarHdrReceived.store(value); }
  bool getTarHdrReceived() const { return m_bTarHdrReceived.load(); }
  void setVTarHdrReceived(bool value) { m_bVTarHdrReceived.store(value); }
  bool getVTarHdrReceived() const { return m_bVTarHdrReceived.load(); }
  void setNullHdrReceived(bool value) { m_bNullHdrReceived.store(value); }
  bool getNullHdrReceived() const { return m_bNullHdrReceived.load(); }
  void setValidChksumReceived(bool value) { m_bValidChksumReceived.store(value); }
  bool getValidChksumReceived() const { return m_bValidChksumReceived.load(); }
  // Fires the progress event.
  void setNumBytesRead(quint32 count);
  void setNumBlocksReceived(quint32 count) { m_numBlocksReceived.store(count); }
  quint32 getNumBlocksReceived() const { return m_numBlocksReceived.load(); }
  void setNumBytesRestored(quint32 count);
  void setParserRetval(int value);
  int getParserRetval() const { return m_parserRetval.load(); }
  quint32 getTarFileSize() const { return m_tarFileSize.load(); }
  void setRestoreReady(bool ready) { m_bReadyRestore.store(ready); }
  bool getRestoreReady() const { return m_bReadyRestore.load(); }
  void addCurrSkipOutMsg();
  void addCurrSkipSubMsg();
  void addTotalSkipOutMsg() { ++m_totalSkipOutMsg; }
  void addTotalSkipSubMsg() { ++m_totalSkipSubMsg; }
  int getCurrSkipOutMsg() const { return m_currSkipOutMsg.load(); }
  int getCurrSkipSubMsg() const { return m_currSkipSubMsg.load(); }
  bool isPastEndMailBox(const QString& name) const;
  QString getCurrentMailboxName(const ZVKTarParser& parser) const;
  void setCurrentMailbox(const ZVKTarParser& parser);
  void resetMsgCnts();
  // Notifies the listeners on the calling thread.
  void fireStateChanged();
  // The state machine's changes and the reader's events.
  void stateChanged(const ChangeEvent& event) override;

  // Raises the action on the host's state machine (nothing without one).
  void raise(int action) const;

 private:
  VelloraProcessing(IVelloraHost* host, const QString& opString, bool restore);
  void onAppState(IZVKAppState* state, int newState);
  void onParser(const ZVKTarParser& parser);
  void startBackup();
  // A backup whose tar parser thread did not start: the system's transfer is started and
  // aborted, and the transfer ends with the write error.
  void abortFailedBackup();
  void startRestore();
  void addMailboxRecord();

  IVelloraHost* const m_theApp;
  const QString m_opString;
  const bool m_bRestore;
  VelloraTiming m_timing;
  QStringList m_filePath;
  int m_fileType = FILETYPE_UNDEF;
  QString m_vrbFileName;
  bool m_bRedirect = false;

  std::atomic<quint32> m_bytesRead{0};
  std::atomic<quint32> m_numBlocksReceived{0};
  std::atomic<quint32> m_numBytesRestored{0};
  std::atomic<int> m_parserRetval{0};
  std::atomic<quint32> m_tarFileSize{0};
  std::atomic<int> m_currMBOutMsgs{0}, m_currMBSubMsgs{0}, m_totalOutMsgs{0}, m_totalSubMsgs{0}, m_totalMB{0};
  std::atomic<int> m_respReceived{-1};
  std::atomic<int> m_currSkipOutMsg{0}, m_currSkipSubMsg{0}, m_totalSkipOutMsg{0}, m_totalSkipSubMsg{0};
  std::atomic<int> m_fileSizeMax{0};
  std::atomic<int> m_currRestoreFileIndex{-1};
  std::atomic<bool> m_bTarHdrReceived{false}, m_bVTarHdrReceived{false}, m_bNullHdrReceived{false},
      m_bValidChksumReceived{false}, m_bStartReceived{false}, m_bReadyRestore{false}, m_bBackupSuccess{false},
      m_bVRBOpComplete{false};
  // The state machine has entered APP_ONLINE_TAR for this transfer.
  std::atomic<bool> m_bTarEntered{false};
  // The backup file was dropped unfinished (guarded by m_mutex).
  bool m_bBackupFileDropped = false;

  // Guards the texts, the mailbox records and the thread references.
  mutable std::recursive_mutex m_mutex;
  QString m_currMB;
  QString m_startMB, m_endMB;
  QString m_VRBOpError;
  std::vector<VelloraBackupData> m_mailboxData;
  std::shared_ptr<ZVKTarParserThread> m_tarParserThread;
  std::shared_ptr<ZVKVelloraBackupProcessingThread> m_vrbBackupProcessingThread;
  std::shared_ptr<ZVKVelloraRestoreProcessingThread> m_vrbRestoreProcessingThread;
  bool m_registered = false;
};

}  // namespace zvk
