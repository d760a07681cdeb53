// The connect front end of the configuration database: it creates the communication engine
// for one medium (Ethernet, USB, modem) and opens its link, starts the engine and waits for
// its login, and stops and forgets it at the end of the session. On USB it can instead
// open the link for the system's software updater (update-utility mode).
//
// None of these operations holds the database's lock; each reads the engine reference
// afresh, since a disconnect on another thread may forget the engine meanwhile. Every wait
// is bounded by the settings ZVKCommPause and ZVKCommRetryCount.
#include <chrono>
#include <thread>

#include "model/session/CommThread.h"
#include "model/transport/FindUSBPort.h"
#include "model/IZVKAppState.h"
#include "model/IZVKCommEngine.h"
#include "model/IZVKController.h"
#include "model/transport/SerialConnection.h"
#include "model/transport/SerialParameters.h"
#include "model/ZVKData.h"
#include "model/PollWait.h"
#include "model/transport/ZVKSocketClient.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKData")

namespace {
const QString kEngineName = QStringLiteral("ZVKCommThread");
const QString kSocketName = QStringLiteral("ZVKSocketClient");
constexpr int kUsbBaudRate = 38400;
constexpr int kModemBaudRate = 19200;
constexpr int kReceiveTimeoutMs = 30000;
// Time the USB device is given between the engine letting go of the port and the update
// thread opening it.
constexpr int kUpdateHandOverMs = 500;
// Bound of the wait for the update thread's updater to answer.
constexpr int kUpdateConnectTries = 60;
constexpr int kUpdateConnectStepMs = 1000;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); }

SerialParameters serialParameters(const QString& port, int baudRate) {
  return SerialParameters(port, baudRate, SerialParameters::FLOWCONTROL_NONE, SerialParameters::FLOWCONTROL_NONE, 8,
                          SerialParameters::STOPBITS_1, SerialParameters::PARITY_NONE, kReceiveTimeoutMs, std::nullopt,
                          0);
}
}  // namespace

// ---------------------------------------------------------------- engine and links

std::shared_ptr<CommThread> ZVKData::getCommThread() const {
  return std::dynamic_pointer_cast<CommThread>(getCommEngine());
}

std::shared_ptr<SerialConnection> ZVKData::getSerialConnection() {
  std::lock_guard lock(m_engineMutex);
  if (!m_serialConn) m_serialConn = std::make_shared<SerialConnection>();
  return m_serialConn;
}

std::shared_ptr<ISysUpdateThread> ZVKData::getSysUpdateThread() const {
  std::lock_guard lock(m_engineMutex);
  return m_updateThread;
}

void ZVKData::setSysUpdateThreadFactory(SysUpdateThreadFactory factory) {
  std::lock_guard lock(m_engineMutex);
  m_updateThreadFactory = std::move(factory);
}

void ZVKData::setCommThreadSetup(std::function<void(CommThread&)> setup) {
  std::lock_guard lock(m_engineMutex);
  m_commThreadSetup = std::move(setup);
}

std::shared_ptr<CommThread> ZVKData::makeSerialEngine() {
  std::shared_ptr<SerialConnection> serial;
  {
    std::lock_guard lock(m_engineMutex);
    serial = m_serialConn;
  }
  auto engine = std::make_shared<CommThread>(kEngineName, this, serial);
  std::function<void(CommThread&)> setup;
  {
    std::lock_guard lock(m_engineMutex);
    setup = m_commThreadSetup;
  }
  if (setup) setup(*engine);
  setCommEngine(engine);
  return engine;
}

namespace {
// Forgets the update thread after closing its link.
void closeUpdateThread(std::shared_ptr<ISysUpdateThread>& slot, std::mutex& mutex) {
  std::shared_ptr<ISysUpdateThread> update;
  {
    std::lock_guard lock(mutex);
    update.swap(slot);
  }
  if (update) update->closeConnection();
}
}  // namespace

// ---------------------------------------------------------------- opening a link

bool ZVKData::openConnection(const QString& ipAddress, const QString& port) {
  if (std::shared_ptr<IZVKCommEngine> engine = getCommEngine(); engine && engine->isConnected()) return true;
  auto socket = std::make_shared<ZVKSocketClient>(ipAddress, port);
  auto engine = std::make_shared<CommThread>(kEngineName, this, socket);
  std::function<void(CommThread&)> setup;
  {
    std::lock_guard lock(m_engineMutex);
    setup = m_commThreadSetup;
  }
  if (setup) setup(*engine);
  setCommEngine(engine);
  return engine->openConnection();
}

bool ZVKData::openConnection(bool updateUtility) {
  LOG4CXX_DEBUG(logger(), (updateUtility ? "open connection for update utility"
                                         : "open connection for normal zvk connection"));
  std::shared_ptr<IZVKCommEngine> engine = getCommEngine();
  if (engine && engine->isConnected()) return true;
  if (updateUtility) {
    if (std::shared_ptr<ISysUpdateThread> update = getSysUpdateThread(); update && update->isOpenConnection())
      return true;
  }

  LOG4CXX_DEBUG(logger(), "open connection look for USB port");
  const std::optional<QString> port = FindUSBPort::findPort();
  if (!port) {
    LOG4CXX_ERROR(logger(), "Couldn't find the USB port");
    setSerialErrorMsg(QStringLiteral("USB Error  -  Check ZVK USB Connection"));
    if (IZVKAppState* state = getAppState()) state->updateState(IZVKAppState::ACTION_SERIALERR);
    return false;
  }

  const SerialParameters parameters = serialParameters(*port, kUsbBaudRate);
  LOG4CXX_DEBUG(logger(), "USBPortName: " << *port);
  std::shared_ptr<SerialConnection> serial;
  {
    std::lock_guard lock(m_engineMutex);
    if (!m_serialConn) {
      LOG4CXX_DEBUG(logger(), "m_serialConn is null!");
      m_serialConn = std::make_shared<SerialConnection>(parameters);
    }
    serial = m_serialConn;
  }
  serial->setParameters(parameters);
  // The connection may have served a modem session before: this one is a USB link.
  serial->setModemLink(false);

  if (updateUtility) {
    if (engine) {
      engine->closeConnection();
      forgetEngine(engine);
    }
    sleepMs(kUpdateHandOverMs);
    SysUpdateThreadFactory factory;
    {
      std::lock_guard lock(m_engineMutex);
      factory = m_updateThreadFactory;
    }
    std::shared_ptr<ISysUpdateThread> update =
        factory ? factory(QString::fromLatin1(ISysUpdateThread::kThreadName), this, serial) : nullptr;
    if (!update) {
      LOG4CXX_ERROR(logger(), "No software-update thread available for the update utility");
      setSerialErrorMsg(QStringLiteral("USB Error  -  Update Utility not Available"));
      return false;
    }
    {
      std::lock_guard lock(m_engineMutex);
      m_updateThread = update;
    }
    return update->openConnection();
  }

  closeUpdateThread(m_updateThread, m_engineMutex);
  return makeSerialEngine()->openConnection();
}

bool ZVKData::openModemConnection(ModemConnectionThread* thread, const QString& portName,
                                  const QString& phoneNumber) {
  if (std::shared_ptr<IZVKCommEngine> engine = getCommEngine(); engine && engine->isConnected()) return true;
  if (!portName.isEmpty()) {
    const SerialParameters parameters = serialParameters(portName, kModemBaudRate);
    LOG4CXX_DEBUG(logger(), "ModemPortName: " << portName);
    // The modem needs the serial connection; it is made here when no USB link made it yet.
    getSerialConnection()->setParameters(parameters);
    closeUpdateThread(m_updateThread, m_engineMutex);
    makeSerialEngine();
  }
  std::shared_ptr<CommThread> engine = getCommThread();
  return engine && engine->openModemConnection(thread, phoneNumber);
}

// ---------------------------------------------------------------- login

bool ZVKData::connectZVK(const QString& password, const QString& connectData) {
  setSerialErrorMsg(QStringLiteral(""));
  setConnectResultCode(QStringLiteral("0F"));
  const int retries = getCommTiming().retryCount;
  auto pause = [this] { return getCommTiming().pauseMs; };

  std::shared_ptr<IZVKCommEngine> engine = getCommEngine();
  std::shared_ptr<ISysUpdateThread> update = getSysUpdateThread();
  if (engine && engine->isOpenConnection()) {
    setSessionPassword(password);
    setConnectData(connectData.isNull() ? QStringLiteral("") : connectData);
    engine->start();
    // The login wait ends with the login, or as soon as the engine has given up: it sets
    // a failure text and ends its thread once its attempts have failed.
    bool sawRunning = false;
    PollWait wait(4 * pause(), retries);
    for (; !wait.expired(); wait.sleep()) {
      engine = getCommEngine();
      if (!engine || engine->isConnected()) break;
      const bool running = engine->isRunning();
      sawRunning = sawRunning || running;
      if (!getSerialErrorMsg().isEmpty() || (sawRunning && !running)) break;
    }
    LOG4CXX_ERROR(logger(), "ConnectZVK:  count = " << wait.count());
    engine = getCommEngine();
    if (!engine) {
      LOG4CXX_ERROR(logger(), "ConnectZVK:  commThread is null");
      setSerialErrorMsg(QStringLiteral("Invalid Connection Mode"));
      setConnectResultCode(QStringLiteral("01"));
      return false;
    }
    const bool connected = engine->isConnected();
    m_connected.store(connected);
    LOG4CXX_ERROR(logger(), "commThread is not null and connection = " << (connected ? "ok" : "failed"));
    if (!connected) {
      if (getSerialErrorMsg().isEmpty()) setSerialErrorMsg(QStringLiteral("Unable to Complete Connection"));
      setConnectResultCode(engine->getConnectResultCode());
      disconnectZVK(10);
    }
    return connected;
  }

  if (update && update->isOpenConnection()) {
    LOG4CXX_DEBUG(logger(), "Start sysUpdateThread");
    update->start();
    for (int i = 0; i < kUpdateConnectTries; ++i) {
      update = getSysUpdateThread();
      if (!update || update->isConnected()) break;
      sleepMs(kUpdateConnectStepMs);
    }
    update = getSysUpdateThread();
    const bool connected = update && update->isConnected();
    m_connected.store(connected);
    LOG4CXX_ERROR(logger(), (connected ? "SysUpdateThread connected" : "SysUpdateThread NOT connected"));
    if (!connected) disconnectZVK(10);
    return connected;
  }

  if (engine) {
    LOG4CXX_DEBUG(logger(), "ConnectZVK:  connection is closed.  Stop the commThread.");
    setSerialErrorMsg(QStringLiteral("Invalid Connection Mode"));
    setConnectResultCode(QStringLiteral("01"));
    disconnectZVK(10);
    return false;
  }
  return false;
}

// ---------------------------------------------------------------- disconnect

bool ZVKData::forgetEngine(const std::shared_ptr<IZVKCommEngine>& engine) {
  // Forgets it only if no new session has replaced it meanwhile.
  std::lock_guard lock(m_engineMutex);
  if (!engine || m_engine != engine) return false;
  retireEngineLocked(std::move(m_engine));
  return true;
}

namespace {
// Waits while the engine's thread runs, at most maxPauses pauses; the number of pauses.
int waitWhileRunning(const IZVKCommEngine& engine, int maxPauses, int pauseMs) {
  PollWait wait(pauseMs, maxPauses);
  while (engine.isRunning() && !wait.expired()) wait.sleep();
  return wait.count();
}

void stopUpdateThread(std::shared_ptr<ISysUpdateThread>& slot, std::mutex& mutex, int retries, int pauseMs) {
  std::shared_ptr<ISysUpdateThread> update;
  {
    std::lock_guard lock(mutex);
    update = slot;
  }
  if (!update) return;
  update->stopThread();
  for (PollWait wait(pauseMs, retries); !wait.expired() && update->isConnected();) wait.sleep();
  std::lock_guard lock(mutex);
  if (slot == update) slot.reset();
}
}  // namespace

bool ZVKData::disconnectZVK(int waitFactor) {
  const CommTiming timing = getCommTiming();
  const int retries = timing.retryCount;
  const int pause = timing.pauseMs;
  if (std::shared_ptr<IZVKCommEngine> engine = getCommEngine()) {
    LOG4CXX_ERROR(logger(), "Disconnect CommThread");
    engine->disconnectZVK();
    const int count = waitWhileRunning(*engine, waitFactor * retries, pause);
    LOG4CXX_ERROR(logger(), "Disconnect Cnt = " << count);
    // A terminate exchange that failed leaves the link open; the session ends regardless,
    // so the port or socket must not stay held. A thread still running closes it itself.
    if (!engine->isRunning() && engine->isOpenConnection()) {
      LOG4CXX_ERROR(logger(), "The link was still open after the disconnect; closing it");
      engine->closeConnection();
    }
    forgetEngine(engine);
    m_connected.store(false);
  } else if (getSysUpdateThread()) {
    LOG4CXX_ERROR(logger(), "Disconnect SysUpdateThread");
    stopUpdateThread(m_updateThread, m_engineMutex, retries, pause);
    m_connected.store(false);
  }
  forgetSessionLogin();
  return true;
}

void ZVKData::forgetSessionLogin() {
  std::lock_guard lock(m_valuesMutex);
  m_sessionPassword = QStringLiteral("");
  m_pwdLevel = QStringLiteral("");
}

bool ZVKData::disconnectZVKNoTerminate() {
  const CommTiming timing = getCommTiming();
  const int retries = timing.retryCount;
  const int pause = timing.pauseMs;
  if (std::shared_ptr<IZVKCommEngine> engine = getCommEngine()) {
    LOG4CXX_ERROR(logger(), "Disconnect CommThread during update reset");
    setOperationInProgress(true);
    engine->disconnectZVKNoTerminate();
    waitWhileRunning(*engine, 4 * retries, pause);
    forgetEngine(engine);
    m_connected.store(false);
    setOperationInProgress(false);
  } else if (getSysUpdateThread()) {
    stopUpdateThread(m_updateThread, m_engineMutex, retries, pause);
    m_connected.store(false);
  }
  forgetSessionLogin();
  return true;
}

}  // namespace zvk
