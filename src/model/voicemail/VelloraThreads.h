#pragma once
// The worker threads of a voice-mail transfer:
// - ZVKTarParserThread ("TarParserThread") reads the raw link during a backup and appends
//   every block to the backup file;
// - ZVKVelloraBackupProcessingThread ("ZVKVelloraBackupProcessingThread") paces the system
//   with two-byte codes (DLE and one code byte) and ends the backup;
// - ZVKVelloraRestoreProcessingThread ("ZVKVelloraRestoreProcessingThread") sends backup or
//   prompt files, or the WAV conversion's stream, block by block and follows the system's
//   answers, which the link parser records in the transfer.
// Each holds its transfer alive while it runs and ends by raising ACTION_TAR_COMPLETE (48)
// (the tar parser thread excepted). Stop requests are atomics polled between steps.
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

#include "model/session/WorkerThread.h"

namespace zvk {

class IVelloraHost;
class TarSource;
class VelloraProcessing;
class ZVKTarParser;

class ZVKTarParserThread : public WorkerThread {
 public:
  ZVKTarParserThread(const QString& name, std::shared_ptr<VelloraProcessing> dlg, const QString& filePath);
  void stopTarParser() { m_bStopRun.store(true); }
  // True once the thread has made its reader and the backup file is open.
  bool isParsing() const { return m_bParsing.load(); }

 protected:
  void run() override;

 private:
  std::shared_ptr<VelloraProcessing> m_dlg;
  QString m_filePath;
  std::atomic<bool> m_bStopRun{false};
  std::atomic<bool> m_bParsing{false};
};

class ZVKVelloraBackupProcessingThread : public WorkerThread {
 public:
  // Download codes sent to the system (the byte after DLE).
  static constexpr int CODE_START = 1;
  static constexpr int CODE_CONTINUE = 2;
  static constexpr int CODE_COMPLETE = -16;  // F0
  static constexpr int CODE_BAD_HEADER = -31;  // E1
  static constexpr int CODE_DATA_TIMEOUT = -30;  // E2
  static constexpr int CODE_ABORT = -1;  // FF

  ZVKVelloraBackupProcessingThread(const QString& name, std::shared_ptr<VelloraProcessing> dlg);
  void stopVelloraBackupProcessing() { m_bStopRun.store(true); }

 protected:
  void run() override;

 private:
  bool send(int code);
  // Polls the header-received flag; true when it came.
  bool waitForHeader(int polls);
  void sleepPoll() const;

  std::shared_ptr<VelloraProcessing> m_dlg;
  IVelloraHost* m_theApp;
  std::atomic<bool> m_bStopRun{false};
  bool m_bSendTarMsgRetval = true;
  int m_nullHdrCnt = 0;
};

class ZVKVelloraRestoreProcessingThread : public WorkerThread {
 public:
  // Files of a restore, or (importEntryName not empty) one WAV file to convert and import.
  ZVKVelloraRestoreProcessingThread(const QString& name, std::shared_ptr<VelloraProcessing> dlg,
                                    const QStringList& files, const QString& importEntryName = QString());
  void stopVelloraRestoreProcessing() { m_bStopRun.store(true); }

 protected:
  void run() override;

 private:
  enum class Step { Next, Data, Stop };
  int parseBlock();
  bool skipBlocks(qint64 count);
  bool writeBlock();
  bool sendEndBlocks(bool cancel);
  void fail(const QString& text, const char* logText);
  Step headerStep(bool& mailboxSkip, bool& entrySkip, bool& mailboxFlag, int& nullHeaders);
  void dataStep(bool entrySkip, bool mailboxFlag);
  int waitForAnswer(int polls);
  void sleepPoll() const;
  void close();

  std::shared_ptr<VelloraProcessing> m_dlg;
  IVelloraHost* m_theApp;
  QStringList m_filenames;
  QString m_vrbFileName;
  bool m_bImportType;
  int m_selConnType;
  std::unique_ptr<ZVKTarParser> m_tarParser;
  std::atomic<bool> m_bStopRun{false};
  bool m_bSerialError = false;
  bool m_bDLErrorRcvd = false;
  bool m_bTarProcessingComplete = false;
  bool m_rangeEnd = false;
  quint32 m_numBytesRestored = 0;
};

}  // namespace zvk
