#pragma once
// The connect screen's connect processing on a thread of its own ("ZVKConnectThread"), so
// that opening the link and logging in never block the user interface.
#include <QString>
#include <memory>

#include "model/session/WorkerThread.h"

namespace zvk {

// The connect screen as this thread sees it: its connect processing opens the link and
// logs in through the controller and the configuration database.
class IConnectProcessor {
 public:
  virtual ~IConnectProcessor() = default;
  virtual void connectProcessing() = 0;
};

class ZVKConnectProcessingThread : public WorkerThread {
 public:
  static constexpr const char* kThreadName = "ZVKConnectThread";

  // screen: the connect screen; it outlives the thread.
  static std::shared_ptr<ZVKConnectProcessingThread> create(const QString& name, IConnectProcessor* screen);

  // Asks the thread not to start the connect processing; no effect unless it is running.
  void stopConnectProcessing();
  bool isStopRequested() const;

 protected:
  ZVKConnectProcessingThread(const QString& name, IConnectProcessor* screen) : WorkerThread(name), m_screen(screen) {}
  void run() override;

 private:
  IConnectProcessor* const m_screen;
  bool m_stopRequested = false;  // guarded by objectLock()
};

}  // namespace zvk
