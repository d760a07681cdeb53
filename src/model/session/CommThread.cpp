#include "model/session/CommThread.h"

#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "model/link/IVelloraProcessing.h"
#include "model/IZVKAppState.h"
#include "model/IZVKController.h"
#include "model/PollWait.h"
#include "model/tree/PageCatalogue.h"
#include "model/transport/ILinkTransport.h"
#include "model/session/SyncQueue.h"
#include "model/session/WorkerThread.h"
#include "model/IZVKData.h"
#include "model/tree/SoftwareSupport.h"
#include "model/link/ZVKL2Msg.h"
#include "model/messages/ZVKL3Lexer.h"
#include "model/messages/ZVKL3Msg.h"
#include "model/messages/ZVKL3Parser.h"
#include "model/messages/ZVKMsg.h"
#include "model/tree/ZVKProgEntry.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/ILinkDevice.h"
#include "utils/Latin1.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "CommThread")
ZVK_DEFINE_LOGGER(heartbeatLogger, "HeartbeatTask")

namespace {

bool sameCode(const QString& code, const char* expected) {
  return code.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

QString orNull(const QString& text) { return text.isNull() ? QStringLiteral("null") : text; }

// A group's read request as built: the frame (empty when it could not be built) and
// whether it asks for no program at all (nothing but the end marker).
struct GroupRead {
  QByteArray frame;
  SecretMask secret;
  bool empty = false;
};

GroupRead buildGroupRead(IZVKData* data, const ZVKProgGroupPtr& group, int entryNumber) {
  const QString name = group ? group->getGroupName() : QStringLiteral("null");
  ZVKMsg msg(data);
  try {
    if (!group) throw std::invalid_argument("data cannot be null");
    msg.buildReceiveGroupMsg(group, entryNumber);
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "Error in building the Msg for Group: " << name << " (" << e.what() << ")");
    return {};
  }
  if (msg.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Error in building the Msg for Group: " << name);
    return {};
  }
  GroupRead read;
  read.frame = *msg.getL2MsgBytes();
  read.secret = msg.getL2MsgSecret();
  read.empty = ZVKL2Msg::decodeFrame(read.frame).payload.size() <= 2;
  return read;
}

// The operation field of a framed request as hexadecimal text (characters 24-27), or the
// whole text when it is no longer than that field's end.
QString labelOf(const QString& frameHex) { return frameHex.size() <= 28 ? frameHex : frameHex.mid(24, 4); }

int hexDigit(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Two characters per byte, read as a base-16 number; a last single character is ignored.
// False at the first pair that is not hexadecimal.
bool hexToBytes(const QString& hex, QByteArray& bytes) {
  bytes.clear();
  bytes.reserve(hex.size() / 2);
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.append(static_cast<char>((hi << 4) | lo));
  }
  return true;
}

// The packets of an application message: (payload offset, payload length) in bytes.
std::vector<std::pair<qsizetype, qsizetype>> packetsOf(QByteArrayView message) {
  std::vector<std::pair<qsizetype, qsizetype>> packets;
  qsizetype pos = 0;
  while (pos + 4 <= message.size()) {
    const auto at = [&](qsizetype i) { return static_cast<quint8>(message[i]); };
    if (at(pos) == 0xFF && at(pos + 1) == 0xFF) break;
    const qsizetype length = (at(pos + 2) << 8) | at(pos + 3);
    const qsizetype payload = pos + 4;
    packets.emplace_back(payload, std::min(length, message.size() - payload));
    pos = payload + length;
  }
  return packets;
}

// The operation number of the first packet of an application message when it is an
// operation request ("O") or an execute answer ("X"): both carry it in the two bytes after
// the letter and the session byte. -1 for any other message.
int operationOf(QByteArrayView message, quint8 letter) {
  const auto packets = packetsOf(message);
  if (packets.empty()) return -1;
  const auto [offset, length] = packets.front();
  if (length < 4 || static_cast<quint8>(message[offset]) != letter) return -1;
  return (static_cast<quint8>(message[offset + 2]) << 8) | static_cast<quint8>(message[offset + 3]);
}

constexpr quint8 kExecuteLetter = 0x58;  // "X"

// The operation a request frame (hexadecimal text) asks; -1 for a read, a write or a frame
// that does not decode.
int operationOfRequest(const QString& frameHex) {
  QByteArray bytes;
  if (!hexToBytes(frameHex, bytes)) return -1;
  const ZVKL2Msg::DecodedFrame frame = ZVKL2Msg::decodeFrame(bytes);
  if (frame.status != ZVKL2Msg::DecodedFrame::Status::Ok) return -1;
  return operationOf(frame.payload, ZVKL3Msg::L3_LETTER_OPERATION);
}

// The operation whose result an answer text reports; -1 when it is no execute answer. Only
// the first packet's header and the answer's first four bytes are looked at (a read's
// answer can be long).
int operationOfAnswer(const QString& answerText) {
  QByteArray bytes;
  if (answerText.isNull() || !hexToBytes(answerText.left(16), bytes)) return -1;
  return operationOf(bytes, kExecuteLetter);
}

// What a write answer says of one program: its result code and, when the program was taken
// but one of its fields was not stored, that field ("entry/field") and its code.
struct WriteResult {
  QString code;
  QString refusedField;
  QString fieldCode;
};

// The first field of a write answer's program packet whose code is not "FF". After the
// program's code come its entries, each a two-byte number followed by one number (one byte
// below 80, else two) and one result code per field, up to FF FF; FF FF ends the program.
void findRefusedField(QByteArrayView packet, WriteResult& result) {
  const auto at = [&](qsizetype i) { return static_cast<quint8>(packet[i]); };
  const auto endMark = [&](qsizetype i) { return i + 1 < packet.size() && at(i) == 0xFF && at(i + 1) == 0xFF; };
  qsizetype pos = 5;
  while (pos + 2 <= packet.size() && !endMark(pos)) {
    const QString entry = ZVKMsg::bytes2hex(packet.sliced(pos, 2).toByteArray());
    pos += 2;
    while (pos < packet.size() && !endMark(pos)) {
      const qsizetype numberSize = at(pos) < 0x80 ? 1 : 2;
      if (pos + numberSize >= packet.size()) return;
      const QString code = ZVKMsg::bytes2hex(packet.sliced(pos + numberSize, 1).toByteArray());
      if (!sameCode(code, "FF")) {
        result.refusedField = entry + u'/' + ZVKMsg::bytes2hex(packet.sliced(pos, numberSize).toByteArray());
        result.fieldCode = code;
        return;
      }
      pos += numberSize + 1;
    }
    pos += 2;
  }
}

// The result of every program a write answer names ('A' packets), by program number in
// lower case.
QHash<QString, WriteResult> writeResultCodes(const QString& answerHex) {
  QHash<QString, WriteResult> codes;
  QByteArray bytes;
  if (!hexToBytes(answerHex, bytes)) return codes;
  for (const auto& [offset, length] : packetsOf(bytes)) {
    if (length < 5 || bytes[offset] != 'A') continue;
    const QString prog = ZVKMsg::bytes2hex(bytes.mid(offset + 2, 2));
    WriteResult result{ZVKMsg::bytes2hex(bytes.mid(offset + 4, 1)), {}, {}};
    if (sameCode(result.code, "FF")) findRefusedField(QByteArrayView(bytes).sliced(offset, length), result);
    codes.insert(prog, result);
  }
  return codes;
}

}  // namespace

// ---------------------------------------------------------------- heartbeat timer

// The heartbeat timer: one thread per engine, made on first use, that sets the engine's
// heartbeat-requested flag once the quiet period has passed after arming, and again one
// period after each request (fixed delay). Disarming takes effect at once: after disarm()
// returns, no request is made until the timer is armed again.
class CommThread::HeartbeatTimer {
 public:
  explicit HeartbeatTimer(CommThread& engine) : m_engine(engine) {}
  ~HeartbeatTimer() {
    {
      std::lock_guard lock(m_mutex);
      m_quit = true;
    }
    m_wake.notify_all();
    // The thread only waits on m_wake and sets one atomic flag, so it ends at once.
    if (m_thread.joinable()) m_thread.join();
  }

  // True when the timer was not armed before.
  bool arm(int periodMs) {
    std::lock_guard lock(m_mutex);
    if (m_armed) return false;
    m_armed = true;
    m_periodMs = std::max(periodMs, 1);
    m_due = Clock::now() + std::chrono::milliseconds(m_periodMs);
    if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    m_wake.notify_all();
    return true;
  }
  // True when the timer was armed.
  bool disarm() {
    std::lock_guard lock(m_mutex);
    const bool was = m_armed;
    m_armed = false;
    m_wake.notify_all();
    return was;
  }
  bool armed() const {
    std::lock_guard lock(m_mutex);
    return m_armed;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void run() {
    nameCurrentThread(QStringLiteral("HeartbeatTimer"));
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
      if (!m_armed) {
        m_wake.wait(lock);
        continue;
      }
      if (m_wake.wait_until(lock, m_due) == std::cv_status::timeout && m_armed && !m_quit &&
          Clock::now() >= m_due) {
        LOG4CXX_DEBUG(heartbeatLogger(), "Heartbeat");
        // Under the timer's lock, so that a disarm cannot be overtaken by this request.
        m_engine.requestHeartbeat();
        m_due = Clock::now() + std::chrono::milliseconds(m_periodMs);
      }
    }
  }

  CommThread& m_engine;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::thread m_thread;
  bool m_armed = false;
  bool m_quit = false;
  int m_periodMs = HEARTBEAT_PERIOD_MS;
  Clock::time_point m_due;
};

// ---------------------------------------------------------------- construction

CommThread::CommThread(const QString& name, IZVKData* data, std::shared_ptr<ILinkTransport> transport)
    : m_data(data),
      m_controller(data ? data->getAdminApp() : nullptr),
      m_name(name),
      m_commTiming(CommTiming::from(m_controller)),
      m_transport(std::move(transport)) {
  if (!m_data) throw std::invalid_argument("data cannot be null");
  if (!m_transport) throw std::invalid_argument("transport cannot be null");
  m_heartbeat = std::make_unique<HeartbeatTimer>(*this);
}

CommThread::~CommThread() {
  m_stopRequested.store(true);
  m_stopParsing.store(true);
  // A running thread holds the engine, so it has ended unless it is this thread dropping
  // the last reference on its way out; either way nothing is waited for here.
  m_transport->forgetListener(this);
  closeConnection();
  m_heartbeat.reset();
  std::vector<std::shared_ptr<ZVKL2MsgParserThread>> stale;
  {
    std::lock_guard lock(m_parserMutex);
    stale.swap(m_staleParsers);
    if (m_parserThread) stale.push_back(std::move(m_parserThread));
  }
  // No parser thread may reach the engine once it is gone: one that does not end within the
  // bound is cut off from it first (and keeps its link device alive on its own).
  for (auto& parser : stale) {
    if (!parser->waitForEnd(timing().parserJoinMs)) {
      LOG4CXX_ERROR(logger(), "L2MsgParserThread still running at the engine's end; cut off from it");
      parser->releaseClient(true);
    }
  }
}

void CommThread::setTiming(const Timing& timing) {
  std::lock_guard lock(m_timingMutex);
  m_timing = timing;
}

CommThread::Timing CommThread::timing() const {
  std::lock_guard lock(m_timingMutex);
  return m_timing;
}

std::shared_ptr<TextQData> CommThread::makeSendQItem(const ZVKMsg& msg) {
  if (msg.isEmpty()) return nullptr;
  return TextQData::create(msg.getL2MsgString(), msg.getL2MsgLogText(), msg.getL2MsgSecret());
}

QString CommThread::loggableFrameText(const QString& frameHex) {
  if (frameHex.isNull()) return frameHex;
  constexpr int kHeaderDigits = 2 * ZVKL2Msg::HEADER_SIZE;
  auto maskedAfterHeader = [&] {
    QString out = frameHex.left(kHeaderDigits);
    const qsizetype rest = std::max<qsizetype>(0, frameHex.size() - kHeaderDigits);
    out += QString(rest / 2 * 2, QLatin1Char('*'));
    return out;
  };
  QByteArray bytes;
  if (!hexToBytes(frameHex, bytes)) return QString(frameHex.size() / 2 * 2, QLatin1Char('*'));
  const ZVKL2Msg::DecodedFrame frame = ZVKL2Msg::decodeFrame(bytes);
  if (frame.status != ZVKL2Msg::DecodedFrame::Status::Ok) return maskedAfterHeader();
  const QByteArray& message = frame.payload;
  for (const auto& [offset, length] : packetsOf(message)) {
    if (length < 1) continue;
    const char letter = message[offset];
    const bool secret =
        letter == static_cast<char>(ZVKL3Msg::L3_LETTER_LOGIN) ||
        (letter == static_cast<char>(ZVKL3Msg::L3_LETTER_OPERATION) && length >= 4 &&
         (static_cast<quint8>(message[offset + 3]) == ZVKL3Msg::L3_OP_INIT_SYSTEM ||
          static_cast<quint8>(message[offset + 3]) == ZVKL3Msg::L3_OP_UPDATE_CMD ||
          static_cast<quint8>(message[offset + 3]) == ZVKL3Msg::L3_OP_RESTORE_SYSTEM)) ||
        (letter == static_cast<char>(ZVKL3Msg::L3_LETTER_WRITE) && length >= 4 &&
         ZVKL3Lexer::holdsSecrets(ZVKMsg::bytes2hex(message.mid(offset + 2, 2))));
    if (secret) return maskedAfterHeader();
  }
  return frameHex;
}

// ---------------------------------------------------------------- thread

void CommThread::ThreadEnd::signal() {
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  ended.notify_all();
}

void CommThread::start() {
  std::shared_ptr<CommThread> self = weak_from_this().lock();
  if (!self) {
    LOG4CXX_ERROR(logger(), "CommThread must be owned by a shared pointer to start");
    return;
  }
  {
    std::lock_guard lock(m_threadEnd->mutex);
    if (m_threadEnd->started) return;
    m_threadEnd->started = true;
  }
  m_running.store(true);  // from the start request on, so a stop made at once is not lost
  try {
    std::thread([self, end = m_threadEnd]() mutable {
      nameCurrentThread(self->m_name);
      try {
        self->run();
      } catch (const std::exception& e) {
        LOG4CXX_ERROR(logger(), "CommThread ended with an error: " << e.what());
      } catch (...) {
        LOG4CXX_ERROR(logger(), "CommThread ended with an unknown error");
      }
      self->m_running.store(false);
      // Let go first: when this is the last reference, the engine's end (which closes the
      // link and empties the queues) runs before anyone waiting is told the thread is over.
      self.reset();
      end->signal();
    }).detach();
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "CommThread could not be started: " << e.what());
    m_running.store(false);
    m_threadEnd->signal();
  }
}

bool CommThread::waitForEnd(int timeoutMs) {
  std::unique_lock lock(m_threadEnd->mutex);
  if (!m_threadEnd->started) return true;
  return m_threadEnd->ended.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                     [this] { return m_threadEnd->done; });
}

void CommThread::stopThread() {
  LOG4CXX_DEBUG(logger(), "StopThread");
  m_stopRequested.store(true);
}

void CommThread::run() {
  m_running.store(true);
  bool firstPass = true;
  while (!m_stopRequested.load()) {
    if (!firstPass && !reopenLink()) {
      // A link that went down by itself and is not taken up again (a dialled line, a failure
      // met on the way) ends the session: the user hears of it, unless already told.
      if (m_lostByItself.load() && !m_failureTold.load()) reportLinkNotTakenUp("open");
      stopThread();
      break;
    }
    loginLoop();
    if (!m_connected.load()) {
      if (!firstPass && !m_stopRequested.load()) reportLinkNotTakenUp("login");
      stopThread();
    }
    serviceLoop();
    if (m_stopRequested.load()) stopHeartbeatTimer();
    if (m_connected.load()) negotiateZVKTerminate();
    // Without a stop request the loop goes round to open the link again and log in anew:
    // requests queued meanwhile are served after that login.
    closeLink(!m_stopRequested.load());
    firstPass = false;
  }
  // The session is over (the user has been told when it failed): nothing queued is left
  // behind for a session that will not come.
  clearReceiveQ();
  clearSendQ();
  stopHeartbeatTimer();
  LOG4CXX_DEBUG(logger(), "exiting commThread");
}

void CommThread::loginLoop() {
  int attempts = 0;
  while (!m_connected.load()) {
    // A link another thread is closing is not logged in over again (see reopenLink).
    if (m_stopRequested.load() || m_closing.load() || attempts >= 2 || !getSerialErrorMsg().isEmpty()) break;
    LOG4CXX_DEBUG(logger(), "Connect loop");
    const QString connectData = m_data->getConnectData();
    const int mode = connectData.isEmpty() ? m_data->getCommThreadSendEnq() : 256;
    m_connected.store(login(m_data->getSessionPassword(), connectData, mode));
    if (m_connected.load()) m_deadExchanges.store(0);
    sleepPause();
    ++attempts;
  }
}

bool CommThread::linkUp() const {
  return m_linkOpen.load() && m_transport->isLinkUp();
}

bool CommThread::linkDroppedAndRead() const {
  if (linkUp()) return false;
  const ILinkDevice* in = getInputStream();
  // An answer already read but still being parsed is waited for too.
  return !in || (in->available() == 0 && !getSubMsgProcessing());
}

bool CommThread::reopenLink() {
  // A close made from outside (a lost carrier, a disconnect) ends the session: the link it
  // is taking down is not logged in over again, nor is its hang-up interrupted.
  if (m_closing.load()) return false;
  if (m_linkOpen.load()) return true;
  // A failure already told the user ends the session; and a lent or dialled link cannot be
  // opened again from here.
  if (!getSerialErrorMsg().isEmpty()) return false;
  if (m_dialled.load() || !m_transport->canReopen()) return false;
  LOG4CXX_ERROR(logger(), "Link lost; opening it again for a new login");
  if (openConnection()) return true;
  reportLinkNotTakenUp("open");
  return false;
}

// The session was lost and could not be taken up again: the user must hear of it as the
// lost link it is. Why the new open or login failed (a system gone quiet answers no login
// either; one that is gone takes no connection) is only its detail, in the log.
void CommThread::reportLinkNotTakenUp(const char* step) {
  if (const QString why = getSerialErrorMsg(); !why.isEmpty())
    LOG4CXX_ERROR(logger(), "The " << step << " after the lost link failed: " << why);
  setSerialErrorMsg(QStringLiteral("Lost connection to ZVK: Connection Dropped"));
  LOG4CXX_ERROR(logger(), "SerialError");
  raise(IZVKAppState::ACTION_SERIALERR);
}

void CommThread::serviceLoop() {
  m_lostByItself.store(false);
  while (m_connected.load()) {
    if (m_stopRequested.load()) break;
    if (!linkUp()) {
      // The link went down between exchanges (peer closed, port lost): close our side;
      // the outer loop opens it again and logs in anew.
      LOG4CXX_ERROR(logger(), "Link lost while idle");
      // Unless another thread is closing it (that close says why, or needs no word).
      m_lostByItself.store(!m_closing.load());
      closeLink(true);
      break;
    }
    serveSendQ();
    if (!m_connected.load()) break;
    serveReceiveQ();
    if (!m_connected.load()) break;
    serveSubMsgQ();
    if (!m_connected.load()) break;
    heartbeatStep();
  }
}

void CommThread::heartbeatStep() {
  if (m_stopReceive.load()) return;  // pending sends go first: straight to the next pass
  IZVKAppState* appState = getAppState();
  if (m_stopRequested.load() || !appState || appState->getAppState() == IZVKAppState::APP_ONLINE_TAR) {
    stopHeartbeatTimer();
    sleepPause();  // no busy spin while a transfer runs
    return;
  }
  if (m_heartbeatRequested.exchange(false)) {
    m_heartbeatInProgress.store(true);
    try {
      processHeartbeat();
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "Heartbeat error " << e.what());
    }
    m_heartbeatInProgress.store(false);
    if (!m_connected.load()) return;
  }
  startHeartbeatTimer();
  sleepPause();
}

void CommThread::endSession() {
  // The failure has been reported (ACTION_SERIALERR); the session cannot go on. Close
  // without the terminate message so nothing more is sent, and end the thread. The state
  // machine's own disconnect then finds nothing left to do.
  stopHeartbeatTimer();
  stopThread();
  stopParsing();
  closeConnection();
}

// ---------------------------------------------------------------- open and close

bool CommThread::openConnection() {
  LOG4CXX_DEBUG(logger(), "OpenConnection");
  if (m_linkOpen.load()) return true;
  setSerialErrorMsg(QStringLiteral(""));
  QString failure;
  if (!m_transport->openLink(this, &failure)) {
    LOG4CXX_ERROR(logger(), "Couldn't open the connection");
    setSerialErrorMsg(failure);
    m_linkOpen.store(true);
    closeConnection();
    return false;
  }
  LOG4CXX_DEBUG(logger(), "Connection opened");
  m_linkOpen.store(true);
  m_transport->startLink();
  return true;
}

void CommThread::closeConnection() { closeLink(false); }

void CommThread::closeLink(bool keepRequests) {
  LOG4CXX_DEBUG(logger(), "closeConnection");
  if (!keepRequests) {
    clearReceiveQ();
    clearSendQ();
  }
  clearL3MsgQ();
  clearSubMsgQ();
  m_answerOwed.store(false);  // owed on this link only
  m_owedOperation.store(kNoOperation);
  m_pendingOperation.store(kNoOperation);
  setAnswerEndOwed(false);
  bool expected = false;
  if (!m_linkOpen.load() || !m_closing.compare_exchange_strong(expected, true)) return;
  // Not connected from the start of the close: a request made now is refused at the call
  // rather than accepted and then emptied away.
  m_connected.store(false);
  // The modem's answers to the hang-up are read by the parser thread, so it stops after.
  if (m_dialled.load()) closeModemConnection();
  waitForL2ParserThread(true);
  m_transport->closeLink();
  if (!keepRequests) {
    clearReceiveQ();
    clearSendQ();
  }
  m_linkOpen.store(false);
  m_closing.store(false);
}

void CommThread::disconnectZVK() {
  if (m_running.load()) {
    stopHeartbeatTimer();
    stopThread();
    stopParsing();
  } else if (m_linkOpen.load()) {
    if (m_connected.load()) {
      if (negotiateZVKTerminate()) closeConnection();
    } else {
      closeConnection();
    }
  }
}

void CommThread::disconnectZVKNoTerminate() {
  stopHeartbeatTimer();
  closeConnection();
  stopThread();
  stopParsing();
}

ILinkDevice* CommThread::getInputStream() const {
  return m_transport->isLinkOpen() ? m_transport->linkDevice() : nullptr;
}

ILinkDevice* CommThread::getCommPort() const { return m_transport->linkDevice(); }

std::shared_ptr<ILinkDevice> CommThread::sharedInputStream() const {
  // Shares the transport's ownership: the transport holds its device.
  ILinkDevice* in = getInputStream();
  return in ? std::shared_ptr<ILinkDevice>(m_transport, in) : nullptr;
}

bool CommThread::hasModemConnection() const {
  return m_dialled.load() && m_linkOpen.load() && isZVKModemConnected();
}

// ---------------------------------------------------------------- link parser thread

std::shared_ptr<ZVKL2MsgParserThread> CommThread::parserThread() const {
  std::lock_guard lock(m_parserMutex);
  return m_parserThread;
}

bool CommThread::hasL2ParserThread() const { return parserThread() != nullptr; }

void CommThread::startL2MsgParserThread() { startParser(false); }

void CommThread::startParser(bool whileClosing) {
  IZVKAppState* appState = getAppState();
  if (!appState || appState->getAppState() == IZVKAppState::APP_ONLINE_TAR) return;
  if ((m_closing.load() && !whileClosing) || !m_linkOpen.load()) return;
  // Shared with the thread, so that a thread that cannot be joined never reads a device
  // that is gone.
  std::shared_ptr<ILinkDevice> in = sharedInputStream();
  if (!in) return;
  std::lock_guard lock(m_parserMutex);
  if (m_parserThread) return;
  auto parser = std::make_shared<ZVKL2MsgParserThread>(QStringLiteral("L2MsgParserThread"), in, this);
  parser->setTiming(timing().parser);
  for (ChangeListener* listener : m_l2Listeners) parser->addChangeListener(listener);
  m_parserThread = parser;
  parser->start();
}

void CommThread::waitForL2ParserThread(bool closeIfStuck) {
  stopHeartbeatTimer();
  std::shared_ptr<ZVKL2MsgParserThread> parser;
  {
    std::lock_guard lock(m_parserMutex);
    parser.swap(m_parserThread);
  }
  if (!parser) return;
  parser->stopL2MsgParser();
  if (parser->isCurrentThread()) {
    // Closing from an action of the parser itself: it ends after this action. Kept, so that
    // the engine's end still waits for it.
    std::lock_guard lock(m_parserMutex);
    m_staleParsers.push_back(std::move(parser));
    return;
  }
  const Timing t = timing();
  const int step = std::max(1, t.parserJoinStepMs);
  int count = 0;
  auto join = [&] {
    for (int waited = 0; waited <= t.parserJoinMs; waited += step) {
      if (parser->waitForEnd(step)) return true;
      ++count;
    }
    return false;
  };
  bool ended = join();
  if (!ended && closeIfStuck) {
    // Most likely stuck in a write the link does not take: closing the link ends it.
    LOG4CXX_ERROR(logger(), "L2MsgParserThread did not stop within " << t.parserJoinMs << " ms; closing the link");
    m_transport->abortLink();
    ended = join();
  }
  LOG4CXX_DEBUG(logger(), "Wait for L2ParserThread to stop: " << count);
  if (!ended) {
    LOG4CXX_ERROR(logger(), "L2MsgParserThread did not stop after the link was closed; cut off from the engine");
    parser->releaseClient(false);
    std::lock_guard lock(m_parserMutex);
    m_staleParsers.push_back(std::move(parser));
  }
}

// The link stays open here: whoever stops the parser means to read the link itself.
void CommThread::stopAndWaitParser() {
  // The answer that let the raw link be taken is acknowledged before the system sends the
  // EOT that ends it; stopping the parser in between would leave that pair at the head of
  // the raw stream (a voice-mail backup then reads it as the start of its first header). So
  // the parser reads it first, within the time a system is given to answer.
  PollWait wait(getPause(), getRetryCount());
  while (!wait.expired() && getAnswerEndOwed() && linkUp()) wait.sleep();
  if (wait.count() > 0) LOG4CXX_DEBUG(logger(), "Wait For the answer's EOT:  retry cnt = " << wait.count());
  waitForL2ParserThread(false);
}

void CommThread::addChangeListener(ChangeListener* listener) {
  if (!listener) return;
  std::lock_guard lock(m_parserMutex);
  m_l2Listeners.push_back(listener);
  if (m_parserThread) m_parserThread->addChangeListener(listener);
}

void CommThread::removeChangeListener(ChangeListener* listener) {
  std::lock_guard lock(m_parserMutex);
  auto it = std::find(m_l2Listeners.begin(), m_l2Listeners.end(), listener);
  if (it != m_l2Listeners.end()) m_l2Listeners.erase(it);
  if (m_parserThread) m_parserThread->removeChangeListener(listener);
}

// ---------------------------------------------------------------- flags and holders

void CommThread::startParsing() {
  LOG4CXX_DEBUG(logger(), "Start Parsing");
  m_stopParsing.store(false);
}

void CommThread::stopParsing() {
  LOG4CXX_DEBUG(logger(), "Stop Parsing");
  m_stopParsing.store(true);
}

bool CommThread::isStopSend() const {
  std::lock_guard lock(m_engineMutex);
  return m_stopSend.load();
}

void CommThread::setStopSend(bool stop) {
  {
    std::lock_guard lock(m_engineMutex);
    m_stopSend.store(stop);
  }
  clearSendQ();
}

QString CommThread::getConnectResultCode() const {
  std::lock_guard lock(m_valuesMutex);
  return m_connectResultCode;
}

void CommThread::setConnectResultCode(const QString& code) {
  std::lock_guard lock(m_valuesMutex);
  m_connectResultCode = code;
}

std::optional<QString> CommThread::getInitTollRestResultCode() const {
  std::optional<QString> code;
  {
    std::lock_guard lock(m_valuesMutex);
    code = m_initTollRestResultCode;
  }
  LOG4CXX_DEBUG(logger(), "get the tollRestResultCode = " << (code ? *code : QStringLiteral("null")));
  return code;
}

void CommThread::setInitTollRestResultCode(const std::optional<QString>& code) {
  stopHeartbeatTimer();
  if (!code) {
    // A front end resets the code before it queues an operation; a heartbeat exchange in
    // progress would otherwise overwrite the reset with its own answer. The exchange is
    // bounded, so is this wait.
    PollWait wait(getPause(), 64LL * getRetryCount());
    while (!wait.expired() && m_heartbeatInProgress.load() && m_running.load()) wait.sleep();
  }
  LOG4CXX_DEBUG(logger(), "set initTollRestResultCode: " << (code ? *code : QStringLiteral("null")));
  std::lock_guard lock(m_valuesMutex);
  m_initTollRestResultCode = code;
  m_resultCodeRequest = code ? m_requestInHand : std::weak_ptr<QueueItem>();
}

std::optional<QString> CommThread::getOperationResultCodeOf(const std::shared_ptr<QueueItem>& request) const {
  std::lock_guard lock(m_valuesMutex);
  if (!m_initTollRestResultCode || !request || m_resultCodeRequest.lock() != request) return std::nullopt;
  return m_initTollRestResultCode;
}

QString CommThread::getOperationResultCode() const {
  std::lock_guard lock(m_valuesMutex);
  return m_initTollRestResultCode ? *m_initTollRestResultCode : QString();
}

QString CommThread::getSerialErrorMsg() const { return m_data->getSerialErrorMsg(); }

void CommThread::setSerialErrorMsg(const QString& text) {
  m_data->setSerialErrorMsg(text);
  LOG4CXX_DEBUG(logger(), "setSerialErrorMsg: " << text);
}

QString CommThread::getFailedWriteMsg() const { return m_transport->failedWriteText(); }

void CommThread::setReceivedFailRsp(bool received) {
  if (received) LOG4CXX_DEBUG(logger(), "Received Failed Response");
  m_receivedFailRsp.store(received);
}

QString CommThread::getL3MsgResp() const {
  std::lock_guard lock(m_valuesMutex);
  return m_l3MsgResp;
}

void CommThread::setL3MsgResp(const QString& answer) {
  std::lock_guard lock(m_valuesMutex);
  m_l3MsgResp = answer;
}

void CommThread::setConnectData(const QString& code, const QString& data) {
  setConnectResultCode(code);
  if (code.isNull() || data.isNull()) return;
  if (sameCode(code, "0F") && data.size() >= 22) {
    const QString level = data.mid(0, 2);
    const QString type = data.mid(2, 2);
    const QString version = data.mid(4, 6);
    const QString time = data.mid(10, 6);
    const QString date = data.mid(16, 6);
    const QString feature = data.size() >= 28 ? data.mid(22, 6) : QString();
    m_data->setPwdLevel(level);
    m_data->setSystemType(type);
    m_data->getSoftwareSupport().setSystemVersion(version, feature);
    LOG4CXX_DEBUG(logger(), "Valid Connection:  mypwd level: "
                                << level << " System Type: " << type << " System Version: "
                                << m_data->getSoftwareSupport().getSystemVersion() << " Feature Version: "
                                << orNull(feature) << " System Current Time: " << time
                                << " System Current Date: " << date);
  } else if (sameCode(code, "02") && data.size() >= 3) {
    LOG4CXX_DEBUG(logger(), "Another Session Active: mypwd level: " << data.at(0) << " other pwd level: "
                                                                     << data.at(1) << " other session type: "
                                                                     << data.at(2));
  }
}

IZVKAppState* CommThread::getAppState() const {
  if (IZVKAppState* state = m_data->getAppState()) return state;
  return m_controller ? m_controller->getAppState() : nullptr;
}

void CommThread::raise(int action) const {
  if (action == IZVKAppState::ACTION_SERIALERR) m_failureTold.store(true);
  if (IZVKAppState* state = getAppState()) state->updateState(action);
}

void CommThread::sleepPause() const { sleepMs(getPause()); }

void CommThread::sleepMs(int ms) const { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); }

std::shared_ptr<IVelloraProcessing> CommThread::getVRBProcessDlg() const {
  std::lock_guard lock(m_valuesMutex);
  return m_transfer;
}

void CommThread::setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> transfer) {
  bool started = false;
  {
    std::lock_guard lock(m_valuesMutex);
    m_transfer = transfer;
    // A start held for a transfer goes to the next one registered (a screen unregisters its
    // finished transfer before it registers a new one).
    started = m_transfer && m_earlyDlStart;
    if (started) m_earlyDlStart = false;
  }
  if (started) {
    LOG4CXX_DEBUG(logger(), "DL_START arrived before the transfer was registered; handed to it");
    transfer->setStarted(true);
  }
}

void CommThread::holdEarlyDlStart() {
  std::lock_guard lock(m_valuesMutex);
  m_earlyDlStart = true;
}

// ---------------------------------------------------------------- link writes

bool CommThread::sendMsg(const QByteArray& bytes, const SecretMask& secret) {
  if (!m_linkOpen.load()) {
    LOG4CXX_ERROR(logger(), "Link is closed; nothing sent");
    return false;
  }
  QString reason;
  if (m_transport->sendBytes(bytes, secret, &reason)) return true;
  LOG4CXX_ERROR(logger(), "Link couldn't send the message: " << reason);
  // The first failure of a session is its reason: a write failing once the session is
  // already lost (the link closed meanwhile) does not replace it.
  if (getSerialErrorMsg().isEmpty()) setSerialErrorMsg(getFailedWriteMsg());
  return false;
}

bool CommThread::sendACK() {
  LOG4CXX_DEBUG(logger(), "Send ACK");
  return sendMsg(ZVKL2Msg::buildACKMsg());
}

bool CommThread::sendNAK() {
  LOG4CXX_DEBUG(logger(), "Send NAK");
  return sendMsg(ZVKL2Msg::buildNAKMsg());
}

bool CommThread::sendTarMsg(quint8 code) {
  if (sendMsg(ZVKL2Msg::buildTarMsg(code))) return true;
  LOG4CXX_DEBUG(logger(), "sendTarMsg failed = " << ZVKMsg::byte2hexNoLeadingZero(code));
  if (!getSerialErrorMsg().isEmpty()) raise(IZVKAppState::ACTION_SERIALERR);
  return false;
}

bool CommThread::sendTarMsg(const QByteArray& message) {
  // One code byte, or the code already behind its DLE.
  if (message.size() == 1) return sendTarMsg(static_cast<quint8>(message[0]));
  if (message.size() == 2 && static_cast<quint8>(message[0]) == ZVKL2Msg::LINK_DLE)
    return sendTarMsg(static_cast<quint8>(message[1]));
  LOG4CXX_ERROR(logger(), "sendTarMsg: not a transfer status code (" << message.size() << " bytes)");
  return false;
}

bool CommThread::sendUpdateCmd() {
  LOG4CXX_ERROR(logger(), "Send Update Cmd");
  const QByteArray password = text::toBytes(m_data->getSessionPassword());
  if (password.size() > ZVKL3Msg::PASSWORD_FIELD_SIZE) {
    LOG4CXX_ERROR(logger(), "Session password longer than " << ZVKL3Msg::PASSWORD_FIELD_SIZE << " bytes");
    return false;
  }
  QByteArray field = password;
  field.append(QByteArray(ZVKL3Msg::PASSWORD_FIELD_SIZE - password.size(), '\0'));
  MaskedBytes frame;
  try {
    frame = ZVKL2Msg::buildL2Msg(ZVKL3Msg::buildUpdateSystemSoftwareMsg(m_data->getSessionId(), field));
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), e.what());
    return false;
  }
  return writeFrame(frame.bytes, frame.secret, "Missing ACK for SendUpdateCmd");
}

bool CommThread::negotiateZVKUpdateCmd() {
  stopHeartbeatTimer();
  setConnectResultCode(QStringLiteral(""));
  LOG4CXX_DEBUG(logger(), "Update Cmd");
  if (!sendENQ() || !sendUpdateCmd() || !sendEOT()) return false;
  LOG4CXX_DEBUG(logger(), "Update Cmd sent");
  sleepMs(timing().updateCmdSettleMs);
  return true;
}

// ---------------------------------------------------------------- hand-shake

bool CommThread::waitForAck() {
  PollWait wait(getPause(), 3LL * getRetryCount());
  while (!getReceivedACK()) {
    if (wait.expired() || getReceivedNAK() || isZVKUpdateMode() || !m_linkOpen.load()) break;
    // A system that closed the link sends no ACK any more.
    if (linkDroppedAndRead()) break;
    wait.sleep();
  }
  LOG4CXX_DEBUG(logger(), "Wait For ACK:  retry cnt = " << wait.count());
  const bool result = getReceivedACK();
  const bool nak = getReceivedNAK();
  if (!result) {
    if (nak)
      LOG4CXX_DEBUG(logger(), "Received NAK while waiting for an ACK");
    else if (isZVKUpdateMode())
      LOG4CXX_DEBUG(logger(), "In ZVKUpdateMode while waiting for an ACK");
  }
  setReceivedACK(false);
  // The NAK answered this write; consumed here, it cannot fail a later wait.
  if (nak) setReceivedNAK(false);
  return result;
}

bool CommThread::writeFrame(const QByteArray& frame, const SecretMask& secret, const char* missingAckText) {
  // An ACK or NAK still standing belongs to an earlier write.
  setReceivedACK(false);
  setReceivedNAK(false);
  if (!sendMsg(frame, secret)) return false;
  if (waitForAck()) return true;
  LOG4CXX_ERROR(logger(), missingAckText);
  if (m_linkOpen.load() && !isZVKUpdateMode() && linkDroppedAndRead()) {
    // The system closed the link: no silence of the system's. The service loop finds the
    // link down and takes it up again, or tells the user that it dropped.
    LOG4CXX_ERROR(logger(), "Link lost while waiting for an ACK");
    return false;
  }
  // Refused, or nothing through the whole wait: the system did not take it. (The updater
  // taking the link, or the link closing, is no silence of the system's.)
  if (m_linkOpen.load() && !isZVKUpdateMode()) noteLinkFault(LinkFault::NoAck);
  return false;
}

bool CommThread::sendENQ() {
  setCommThreadSendEnq(true);
  PollWait wait(getPause(), getRetryCount());
  while (getSubMsgProcessing() && !wait.expired()) wait.sleep();
  LOG4CXX_DEBUG(logger(), "Wait For SUBMSG:  retry cnt = " << wait.count());
  bool result = false;
  if (!getSubMsgProcessing()) {
    LOG4CXX_DEBUG(logger(), "Send ENQ");
    clearL3MsgQ();
    result = writeFrame(ZVKL2Msg::buildENQMsg(), {}, "Missing ACK for ENQ");
  }
  setCommThreadSendEnq(false);
  return result;
}

bool CommThread::sendWrite(const QString& frameHex, const QString& logText, const SecretMask& secret) {
  if (frameHex.isNull()) return false;
  const QString loggable = loggableFrameText(frameHex);
  LOG4CXX_DEBUG(logger(), "Send Write: " << (logText.isNull() ? loggable : logText));
  QByteArray bytes;
  if (!hexToBytes(frameHex, bytes)) {
    LOG4CXX_ERROR(logger(), "Send Write: the message is not hexadecimal text; nothing sent");
    return false;
  }
  // The link traces what it writes: a frame that came without its mask but holds secrets
  // is masked there after its header, as in the line above.
  SecretMask mask = secret;
  if (mask.isEmpty() && loggable != frameHex) mask.add(ZVKL2Msg::HEADER_SIZE, bytes.size() - ZVKL2Msg::HEADER_SIZE);
  return writeFrame(bytes, mask, "Missing ACK for SendWrite");
}

bool CommThread::sendEOT() {
  LOG4CXX_DEBUG(logger(), "Send EOT");
  return sendMsg(ZVKL2Msg::buildEOTMsg());
}

bool CommThread::sendEOTWaitEnq() {
  bool result = false;
  if (sendEOT()) {
    PollWait wait(getPause(), getRetryCount());
    while (!wait.expired() && !getReceivedENQ()) wait.sleep();
    result = getReceivedENQ();
    if (!result) LOG4CXX_ERROR(logger(), "Missing ENQ after EOT");
  }
  setReceivedENQ(false);
  return result;
}

bool CommThread::processResponse() { return processResponse(60LL * getRetryCount(), false); }

bool CommThread::processResponse(qint64 answerPolls, bool prompt) {
  LOG4CXX_DEBUG(logger(), "Enter ProcessResponse");
  SyncQueue* answers = m_data->getL3MsgQ();
  PollWait wait(getPause(), answerPolls);
  // The repeated ENQ is due each period after the wait began (at least one pause apart).
  const qint64 enqPeriodMs = std::max<qint64>(getPause(), timing().answerEnqPeriodMs);
  qint64 nextEnqMs = enqPeriodMs;
  bool enqOk = true;
  // A refused copy of the answer is sent again at once by a system that can; one that
  // stays quiet for as long as it is given to start an answer (R polls) has given it up.
  const int refusedAtStart = m_framesRefused.load();
  int refusedSeen = refusedAtStart;
  std::optional<PollWait> quietSinceRefusal;
  while (answers->isQueueEmpty() || dropLateResult(*answers)) {
    if (wait.expired() || !enqOk || m_stopParsing.load() || !m_linkOpen.load()) break;
    if (linkDroppedAndRead()) {
      // The system closed the link: no answer can come any more.
      LOG4CXX_ERROR(logger(), "Link lost while waiting for an answer");
      if (getSerialErrorMsg().isEmpty()) setSerialErrorMsg(QStringLiteral("Lost connection to ZVK: Connection Dropped"));
      break;
    }
    // The quiet time is counted from the last refusal, and again from whenever the system
    // was last seen sending.
    if (const int refused = m_framesRefused.load(); refused != refusedSeen) {
      refusedSeen = refused;
      quietSinceRefusal.emplace(getPause(), getRetryCount());
    } else if (quietSinceRefusal && (getSubMsgProcessing() || inputWaiting())) {
      quietSinceRefusal.emplace(getPause(), getRetryCount());
    } else if (quietSinceRefusal && quietSinceRefusal->expired()) {
      LOG4CXX_ERROR(logger(), "The answer was refused and not sent again");
      noteLinkFault(LinkFault::Refused);
      break;
    }
    wait.sleep();
    // A long wait: the repeated ENQ keeps the link alive and finds a system that is gone.
    if (wait.elapsedMs() >= nextEnqMs && !wait.expired()) {
      nextEnqMs = (wait.elapsedMs() / enqPeriodMs + 1) * enqPeriodMs;
      enqOk = sendKeepAliveEnq();
    }
  }
  LOG4CXX_DEBUG(logger(), "Wait For RecvMsg:  retry cnt = " << wait.count());
  // A stop ends the wait, not the system's answer: that still comes, whenever the system
  // is ready to send it.
  const bool owed = answers->isQueueEmpty() && m_stopParsing.load() && m_linkOpen.load();
  m_answerOwed.store(owed);
  if (owed && m_exchangeOperation.load() != kNoOperation) m_owedOperation.store(m_exchangeOperation.load());
  bool result = false;
  if (answers->isQueueEmpty()) {
    LOG4CXX_ERROR(logger(), "Still didn't receive a response");
    if (prompt && wait.expired() && enqOk && !m_stopParsing.load() && m_linkOpen.load())
      noteLinkFault(LinkFault::Unanswered);
  } else {
    result = !m_stopParsing.load();
    setL3MsgResp(TextQData::textOf(answers->pop()));
    // The result given up on has come, as the answer to a request of that same operation.
    if (const int owed = m_owedOperation.load(); owed != kNoOperation && operationOfAnswer(getL3MsgResp()) == owed)
      m_owedOperation.store(kNoOperation);
  }
  LOG4CXX_DEBUG(logger(), "ProcessResponse: returns " << (result ? "true" : "false"));
  return result;
}

bool CommThread::inputWaiting() const {
  const ILinkDevice* in = getInputStream();
  return in && in->available() > 0;
}

bool CommThread::sendKeepAliveEnq() {
  SyncQueue* answers = m_data->getL3MsgQ();
  auto systemSending = [&] {
    const ILinkDevice* in = getInputStream();
    return getSubMsgProcessing() || (in && in->available() > 0) || !answers->isQueueEmpty();
  };
  // Not while the system's ENQ or answer is arriving: the answer is what is waited for.
  if (systemSending()) return true;
  m_keepAliveEnq.store(true);
  setCommThreadSendEnq(true);
  bool ok = true;
  if (!getSubMsgProcessing()) {
    LOG4CXX_DEBUG(logger(), "Send ENQ");
    setReceivedACK(false);
    setReceivedNAK(false);
    ok = sendMsg(ZVKL2Msg::buildENQMsg());
    // The system's own ENQ may cross this one (a collision): the parser then takes the
    // system's ENQ and answer, and the system may never acknowledge this ENQ. Either way
    // the link is alive.
    PollWait wait(getPause(), 3LL * getRetryCount());
    bool answered = false;
    while (ok && !getReceivedACK() && !getReceivedNAK() && !wait.expired() && m_linkOpen.load()) {
      if (getSubMsgProcessing() || !answers->isQueueEmpty()) {
        answered = true;
        break;
      }
      wait.sleep();
    }
    if (ok && !answered) {
      LOG4CXX_DEBUG(logger(), "Wait For ACK:  retry cnt = " << wait.count());
      ok = getReceivedACK() || getSubMsgProcessing() || !answers->isQueueEmpty();
      if (!ok) {
        LOG4CXX_ERROR(logger(), "Missing ACK for ENQ");
        if (m_linkOpen.load()) noteLinkFault(getReceivedNAK() ? LinkFault::NoAck : LinkFault::Silent);
      }
    }
    setReceivedACK(false);
    setReceivedNAK(false);
  }
  setCommThreadSendEnq(false);
  m_keepAliveEnq.store(false);
  return ok;
}

bool CommThread::parseL3Msg(const ZVKProgGroupPtr& group) {
  // The parser logs the answer ("Msg: "), with secret program data masked.
  return ZVKL3Parser::parseAnswer(getL3MsgResp(), m_data, group, this);
}

bool CommThread::negotiateSend(const QString& frameHex, bool stopHeartbeat, const QString& logText,
                               const SecretMask& secret, qint64 answerPolls) {
  if (stopHeartbeat) stopHeartbeatTimer();
  LOG4CXX_DEBUG(logger(), "Send msg");
  startParsing();
  setConnectResultCode(QStringLiteral(""));
  beginExchange(operationOfRequest(frameHex));
  if (!sendENQ() || !sendWrite(frameHex, logText, secret) || !sendEOT()) return endExchange(false);
  const bool answered = answerPolls > 0 ? processResponse(answerPolls, true) : processResponse();
  if (!answered || !parseL3Msg()) return endExchange(false);
  // Taken on: the next fetch collects this operation's result.
  if (sameCode(getOperationResultCode(), "F0") && operationOfAnswer(getL3MsgResp()) != kNoOperation)
    m_pendingOperation.store(m_exchangeOperation.load());
  if (getReceivedFailRsp()) {
    LOG4CXX_DEBUG(logger(), "Received Fail response for Send");
    return endExchange(false);
  }
  return endExchange(true);
}

bool CommThread::sendReceive(const ZVKProgGroupPtr& group, int entryNumber) {
  const GroupRead read = buildGroupRead(m_data, group, entryNumber);
  LOG4CXX_ERROR(logger(), "Send Receive Group: " << (group ? group->getGroupName() : QStringLiteral("null"))
                                                  << " entry: " << entryNumber);
  if (read.frame.isEmpty()) return false;
  // The system leaves a read of no program unanswered.
  if (read.empty) {
    LOG4CXX_ERROR(logger(), "No program to read in the group; nothing sent");
    return false;
  }
  return writeFrame(read.frame, read.secret, "Missing ACK for SendReceiveGroupMsg");
}

bool CommThread::sendReceive(const QString& progNumber, int entryNumber) {
  LOG4CXX_ERROR(logger(), "Send Receive ProgNumber: " << orNull(progNumber) << " Entry Number: " << entryNumber);
  ZVKMsg msg(m_data);
  try {
    if (progNumber.isNull()) throw std::invalid_argument("data cannot be null");
    msg.buildReceiveProgMsg(progNumber, entryNumber);
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "Error in building the Msg for ProgNumber: " << orNull(progNumber)
                                                                      << " EntryNumber: " << entryNumber << " ("
                                                                      << e.what() << ")");
    return false;
  }
  if (msg.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Error in building the Msg for ProgNumber: " << orNull(progNumber)
                                                                      << " EntryNumber: " << entryNumber);
    return false;
  }
  return writeFrame(*msg.getL2MsgBytes(), msg.getL2MsgSecret(), "Missing ACK for SendReceiveProgMsg");
}

bool CommThread::negotiateReceive(const ZVKProgGroupPtr& group, int entryNumber) {
  if (!group) return false;
  stopHeartbeatTimer();
  setConnectResultCode(QStringLiteral(""));
  startParsing();
  LOG4CXX_DEBUG(logger(), "Receive Group: " << group->getGroupName());
  // The request is built before the exchange starts, and what is sent is what was looked
  // at: the group can be emptied meanwhile (the data closed while its retrieval waited in
  // the queue), and a read of no program is never answered, so every request queued after
  // it would wait out the whole answer wait.
  const GroupRead read = buildGroupRead(m_data, group, entryNumber);
  if (read.frame.isEmpty()) return false;
  if (read.empty) {
    LOG4CXX_DEBUG(logger(), "Empty Group");
    return true;
  }
  beginExchange();
  if (!sendENQ()) return endExchange(false);
  LOG4CXX_ERROR(logger(), "Send Receive Group: " << group->getGroupName() << " entry: " << entryNumber);
  if (!writeFrame(read.frame, read.secret, "Missing ACK for SendReceiveGroupMsg")) return endExchange(false);
  if (auto parser = parserThread()) parser->enableLexerStatusEvents();
  if (!sendEOT() || !processResponse() || !parseL3Msg(group)) return endExchange(false);
  if (getReceivedFailRsp()) {
    LOG4CXX_DEBUG(logger(), "Received Fail response for Receive");
    return endExchange(false);
  }
  return endExchange(true);
}

bool CommThread::negotiateReceive(const QString& progNumber, int entryNumber) {
  stopHeartbeatTimer();
  startParsing();
  setConnectResultCode(QStringLiteral(""));
  LOG4CXX_DEBUG(logger(), "Receive: " << orNull(progNumber));
  beginExchange();
  if (!sendENQ() || !sendReceive(progNumber, entryNumber) || !sendEOT()) return endExchange(false);
  if (!processResponse() || !parseL3Msg()) return endExchange(false);
  if (getReceivedFailRsp()) {
    LOG4CXX_DEBUG(logger(), "Received Fail response for Receive");
    return endExchange(false);
  }
  return endExchange(true);
}

bool CommThread::fetchPendingResponse() {
  stopHeartbeatTimer();
  startParsing();
  beginExchange(m_pendingOperation.exchange(kNoOperation));
  const bool ok = processResponse() && parseL3Msg();
  if (getReceivedFailRsp()) {
    LOG4CXX_DEBUG(logger(), "Received Fail");
    setReceivedFailRsp(false);
    return endExchange(false);
  }
  return endExchange(ok);
}

void CommThread::noteFrameRefused(bool stx) {
  if (stx) m_framesRefused.fetch_add(1);
}

void CommThread::noteLinkFault(LinkFault fault) { m_linkFault.store(static_cast<int>(fault)); }

void CommThread::beginExchange(int operation) {
  m_exchangeOperation.store(operation);
  m_linkFault.store(static_cast<int>(LinkFault::None));
  m_acceptedAtBegin = m_framesAccepted.load();
}

bool CommThread::dropLateResult(SyncQueue& answers) {
  const int owed = m_owedOperation.load();
  if (owed == kNoOperation || owed == m_exchangeOperation.load()) return false;
  const QueueItemPtr head = answers.peek();  // seen non-empty: no wait
  if (!head || operationOfAnswer(TextQData::textOf(head)) != owed || !answers.remove(head)) return false;
  m_owedOperation.store(kNoOperation);
  LOG4CXX_ERROR(logger(), "Late result of operation " << owed << " dropped: its wait had ended");
  return true;
}

bool CommThread::endExchange(bool ok) {
  const auto fault = static_cast<LinkFault>(m_linkFault.exchange(static_cast<int>(LinkFault::None)));
  // A frame the system sent meanwhile (its own message crossing our ENQ) shows it is there.
  const bool heard = m_framesAccepted.load() != m_acceptedAtBegin && fault == LinkFault::NoAck;
  if (ok || fault == LinkFault::None || heard) {
    m_deadExchanges.store(0);
    return ok;
  }
  const int dead = fault == LinkFault::Silent ? DEAD_EXCHANGES_FOR_LOST_LINK : m_deadExchanges.fetch_add(1) + 1;
  LOG4CXX_ERROR(logger(), "No answer from the system: " << dead << " exchange(s) in a row");
  if (dead >= DEAD_EXCHANGES_FOR_LOST_LINK && !m_stopRequested.load() && getSerialErrorMsg().isEmpty()) {
    LOG4CXX_ERROR(logger(), "The system has stopped answering: the session is lost");
    setSerialErrorMsg(noResponseText());
  }
  return ok;
}

// ---------------------------------------------------------------- login and terminate

bool CommThread::login(const QString& password, const QString& connectData, int loginMode) {
  if (!m_linkOpen.load()) return false;
  const bool ok = negotiateZVKPassword(password, connectData, loginMode);
  if (ok)
    LOG4CXX_ERROR(logger(), "Connected");
  else
    LOG4CXX_ERROR(logger(), "Password command failed");
  return ok;
}

bool CommThread::sendPassword(const QString& password, const QString& connectData, int loginMode) {
  LOG4CXX_DEBUG(logger(), "Send PWD");
  ZVKMsg msg(m_data);
  msg.buildPasswordMsg(password, connectData, loginMode);
  if (msg.isEmpty()) {
    LOG4CXX_ERROR(logger(), "The login request could not be built");
    return false;
  }
  return writeFrame(*msg.getL2MsgBytes(), msg.getL2MsgSecret(), "Missing ACK for SendPWD");
}

bool CommThread::negotiateZVKPassword() {
  const QString connectData = m_data->getConnectData();
  return negotiateZVKPassword(m_data->getSessionPassword(), connectData,
                              connectData.isEmpty() ? m_data->getCommThreadSendEnq() : 256);
}

bool CommThread::negotiateZVKPassword(const QString& password, const QString& connectData, int loginMode) {
  stopHeartbeatTimer();
  startParsing();
  m_exchangeOperation.store(kNoOperation);
  auto fail = [&](const QString& text) {
    setSerialErrorMsg(text);
    setReceivedFailRsp(false);
    return false;
  };
  if (!sendENQ() || !sendPassword(password, connectData, loginMode) || !sendEOT())
    return fail(loginNotRespondingText());
  if (!processResponse() || !parseL3Msg()) return fail(loginNotRespondingText());
  if (getReceivedFailRsp()) {
    LOG4CXX_DEBUG(logger(), "Received Fail response for Connect");
    if (!getConnectResultCode().isNull()) setConnectResultCode(QStringLiteral(""));
    return fail(QStringLiteral("System Rejected Login Command"));
  }
  const QString code = getConnectResultCode();
  LOG4CXX_DEBUG(logger(), "Connect ResultCode: " << orNull(code));
  if (sameCode(code, "02"))
    return fail(QStringLiteral("Another Programming Session is Active  -  Logout Other Session and Try Again"));
  if (sameCode(code, "FF")) return fail(QStringLiteral("Password Incorrect"));
  if (sameCode(code, "F1")) return fail(QStringLiteral("Incompatible System Software"));
  setReceivedFailRsp(false);
  return true;  // "0F", and any code the table does not name
}

bool CommThread::sendTerminate() {
  LOG4CXX_ERROR(logger(), "Send Terminate");
  ZVKMsg msg(m_data);
  msg.buildTerminateMsg();
  if (msg.isEmpty()) return false;
  return writeFrame(*msg.getL2MsgBytes(), msg.getL2MsgSecret(), "Missing ACK for SendTerminate");
}

bool CommThread::negotiateZVKTerminate() {
  stopHeartbeatTimer();
  setConnectResultCode(QStringLiteral(""));
  LOG4CXX_DEBUG(logger(), "Terminating Session");
  awaitOwedAnswer();
  if (!sendENQ() || !sendTerminate() || !sendEOT()) return false;
  LOG4CXX_DEBUG(logger(), "Session terminated");
  sleepMs(timing().terminateSettleMs);
  return true;
}

void CommThread::awaitOwedAnswer() {
  if (!m_answerOwed.exchange(false)) return;
  // The system sends its ENQ whenever its answer is ready, and an ENQ of ours crossing it is
  // a collision that neither side acknowledges: the link would sit dead until both waits
  // ran out. So the answer goes first. The wait ends as soon as it begins to arrive (the ENQ
  // wait then lets it finish), and lasts at most as long as a system is given to start an
  // answer; a system that stays silent that long is not waited for any more.
  SyncQueue* answers = m_data->getL3MsgQ();
  PollWait wait(getPause(), getRetryCount());
  while (!wait.expired() && linkUp() && !getSubMsgProcessing() && answers && answers->isQueueEmpty()) wait.sleep();
  LOG4CXX_DEBUG(logger(), "Wait For the answer still owed:  retry cnt = " << wait.count());
}

// ---------------------------------------------------------------- heartbeat

void CommThread::startHeartbeatTimer() {
  std::lock_guard lock(m_engineMutex);
  if (m_heartbeat && m_heartbeat->arm(timing().heartbeatPeriodMs)) LOG4CXX_DEBUG(logger(), "startHeartbeatTimer");
}

void CommThread::stopHeartbeatTimer() {
  std::lock_guard lock(m_engineMutex);
  if (m_heartbeat && m_heartbeat->disarm()) LOG4CXX_DEBUG(logger(), "stopHeartbeatTimer");
  m_heartbeatRequested.store(false);
}

bool CommThread::isHeartbeatTimerRunning() const {
  std::lock_guard lock(m_engineMutex);
  return m_heartbeat && m_heartbeat->armed();
}

void CommThread::requestHeartbeat() { m_heartbeatRequested.store(true); }

bool CommThread::processHeartbeat() {
  ZVKMsg msg(m_data);
  if (!msg.buildNOPMsg() || msg.isEmpty()) {
    LOG4CXX_ERROR(logger(), "The heartbeat request could not be built");
    return false;
  }
  const QString frame = msg.getL2MsgString();
  LOG4CXX_DEBUG(logger(), "Heartbeat msg = " << labelOf(frame));
  {
    std::lock_guard lock(m_valuesMutex);
    m_initTollRestResultCode.reset();
  }
  if (negotiateSend(frame, false, msg.getL2MsgLogText(), msg.getL2MsgSecret(), promptAnswerPolls())) {
    LOG4CXX_ERROR(logger(), "HeartBeat succeeded");
    return true;
  }
  LOG4CXX_ERROR(logger(), "HeartBeat failed");
  if (m_stopRequested.load() || m_stopParsing.load()) {
    // The session is being ended on purpose; that is no failure to report.
    setReceivedFailRsp(false);
    return false;
  }
  if (getReceivedFailRsp() && sameCode(getConnectResultCode(), "FF"))
    setSerialErrorMsg(inactivityText());
  else if (getSerialErrorMsg().isEmpty())
    // A failed write has set its own text already; a system that did not answer the
    // heartbeat is no failed write.
    setSerialErrorMsg(getReceivedFailRsp() ? getFailedWriteMsg() : noResponseText());
  if (!getSerialErrorMsg().isEmpty()) serialError(true);
  setReceivedFailRsp(false);
  return false;
}

// ---------------------------------------------------------------- queues

bool CommThread::addL3MsgResp(const QString& answer) {
  SyncQueue* queue = m_data->getL3MsgQ();
  if (!queue) return false;
  m_framesAccepted.fetch_add(1);
  LOG4CXX_DEBUG(logger(), "Push L3MsgResp onto top of L3MsgQ");
  return queue->push(TextQData::create(answer, ZVKL3Parser::loggableAnswer(answer)));
}

bool CommThread::addSubMsg(const QString& message) {
  m_framesAccepted.fetch_add(1);
  SyncQueue* queue = m_data->getSubMsgQ();
  if (!queue || !m_connected.load()) {
    LOG4CXX_DEBUG(logger(), "SubMsg dropped: no session");
    return false;
  }
  LOG4CXX_DEBUG(logger(), "Push SubMsg onto top of SubMsgQ");
  return queue->push(TextQData::create(message, ZVKL3Parser::loggableAnswer(message)));
}

void CommThread::clearL3MsgQ() {
  if (SyncQueue* q = m_data->getL3MsgQ()) q->clearQueue();
}

void CommThread::clearSubMsgQ() {
  if (SyncQueue* q = m_data->getSubMsgQ()) q->clearQueue();
}

namespace {
// Every item the queue held, taken out of it, for the caller to undo outside its lock.
std::vector<QueueItemPtr> takeAll(SyncQueue& queue) {
  std::vector<QueueItemPtr> taken;
  // Never waiting: another taker may empty the queue between a look and a take.
  while (QueueItemPtr item = queue.tryPop()) taken.push_back(std::move(item));
  queue.clearQueue();
  return taken;
}
}  // namespace

void CommThread::clearReceiveQ() {
  SyncQueue* queue = m_data->getReceiveQ();
  if (!queue) return;
  const std::vector<QueueItemPtr> dropped = takeAll(*queue);
  // A program emptied to be read again gets back what it held: that read will not come.
  // Outside the queue's lock, as loading a program tells the tree's listeners.
  for (const QueueItemPtr& item : dropped) {
    const QueueItemKind kind = item->kind();
    if (const auto* read = std::get_if<const ReceiveQData*>(&kind)) (*read)->giveBackHeld();
  }
}

void CommThread::clearSendQ() {
  SyncQueue* queue = m_data->getSendQ();
  if (!queue) return;
  const std::vector<QueueItemPtr> dropped = takeAll(*queue);
  // Outside the queue's lock: changing a data state tells the tree's listeners.
  for (const QueueItemPtr& item : dropped) {
    const QueueItemKind kind = item->kind();
    if (const auto* write = std::get_if<const SendQData*>(&kind)) revertUnsent(**write);
  }
}

void CommThread::revertUnsent(const SendQData& item) { item.putBackUnsent(); }

void CommThread::serialError(bool clearSendQueue) {
  LOG4CXX_ERROR(logger(), "SerialError");
  raise(IZVKAppState::ACTION_SERIALERR);
  clearReceiveQ();
  if (clearSendQueue) {
    clearSendQ();
    m_data->setMsgSentCount(0);
    m_data->setSendMsgCount(0);
  }
  endSession();
}

void CommThread::serveSendQ() {
  SyncQueue* queue = m_data->getSendQ();
  if (!queue) {
    LOG4CXX_ERROR(logger(), "sendQ must exist.");
    return;
  }
  while (!queue->isQueueEmpty() && m_data->isSendMsgQueueLoaded()) {
    if (getSubMsgProcessing() || m_stopRequested.load() || isStopSend()) break;
    LOG4CXX_DEBUG(logger(), "Process SendQ loop");
    raise(IZVKAppState::ACTION_SEND);
    try {
      processSendQ();
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "SendQ error " << e.what());
    }
    if (!m_connected.load()) {
      // The session ended with this item (serial error): the batch is over.
      m_data->setSendMsgQueueLoaded(false);
      return;
    }
  }
  if (queue->isQueueEmpty() && m_data->isSendMsgQueueLoaded()) raise(IZVKAppState::ACTION_SEND_COMPLETE);
  m_stopReceive.store(false);
  if (isStopSend() && queue->isQueueEmpty()) setStopSend(false);
  const quint64 generation = m_data->sendMsgQueueLoadedGeneration();  // before looking at the queue
  if (queue->isQueueEmpty()) m_data->clearSendMsgQueueLoadedIfUnchanged(generation);
}

void CommThread::processSendQ() {
  SyncQueue* queue = m_data->getSendQ();
  if (!queue) {
    LOG4CXX_ERROR(logger(), "sendQ must exist.");
    throw std::runtime_error("Error: SendQ must exist before processing");
  }
  // The queue was seen non-empty, but a request whose wait ran out (or a clear) can take
  // the item back in between: never sit in a pop's wait then, the link must stay served.
  const QueueItemPtr item = queue->tryPop();
  // An answer that comes while this item is sent is its answer; one that comes later (its
  // sender's wait may have run out meanwhile) is not the next item's.
  {
    std::lock_guard lock(m_valuesMutex);
    m_requestInHand = item;
  }
  const auto handDone = qScopeGuard([this] {
    std::lock_guard lock(m_valuesMutex);
    m_requestInHand.reset();
  });
  QString message;
  QString label;
  QString logText;
  SecretMask secret;
  const SendQData* write = nullptr;
  const bool sendable = item && std::visit(Overloaded{[&](const TextQData* text) {
                                                        message = text->text();
                                                        label = labelOf(message);
                                                        if (text->hasLogText()) logText = text->logText();
                                                        secret = text->secret();
                                                        return true;
                                                      },
                                                      [&](const SendQData* request) {
                                                        write = request;
                                                        message = request->getMsg();
                                                        secret = request->getMsgSecret();
                                                        label = request->getGroupName();
                                                        return true;
                                                      },
                                                      [](const auto*) { return false; }},
                                           item->kind());
  if (!sendable) {
    LOG4CXX_DEBUG(logger(), "SendQ msg = NULL");
    return;
  }
  LOG4CXX_DEBUG(logger(), "SendQ msg = " << orNull(label));
  m_data->setReceiveGroup(nullptr);
  auto countSent = [&] {
    m_data->setMsgSentCount(m_data->getMsgSentCount().value_or(0) + 1);
    m_data->setReceiveGroup(nullptr);
  };

  if (message == sendQProcessResponse()) {
    if (fetchPendingResponse()) {
      LOG4CXX_ERROR(logger(), "ProcessResponse succeeded: " << message);
      countSent();
    } else {
      LOG4CXX_ERROR(logger(), "ProcessResponse failed: " << message);
      if (!getSerialErrorMsg().isEmpty()) serialError(true);
    }
    return;
  }

  if (write && label != QLatin1String("Vellora")) {
    QByteArray bytes;
    if (message.isEmpty() || !hexToBytes(message, bytes)) {
      // Nothing that could go on the link: the programs stay changed and the user is told.
      LOG4CXX_ERROR(logger(), "SendMsg failed: " << orNull(label) << " (no request was built)");
      m_data->addSendMsgFailed(label);
      revertUnsent(*write);
      return;
    }
  }

  // A program write is answered as soon as the system has stored it; an operation or a
  // voice-mail request may keep the system busy far longer.
  const bool programWrite = write && label != QLatin1String("Vellora");
  if (negotiateSend(message, true, logText, secret, programWrite ? promptAnswerPolls() : 0)) {
    LOG4CXX_ERROR(logger(), "SendMsg succeeded: " << orNull(label));
    countSent();
    if (write && label != QLatin1String("Vellora")) markWritten(*write, getL3MsgResp());
    if (label == QLatin1String(PageCatalogue::PROG_GROUP_SYSSLOTS)) {
      IZVKAppState* appState = getAppState();
      if (appState && appState->isEditOnline()) {
        if (m_data->getSystemType() == QLatin1String("ZVK-80/160")) {
          m_data->clearEntriesInGroup(QLatin1String(PageCatalogue::PROG_GROUP_SLOTS1200));
          if (!m_controller || !m_controller->retrieveGroupNext(QLatin1String(PageCatalogue::PROG_GROUP_SLOTS1200)))
            LOG4CXX_ERROR(logger(), "retrieve failed: prog 1200");
        }
        if (queue->isQueueEmpty()) sleepMs(5 * getPause());
      }
    }
  } else {
    LOG4CXX_ERROR(logger(), "SendMsg failed: " << orNull(label));
    if (getReceivedFailRsp() && sameCode(getConnectResultCode(), "FF")) {
      setSerialErrorMsg(inactivityText());
    } else if (label != QLatin1String("Vellora")) {
      m_data->addSendMsgFailed(label);
    }
    if (write) revertUnsent(*write);
    setReceivedFailRsp(false);
    if (!getSerialErrorMsg().isEmpty()) serialError(true);
  }
  setReceivedFailRsp(false);
}

void CommThread::markWritten(const SendQData& item, const QString& answer) {
  const QHash<QString, WriteResult> codes = writeResultCodes(answer);
  std::vector<std::pair<ZVKProgItemPtr, bool>> results;
  for (auto it = item.getProgItems().cbegin(); it != item.getProgItems().cend(); ++it) {
    ZVKProgItemPtr prog = it.value() ? it.value() : m_data->getProgItem(it.key());
    if (!prog) continue;
    const WriteResult result = codes.value(it.key().toLower());
    const QString& code = result.code;
    if (!sameCode(code, "FF"))
      LOG4CXX_ERROR(logger(), "Write of program " << it.key() << " answered " << (code.isNull() ? "nothing" : code));
    // A field the system did not store leaves its program unsent, though the program was taken.
    else if (!result.refusedField.isNull())
      LOG4CXX_ERROR(logger(), "Write of program " << it.key() << " field " << result.refusedField << " answered "
                                                  << result.fieldCode);
    results.emplace_back(std::move(prog), sameCode(code, "FF") && result.refusedField.isNull());
  }
  // No lock is held here: marking a program tells its listeners.
  bool refused = false;
  for (const auto& [prog, accepted] : results) {
    if (!accepted) {
      refused = true;
      continue;
    }
    if (item.getEntryNum() == -1) {
      prog->sendComplete();
    } else if (ZVKProgEntryPtr entry = prog->getProgEntry(ZVKMsg::int2hex4(item.getEntryNum()))) {
      entry->sendComplete();
    }
  }
  if (refused) {
    // What the system did not accept stays changed, and the user is told.
    SendQData rest;
    rest.setEntryNum(item.getEntryNum());
    for (const auto& [prog, accepted] : results)
      if (!accepted) rest.putProgItem(prog->getProgItemNumber(), prog);
    revertUnsent(rest);
    m_data->addSendMsgFailed(item.getGroupName());
  }
}

void CommThread::readOperationResultCode() { getInitTollRestResultCode(); }

void CommThread::serveReceiveQ() {
  SyncQueue* queue = m_data->getReceiveQ();
  if (!queue) {
    LOG4CXX_ERROR(logger(), "receiveQ must exist.");
    return;
  }
  if (m_receiveStopAsked.exchange(false)) dropQueuedReads(queue);
  while (!queue->isQueueEmpty()) {
    if (getSubMsgProcessing() || m_stopReceive.load() || m_stopRequested.load()) break;
    LOG4CXX_DEBUG(logger(), "Process ReceiveQ loop");
    raise(IZVKAppState::ACTION_RETRIEVE);
    try {
      processReceiveQ();
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "ReceiveQ error " << e.what());
    }
    if (!m_connected.load()) return;
    IZVKAppState* appState = getAppState();
    SyncQueue* sendQ = m_data->getSendQ();
    if (sendQ && !sendQ->isQueueEmpty() && m_data->isSendMsgQueueLoaded() && appState && appState->isEditOnline()) {
      LOG4CXX_DEBUG(logger(), "Stop Receive loop");
      m_stopReceive.store(true);
    }
    if (queue->isQueueEmpty()) {
      LOG4CXX_DEBUG(logger(), "ReceiveQ now empty");
      endRetrieve();
    }
  }
}

void CommThread::endRetrieve() {
  IZVKAppState* appState = getAppState();
  const int state = appState ? appState->getAppState() : -1;
  // Sending: a batch of writes gave way to the system's own transmission and is still under
  // way; its end must then lead where this retrieve's end leads.
  if (state == IZVKAppState::APP_ONLINE_WAITING_PART || state == IZVKAppState::APP_ONLINE_WAITING_ALL ||
      state == IZVKAppState::APP_ONLINE_SENDING)
    raise(IZVKAppState::ACTION_RETRIEVE_COMPLETE);
}

void CommThread::dropQueuedReads(SyncQueue* queue) {
  LOG4CXX_INFO(logger(), "Receive stopped: " << queue->size() << " queued reads not asked");
  // A program emptied to be read again gets back what it held, as when the link goes: the
  // read will not be asked now. Outside the queue's lock, as loading a program tells the
  // tree's listeners.
  for (const QueueItemPtr& item : takeAll(*queue)) {
    const QueueItemKind kind = item->kind();
    if (const auto* read = std::get_if<const ReceiveQData*>(&kind)) (*read)->giveBackHeld();
  }
  // No read is under way between two passes: with none queued the retrieve is over. The
  // groups not read stay unmarked, so a later retrieve asks for them again.
  endRetrieve();
}

void CommThread::processReceiveQ() {
  SyncQueue* queue = m_data->getReceiveQ();
  if (!queue) {
    LOG4CXX_ERROR(logger(), "receiveQ must exist.");
    throw std::runtime_error("Error: ReceiveQ must exist before processing");
  }
  const QueueItemPtr item = queue->pop();
  QString groupName;
  QString progNumber = QStringLiteral("-1");
  int entry = -1;
  int groupWeight = 1;
  int totalWeight = 1;
  const ReceiveQData* receive = nullptr;  // alive with `item`
  if (item) {
    std::visit(Overloaded{[&](const ReceiveQData* request) {
                            receive = request;
                            groupName = request->getGroupName();
                            progNumber = request->getProgNumber();
                            entry = request->getEntryNum();
                            groupWeight = request->getGroupItemWeight();
                            totalWeight = request->getTotalItemWeight();
                          },
                          [&](const TextQData* text) { groupName = text->text(); },
                          [](const auto*) {}},
               item->kind());
  }

  ZVKProgGroupPtr group = groupName.isNull() ? nullptr : m_data->getProgGroup(groupName);
  if (!group) {
    group = ZVKProgGroup::create(groupName);
    LOG4CXX_DEBUG(logger(), "Add new group: " << orNull(groupName));
    if (groupName.isNull() || !m_data->addProgGroup(group)) {
      LOG4CXX_ERROR(logger(), "AddProgGroup group: " << orNull(groupName) << " failed");
      throw std::runtime_error("Error:  addProgGroup failed");
    }
  }
  m_data->setReceiveGroup(group);
  m_data->setReceiveEntry(entry);
  group->setGroupItemWeight(groupWeight);
  group->setTotalItemWeight(totalWeight);
  LOG4CXX_DEBUG(logger(), "group: " << groupName << " groupItemWeight: " << group->getGroupItemWeight()
                                    << " totalItemWeight: " << group->getTotalItemWeight());
  auto progress = [&] {
    if (m_controller) m_controller->updateRetrieveProgress(groupName, group->getProgLoadedCnt(), group->getTotalItemWeight());
  };
  progress();

  if (progNumber != QLatin1String("-1")) {
    const bool received = negotiateReceive(progNumber, entry);
    // A program emptied to be read again gets back what it held when the read left it
    // empty, before a lost link's handling can save or keep the configuration.
    if (receive) receive->giveBackHeld();
    if (received) {
      LOG4CXX_ERROR(logger(), "Receive Group/ProgNumber succeeded: " << groupName << ":" << orNull(progNumber));
      progress();
      readOperationResultCode();
    } else {
      LOG4CXX_ERROR(logger(), "Receive Group/ProgNumber failed: " << groupName << ":" << orNull(progNumber));
      group->setReceivePending(false);
      receiveFailure(groupName);
    }
  } else if (negotiateReceive(group, entry)) {
    LOG4CXX_ERROR(logger(), "Receive Group succeeded: " << groupName << " , " << entry);
    // An answer that left programs of the group out does not hold the group: marked read,
    // its pages would offer the missing programs' blank controls as the system's, the
    // all-data state and a backup would take it as whole, and it would never be asked for
    // again. A status group's programs the system may lack are not asked after.
    const QStringList missing =
        entry == -1 && !PageCatalogue::isStatusGroup(groupName) ? group->programsNotHeld() : QStringList();
    if (!missing.isEmpty()) {
      LOG4CXX_ERROR(logger(), "Receive Group incomplete: " << groupName << " lacks " << missing.join(u' '));
      group->setReceivePending(false);
      receiveFailure(groupName);
    } else {
      // The group (or the entry asked for) is now held: whoever waits for every group to be
      // retrieved (the all-data state, a database backup) sees it, and it is not queued again.
      group->setEntryMark(entry, true);
      progress();
      readOperationResultCode();
    }
  } else if (m_data->isOperationInProgress()) {
    group->setReceivePending(false);
    readOperationResultCode();
  } else {
    LOG4CXX_ERROR(logger(), "Receive Group failed: " << orNull(groupName));
    // The group is no longer on its way: a later retrieval may ask for it again.
    group->setReceivePending(false);
    receiveFailure(groupName);
  }
  setReceivedFailRsp(false);
}

void CommThread::receiveFailure(const QString& groupName) {
  if (getReceivedFailRsp() && sameCode(getConnectResultCode(), "FF"))
    setSerialErrorMsg(inactivityText());
  else
    m_data->addReceiveGroupFailed(groupName);
  setReceivedFailRsp(false);
  if (!getSerialErrorMsg().isEmpty()) serialError(false);
}

void CommThread::serveSubMsgQ() {
  SyncQueue* queue = m_data->getSubMsgQ();
  if (!queue) {
    LOG4CXX_ERROR(logger(), "subMsgQ must exist.");
    return;
  }
  IZVKAppState* appState = getAppState();
  while (!queue->isQueueEmpty()) {
    if (m_stopRequested.load()) break;
    LOG4CXX_DEBUG(logger(), "Process SubMsgQ loop");
    m_data->setReceiveGroup(nullptr);
    if (appState) appState->setUpdateConnect(true);
    try {
      processSubMsgQ();
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "subMsgQ error " << e.what());
    }
    if (queue->isQueueEmpty()) {
      LOG4CXX_DEBUG(logger(), "SubMsgQ now empty");
      if (appState) appState->setUpdateConnect(false);
    }
  }
}

void CommThread::processSubMsgQ() {
  SyncQueue* queue = m_data->getSubMsgQ();
  if (!queue) {
    LOG4CXX_ERROR(logger(), "subMsgQ must exist.");
    throw std::runtime_error("Error: subMsgQ must exist before processing");
  }
  setL3MsgResp(TextQData::textOf(queue->pop()));
  if (parseL3Msg() && getReceivedFailRsp()) {
    LOG4CXX_DEBUG(logger(), "Received Fail");
    setReceivedFailRsp(false);
  }
}

// ---------------------------------------------------------------- serial-port events

void CommThread::serialEvent(const SerialPortEvent& event) {
  switch (event.type) {
    case SerialPortEvent::DataAvailable:
      startL2MsgParserThread();
      return;
    case SerialPortEvent::BreakInterrupt:
      LOG4CXX_INFO(logger(), "\n--- BREAK RECEIVED ---\n");
      m_transport->breakReceived();
      [[fallthrough]];
    case SerialPortEvent::CarrierDetect:
      LOG4CXX_INFO(logger(), "\n--- Carrier Detect changed ---\n");
      if (m_transport->isLinkOpen() && !event.newValue && m_linkOpen.load() && !m_closing.load()) {
        closeConnection();
        setSerialErrorMsg(QStringLiteral("Lost connection to ZVK: ") + QStringLiteral("Modem Connection Dropped"));
        raise(IZVKAppState::ACTION_SERIALERR);
      }
      return;
  }
}

}  // namespace zvk
