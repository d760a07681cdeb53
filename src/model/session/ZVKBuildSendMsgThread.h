#pragma once
// The user's apply on a thread of its own ("ZVKBuildSendMsgThread"): it has the
// configuration database queue the write requests of every changed program, and can be
// asked to stop between two queued messages, which leaves nothing of the batch queued.
#include <QString>
#include <memory>

#include "model/session/WorkerThread.h"

namespace zvk {

class IZVKData;

// What the batch build asks of whoever runs it: whether it must stop. Read after every
// queued message.
class ISendBatchControl {
 public:
  virtual ~ISendBatchControl() = default;
  virtual bool isStopSend() const = 0;
};

class ZVKBuildSendMsgThread : public WorkerThread, public ISendBatchControl {
 public:
  static constexpr const char* kThreadName = "ZVKBuildSendMsgThread";

  // data: the configuration database; it outlives the thread.
  static std::shared_ptr<ZVKBuildSendMsgThread> create(const QString& name, IZVKData* data);

  bool isStopSend() const override;
  // Asks the batch to stop; has no effect unless the thread is running.
  void stopSend();
  // What the last batch build returned (false until it has run).
  bool getResult() const;

 protected:
  ZVKBuildSendMsgThread(const QString& name, IZVKData* data) : WorkerThread(name), m_data(data) {}
  void run() override;

 private:
  IZVKData* const m_data;
  bool m_stopRequested = false;  // guarded by objectLock()
  bool m_result = false;         // guarded by objectLock()
};

}  // namespace zvk
