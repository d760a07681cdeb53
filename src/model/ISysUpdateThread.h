#pragma once
// The software-update thread as the connect front end uses it: on a USB link in
// update-utility mode it takes the communication engine's place. The maintenance side
// builds the thread; the configuration database creates it through a factory that the
// controller registers (ZVKData::setSysUpdateThreadFactory).
#include <QString>
#include <functional>
#include <memory>

namespace zvk {

class SerialConnection;
class ZVKData;

class ISysUpdateThread {
 public:
  static constexpr const char* kThreadName = "SysUpdateThread";

  virtual ~ISysUpdateThread() = default;

  // Opens the serial connection for the update. On failure sets the serial error text to
  // "USB Error  -  " and the failure's message and returns false; on success the link is
  // open.
  virtual bool openConnection() = 0;
  // Closes the thread's link (a normal USB or modem open replaces the update thread).
  virtual void closeConnection() = 0;
  virtual bool isOpenConnection() const = 0;
  // Set once the updater has answered.
  virtual bool isConnected() const = 0;
  virtual void start() = 0;
  // Asks a running thread to stop; one that is not running closes its link.
  virtual void stopThread() = 0;
  // What the updater reported: completion, failure (also a lost or stopped update) and the
  // last check point (99 once complete).
  virtual bool isUpdateComplete() const { return false; }
  virtual bool isUpdateFail() const { return false; }
  virtual int getCheckCount() const { return 0; }
};

// Makes the update thread: (thread name, configuration database, serial connection).
using SysUpdateThreadFactory = std::function<std::shared_ptr<ISysUpdateThread>(
    const QString& name, ZVKData* data, const std::shared_ptr<SerialConnection>& serial)>;

}  // namespace zvk
