#include "model/link/ZVKL2MsgParserThread.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "model/link/IL2ParserClient.h"
#include "model/link/ZVKL2Parser.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL2MsgParserThread")

namespace {

// The thread's way into the engine. Every call goes through here so that the engine can cut
// the thread off (release) before it goes away: calls then return at once with nothing done,
// and release can wait for a call that is already inside the engine.
class ClientGate : public IL2ParserClient {
 public:
  explicit ClientGate(IL2ParserClient* target) : m_target(target) {}

  // Refuses further calls; with wait, returns once no call is in progress any more.
  void release(bool wait) {
    std::unique_lock lock(m_mutex);
    m_target = nullptr;
    if (!wait) return;
    // Bounded by the calls themselves: each engine operation the parser uses has its own
    // time-out (link writes by the device's stall time, queue pushes by their wait for room).
    while (m_active > 0) {
      if (!m_idle.wait_for(lock, std::chrono::seconds(5), [this] { return m_active == 0; }))
        LOG4CXX_ERROR(logger(), "L2MsgParserThread still inside an engine call; waiting for it");
    }
  }

  void setReceivedENQ(bool v) override { call([&](IL2ParserClient& e) { e.setReceivedENQ(v); }); }
  void setReceivedACK(bool v) override { call([&](IL2ParserClient& e) { e.setReceivedACK(v); }); }
  void setReceivedNAK(bool v) override { call([&](IL2ParserClient& e) { e.setReceivedNAK(v); }); }
  bool getCommThreadSendEnq() const override { return ask(false, [](IL2ParserClient& e) { return e.getCommThreadSendEnq(); }); }
  bool isKeepAliveEnq() const override { return ask(false, [](IL2ParserClient& e) { return e.isKeepAliveEnq(); }); }
  bool getSubMsgProcessing() const override { return ask(false, [](IL2ParserClient& e) { return e.getSubMsgProcessing(); }); }
  void setSubMsgProcessing(bool v) override { call([&](IL2ParserClient& e) { e.setSubMsgProcessing(v); }); }
  void setAnswerEndOwed(bool v) override { call([&](IL2ParserClient& e) { e.setAnswerEndOwed(v); }); }
  bool sendACK() override { return ask(false, [](IL2ParserClient& e) { return e.sendACK(); }); }
  bool sendNAK() override { return ask(false, [](IL2ParserClient& e) { return e.sendNAK(); }); }
  void noteFrameRefused(bool stx) override { call([&](IL2ParserClient& e) { e.noteFrameRefused(stx); }); }
  bool addL3MsgResp(const QString& a) override { return ask(false, [&](IL2ParserClient& e) { return e.addL3MsgResp(a); }); }
  bool addSubMsg(const QString& m) override { return ask(false, [&](IL2ParserClient& e) { return e.addSubMsg(m); }); }
  int getModemStatus() const override { return ask(0, [](IL2ParserClient& e) { return e.getModemStatus(); }); }
  void setModemStatus(int v) override { call([&](IL2ParserClient& e) { e.setModemStatus(v); }); }
  void setZVKModemError(int v) override { call([&](IL2ParserClient& e) { e.setZVKModemError(v); }); }
  void setZVKModemConnected(bool v) override { call([&](IL2ParserClient& e) { e.setZVKModemConnected(v); }); }
  bool isZVKUpdateMode() const override { return ask(false, [](IL2ParserClient& e) { return e.isZVKUpdateMode(); }); }
  void setZVKUpdateMode(bool v) override { call([&](IL2ParserClient& e) { e.setZVKUpdateMode(v); }); }
  bool isZVKUpdate2Mode() const override { return ask(false, [](IL2ParserClient& e) { return e.isZVKUpdate2Mode(); }); }
  void setZVKUpdate2Mode(bool v) override { call([&](IL2ParserClient& e) { e.setZVKUpdate2Mode(v); }); }
  bool isUpdaterCheck() const override { return ask(false, [](IL2ParserClient& e) { return e.isUpdaterCheck(); }); }
  void setUpdaterCheck(bool v) override { call([&](IL2ParserClient& e) { e.setUpdaterCheck(v); }); }
  void setConnectResultCode(const QString& c) override { call([&](IL2ParserClient& e) { e.setConnectResultCode(c); }); }
  void disconnectZVKNoTerminate() override { call([](IL2ParserClient& e) { e.disconnectZVKNoTerminate(); }); }
  std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const override {
    return ask(std::shared_ptr<IVelloraProcessing>(), [](IL2ParserClient& e) { return e.getVRBProcessDlg(); });
  }
  void holdEarlyDlStart() override { call([](IL2ParserClient& e) { e.holdEarlyDlStart(); }); }
  ChangeListener* getProgressListener() const override {
    return ask(static_cast<ChangeListener*>(nullptr), [](IL2ParserClient& e) { return e.getProgressListener(); });
  }

 private:
  // Counts the call in, or null once released.
  IL2ParserClient* enter() const {
    std::lock_guard lock(m_mutex);
    if (m_target) ++m_active;
    return m_target;
  }
  void leave() const {
    std::lock_guard lock(m_mutex);
    if (--m_active == 0) m_idle.notify_all();
  }
  template <typename R, typename F>
  R ask(R refused, F&& f) const {
    IL2ParserClient* target = enter();
    if (!target) return refused;
    struct Leave {
      const ClientGate* gate;
      ~Leave() { gate->leave(); }
    } leaving{this};
    return f(*target);
  }
  template <typename F>
  void call(F&& f) const {
    ask(0, [&](IL2ParserClient& e) {
      f(e);
      return 0;
    });
  }

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_idle;
  mutable int m_active = 0;
  IL2ParserClient* m_target;
};

}  // namespace

struct ZVKL2MsgParserThread::Core {
  Core(std::shared_ptr<ILinkDevice> in, IL2ParserClient* target)
      : inHolder(std::move(in)), in(inHolder.get()), gate(target), engine(&gate) {}

  void run();
  bool setUp();
  void parseAvailable(ZVKL2Parser& parser);
  void handleParseResult(int result);
  void sleepCycle() const { QThread::msleep(static_cast<unsigned long>(std::max(timing.cycleMs, 1))); }

  // The stream, kept alive as long as the thread can read it.
  const std::shared_ptr<ILinkDevice> inHolder;
  ILinkDevice* const in;
  ClientGate gate;
  IL2ParserClient* const engine;
  Timing timing;
  std::atomic<bool> running{false};
  std::atomic<bool> stop{false};

  // The thread object's lock: the parser pointer, and listeners and the events flag waiting
  // for the parser to exist.
  std::mutex mutex;
  std::unique_ptr<ZVKL2Parser> parser;
  std::vector<ChangeListener*> pendingListeners;
  bool pendingEvents = false;
};

void ZVKL2MsgParserThread::Core::run() {
  LOG4CXX_DEBUG(logger(), "L2MsgParser thread starting");
  while (!stop.load()) {
    try {
      if (setUp()) parseAvailable(*parser);  // the parser, once set, is only replaced by the destructor
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "L2MsgParser thread error: " << e.what());
    } catch (...) {
      LOG4CXX_ERROR(logger(), "L2MsgParser thread error: unknown failure");
    }
    sleepCycle();
  }
  LOG4CXX_DEBUG(logger(), "L2MsgParser thread exiting");
  running.store(false);
}

bool ZVKL2MsgParserThread::Core::setUp() {
  {
    std::lock_guard lock(mutex);
    if (parser) return true;
  }
  std::unique_ptr<ZVKL2Parser> created;
  try {
    created = ZVKL2Parser::setupParser(in, engine);
  } catch (const std::exception& e) {
    LOG4CXX_ERROR(logger(), e.what());
    return false;  // tried again next cycle
  }
  created->lexer().setTiming(timing.lexer);
  std::lock_guard lock(mutex);
  for (ChangeListener* listener : pendingListeners) created->addChangeListener(listener);
  pendingListeners.clear();
  if (pendingEvents) created->enableLexerStatusEvents();
  if (stop.load()) created->cancel();
  parser = std::move(created);
  return true;
}

void ZVKL2MsgParserThread::Core::parseAvailable(ZVKL2Parser& p) {
  int result = 0;
  while (result == 0 && !stop.load() && p.hasInput()) {
    try {
      result = p.parse();
    } catch (const std::exception& e) {
      LOG4CXX_ERROR(logger(), "L2MsgParser exception: " << e.what());
      result = 1;
    } catch (...) {
      LOG4CXX_ERROR(logger(), "L2MsgParser exception: unknown failure");
      result = 1;
    }
    if (result != 0) {
      if (stop.load())
        LOG4CXX_DEBUG(logger(), "Parse ended by the stop request");
      else
        handleParseResult(result);
    }
    engine->setSubMsgProcessing(false);
  }
}

void ZVKL2MsgParserThread::Core::handleParseResult(int result) {
  if (engine->isZVKUpdateMode() || engine->isZVKUpdate2Mode()) {
    engine->disconnectZVKNoTerminate();
    engine->setConnectResultCode(QStringLiteral("01"));
  } else if (engine->isUpdaterCheck()) {
    engine->disconnectZVKNoTerminate();
    engine->setConnectResultCode(QStringLiteral("03"));
  } else if (engine->getSubMsgProcessing()) {
    LOG4CXX_ERROR(logger(), "Parser died while processing a subscription msg");
  } else if (engine->getModemStatus() != 1) {
    LOG4CXX_ERROR(logger(), "Parser stopped with error: " << result);
  } else {
    engine->setModemStatus(3);
  }
}

// --- The handle ---

ZVKL2MsgParserThread::ZVKL2MsgParserThread(const QString& name, std::shared_ptr<ILinkDevice> in,
                                           IL2ParserClient* engine)
    : m_core(std::make_shared<Core>(std::move(in), engine)) {
  std::shared_ptr<Core> core = m_core;
  // The thread lets go of what it uses as soon as its loop has ended, even when nobody is
  // left to join it.
  m_thread.reset(QThread::create([core]() mutable {
    core->run();
    core.reset();
  }));
  m_thread->setObjectName(name);  // also the operating system's name of the thread
}

ZVKL2MsgParserThread::ZVKL2MsgParserThread(const QString& name, ILinkDevice* in, IL2ParserClient* engine)
    : ZVKL2MsgParserThread(name, std::shared_ptr<ILinkDevice>(std::shared_ptr<ILinkDevice>(), in), engine) {}

ZVKL2MsgParserThread::~ZVKL2MsgParserThread() {
  stopL2MsgParser();
  const bool own = isCurrentThread();
  // The stop request ends the lexer's waits at their next look; an action in progress has
  // bounded waits of its own, but those can be long (a stalled link write).
  if (!own && m_thread->wait(QDeadlineTimer(std::max(m_core->timing.joinMs, 0)))) return;
  if (!own) {
    // Stuck: it may go on with its shared part (the stream stays alive) but no longer
    // reaches the engine, which may be gone soon.
    LOG4CXX_ERROR(logger(), "L2MsgParserThread did not end within " << m_core->timing.joinMs
                                                                    << " ms; let go, cut off from the engine");
    releaseClient(true);
  }
  // Destroyed by an action on its own thread, or let go: the loop ends at its next check and
  // holds what it uses; the QThread object goes once the thread has finished.
  QThread* thread = m_thread.release();
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  if (thread->isFinished()) thread->deleteLater();
}

void ZVKL2MsgParserThread::setTiming(const Timing& timing) { m_core->timing = timing; }

void ZVKL2MsgParserThread::start() {
  if (m_thread->isRunning() || m_thread->isFinished()) return;
  // Running from the start request on, so that a stop made before the thread gets going
  // is not lost.
  m_core->running.store(true);
  m_thread->start();
}

bool ZVKL2MsgParserThread::isRunning() const { return m_core->running.load(); }

void ZVKL2MsgParserThread::stopL2MsgParser() {
  std::lock_guard lock(m_core->mutex);
  LOG4CXX_DEBUG(logger(), "Stop L2MsgParser");
  m_core->stop.store(true);
  if (m_core->parser) m_core->parser->cancel();
}

bool ZVKL2MsgParserThread::waitForEnd(int timeoutMs) {
  if (isCurrentThread()) return false;
  return m_thread->wait(QDeadlineTimer(timeoutMs));
}

void ZVKL2MsgParserThread::releaseClient(bool wait) { m_core->gate.release(wait && !isCurrentThread()); }

bool ZVKL2MsgParserThread::isCurrentThread() const {
  return m_thread && QThread::currentThread() == m_thread.get();
}

void ZVKL2MsgParserThread::addChangeListener(ChangeListener* listener) {
  std::lock_guard lock(m_core->mutex);
  if (m_core->parser)
    m_core->parser->addChangeListener(listener);
  else if (listener)
    m_core->pendingListeners.push_back(listener);
}

void ZVKL2MsgParserThread::removeChangeListener(ChangeListener* listener) {
  std::lock_guard lock(m_core->mutex);
  if (m_core->parser) {
    m_core->parser->removeChangeListener(listener);
    return;
  }
  auto& pending = m_core->pendingListeners;
  if (auto it = std::find(pending.begin(), pending.end(), listener); it != pending.end()) pending.erase(it);
}

void ZVKL2MsgParserThread::enableLexerStatusEvents() {
  std::lock_guard lock(m_core->mutex);
  if (m_core->parser)
    m_core->parser->enableLexerStatusEvents();
  else
    m_core->pendingEvents = true;
}

}  // namespace zvk
