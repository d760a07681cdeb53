/*
 * Drives a software update over the serial port. The thread's loop waits for the updater's prompt,
 * answers it, sends the queued package's entries by XMODEM and then repeats the answer until the
 * updater reports the end. Prompts and reports come in through serialEvent, which parses the
 * updater's texts and sets atomic flags that the loop polls. While a transfer runs serialEvent
 * leaves the port to the XMODEM sender, and texts that the sender drained are parsed afterwards.
 * The connection must be opened before an item is processed, since opening creates the sender.
 * m_connMutex guards the port and the sender pointers, m_stopMutex the stop flag.
 */
#include "model/maintenance/SysUpdateThread.h"

#include <QElapsedTimer>
#include <stdexcept>
#include <utility>

#include "model/IZVKAppState.h"
#include "model/IZVKData.h"
#include "model/maintenance/UpdatePackage.h"
#include "model/maintenance/ZVKUpdateMsgParser.h"
#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "model/transport/SerialConnection.h"
#include "model/transport/SerialConnectionException.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "SysUpdateThread")

namespace {
const QString kActions = QStringLiteral(
    "Please take the following actions: \n\t1.  Check USB Connection\n\t2.  Reset ZVK System\n\t3.  Wait for ZVK "
    "System to begin running or red LED to begin flashing\n\t4.  Try again");

// Division rounded up: a size of 2049 in units of 1024 gives 3, 2048 gives 2 and 0 gives 0. The
// unit must not be zero.
qint64 countOf(qint64 size, qint64 unit) { return size / unit + (size % unit ? 1 : 0); }

// Text already received, read again as if from the link.
class TextLink final : public ILinkDevice {
 public:
  explicit TextLink(QByteArray text) : m_text(std::move(text)) {}
  qsizetype available() const override { return m_text.size(); }
  // Takes the bytes from the front, so available() shrinks with every read. The timeout is ignored
  // because nothing more can arrive; at the end of the text the result is empty at once.
  QByteArray read(qsizetype maxBytes, int) override {
    QByteArray b = m_text.left(maxBytes);
    m_text.remove(0, b.size());
    return b;
  }
  QString errorString() const override { return {}; }

 protected:
  bool writeBytes(const QByteArray&, const SecretMask&) override { return false; }

 private:
  QByteArray m_text;
};
}  // namespace

// The port as the XMODEM sender sees it. The sender reads the receiver's answers a byte at
// a time and drains what follows an entry in larger reads. The updater may report its check
// points, or even the end of the installation, within that drain; the drained bytes since
// the last answer are kept so that the update thread can read them as updater texts.
class DrainKeepingLink final : public ILinkDevice {
 public:
  // Upper bound on the kept bytes. Once it is reached the earliest bytes stay and later ones are
  // still returned to the sender but not kept.
  static constexpr qsizetype kKeep = 4096;
  explicit DrainKeepingLink(ILinkDevice& link) : m_link(link) {}
  qsizetype available() const override { return m_link.available(); }
  // The port is read before the lock is taken, so takeDrained does not have to wait out a read's
  // timeout. A request for one byte marks an answer and empties the store, whether or not a byte
  // came. With 4000 bytes kept, a drain of 200 adds only the first 96.
  QByteArray read(qsizetype maxBytes, int timeoutMs) override {
    QByteArray b = m_link.read(maxBytes, timeoutMs);
    std::lock_guard lock(m_mutex);
    if (maxBytes == 1)
      m_drained.clear();
    else if (m_drained.size() < kKeep)
      m_drained.append(b.left(kKeep - m_drained.size()));
    return b;
  }
  QString errorString() const override { return m_link.errorString(); }
  void interrupt() override { m_link.interrupt(); }
  // Hands the kept bytes over and leaves the store empty, so the same text is not parsed twice.
  QByteArray takeDrained() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_drained, QByteArray());
  }

 protected:
  bool writeBytes(const QByteArray& bytes, const SecretMask& secret) override { return m_link.write(bytes, secret); }

 private:
  ILinkDevice& m_link;
  std::mutex m_mutex;
  QByteArray m_drained;
};

// ---------------------------------------------------------------- progress

QString UpdateProgress::getFileEntry() const {
  std::lock_guard lock(m_mutex);
  return m_fileEntry;
}

// The lock ends before the listeners are told, so a listener may call getFileEntry from its
// callback. The counts are stored before the notification for the same reason: the listener reads
// the new values.
void UpdateProgress::set(const QString& fileEntry, qint64 xferred, qint64 toXfer) {
  {
    std::lock_guard lock(m_mutex);
    m_fileEntry = fileEntry;
  }
  m_xferred.store(xferred);
  m_toXfer.store(toXfer);
  fireStateChanged();
}

// ---------------------------------------------------------------- life

const QByteArray& SysUpdateThread::replyMessage() {
  // The trailing space is part of the message. The same bytes answer a prompt and are repeated
  // during the installation.
  static const QByteArray reply("PCUPDATERREADY ");
  return reply;
}

std::shared_ptr<SysUpdateThread> SysUpdateThread::create(const QString& name, IZVKData* data,
                                                         std::shared_ptr<SerialConnection> serial,
                                                         const Timing& timing) {
  return std::shared_ptr<SysUpdateThread>(new SysUpdateThread(name, data, std::move(serial), timing));
}

// Without data there is no transfer queue, and the loop then sends nothing.
SysUpdateThread::SysUpdateThread(const QString& name, IZVKData* data, std::shared_ptr<SerialConnection> serial,
                                 const Timing& timing)
    : WorkerThread(name),
      m_timing(timing),
      m_zvkData(data),
      m_serialConn(std::move(serial)),
      m_xferQ(data ? data->getXferQ() : nullptr) {
  if (m_serialConn) {
    std::lock_guard lock(m_connMutex);
    m_serialConn->setNextEventListener(this);
  }
}

SysUpdateThread::~SysUpdateThread() {
  if (m_serialConn) {
    // The listener is registered as a plain pointer to this object, so it has to go before the
    // port is closed and the members are destroyed.
    m_serialConn->removeEventListener(this);
    if (m_bConnectionOpen.load()) {
      try {
        m_serialConn->closeConnection();
      } catch (const SerialConnectionException& e) {
        LOG4CXX_ERROR(logger(), "Couldn't close the connection: " << e.message());
      }
    }
  }
}

void SysUpdateThread::start() {
  if (!WorkerThread::start()) LOG4CXX_ERROR(logger(), "SysUpdateThread could not be started");
}

// Returns true at once when already open. On failure the error text stays set for the user and the
// result is false, because closeConnection has cleared the flag by then.
bool SysUpdateThread::openConnection() {
  LOG4CXX_DEBUG(logger(), "OpenConnection");
  if (m_bConnectionOpen.load()) return true;
  if (!m_serialConn) return false;
  bool failed = false;
  {
    std::lock_guard lock(m_connMutex);
    setSerialErrorMsg(QStringLiteral(""));
    try {
      m_serialConn->openConnection();
      m_serialConn->setConnectionParameters();
      LOG4CXX_DEBUG(logger(), "Connection opened");
      m_bConnectionOpen.store(true);
      m_xmodemLink = std::make_shared<DrainKeepingLink>(*m_serialConn);
      m_xmodem = std::make_shared<Xmodem>(*m_xmodemLink, m_timing.xmodem);
    } catch (const SerialConnectionException& e) {
      LOG4CXX_ERROR(logger(), "Couldn't open the connection: " << e.message());
      setSerialErrorMsg(QStringLiteral("USB Error  -  ") + e.message());
      // Set even though opening failed: closeConnection returns early when the flag is false, and
      // would then skip closing a port that opened but refused its parameters.
      m_bConnectionOpen.store(true);
      failed = true;
    }
  }
  // Done after the block above, because closeConnection takes m_connMutex itself.
  if (failed) closeConnection();
  return m_bConnectionOpen.load();
}

// Does nothing when the connection is not open. An error from the port is only logged, so the
// sender, the queue and the flags are reset in that case too. Items still waiting in the queue are
// dropped.
void SysUpdateThread::closeConnection() {
  LOG4CXX_DEBUG(logger(), "closeConnection");
  if (!m_bConnectionOpen.load()) return;
  {
    std::lock_guard lock(m_connMutex);
    try {
      m_serialConn->closeConnection();
    } catch (const SerialConnectionException& e) {
      LOG4CXX_ERROR(logger(), "Couldn't close the connection: " << e.message());
    }
    // The sender goes before the link it was built on.
    m_xmodem.reset();
    m_xmodemLink.reset();
  }
  m_bConnected.store(false);
  if (m_xferQ) m_xferQ->clearQueue();
  m_bConnectionOpen.store(false);
}

// While the thread runs only the stop is requested; the loop then closes the connection itself at
// the top of its next round, so the port is not closed from here in the middle of a transfer.
void SysUpdateThread::disconnect() {
  // Running counts from start(), before the loop has begun, so a stop is never lost.
  if (isRunning())
    requestStop();
  else
    closeConnection();
}

// The flag is set under the lock pause waits with, so a thread between its check and its sleep
// cannot miss the notification.
void SysUpdateThread::requestStop() {
  {
    std::lock_guard lock(m_stopMutex);
    m_bStopRun = true;
  }
  m_wake.notify_all();
}

bool SysUpdateThread::isStopRequested() const {
  std::lock_guard lock(m_stopMutex);
  return m_bStopRun;
}

// Sleeps for ms, cut short by a stop. Returns false once a stop is requested, and from then on
// every call returns without waiting. Negative times count as 0.
bool SysUpdateThread::pause(int ms) {
  std::unique_lock lock(m_stopMutex);
  m_wake.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return m_bStopRun; });
  return !m_bStopRun;
}

void SysUpdateThread::raise(int action) {
  if (!m_zvkData) return;
  if (IZVKAppState* state = m_zvkData->getAppState()) state->updateState(action);
}

void SysUpdateThread::setSerialErrorMsg(const QString& text) {
  if (m_zvkData) m_zvkData->setSerialErrorMsg(text);
}

void SysUpdateThread::setCheckCount(int count) {
  LOG4CXX_ERROR(logger(), "Check # = " << count);
  m_updateCheckCount.store(count);
}

void SysUpdateThread::setUpdateComplete(bool complete) {
  m_bUpdateComplete.store(complete);
  m_updateCheckCount.store(99);
}

// For messages whose loss ends the update: a failed write is reported to the user and stops the
// thread. writeMsg leaves that decision to its caller.
bool SysUpdateThread::sendMsg(const QByteArray& bytes) {
  if (!writeMsg(bytes)) {
    writeFailed();
    return false;
  }
  return true;
}

// Holds m_connMutex during the write so that closeConnection cannot close the port under it.
// Without a connection object the message counts as sent.
bool SysUpdateThread::writeMsg(const QByteArray& bytes) {
  if (!m_serialConn) return true;
  try {
    std::lock_guard lock(m_connMutex);
    m_serialConn->sendMsg(bytes);
    return true;
  } catch (const SerialConnectionException& e) {
    LOG4CXX_ERROR(logger(), "USB couldn't send the message: " << e.message());
    return false;
  }
}

// The text is set before the action is raised, so whoever reacts to ACTION_SERIALERR finds it in
// place.
void SysUpdateThread::writeFailed() {
  setSerialErrorMsg(QStringLiteral("USB Error  -  Failed Writing to ZVK USB Port"));
  raise(ACTION_SERIALERR);
  requestStop();
}

// A failed write need not be an error: the system may have restarted after its last report, which
// serialEvent may still be parsing. So the failure is held back until that report has had time to
// be read. With a silence of 200 ms and a parse pause of 100 ms the wait is at most about 600 ms.
// False is returned either way, and the loop tells the cases apart with isUpdateFinished.
bool SysUpdateThread::sendUpdateReply() {
  if (writeMsg(replyMessage())) return true;
  // A message ends with the updater's silence, looked for after each parse pause.
  const int readWithinMs = 2 * (m_timing.silenceMs + m_timing.parsePauseMs);
  QElapsedTimer waited;
  waited.start();
  while (!isUpdateFinished() && waited.elapsed() < readWithinMs)
    if (!pause(m_timing.promptPollMs)) break;
  if (isUpdateFinished()) {
    LOG4CXX_ERROR(logger(), "The port closed after the updater's last report: the system restarts");
    return false;
  }
  writeFailed();
  return false;
}

// Any result not listed gives an empty text, so the message built from it then carries no reason.
QString SysUpdateThread::xferErrorText(qint64 result) {
  switch (result) {
    case Xmodem::CANCELLED:
      return QStringLiteral(" Cancelled");
    case Xmodem::TIMEOUT:
      return QStringLiteral(" Sync error");
    case Xmodem::BLOCK_FAILED:
      return QStringLiteral(" Transmit error");
    case Xmodem::EOT_FAILED:
      return QStringLiteral(" EOT error");
    default:
      return QString();
  }
}

// ---------------------------------------------------------------- the loop

void SysUpdateThread::run() {
  // xferResult lives across rounds: true means the package has been sent and the installation
  // phase may begin.
  m_bRunning.store(true);
  bool xferResult = false;
  for (;;) {
    // The loop's one exit. Stop, failure and completion all come through here, so the connection
    // is closed on this thread after the step in progress has ended.
    if (isStopRequested() || m_bUpdateFail.load() || m_bUpdateComplete.load()) {
      closeConnection();
      return;
    }
    // The prompt wait ends with a prompt or a stop; the serial events set the flags.
    while (!m_bZVKReady.load() && !m_bZVKReady2.load() && !isStopRequested()) pause(m_timing.promptPollMs);

    // m_bReply keeps this to one answer per prompt; it is cleared again when the second stage is
    // due.
    if ((m_bZVKReady.load() || m_bZVKReady2.load()) && !m_bReply.load() && !isStopRequested()) {
      if (sendMsg(replyMessage())) {
        m_bReply.store(true);
        m_bConnected.store(true);
        if (!pause(m_timing.replySettleMs)) LOG4CXX_DEBUG(logger(), "reply pause interrupted");
        // The pointer is copied under the lock and used after it, so the sender stays alive during
        // the call and writes that need m_connMutex are not held up.
        std::shared_ptr<Xmodem> xmodem;
        {
          std::lock_guard lock(m_connMutex);
          xmodem = m_xmodem;
        }
        if (xmodem) xmodem->eatData();
      } else {
        LOG4CXX_ERROR(logger(), "sending reply failed");
      }
    }

    while (m_bConnected.load()) {
      // A sent package ends this loop, as does an empty queue; in the second case the outer loop
      // comes back after a short pause and looks again.
      if (xferResult || !m_xferQ || m_xferQ->size() == 0 || isStopRequested()) break;
      LOG4CXX_DEBUG(logger(), "start xfer");
      raise(ACTION_XFER);
      try {
        xferResult = processXferQ();
      } catch (const std::exception& e) {
        LOG4CXX_ERROR(logger(), "XferQ error: " << e.what());
        // After an exception the stop request also keeps the checks below from raising a completed
        // or failed action.
        requestStop();
      }
      pause(m_timing.afterItemMs);
      const bool empty = m_xferQ->size() == 0;
      if (empty && !isStopRequested() && xferResult) {
        if (m_bZVKReady.load() && m_bNewZipfile.load()) {
          // First stage sent: the system restarts into its second stage and prompts again.
          raise(ACTION_XFER_PART_COMPLETE);
          m_bReply.store(false);
          // Clearing the ready flag sends the outer loop back to waiting for a prompt. It also
          // makes this branch false the next time, so the second stage ends in
          // ACTION_XFER_COMPLETE.
          m_bZVKReady.store(false);
          m_bConnected.store(false);
          // The same item is queued again: after the second prompt processXferQ finds m_bZVKReady2
          // set and picks the entries of the second stage.
          if (m_xferData) m_xferQ->push(m_xferData);
          xferResult = false;
        } else {
          LOG4CXX_DEBUG(logger(), "xfer complete");
          raise(ACTION_XFER_COMPLETE);
        }
      } else if (empty && !isStopRequested() && !xferResult) {
        LOG4CXX_DEBUG(logger(), "xfer failed");
        // Reached because a failed transfer clears the queue. The loop stays connected, so an item
        // queued later is sent without a new prompt.
        raise(ACTION_XFER_FAILED);
      }
    }

    // Installation phase: the answer is repeated every updateReplyMs until serialEvent has seen
    // the end, a write fails or a stop comes.
    if (m_bConnected.load() && xferResult && !isStopRequested() && !isUpdateFinished()) {
      LOG4CXX_DEBUG(logger(), "start update");
      while (m_bConnected.load() && !isStopRequested() && !isUpdateFinished()) {
        if (!pause(m_timing.updateReplyMs)) break;
        m_bConnected.store(sendUpdateReply());
      }
      if (isUpdateFinished()) {
        LOG4CXX_DEBUG(logger(), "update complete or failed");
      } else {
        LOG4CXX_DEBUG(logger(), "update lost connection or stopped");
        // The phase ended without a final report, so the update is marked as failed and the top of
        // the loop closes the connection.
        setUpdateFail(true);
      }
    }
    // Keeps the loop from spinning while it is connected and the queue is empty.
    pause(m_timing.promptPollMs);
  }
}

// ---------------------------------------------------------------- the updater's texts

void SysUpdateThread::serialEvent(const SerialPortEvent& event) {
  // Incoming data are parsed here, outside the loop, and reach it only through flags. Two checks
  // keep this method off the port during a transfer, because bytes taken here would be missing
  // from the XMODEM exchange.
  if (event.type == SerialPortEvent::DataAvailable) {
    IZVKAppState* state = m_zvkData ? m_zvkData->getAppState() : nullptr;
    // During a transfer the XMODEM sender reads the port itself.
    if ((state && state->getAppState() == APP_XFER_INPROGRESS) || m_bTransferring.load()) return;
    ILinkDevice* input = m_serialConn ? m_serialConn->getInputStream() : nullptr;
    if (!input) return;
    // The parser is created at the first data and kept between events, so a text that arrives in
    // pieces is continued where the last event left off.
    std::shared_ptr<ZVKUpdateMsgParser> parser = std::atomic_load(&m_updateMsgParser);
    if (!parser) {
      parser = std::make_shared<ZVKUpdateMsgParser>();
      if (!parser->create(this)) {
        LOG4CXX_ERROR(logger(), "Couldn't create the ZVKUpdateMsgParser");
        return;
      }
      parser->setLexerInStream(input);
      parser->getLexer()->setSilenceMs(m_timing.silenceMs);
      LOG4CXX_DEBUG(logger(), "Setup UpdateMsgParser");
      std::atomic_store(&m_updateMsgParser, parser);
    }
    // Gives the data a short time to arrive when the event finds nothing to read; if there is
    // still nothing, the loop below does not run.
    if (input->available() == 0) pause(m_timing.parsePauseMs);
    int result = 0;
    // m_bTransferring is looked at again before each run because the update thread can start a
    // transfer while this event is being handled.
    while (result == 0 && input->available() > 0 && !m_bTransferring.load()) {
      result = parser->yyparse();
      if (takePrompt()) {
        // After a prompt the parser is dropped, so the next texts, such as those of the second
        // stage, begin with a fresh one.
        std::atomic_store(&m_updateMsgParser, std::shared_ptr<ZVKUpdateMsgParser>());
        break;
      }
    }
  } else if (event.type == SerialPortEvent::BreakInterrupt) {
    LOG4CXX_DEBUG(logger(), "\n--- BREAK RECEIVED ---\n");
    if (!m_serialConn || !m_serialConn->isOpen()) return;
    // A break moves the port on to the next baud rate. If the port refuses the new parameters it
    // is closed.
    SerialParameters parameters = m_serialConn->getParameters();
    parameters.nextBaudRate();
    m_serialConn->setParameters(parameters);
    try {
      m_serialConn->setConnectionParameters();
    } catch (const SerialConnectionException&) {
      try {
        m_serialConn->closeConnection();
      } catch (const SerialConnectionException& e) {
        LOG4CXX_ERROR(logger(), "Couldn't close the connection: " << e.message());
      }
    }
  }
}

// Turns a mode flag left by the parser into the ready flag the loop waits for. The ready flag is
// set before the mode flag is cleared, so the prompt is visible in at least one of them
// throughout. One prompt is taken per call, the first stage's before the second's; true tells the
// caller to stop parsing.
bool SysUpdateThread::takePrompt() {
  if (m_bZVKUpdateMode.load()) {
    m_bZVKReady.store(true);
    LOG4CXX_DEBUG(logger(), "ZVKUpdaterReady mode");
    m_bZVKUpdateMode.store(false);
    return true;
  }
  if (m_bZVKUpdate2Mode.load()) {
    m_bZVKReady2.store(true);
    LOG4CXX_DEBUG(logger(), "ZVKUpdate2Ready mode");
    m_bZVKUpdate2Mode.store(false);
    return true;
  }
  return false;
}

void SysUpdateThread::readDrainedTexts() {
  std::shared_ptr<DrainKeepingLink> link;
  {
    std::lock_guard lock(m_connMutex);
    link = m_xmodemLink;
  }
  // Taking the bytes empties the link's store. With no link, or nothing drained, there is nothing
  // to parse.
  TextLink text(link ? link->takeDrained() : QByteArray());
  if (text.available() == 0) return;
  LOG4CXX_DEBUG(logger(), "Updater texts after the last entry: " << text.available() << " bytes");
  // A parser of its own: the one of the serial events keeps its place in the port's input.
  ZVKUpdateMsgParser parser;
  if (!parser.create(this)) return;
  parser.setLexerInStream(&text);
  // The text is complete, so waiting for the line to fall silent would only cost time.
  parser.getLexer()->setSilenceMs(0);
  // Each run takes at least one character, so the text is read within its length of runs.
  for (qsizetype runs = text.available(); runs > 0 && text.available() > 0; --runs) {
    parser.yyparse();
    if (takePrompt()) break;
  }
}

// ---------------------------------------------------------------- sending

bool SysUpdateThread::processXferQ() {
  // A missing queue or sender is thrown rather than returned as false, so that run() stops the
  // thread instead of reporting a failed transfer.
  if (!m_xferQ) {
    LOG4CXX_ERROR(logger(), "xferQ must exist.");
    throw std::runtime_error("Error: XferQ must exist before processing");
  }
  {
    std::lock_guard lock(m_connMutex);
    if (!m_xmodem) {
      LOG4CXX_ERROR(logger(), "m_xmodem must exist.");
      throw std::runtime_error("Error: m_xmodem must exist before processing");
    }
  }
  const auto item = std::dynamic_pointer_cast<XferQData>(m_xferQ->pop());
  if (!item || isStopRequested()) return true;
  // Kept so that run() can queue the item again for the second stage.
  m_xferData = item;
  const QString path = item->getFilename();
  m_bNewZipfile.store(item->isNewZipFile());
  // The package kind and the stage choose the entries. An older package goes in one stage. A new
  // one sends usbprog1 with usbupdate1.tgz after the first prompt and usbprog1 with usbupdate.tgz
  // after the second. The second stage is tested first, so it wins if both ready flags are set.
  // The first stage passes no listener, so its progress does not reach the item's listener.
  if (!item->isNewZipFile())
    return XferEntries(item->getListener(), {QStringLiteral("usbprog"), QStringLiteral("usbupdate.tgz")}, path);
  if (m_bZVKReady2.load())
    return XferEntries(item->getListener(), {QStringLiteral("usbprog1"), QStringLiteral("usbupdate.tgz")}, path);
  if (m_bZVKReady.load())
    return XferEntries(nullptr, {QStringLiteral("usbprog1"), QStringLiteral("usbupdate1.tgz")}, path);
  return true;
}

void SysUpdateThread::stateChanged(const Xmodem& source) {
  // The sender counts sent blocks in its total and keeps the blocks to send as progress.
  m_progress.set(source.getFileName(), source.getTotalCount(), source.getProgressCount());
}

// Only looks whether a byte has arrived and leaves it unread for xmodemTXFirstChar. False means a
// stop or the time limit; the caller tells them apart with isStopRequested.
bool SysUpdateThread::waitForFirstByte() {
  QElapsedTimer waited;
  waited.start();
  while (!isStopRequested()) {
    if (m_serialConn->available() > 0) return true;
    if (waited.elapsed() >= m_timing.firstByteLimitMs) return false;
    pause(m_timing.firstBytePollMs);
  }
  return false;
}

// Shared end of every failed transfer that was not stopped by the user. Emptying the queue is also
// what lets run() see the failure as final and raise ACTION_XFER_FAILED.
void SysUpdateThread::failTransfer(const QString& errorText, const QString& logText) {
  LOG4CXX_ERROR(logger(), logText);
  setSerialErrorMsg(errorText);
  raise(ACTION_SERIALERR);
  if (m_xferQ) m_xferQ->clearQueue();
}

void SysUpdateThread::cancelTransfer(Xmodem& xmodem) {
  // Three CANs end the receiver's side; no EOT, so a partial image is never taken as whole.
  LOG4CXX_DEBUG(logger(), "Xfer stopped: sending CAN");
  // The result needs no check: sendMsg reports a failed write and requests the stop itself.
  sendMsg(QByteArray(3, static_cast<char>(Xmodem::CAN)));
  xmodem.eatData();
}

// Sends the named entries of the package in order, one XMODEM exchange for each. The first failure
// ends the whole transfer, since the later entries are of no use without the earlier ones. A stop
// before the start returns true without sending; the caller checks for the stop before it uses the
// result.
bool SysUpdateThread::XferEntries(zvk::ChangeListener* listener, const QStringList& entryNames, const QString& path) {
  std::shared_ptr<Xmodem> xmodem;
  {
    std::lock_guard lock(m_connMutex);
    xmodem = m_xmodem;
  }
  if (!xmodem) return false;
  if (listener) m_progress.addChangeListener(listener);
  xmodem->addChangeListener(static_cast<Xmodem::ChangeListener*>(this));
  // Undoes the registrations on every way out, exceptions included. It is declared after the
  // shared pointer, so it runs while the sender still exists. m_bTransferring is cleared last, and
  // serialEvent stays off the port until then.
  struct Cleanup {
    SysUpdateThread* self;
    Xmodem* xmodem;
    zvk::ChangeListener* listener;
    ~Cleanup() {
      xmodem->removeChangeListener(static_cast<Xmodem::ChangeListener*>(self));
      if (listener) self->m_progress.removeChangeListener(listener);
      self->m_bTransferring.store(false);
    }
  } cleanup{this, xmodem.get(), listener};

  if (isStopRequested()) return true;
  m_bTransferring.store(true);
  bool result = true;
  const QString exceptionText = QStringLiteral("Transfer failure: \n") + kActions;

  // Every entry to be sent is checked before the first block leaves.
  UpdatePackage package(path);
  if (!package.open() || !package.verifyEntries(entryNames)) {
    failTransfer(exceptionText, QStringLiteral("XModem transfer exception: ") + package.errorString());
    return false;
  }
  // An empty entry opens no exchange, and the updater would wait for it with the rest
  // counted as sent.
  for (const QString& name : entryNames)
    if (package.entrySize(name) == 0) {
      failTransfer(exceptionText,
                   QStringLiteral("XModem transfer exception: entry ") + name + QStringLiteral(" is empty"));
      return false;
    }

  QByteArray buffer(kBufferSize, '\0');
  int entryCount = 0;
  for (const QString& name : entryNames) {
    if (!result || isStopRequested()) break;
    ++entryCount;
    LOG4CXX_DEBUG(logger(), "SrcEntryName = " << name);
    if (!package.hasEntry(name)) continue;
    std::unique_ptr<UpdatePackage::EntryReader> reader = package.openEntry(name);
    if (!reader) {
      failTransfer(exceptionText, QStringLiteral("XModem transfer exception: ") + package.errorString());
      return false;
    }
    LOG4CXX_DEBUG(logger(), "Xfer file = " << name);
    const qint64 size = reader->size();
    const QString fileEntry = QStringLiteral("%1 of %2").arg(entryCount).arg(entryNames.size());
    if (listener) xmodem->setFileName(fileEntry);
    xmodem->setTotalCount(0);
    xmodem->setProgressCount(countOf(size, Xmodem::DATA_SIZE));
    // An entry of two and a half buffers gives 3. The first is filled before the loop, the loop
    // sends two and refills after each, j reaches 3, and the half buffer goes out through
    // xmodemTXLastBlock. An entry that fits one buffer skips the loop.
    const qint64 buffers = countOf(size, kBufferSize);

    qint64 readTotal = 0;
    bool readError = false;
    // Fills the buffer from the entry and returns the bytes placed in it. It loops because a read
    // may return less than asked for. A negative read is an error; a read of 0 just ends the
    // filling, and the comparison of readTotal with size later shows that the entry was too short.
    auto fill = [&](bool honourStop) {
      qint64 n = 0;
      while (n < kBufferSize && readTotal < size && !(honourStop && isStopRequested())) {
        const qint64 got = reader->read(buffer.data() + n, kBufferSize - n);
        if (got <= 0) {
          readError = got < 0;
          break;
        }
        n += got;
        readTotal += got;
      }
      return n;
    };
    qint64 filled = fill(true);
    // Positive means carry on, negative is one of the sender's error codes.
    qint64 f = 1;
    bool stopped = false;
    if (filled > 0 && !readError) {
      if (!waitForFirstByte()) {
        stopped = isStopRequested();
        // Keeps a user's stop apart from an updater that did not answer, since only the second is
        // shown as an error.
        f = stopped ? Xmodem::CANCELLED : Xmodem::TIMEOUT;
        if (!stopped) LOG4CXX_ERROR(logger(), "No start from the updater within " << m_timing.firstByteLimitMs << " ms");
      } else {
        LOG4CXX_DEBUG(logger(), "TxFirstchar");
        f = xmodem->xmodemTXFirstChar();
      }
      qint64 j = 1;
      while (f > 0 && readTotal < size && j < buffers && !isStopRequested()) {
        f = xmodem->xmodemBlockSend(buffer, filled);
        if (f > 0) {
          // A stop is not looked for inside this fill; the loop condition catches it between
          // buffers.
          filled = fill(false);
          if (readError) break;
          ++j;
        }
      }
      if (f > 0 && isStopRequested()) stopped = true;
      if (stopped) {
        cancelTransfer(*xmodem);
        f = Xmodem::CANCELLED;
      } else if (f > 0 && !readError) {
        // The last block completes the entry on the receiver's side, so it is sent only when both
        // the buffer count and the byte count match the stated size. Otherwise the exchange is
        // cancelled.
        if (j == buffers && readTotal == size) {
          f = xmodem->xmodemTXLastBlock(buffer, filled);
        } else {
          LOG4CXX_ERROR(logger(), "Entry " << name << " ended before its stated size");
          cancelTransfer(*xmodem);
          readError = true;
        }
      }
    }
    {
      std::lock_guard lock(m_connMutex);
      m_serialConn->flush();
    }
    reader.reset();
    // Read errors are handled before the sender's result, because f can still be positive when the
    // package could not be read.
    if (readError) {
      failTransfer(exceptionText, QStringLiteral("XModem transfer exception: reading ") + name);
      return false;
    }
    if (stopped) {
      // A stop is the user's choice: no error box, but the entry did not arrive.
      LOG4CXX_ERROR(logger(), "Xfer failed: " << path);
      LOG4CXX_ERROR(logger(), "XModem transfer failed: " << xferErrorText(Xmodem::CANCELLED));
      if (m_xferQ) m_xferQ->clearQueue();
      // Ends the entry loop at its next check, so the remaining entries are not sent.
      result = false;
    } else if (f < 0) {
      const QString text = xferErrorText(f);
      LOG4CXX_ERROR(logger(), "Xfer failed: " << path);
      // A timeout, for instance, puts " Sync error" between the heading and the list of actions
      // for the user.
      failTransfer(QStringLiteral("Transfer failure: ") + text + QStringLiteral("\n") + kActions,
                   QStringLiteral("XModem transfer failed: ") + text);
      result = false;
    }
  }
  // Done while m_bTransferring is still set, so serialEvent does not start parsing new texts
  // before the drained ones, which arrived earlier, have been read.
  if (result) {
    LOG4CXX_DEBUG(logger(), "XModem transfer succeeded: " << path);
    readDrainedTexts();
  }
  return result;
}

}  // namespace zvk
