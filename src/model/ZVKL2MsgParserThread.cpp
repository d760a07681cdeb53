#include "model/ZVKL2MsgParserThread.h"

#include <QDeadlineTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "model/IL2ParserClient.h"
#include "model/ZVKL2Parser.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKL2MsgParserThread")

struct ZVKL2MsgParserThread::Core {
  Core(ILinkDevice* in, IL2ParserClient* engine) : in(in), engine(engine) {}

  void run();
  bool setUp();
  void parseAvailable(ZVKL2Parser& parser);
  void handleParseResult(int result);
  void sleepCycle() const { QThread::msleep(static_cast<unsigned long>(std::max(timing.cycleMs, 1))); }

  ILinkDevice* const in;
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

ZVKL2MsgParserThread::ZVKL2MsgParserThread(const QString& name, ILinkDevice* in, IL2ParserClient* engine)
    : m_core(std::make_shared<Core>(in, engine)) {
  std::shared_ptr<Core> core = m_core;
  m_thread.reset(QThread::create([core] { core->run(); }));
  m_thread->setObjectName(name);  // also the operating system's name of the thread
}

ZVKL2MsgParserThread::~ZVKL2MsgParserThread() {
  stopL2MsgParser();
  if (isCurrentThread()) {
    // Destroyed by an action on its own thread: it cannot join itself. The loop ends at
    // its next check and holds what it uses; the QThread object goes when it has finished.
    QThread* thread = m_thread.release();
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return;
  }
  // Bounded in practice: the stop request ends the lexer's waits at the next look, and
  // every wait inside an action (queue push, link write) has its own time-out.
  m_thread->wait();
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
