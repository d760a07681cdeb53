#pragma once
// The communication engine of one programming session: the thread "ZVKCommThread" that owns
// the open link to the telephone system, logs in, and then serves the configuration
// database's send, receive and sub-message queues, sends the heartbeat of an idle session,
// and ends the session (terminate message, link closed) when told to or when the link
// cannot be kept.
//
// Every request of a session is written by this thread; the link parser thread
// ("L2MsgParserThread", created here when the first data arrive) reads everything the
// system sends, sets the hand-shake flags that the engine's waits poll, writes the ACK of
// each frame it accepts and fills the answer and sub-message queues.
//
// Media: the engine holds one transport (ILinkTransport), picked by the session front end:
// the Ethernet socket client, the USB or modem serial connection, or a plain link device
// opened elsewhere (tests, lent links). It opens, writes, watches and closes it the same way
// whichever it is, and is the transport's one event listener.
//
// Waits: every wait polls in steps of the pause P (setting ZVKCommPause) and is bounded by
// a multiple of the retry count R (setting ZVKCommRetryCount): the ACK wait 3 x R polls,
// the answer wait 60 x R polls with an ENQ repeated every 30 s (3 x R for a program write
// and the heartbeat), the wait for a sub-message to finish R polls. A bound of N polls is
// a deadline of N x P milliseconds on the monotonic clock (model/PollWait.h), so a loaded
// machine, whose sleeps overrun, does not stretch it. Both settings are read once, at construction, into one
// CommTiming value. The other periods (heartbeat, the repeated ENQ, settling pauses, the
// bound of the wait for the parser thread) are in Timing, so tests shrink them.
//
// Flags shared with the parser thread, the heartbeat timer and the front ends are atomics;
// no lock is held while a listener (state machine, tree listeners) runs.
//
// Secrets: no log line written here shows the login password, the session password or the
// connect data; request bytes are logged with each secret byte as "**".
#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "model/CommTiming.h"
#include "model/messages/IL3ParserClient.h"
#include "model/IZVKCommEngine.h"
#include "model/link/L2LinkFlags.h"
#include "model/transport/LinkEvents.h"
#include "model/session/QueueItems.h"
#include "model/tree/ZVKFwd.h"
#include "model/link/ZVKL2MsgParserThread.h"
#include "utils/SecretMask.h"

namespace zvk {

class ChangeListener;
class ILinkDevice;
class IVelloraProcessing;
class IZVKAppState;
class IZVKController;
class ILinkTransport;
class ModemConnectionThread;
class IZVKData;
class ZVKMsg;

class CommThread : public L2LinkFlags,
                   public IL3ParserClient,
                   public IZVKCommEngine,
                   public SerialPortEventListener,
                   public std::enable_shared_from_this<CommThread> {
 public:
  // Periods that are not polling steps. Defaults are the system's; tests shrink them.
  struct Timing {
    // Quiet time before the first heartbeat and between two (fixed delay).
    int heartbeatPeriodMs = 30000;
    // During a long answer wait an ENQ is repeated this often to keep the link alive.
    int answerEnqPeriodMs = 30000;
    // Pause after a terminate exchange, so the system can close its side.
    int terminateSettleMs = 1000;
    // Pause after the update command, before the updater takes the link.
    int updateCmdSettleMs = 100;
    // Bound of the wait for the link parser thread when the link closes (the parser ends
    // within one parse plus a cycle; a parser that does not is left behind and logged).
    int parserJoinMs = 5000;
    // Step of that wait.
    int parserJoinStepMs = 30;
    // A modem takes "+++" as the escape to command mode only with this much silence on the
    // line before and after it; it answers "OK" after the silence after.
    int modemGuardMs = 1100;
    // How long the hang-up waits for that "OK" beyond the guard time.
    int modemOkWaitMs = 2000;
    // Passed to every link parser thread the engine starts.
    ZVKL2MsgParserThread::Timing parser;
  };

  static constexpr int HEARTBEAT_PERIOD_MS = 30000;
  // Modem dialogue states (the parser moves 1 to 2 on "OK", to 3 on an unknown answer).
  static constexpr int ZVKMODEM_NEUTRAL = 0;
  static constexpr int ZVKMODEM_WAITING_OK = 1;
  static constexpr int ZVKMODEM_OK_RECD = 2;
  static constexpr int ZVKMODEM_SYNTAXERR = 3;

  // The send-queue marker that makes the engine fetch an answer the system announced.
  static QString sendQProcessResponse() { return QStringLiteral("ProcessRsp"); }
  // The user texts of the session's end for inactivity, and of the login failures.
  static QString inactivityText() {
    return QStringLiteral("Programming Session timed out due to inactivity; Disconnecting.");
  }
  static QString loginNotRespondingText() {
    return QStringLiteral("System not Responding to Login Command  -  Another Programming Session May be Active");
  }
  // The user text of a session whose system has stopped answering: the engine ends it as
  // a lost link.
  static QString noResponseText() { return QStringLiteral("Lost connection to ZVK: Timed Out Waiting for Response"); }
  // How many exchanges in a row may go unanswered (no acknowledgement after the whole ACK
  // wait, or every copy of the answer refused) before the system counts as gone. Each
  // exchange keeps its own waits; with the shipped timing (a 21 s ACK wait) two of them
  // tell the user within 45 s.
  static constexpr int DEAD_EXCHANGES_FOR_LOST_LINK = 2;

  // A send-queue text item for a built message: the frame's hexadecimal text, logged (by
  // the queue and by the engine's "Send Write: " trace) in its masked form. Null when the
  // message holds no frame. Front ends queue requests through this.
  static std::shared_ptr<TextQData> makeSendQItem(const ZVKMsg& msg);
  // The frame text as it may be logged when no masked form came with it: the bytes of a
  // login, of an operation that carries the session password, and the data of a write or
  // read answer of a program that holds secrets are "**"; a text that is not a readable
  // frame is "**" after its header, one that is not hexadecimal is "**" throughout.
  static QString loggableFrameText(const QString& frameHex);

  // The engine over the given transport, whose one event listener it becomes when it opens
  // it. name: the thread's name ("ZVKCommThread"). data must outlive the engine.
  CommThread(const QString& name, IZVKData* data, std::shared_ptr<ILinkTransport> transport);
  // Stops the thread and closes the link (bounded waits).
  ~CommThread() override;
  CommThread(const CommThread&) = delete;
  CommThread& operator=(const CommThread&) = delete;

  // Before start.
  void setTiming(const Timing& timing);
  Timing timing() const;

  // --- Life of the session ---
  // Opens the transport; true when the link is open (at once when it already is).
  bool openConnection();
  // Starts the thread (once): login, then the service loop. The engine must be owned by a
  // shared pointer; the running thread keeps it alive.
  void start() override;
  // Logs "StopThread"; the thread ends after its current step.
  void stopThread();
  // The engine's half of a disconnect with the terminate message (the thread, when it
  // runs, terminates and closes itself; otherwise it is done here).
  void disconnectZVK() override;
  // Ends the session without the terminate message (also called on the parser thread when
  // the software updater takes over).
  void disconnectZVKNoTerminate() override;
  // Empties the queues and closes the transport; waits (bounded) for the parser thread,
  // except on the parser thread itself.
  void closeConnection() override;
  // Waits at most timeoutMs for the engine's thread to end; true when it has (or never ran).
  bool waitForEnd(int timeoutMs) override;

  // --- State ---
  bool isRunning() const override { return m_running.load(); }
  bool isConnected() const override { return m_connected.load(); }
  bool isOpenConnection() const override { return m_linkOpen.load(); }
  void setOpenConnection(bool open) { m_linkOpen.store(open); }
  bool isConnectionClosing() const { return m_closing.load(); }
  void setConnectionClosing(bool closing) { m_closing.store(closing); }
  bool isStopRequested() const { return m_stopRequested.load(); }
  bool isStopParsing() const { return m_stopParsing.load(); }
  bool isKeepAliveEnq() const override { return m_keepAliveEnq.load(); }
  void startParsing() override;
  void stopParsing() override;
  bool isStopReceive() const { return m_stopReceive.load(); }
  void setStopReceive(bool stop) { m_stopReceive.store(stop); }
  bool isStopSend() const;
  // Sets or clears stop send; either way empties the send queue (unsent changes stay
  // marked changed).
  void setStopSend(bool stop);
  bool hasModemConnection() const override;
  bool isHeartbeatInProgress() const { return m_heartbeatInProgress.load(); }
  bool isHeartbeatRequested() const { return m_heartbeatRequested.load(); }
  bool isHeartbeatTimerRunning() const;

  // --- Result holders ---
  // The connect result code: empty at the start of every exchange, set by the answer
  // parser (login, fail answers) and by the parser thread ("01", "03" for the updater).
  QString getConnectResultCode() const override;
  void setConnectResultCode(const QString& code) override;
  // The operation result code: none until an operation's answer arrives. Setting none
  // first waits (bounded) for a heartbeat exchange in progress.
  std::optional<QString> getInitTollRestResultCode() const override;
  void setInitTollRestResultCode(const std::optional<QString>& code) override;
  std::optional<QString> getOperationResultCodeOf(const std::shared_ptr<QueueItem>& request) const override;
  // The operation result code as text (null for none).
  QString getOperationResultCode() const override;
  // The user-facing failure text, kept by the configuration database.
  QString getSerialErrorMsg() const;
  void setSerialErrorMsg(const QString& text);
  // The write-failure text of the active medium.
  QString getFailedWriteMsg() const;
  // For the configuration database: the write-failure text of the medium.
  QString getZVKModemError() const override { return getFailedWriteMsg(); }
  // The modem error code (1 ERROR … 6 other modem error), set by the link parser.
  int getZVKModemErrorCode() const { return L2LinkFlags::getZVKModemError(); }
  bool getReceivedFailRsp() const { return m_receivedFailRsp.load(); }
  // Exchanges in a row that the system left unanswered (reset by any answer).
  int getDeadExchanges() const { return m_deadExchanges.load(); }
  void noteFrameRefused(bool stx) override;
  void setReceivedFailRsp(bool received) override;
  void setConnectData(const QString& code, const QString& data) override;
  QString getL3MsgResp() const;
  void setL3MsgResp(const QString& answer);

  // --- Link writes ---
  // Writes the bytes on the link (secret: the bytes to mask in a device's trace). On a
  // failure sets the medium's failure text as the serial error text; false.
  bool sendMsg(const QByteArray& bytes, const SecretMask& secret = {});
  bool sendACK() override;
  bool sendNAK() override;
  // A voice-mail transfer status code: DLE and the code.
  bool sendTarMsg(quint8 code);
  bool sendTarMsg(const QByteArray& message) override;
  // The update command (operation 1 with the session password) and its exchange.
  bool sendUpdateCmd();
  bool negotiateZVKUpdateCmd();

  // --- Hand-shake and exchanges (the engine's thread) ---
  bool waitForAck();
  bool sendENQ();
  // frameHex: the frame as hexadecimal text; logText: its masked form for the trace (null:
  // worked out from the frame); secret: the frame's secret bytes, masked in the link's
  // write trace (empty: a frame that holds secrets is masked after its header).
  bool sendWrite(const QString& frameHex, const QString& logText = QString(), const SecretMask& secret = {});
  bool sendEOT();
  bool sendEOTWaitEnq();
  // Waits for the answer: 60 x R polls (an operation may keep the system busy for minutes),
  // or the given number of polls, the prompt answer wait, which when it runs out counts as
  // an exchange the system left unanswered.
  bool processResponse();
  bool processResponse(qint64 answerPolls, bool prompt);
  // The answer wait of a program write and of the heartbeat, which a system answers as soon
  // as it has taken them: as long as the wait for an acknowledgement (3 x R polls, 21 s
  // with the shipped timing). Two such requests acknowledged and never answered end the
  // session as a lost link within a minute, where the long wait would hold the user for
  // seven minutes a request.
  qint64 promptAnswerPolls() const { return 3LL * getRetryCount(); }
  bool parseL3Msg(const ZVKProgGroupPtr& group = nullptr);
  // answerPolls: the bound of the answer wait (0: the long one).
  bool negotiateSend(const QString& frameHex, bool stopHeartbeat, const QString& logText = QString(),
                     const SecretMask& secret = {}, qint64 answerPolls = 0);
  bool negotiateReceive(const ZVKProgGroupPtr& group, int entryNumber);
  bool negotiateReceive(const QString& progNumber, int entryNumber);
  bool fetchPendingResponse();
  // The login exchange with the database's session password and connect data, or with the
  // given ones.
  bool negotiateZVKPassword();
  bool negotiateZVKPassword(const QString& password, const QString& connectData, int loginMode);
  bool negotiateZVKTerminate();
  // Before an ENQ that follows an answer wait cut short by a stop: lets the answer the
  // system still owes come first.
  void awaitOwedAnswer();
  bool login(const QString& password, const QString& connectData, int loginMode);

  // --- Heartbeat ---
  void startHeartbeatTimer();
  void stopHeartbeatTimer() override;
  void requestHeartbeat();
  bool processHeartbeat();

  // --- Queues ---
  bool addL3MsgResp(const QString& answer) override;
  bool addSubMsg(const QString& message) override;
  void clearL3MsgQ();
  void clearSubMsgQ();
  void clearReceiveQ();
  // Lets the queued reads go on the user's stop and ends the retrieve.
  void dropQueuedReads(SyncQueue* queue);
  // The receive queue is empty and no read is under way: tells the retrieve's end when one
  // runs (waiting, or sending with reads served between two writes).
  void endRetrieve();
  // Empties the send queue; programs whose writes were waiting in it go back to changed.
  void clearSendQ();
  // The user's stop: the reads still queued are let go at the engine's next pass and the
  // retrieve ends there. Stop receive alone only lets pending writes go first, for a pass.
  void stopReceiveZVK() override {
    m_receiveStopAsked.store(true);
    setStopReceive(true);
  }
  void stopSendZVK() override { setStopSend(true); }

  // --- Link parser thread ---
  // Starts it when none runs, the state machine exists and no voice-mail transfer runs.
  void startL2MsgParserThread();
  void stopAndWaitParser() override;
  bool hasL2ParserThread() const;
  void addChangeListener(ChangeListener* listener);
  void removeChangeListener(ChangeListener* listener);
  void addL2ChangeListener(ChangeListener* listener) override { addChangeListener(listener); }
  void removeL2ChangeListener(ChangeListener* listener) override { removeChangeListener(listener); }
  ChangeListener* getProgressListener() const override { return m_progressListener.load(); }
  // The status bar that counts the lexer's progress events (the controller sets it).
  void setProgressListener(ChangeListener* listener) { m_progressListener.store(listener); }

  // --- Voice-mail transfer, updater ---
  std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const override;
  void setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> transfer) override;
  void holdEarlyDlStart() override;
  // The link parser sets these flags; the database reads them through the engine interface.
  bool isZVKUpdateMode() const override { return L2LinkFlags::isZVKUpdateMode(); }
  bool isZVKUpdate2Mode() const override { return L2LinkFlags::isZVKUpdate2Mode(); }
  bool isUpdaterCheck() const override { return L2LinkFlags::isUpdaterCheck(); }
  void setUpdateCheckCnt(int count) override { m_updateCheckCnt.store(count); }
  int getUpdateCheckCnt() const { return m_updateCheckCnt.load(); }

  // --- Serial-port events (the serial connection's event thread) ---
  void serialEvent(const SerialPortEvent& event) override;

  // --- Modem dialogue (CommThreadModem.cpp) ---
  // Opens the serial port, resets and initialises the modem, dials and waits for CONNECT.
  // The waits for the modem's answers end at the attempt's stop flag, and at the latest
  // after the setting ModemTimeout (seconds).
  bool openModemConnection(ModemConnectionThread* attempt, const QString& phoneNumber);
  // Returns the modem to command mode and hangs up.
  void closeModemConnection();
  // Turns the modem error code into the serial error text; true when there was one.
  bool checkModemError();

  // --- For the modem dialogue and the front ends ---
  IZVKData* getZVKData() const { return m_data; }
  IZVKController* getAdminApp() const { return m_controller; }
  IZVKAppState* getAppState() const;
  int getPause() const { return m_commTiming.pauseMs; }
  int getRetryCount() const { return m_commTiming.retryCount; }
  // Sleeps one pause.
  void sleepPause() const;
  // The session's transport (never null).
  ILinkTransport* getTransport() const { return m_transport.get(); }
  // The link's device while open, else null.
  ILinkDevice* getInputStream() const override;
  ILinkDevice* getOutputStream() const override { return getInputStream(); }
  ILinkDevice* getCommPort() const override;

 private:
  class HeartbeatTimer;

  void run();
  void loginLoop();
  void serviceLoop();
  void heartbeatStep();
  bool linkUp() const;
  // True when the link has gone down and what it delivered before has been read.
  bool linkDroppedAndRead() const;
  // Closes the link; with keepRequests the send and receive queues are left for the new
  // login that follows a dropped link.
  void closeLink(bool keepRequests);

  // The keep-alive ENQ of a long answer wait; false when the system did not acknowledge it
  // and sent nothing either.
  bool sendKeepAliveEnq();
  // True when received bytes wait on the link, not yet read by the parser.
  bool inputWaiting() const;

  // Why the exchange in progress got no answer, beyond a failed write or an answer of the
  // system's own.
  enum class LinkFault : int {
    None = 0,
    NoAck,     // the ENQ or the request frame was not acknowledged (time-out or NAK)
    Refused,   // every copy of the answer was refused (CRC or framing) and the system stopped
    Silent,    // the system acknowledged the request, then said nothing through the answer
               // wait's keep-alive ENQ and its whole ACK wait: longer than two ACK waits
    Unanswered,  // the request was acknowledged, and the answer wait ran out without a word
  };
  void noteLinkFault(LinkFault fault);
  // Around each exchange of a session (reads, writes, heartbeat, a fetched answer): counts
  // the exchanges in a row the system left unanswered and, at the limit, sets the lost-link
  // text, which makes the caller end the session through the serial-error routine.
  // operation: the operation number the exchange asks, kNoOperation for a read or a fetch of
  // nothing pending.
  void beginExchange(int operation = kNoOperation);
  bool endExchange(bool ok);
  // The head of the answers is the late result of an operation whose wait was given up, and
  // the exchange under way asks another: it is taken out of the way (true).
  bool dropLateResult(SyncQueue& answers);
  void startParser(bool whileClosing);
  std::shared_ptr<ILinkDevice> sharedInputStream() const;
  bool reopenLink();
  void reportLinkNotTakenUp(const char* step);
  void endSession();

  // Queue service.
  void serveSendQ();
  void processSendQ();
  void serveReceiveQ();
  void processReceiveQ();
  void serveSubMsgQ();
  void processSubMsgQ();
  void serialError(bool clearSendQueue);
  void receiveFailure(const QString& groupName);
  void markWritten(const SendQData& item, const QString& answer);
  static void revertUnsent(const SendQData& item);
  void readOperationResultCode();

  bool sendReceive(const ZVKProgGroupPtr& group, int entryNumber);
  bool sendReceive(const QString& progNumber, int entryNumber);
  bool writeFrame(const QByteArray& frame, const SecretMask& secret, const char* missingAckText);
  bool sendTerminate();
  bool sendPassword(const QString& password, const QString& connectData, int loginMode);
  // Stops the parser thread and waits for it (bounded). One that does not end is cut off
  // from the engine; with closeIfStuck the transport is closed first to end a stalled write.
  void waitForL2ParserThread(bool closeIfStuck);
  void raise(int action) const;
  std::shared_ptr<ZVKL2MsgParserThread> parserThread() const;
  void sleepMs(int ms) const;

  IZVKData* const m_data;
  IZVKController* const m_controller;
  const QString m_name;
  // The pause and retry count, as the settings were at construction.
  const CommTiming m_commTiming;

  const std::shared_ptr<ILinkTransport> m_transport;
  // Set when the modem dialogue reached CONNECT: closing hangs the modem up first.
  std::atomic<bool> m_dialled{false};

  mutable std::mutex m_timingMutex;
  Timing m_timing;

  // The engine's thread (detached; while it runs it holds the engine alive). Its end is
  // signalled through a state the thread shares, after it has let go of the engine, so
  // that once a wait for the end has returned the thread touches neither the engine nor
  // the database again (its last reference may run the engine's destructor).
  struct ThreadEnd {
    std::mutex mutex;
    std::condition_variable ended;
    bool started = false;  // guarded by mutex
    bool done = false;     // guarded by mutex
    void signal();
  };
  const std::shared_ptr<ThreadEnd> m_threadEnd = std::make_shared<ThreadEnd>();

  std::atomic<bool> m_running{false};
  std::atomic<bool> m_linkOpen{false};
  std::atomic<bool> m_closing{false};
  // The service loop found the link down by itself (not closed by anyone), and the user
  // has been told of a failure of this session (ACTION_SERIALERR).
  std::atomic<bool> m_lostByItself{false};
  mutable std::atomic<bool> m_failureTold{false};
  std::atomic<bool> m_connected{false};
  std::atomic<bool> m_stopRequested{false};
  std::atomic<bool> m_stopParsing{false};
  std::atomic<bool> m_keepAliveEnq{false};
  // An answer wait ended by a stop before the answer came: the system still sends it.
  std::atomic<bool> m_answerOwed{false};
  // The operation the exchange under way asks; the one the system took on with "F0", whose
  // result the next fetch collects; and the one whose answer a stopped wait gave up, which
  // the system still sends whenever it is ready (kNoOperation: none). An execute answer
  // names its operation, so that late answer is told from the answer to another request.
  static constexpr int kNoOperation = -1;
  std::atomic<int> m_exchangeOperation{kNoOperation};
  std::atomic<int> m_pendingOperation{kNoOperation};
  std::atomic<int> m_owedOperation{kNoOperation};
  std::atomic<bool> m_stopReceive{false};
  std::atomic<bool> m_receiveStopAsked{false};
  std::atomic<bool> m_stopSend{false};
  std::atomic<bool> m_heartbeatRequested{false};
  std::atomic<bool> m_heartbeatInProgress{false};
  std::atomic<bool> m_receivedFailRsp{false};
  std::atomic<int> m_linkFault{0};
  std::atomic<int> m_deadExchanges{0};
  // Answer frames refused by the parser, and frames taken (answers and the system's own
  // messages): what the system sent during an exchange.
  std::atomic<int> m_framesRefused{0};
  std::atomic<int> m_framesAccepted{0};
  int m_acceptedAtBegin = 0;  // the engine's thread only
  std::atomic<int> m_updateCheckCnt{0};
  std::atomic<ChangeListener*> m_progressListener{nullptr};

  // The engine's lock: stop send, the heartbeat timer.
  mutable std::mutex m_engineMutex;
  std::unique_ptr<HeartbeatTimer> m_heartbeat;

  // Text holders.
  mutable std::mutex m_valuesMutex;
  QString m_connectResultCode{QStringLiteral("")};
  std::optional<QString> m_initTollRestResultCode;
  // The send-queue item being sent, and the one whose exchange the result code above came
  // in (none: no item's, a heartbeat's say); guarded by m_valuesMutex.
  std::weak_ptr<QueueItem> m_requestInHand;
  std::weak_ptr<QueueItem> m_resultCodeRequest;
  QString m_l3MsgResp;
  std::shared_ptr<IVelloraProcessing> m_transfer;
  bool m_earlyDlStart = false;  // guarded by m_valuesMutex

  // The link parser thread, and any that did not stop within the bound.
  mutable std::mutex m_parserMutex;
  std::shared_ptr<ZVKL2MsgParserThread> m_parserThread;
  std::vector<std::shared_ptr<ZVKL2MsgParserThread>> m_staleParsers;
  std::vector<ChangeListener*> m_l2Listeners;

};

}  // namespace zvk
