/*
 * Tries to bring up the update connection on a worker thread, reaching the controller only through
 * callbacks. The stop flag, the attempt count and the success flag are shared with other threads
 * under objectLock(), and a condition variable lets a stop cut the pauses short. Giving up is
 * announced through the raise port, while success shows only in isConnectionMade().
 */
#include "controller/maintenance/ZVKUpdateConnectThread.h"

#include "controller/ZVKAdminApp.h"
#include "controller/ZVKAppState.h"
#include "model/ISysUpdateThread.h"
#include "model/ZVKData.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKUpdateConnectThread")

ZVKUpdateConnectThread::Ports updateConnectPorts(ZVKAdminApp* app) {
  ZVKUpdateConnectThread::Ports p;
  // Without a controller all ports stay empty; run() counts an empty connect port as a failed
  // attempt and skips the other empty ones.
  if (!app) return p;
  // The lambdas keep the bare pointer, so the controller must outlive the thread that holds these
  // ports.
  p.isConnected = [app] { return app->isConnected(); };
  p.isSysUpdateThreadConnected = [app] {
    ZVKData* data = app->getZVKData();
    const auto thread = data ? data->getSysUpdateThread() : nullptr;
    return thread && thread->isOpenConnection();
  };
  p.disconnectZVK = [app](bool noTerminate) { return app->disconnectZVK(noTerminate); };
  p.openConnection = [app] { return app->openConnection(true); };
  p.connectZVKUpdate = [app] { return app->connectZVKUpdate(); };
  p.raise = [app](int action) {
    if (ZVKAppState* state = app->getZVKAppState()) state->updateState(action);
  };
  return p;
}

std::shared_ptr<ZVKUpdateConnectThread> ZVKUpdateConnectThread::create(ZVKAdminApp* app, bool updaterReadyMode,
                                                                       const Timing& timing) {
  return create(updateConnectPorts(app), updaterReadyMode, timing);
}

std::shared_ptr<ZVKUpdateConnectThread> ZVKUpdateConnectThread::create(Ports ports, bool updaterReadyMode,
                                                                       const Timing& timing) {
  // The constructor is private, which std::make_shared could not reach.
  return std::shared_ptr<ZVKUpdateConnectThread>(new ZVKUpdateConnectThread(std::move(ports), updaterReadyMode, timing));
}

ZVKUpdateConnectThread::ZVKUpdateConnectThread(Ports ports, bool updaterReadyMode, const Timing& timing)
    : WorkerThread(QStringLiteral("ZVKUpdateThread")),
      m_ports(std::move(ports)),
      m_bUpdaterReadyMode(updaterReadyMode),
      m_timing(timing) {}

void ZVKUpdateConnectThread::stopThread() {
  {
    // Setting the flag under the lock keeps a thread that is just entering pause() from missing
    // the wake-up. The call does not wait for the thread to end.
    std::lock_guard lock(objectLock());
    m_bStopRun = true;
  }
  m_wake.notify_all();
}

bool ZVKUpdateConnectThread::isStopRequested() const {
  std::lock_guard lock(objectLock());
  return m_bStopRun;
}

bool ZVKUpdateConnectThread::isConnectionMade() const {
  std::lock_guard lock(objectLock());
  return m_connected;
}

int ZVKUpdateConnectThread::attempts() const {
  std::lock_guard lock(objectLock());
  return m_attempts;
}

bool ZVKUpdateConnectThread::pause(int ms) {
  std::unique_lock lock(objectLock());
  // The predicate sends a spurious wake-up back to waiting and ends the pause at once if the stop
  // came earlier.
  m_wake.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)), [this] { return m_bStopRun; });
  return !m_bStopRun;
}

void ZVKUpdateConnectThread::run() {
  auto call = [](const std::function<bool()>& f) { return f && f(); };
  if (!m_bUpdaterReadyMode && !isStopRequested()) {
    // An ordinary session, or an update link left open, is ended without the terminate
    // message: the system is about to restart into its updater.
    if (call(m_ports.isConnected) || call(m_ports.isSysUpdateThreadConnected)) {
      if (m_ports.disconnectZVK) m_ports.disconnectZVK(true);
      // By default the first attempt thus comes about 5500 ms after the disconnect, against 500 ms
      // when no session had to be ended.
      pause(m_timing.afterDisconnectMs);
    }
  }
  // The result can be ignored, as the loop condition checks the stop before any attempt.
  pause(m_timing.beforeOpenMs);
  while (!isStopRequested()) {
    {
      std::lock_guard lock(objectLock());
      ++m_attempts;
    }
    // The updater is approached only once the port has opened.
    if (call(m_ports.openConnection) && call(m_ports.connectZVKUpdate)) {
      if (isStopRequested()) {
        // Whoever asked for the connection has gone while it was being made: nothing would
        // use the link, and the program would take itself for connected.
        LOG4CXX_DEBUG(logger(), "ConnectZVKUpdate connected after a stop; letting the connection go");
        if (m_ports.disconnectZVK) m_ports.disconnectZVK(false);
        return;
      }
      LOG4CXX_DEBUG(logger(), "ConnectZVKUpdate connected");
      std::lock_guard lock(objectLock());
      m_connected = true;
      return;
    }
    LOG4CXX_DEBUG(logger(), "ConnectZVKUpdate failed");
    // Each failed attempt is cleared away before the next one opens the port again, and also
    // before giving up.
    if (m_ports.disconnectZVK) m_ports.disconnectZVK(false);
    // Checked after the attempt: with 5 allowed, the fifth failure ends the run after four retry
    // pauses.
    if (attempts() >= m_timing.maxAttempts) {
      LOG4CXX_ERROR(logger(), "ConnectZVKUpdate gave up after " << attempts() << " attempts");
      // Raised with no lock held, because listeners run on this thread and may call stopThread();
      // after a stop nothing is raised.
      if (!isStopRequested() && m_ports.raise) m_ports.raise(ACTION_UPDATE_CONNECT_FAILED);
      return;
    }
    pause(m_timing.retryMs);
  }
}

}  // namespace zvk
