#pragma once
// Makes the USB update connection for the update utility dialogue: it ends an ordinary
// programming session first (unless the system already waits in its updater), then opens
// the USB port in update mode and waits for the updater's prompt, trying again until it
// connects, a stop is asked for, or its attempts run out.
#include <QString>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>

#include "model/session/WorkerThread.h"

namespace zvk {

class ZVKAdminApp;

// The connect thread's waits in milliseconds; tests shrink them.
struct UpdateConnectTiming {
  int afterDisconnectMs = 5000;  // the system drops its session and starts its updater
  int beforeOpenMs = 500;
  int retryMs = 300;
  // Each attempt already waits up to a minute for the updater's prompt; a system that
  // has not prompted after this many is not going to, and the dialogue must hear so.
  int maxAttempts = 5;
};

class ZVKUpdateConnectThread final : public WorkerThread {
 public:
  static constexpr int ACTION_UPDATE_CONNECT_FAILED = 43;

  // What the thread asks of the controller; a test scripts them.
  struct Ports {
    std::function<bool()> isConnected;
    std::function<bool()> isSysUpdateThreadConnected;
    std::function<bool(bool noTerminate)> disconnectZVK;
    std::function<bool()> openConnection;  // the USB port, for the update
    std::function<bool()> connectZVKUpdate;
    std::function<void(int action)> raise;  // the application state machine
  };
  using Timing = UpdateConnectTiming;

  static std::shared_ptr<ZVKUpdateConnectThread> create(ZVKAdminApp* app, bool updaterReadyMode,
                                                        const Timing& timing = Timing{});
  static std::shared_ptr<ZVKUpdateConnectThread> create(Ports ports, bool updaterReadyMode,
                                                        const Timing& timing = Timing{});

  void stopThread();
  bool isStopRequested() const;
  bool isUpdaterReadyMode() const { return m_bUpdaterReadyMode; }
  // The update connection stands (valid once the thread has ended).
  bool isConnectionMade() const;
  int attempts() const;

 protected:
  void run() override;

 private:
  ZVKUpdateConnectThread(Ports ports, bool updaterReadyMode, const Timing& timing);
  // Pauses; false when a stop came meanwhile (the pause then ends early).
  bool pause(int ms);

  const Ports m_ports;
  const bool m_bUpdaterReadyMode;
  const Timing m_timing;
  mutable std::condition_variable m_wake;
  bool m_bStopRun = false;  // under objectLock()
  bool m_connected = false;
  int m_attempts = 0;
};

// The controller's operations behind the thread's ports.
ZVKUpdateConnectThread::Ports updateConnectPorts(ZVKAdminApp* app);

}  // namespace zvk
