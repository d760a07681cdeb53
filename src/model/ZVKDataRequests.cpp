// The maintenance requests of the configuration database and the subscription request.
// Each builds one request, queues it for the communication engine and waits, for a bounded
// time, for the result code the engine keeps from the system's answer. They hold the
// request lock from start to end, so they run one at a time; the engine needs no lock of
// this object to make progress meanwhile.
#include <QThread>
#include <chrono>
#include <functional>
#include <thread>

#include "model/IZVKAppState.h"
#include "model/IZVKCommEngine.h"
#include "model/IZVKController.h"
#include "model/session/QueueItems.h"
#include "model/session/SyncQueue.h"
#include "model/ZVKData.h"
#include "model/PollWait.h"
#include "model/messages/ZVKMsg.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKData")

namespace {
const QString kPending = QStringLiteral("F0");
const QString kSuccess = QStringLiteral("FF");
const QString kProcessResponse = QStringLiteral("ProcessRsp");
const QString kVelloraGroup = QStringLiteral("Vellora");
// Step of the wait for the end of the Sending state after a voice-mail backup or restore.
constexpr int kSendingWaitStepMs = 30;

bool isCode(const std::optional<QString>& code, const QString& expected) {
  return code && code->compare(expected, Qt::CaseInsensitive) == 0;
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); }

// Sets a flag for the life of the scope; every way out clears it.
class FlagScope {
 public:
  FlagScope(ZVKData& data, bool on) : m_data(on ? &data : nullptr) {
    if (m_data) m_data->setOperationInProgress(true);
  }
  ~FlagScope() {
    if (m_data) m_data->setOperationInProgress(false);
  }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  ZVKData* m_data;
};
}  // namespace

struct ZVKData::OperationDesc {
  enum class Rule { FF, Pending, TimeServer, AnyCode };
  enum class Form { Text, Vellora };

  const char* failureText = nullptr;  // null: the trace alone
  bool flagged = true;
  Rule rule = Rule::FF;
  Form form = Form::Text;
  std::function<bool(ZVKMsg&)> build;
  // Extra steps of some operations.
  bool logStationPortFailure = false;
  bool pauseAfter = false;
  bool sendingWait = false;
  const char* sendingWaitLog = nullptr;
  const char* pushLog = nullptr;
};

bool ZVKData::pushSendItem(const std::shared_ptr<QueueItem>& item) {
  const bool pushed = m_sendQ && m_sendQ->push(item);
  m_sendMsgCount.fetch_add(1);
  setSendMsgQueueLoaded(true);
  return pushed;
}

void ZVKData::resetResultCodes(IZVKCommEngine& engine) {
  engine.setInitTollRestResultCode(std::nullopt);
  // The wait below ends early on the inactivity answer "FF"; one left from an earlier
  // exchange would end it before this request had been answered.
  engine.setConnectResultCode(QStringLiteral(""));
  setConnectResultCode(QStringLiteral(""));
}

std::optional<QString> ZVKData::waitForOperationResultCode(const std::shared_ptr<QueueItem>& request) {
  std::shared_ptr<IZVKCommEngine> engine = getCommEngine();
  if (!engine) return std::nullopt;
  const CommTiming timing = getCommTiming();
  auto read = [&] {
    setConnectResultCode(engine->getConnectResultCode());
    return engine->getOperationResultCodeOf(request);
  };
  std::optional<QString> code = read();
  for (PollWait wait(timing.pauseMs, timing.retryCount); !code;) {
    if (getConnectResultCode().compare(kSuccess, Qt::CaseInsensitive) == 0) break;
    if (wait.expired()) break;
    wait.sleep();
    code = read();
  }
  return code;
}

// The wait starts when the request is queued, so behind a long exchange (a whole retrieve,
// say) it can run out before the engine has even taken the request. Sent after its failure
// was shown, the request would still reset or initialise the system; so a request the
// engine has not taken yet is taken back and never sent. One the engine already took keeps
// going: its answer, if any, is its own, and the next request's wait does not take it.
std::optional<QString> ZVKData::sendAndAwaitResult(const std::shared_ptr<QueueItem>& request) {
  const bool queued = pushSendItem(request);
  std::optional<QString> code = waitForOperationResultCode(request);
  if (!code && queued && m_sendQ && m_sendQ->remove(request)) {
    m_sendMsgCount.fetch_sub(1);
    m_requestWithdrawn.store(true);
    LOG4CXX_ERROR(logger(), "Request not sent: its wait ended while it was still queued");
  }
  return code;
}

std::shared_ptr<IZVKCommEngine> ZVKData::engineForRequest(ZVKMsg& msg, const std::function<bool(ZVKMsg&)>& build) {
  try {
    if (!build(msg) || msg.isEmpty()) return nullptr;
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "L3Msg is not specified. " << e.what());
    return nullptr;
  }
  // Without a programming session nothing can be asked of the system.
  std::shared_ptr<IZVKCommEngine> engine = getCommEngine();
  if (!engine || !engine->isConnected()) {
    LOG4CXX_ERROR(logger(), "NotConnected");
    return nullptr;
  }
  return engine;
}

bool ZVKData::runOperation(const OperationDesc& op) {
  std::lock_guard requestLock(m_requestMutex);
  m_requestWithdrawn.store(false);
  FlagScope flag(*this, op.flagged);

  ZVKMsg msg(this);
  const std::shared_ptr<IZVKCommEngine> engine = engineForRequest(msg, op.build);
  if (!engine) return false;

  bool result = false;
  try {
    resetResultCodes(*engine);
    if (op.pushLog) LOG4CXX_ERROR(logger(), op.pushLog);
    std::shared_ptr<QueueItem> request;
    if (op.form == OperationDesc::Form::Vellora) {
      auto item = std::make_shared<SendQData>();
      item->setGroupName(kVelloraGroup);
      item->setMsg(msg.getL2MsgString(), msg.getL2MsgSecret());
      item->setEntryNum(-1);
      request = item;
    } else {
      request = TextQData::create(msg.getL2MsgString(), msg.getL2MsgLogText(), msg.getL2MsgSecret());
    }

    const std::optional<QString> code = sendAndAwaitResult(request);
    const int pause = getCommTiming().pauseMs;
    auto queueProcessResponse = [&] {
      engine->setInitTollRestResultCode(std::nullopt);
      pushSendItem(TextQData::create(kProcessResponse));
    };

    switch (op.rule) {
      case OperationDesc::Rule::Pending:
        result = isCode(code, kPending);
        if (result) queueProcessResponse();
        break;
      case OperationDesc::Rule::TimeServer:
        if (isCode(code, kPending)) {
          queueProcessResponse();
          result = true;
        } else {
          result = isCode(code, kSuccess);
        }
        break;
      case OperationDesc::Rule::FF:
        result = isCode(code, kSuccess);
        if (op.logStationPortFailure && code && !result)
          LOG4CXX_ERROR(logger(), "Reset Station Port Failed: " << *code);
        if (op.pauseAfter) sleepMs(pause);
        if (result && op.sendingWait) waitWhileSending(engine, op.sendingWaitLog);
        break;
      case OperationDesc::Rule::AnyCode:
        result = code.has_value();
        sleepMs(pause);
        break;
    }
  } catch (const std::exception& e) {
    if (op.failureText) LOG4CXX_ERROR(logger(), op.failureText);
    LOG4CXX_ERROR(logger(), e.what());
    result = false;
  }
  return result;
}

void ZVKData::waitWhileSending(const std::shared_ptr<IZVKCommEngine>& engine, const char* waitLog) {
  IZVKAppState* state = m_controller ? m_controller->getAppState() : nullptr;
  if (!state) return;
  // The state leaves Sending once the engine has emptied the send queue. Bounded all the
  // same (the retry count of 30 ms steps), and over as soon as the session is gone, since
  // this wait holds the request lock.
  for (PollWait wait(kSendingWaitStepMs, getCommTiming().retryCount);
       state->getAppState() == IZVKAppState::APP_ONLINE_SENDING;) {
    if (getCommEngine() != engine || !engine->isConnected()) {
      LOG4CXX_DEBUG(logger(), "Sending wait ended: the session is gone");
      return;
    }
    if (wait.expired()) {
      LOG4CXX_ERROR(logger(), "Sending wait ended: the state did not change from Sending");
      return;
    }
    wait.sleep();
    if (waitLog) LOG4CXX_DEBUG(logger(), waitLog);
  }
}

// ---------------------------------------------------------------- the operations

bool ZVKData::initSystem(int resetMode) {
  return runOperation({.failureText = "Error in InitSystem",
                       .build = [=](ZVKMsg& m) { return m.buildInitSystemMsg(resetMode); }});
}

bool ZVKData::resetSystemWithDate(const QString& dateTime, int resetMode) {
  return runOperation({.failureText = "Error in InitSystem with Date", .build = [&](ZVKMsg& m) {
                         return !dateTime.isNull() && m.buildInitSystemFutureMsg(dateTime, resetMode);
                       }});
}

bool ZVKData::resetSystemWithoutDate(const QString&) {
  std::lock_guard requestLock(m_requestMutex);
  FlagScope flag(*this, true);
  (void)getSessionPassword();
  return false;
}

bool ZVKData::resetStationPort(const QString& port) {
  return runOperation({.failureText = "Error in ResetStnPort",
                       .flagged = false,
                       .build = [&](ZVKMsg& m) { return m.buildResetStnPortMsg(port); },
                       .logStationPortFailure = true});
}

bool ZVKData::initTollRest() {
  return runOperation({.failureText = "Error in InitTollRest",
                       .flagged = false,
                       .build = [](ZVKMsg& m) { return m.buildInitTollRestMsg(); },
                       .pauseAfter = true});
}

bool ZVKData::initCIDLog() {
  return runOperation({.failureText = "Error in InitCIDLog", .flagged = false, .build = [](ZVKMsg& m) {
                         return m.buildInitCIDLogMsg();
                       }});
}

bool ZVKData::backupSystem() {
  return runOperation({.failureText = "Error in BackupSystem",
                       .rule = OperationDesc::Rule::Pending,
                       .build = [](ZVKMsg& m) { return m.buildBackupSystemMsg(); }});
}

bool ZVKData::restoreSystem() {
  return runOperation({.failureText = "Error in Restore",
                       .build = [this](ZVKMsg& m) { return m.buildRestoreSystemMsg(getSessionPassword()); }});
}

bool ZVKData::syncTimeServer() {
  return runOperation({.failureText = "Error in SyncTimeServer",
                       .rule = OperationDesc::Rule::TimeServer,
                       .build = [](ZVKMsg& m) { return m.buildSyncTimeServerMsg(); }});
}

bool ZVKData::releaseDHCP() {
  return runOperation(
      {.failureText = "Error in releaseDHCP", .build = [](ZVKMsg& m) { return m.buildReleaseDHCPMsg(); }});
}

bool ZVKData::renewDHCP() {
  return runOperation(
      {.failureText = "Error in renewDHCP", .build = [](ZVKMsg& m) { return m.buildRenewDHCPMsg(); }});
}

bool ZVKData::syncPCTime(const std::optional<QByteArray>& time) {
  return runOperation(
      {.failureText = "Error in syncPCTime", .build = [&](ZVKMsg& m) { return m.buildSyncPCTimeMsg(time); }});
}

bool ZVKData::testSMTPSettings() {
  return runOperation({.failureText = "Error in testSMTPSettings",
                       .rule = OperationDesc::Rule::Pending,
                       .build = [](ZVKMsg& m) { return m.buildTestSMTPMsg(); }});
}

bool ZVKData::backupVellora(const QString& a, const QString& b, const QByteArray& array) {
  return runOperation({.failureText = "Error in BackupVellora",
                       .build = [&](ZVKMsg& m) { return m.buildBackupVelloraMsg(a, b, array); },
                       .sendingWait = true,
                       .sendingWaitLog = "Waiting for backupVRB operation to change state from Sending"});
}

bool ZVKData::restoreVellora(const QString& a, const QString& b, const QByteArray& array) {
  return runOperation({.failureText = "Error in RestoreVellora",
                       .form = OperationDesc::Form::Vellora,
                       .build = [&](ZVKMsg& m) { return m.buildRestoreVelloraMsg(a, b, array); },
                       .sendingWait = true,
                       .pushLog = "Pushed restore request on SendQ"});
}

bool ZVKData::initVellora() {
  return runOperation({.failureText = "Error in InitVellora",
                       .rule = OperationDesc::Rule::Pending,
                       .form = OperationDesc::Form::Vellora,
                       .build = [](ZVKMsg& m) { return m.buildInitVelloraMsg(); }});
}

bool ZVKData::maintVellora(const QString& a, const QString& b, const QString& c, const QByteArray& array) {
  return runOperation({.failureText = "Error in maintVellora",
                       .rule = OperationDesc::Rule::Pending,
                       .form = OperationDesc::Form::Vellora,
                       .build = [&](ZVKMsg& m) { return m.buildMaintVelloraMsg(a, b, c, array); }});
}

bool ZVKData::updateSystemSoftware(const QString& first, const QString& second, const QString& third,
                                   const QString& fourth) {
  if (first.isNull() || second.isNull() || third.isNull() || fourth.isNull()) return false;
  return runOperation(
      {.failureText = "Error in UpdateSystemSoftware",
       .rule = OperationDesc::Rule::Pending,
       .build = [&](ZVKMsg& m) { return m.buildUpdateSystemMsg(first, second, third, fourth); }});
}

bool ZVKData::updateSystem() {
  return runOperation(
      {.failureText = "Error in UpdateSystem", .rule = OperationDesc::Rule::Pending, .build = [](ZVKMsg& m) {
         const QString empty = QStringLiteral("");
         return m.buildUpdateSystemMsg(empty, empty, empty, empty);
       }});
}

bool ZVKData::refreshHomeAutomationData() {
  return runOperation({.failureText = "Error in refreshHomeAutomationData",
                       .build = [](ZVKMsg& m) { return m.buildRefreshHomeAutomationDataMsg(); }});
}

bool ZVKData::sendNOP() {
  return runOperation({.flagged = false, .rule = OperationDesc::Rule::AnyCode, .build = [](ZVKMsg& m) {
                         return m.buildNOPMsg();
                       }});
}

// ---------------------------------------------------------------- subscription

bool ZVKData::subscribeMsgs(const QString& subscription) {
  std::lock_guard requestLock(m_requestMutex);
  m_requestWithdrawn.store(false);
  LOG4CXX_ERROR(logger(), "Build subscribe operation msg:  " << subscription);
  ZVKMsg msg(this);
  const std::shared_ptr<IZVKCommEngine> engine =
      engineForRequest(msg, [&](ZVKMsg& m) { return m.buildSubscribeMsg(subscription); });
  if (!engine) return false;
  try {
    resetResultCodes(*engine);
    return isCode(
        sendAndAwaitResult(TextQData::create(msg.getL2MsgString(), msg.getL2MsgLogText(), msg.getL2MsgSecret())),
        kSuccess);
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), "Error in subscribeMsgs: " << e.what());
    return false;
  }
}

}  // namespace zvk
