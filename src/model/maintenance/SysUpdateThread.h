#pragma once
// The USB system-software update. While an update runs this thread alone owns the USB serial
// connection: the serial events feed the updater's texts to the updater-message parser, the
// thread answers a prompt with "PCUPDATERREADY ", takes update packages off the data model's
// transfer queue, checks each entry about to be sent, sends it by XMODEM-1K and then follows
// the updater's check points until it reports completion or failure.
//
// Every wait is bounded and ends early on a stop request; a stop in the middle of an entry
// cancels the XMODEM exchange (CAN x3) so the updater never receives a truncated image as a
// finished one.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "model/ISysUpdateThread.h"
#include "model/maintenance/ZVKUpdateMsgParser.h"
#include "model/session/WorkerThread.h"
#include "model/transport/LinkEvents.h"
#include "model/tree/ChangeListener.h"
#include "utils/Xmodem.h"

namespace zvk {

class IZVKData;
class SerialConnection;
class DrainKeepingLink;
class SyncQueue;
class XferQData;

// The progress of the entry being sent, as the update dialog shows it. Its listeners are
// told on the update thread after each block.
class UpdateProgress : public ChangeNotifier {
 public:
  QString getFileEntry() const;
  qint64 getBlocksXferred() const { return m_xferred.load(); }
  qint64 getBlocksToXfer() const { return m_toXfer.load(); }
  void set(const QString& fileEntry, qint64 xferred, qint64 toXfer);

 private:
  mutable std::mutex m_mutex;
  QString m_fileEntry;
  std::atomic<qint64> m_xferred{0};
  std::atomic<qint64> m_toXfer{0};
};

// The update thread's waits in milliseconds; tests shrink them.
struct SysUpdateTiming {
  int promptPollMs = 50;      // waiting for a prompt, and between loop passes
  int replySettleMs = 200;    // after the reply, before draining the input
  int afterItemMs = 30;       // after each transfer item
  int updateReplyMs = 1000;   // the reply repeated while the updater installs
  int parsePauseMs = 150;     // before parsing when no character waits yet
  int silenceMs = ZVKUpdateMsgLexer::kSilenceMs;
  int firstBytePollMs = 200;  // looking for the updater's first byte of an entry
  // The updater asks for each entry within the XMODEM start window (16 tries of 2,000 ms);
  // waiting longer only hides a dead updater.
  int firstByteLimitMs = Xmodem::START_TRIES * 2000;
  Xmodem::Timing xmodem;
};

class SysUpdateThread final : public WorkerThread,
                              public ISysUpdateThread,
                              public SerialPortEventListener,
                              public IUpdateMsgClient,
                              private Xmodem::ChangeListener {
 public:
  // The application actions the thread raises.
  static constexpr int ACTION_SERIALERR = 38;
  static constexpr int ACTION_XFER = 41;
  static constexpr int ACTION_XFER_COMPLETE = 42;
  static constexpr int ACTION_XFER_FAILED = 45;
  static constexpr int ACTION_XFER_PART_COMPLETE = 46;
  static constexpr int APP_XFER_INPROGRESS = 14;

  using Timing = SysUpdateTiming;

  static constexpr int kBufferSize = 4096;
  static const QByteArray& replyMessage();  // "PCUPDATERREADY "

  static std::shared_ptr<SysUpdateThread> create(const QString& name, IZVKData* data,
                                                 std::shared_ptr<SerialConnection> serial,
                                                 const Timing& timing = Timing{});
  ~SysUpdateThread() override;

  // --- ISysUpdateThread
  bool openConnection() override;
  void closeConnection() override;
  bool isOpenConnection() const override { return m_bConnectionOpen.load(); }
  bool isConnected() const override { return m_bConnected.load(); }
  void start() override;
  // Asks a running thread to stop (it closes the port itself); otherwise closes at once.
  void stopThread() override { disconnect(); }
  bool isUpdateComplete() const override { return m_bUpdateComplete.load(); }
  bool isUpdateFail() const override { return m_bUpdateFail.load(); }
  int getCheckCount() const override { return m_updateCheckCount.load(); }

  void disconnect();
  void requestStop();
  bool isStopRequested() const;
  bool hasOpenConnection() const { return isOpenConnection(); }
  bool isLoopRunning() const { return m_bRunning.load(); }
  bool isUpdateFinished() const { return isUpdateFail() || isUpdateComplete(); }
  bool isZVKUpdateMode() const { return m_bZVKUpdateMode.load(); }
  bool isZVKUpdate2Mode() const { return m_bZVKUpdate2Mode.load(); }

  // --- IUpdateMsgClient (the parser's reports)
  void setCheckCount(int count) override;
  void setUpdateComplete(bool complete) override;
  void setUpdateFail(bool fail) override { m_bUpdateFail.store(fail); }
  void setZVKUpdateMode(bool on) override { m_bZVKUpdateMode.store(on); }
  void setZVKUpdate2Mode(bool on) override { m_bZVKUpdate2Mode.store(on); }

  void serialEvent(const SerialPortEvent& event) override;

  // Takes one item off the transfer queue and sends its entries. Throws std::runtime_error
  // when the queue or the sender is missing.
  bool processXferQ();
  // Sends the named entries of the package; false when one failed (or was stopped).
  bool XferEntries(zvk::ChangeListener* listener, const QStringList& entryNames, const QString& path);
  bool sendMsg(const QByteArray& bytes);
  void setSerialErrorMsg(const QString& text);

  // The text of a negative XMODEM result (" Sync error" ...), empty for others.
  static QString xferErrorText(qint64 result);

  UpdateProgress& progress() { return m_progress; }

 protected:
  void run() override;

 private:
  SysUpdateThread(const QString& name, IZVKData* data, std::shared_ptr<SerialConnection> serial, const Timing& timing);
  void stateChanged(const Xmodem& source) override;
  // Pauses; false when a stop was requested meanwhile (the pause then ends early).
  bool pause(int ms);
  void raise(int action);
  bool waitForFirstByte();
  void failTransfer(const QString& errorText, const QString& logText);
  void cancelTransfer(Xmodem& xmodem);
  // Writes to the port; false, logged, when it could not.
  bool writeMsg(const QByteArray& bytes);
  // A write that failed: the port error is told and the thread stops.
  void writeFailed();
  // The reply repeated while the updater installs. A system restarts as soon as it has
  // reported its end, and its port goes with it: a reply that cannot be written then is no
  // port error when that report, already received, is read within the time the updater's
  // messages take to be read.
  bool sendUpdateReply();
  // A prompt the parser served: the reply is due. True when there was one.
  bool takePrompt();
  // Reads the updater's texts among what the sender drained after the last entry.
  void readDrainedTexts();

  const Timing m_timing;
  IZVKData* const m_zvkData;
  const std::shared_ptr<SerialConnection> m_serialConn;
  SyncQueue* const m_xferQ;

  mutable std::mutex m_connMutex;  // opening, closing, writes and the flush after an entry
  std::shared_ptr<Xmodem> m_xmodem;
  std::shared_ptr<DrainKeepingLink> m_xmodemLink;  // the port as the sender sees it
  std::shared_ptr<ZVKUpdateMsgParser> m_updateMsgParser;
  std::shared_ptr<XferQData> m_xferData;

  mutable std::mutex m_stopMutex;
  std::condition_variable m_wake;
  bool m_bStopRun = false;

  std::atomic<bool> m_bConnectionOpen{false};
  std::atomic<bool> m_bRunning{false};
  std::atomic<bool> m_bReply{false};
  std::atomic<bool> m_bConnected{false};
  std::atomic<int> m_updateCheckCount{0};
  std::atomic<bool> m_bUpdateComplete{false};
  std::atomic<bool> m_bUpdateFail{false};
  std::atomic<bool> m_bZVKUpdateMode{false};
  std::atomic<bool> m_bZVKUpdate2Mode{false};
  std::atomic<bool> m_bZVKReady{false};
  std::atomic<bool> m_bZVKReady2{false};
  std::atomic<bool> m_bNewZipfile{false};
  // Set while entries are being sent: the sender reads the port then, not the parser.
  std::atomic<bool> m_bTransferring{false};

  UpdateProgress m_progress;
};

}  // namespace zvk
