#pragma once
// The modem connect on a thread of its own ("ModemConnThd"): it runs the controller's modem
// connect (which has the engine reset, initialise and dial the modem) and carries the
// connect screens' time-out (stop) and the user's cancel to the engine's modem dialogue,
// which polls them.
#include <QString>
#include <memory>

#include "model/session/WorkerThread.h"

namespace zvk {

class ModemConnectionThread;

// The controller's modem connect, as this thread calls it.
class IModemConnector {
 public:
  virtual ~IModemConnector() = default;
  virtual bool openModemConnection(ModemConnectionThread* thread, const QString& portName,
                                   const QString& phoneNumber) = 0;
};

class ModemConnectionThread : public WorkerThread {
 public:
  static constexpr const char* kThreadName = "ModemConnThd";

  // connector: the controller; it outlives the thread (may be null for a thread that is only
  // used to carry the stop and cancel flags).
  static std::shared_ptr<ModemConnectionThread> create(const QString& name, IModemConnector* connector,
                                                       const QString& portName, const QString& phoneNumber);

  const QString& getPortName() const { return m_portName; }
  const QString& getPhoneNumber() const { return m_phoneNumber; }

  // The user's cancel: cancelled, then stop.
  void cancelModemConnect();
  // The connect screens' time-out: stop.
  void stopModemConnect();
  bool getStopModemConnect() const;
  bool isCancelledModemConnect() const;
  // What the controller's modem connect returned (false until it has run).
  bool getResult() const;

 protected:
  ModemConnectionThread(const QString& name, IModemConnector* connector, const QString& portName,
                        const QString& phoneNumber)
      : WorkerThread(name), m_connector(connector), m_portName(portName), m_phoneNumber(phoneNumber) {}
  void run() override;

 private:
  IModemConnector* const m_connector;
  const QString m_portName;
  const QString m_phoneNumber;
  bool m_stop = false;       // guarded by objectLock()
  bool m_cancelled = false;  // guarded by objectLock()
  bool m_result = false;     // guarded by objectLock()
};

}  // namespace zvk
