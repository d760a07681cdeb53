/*
 * Runs the batch build as a worker job: run() hands this object to sendChangedGroups() as its stop
 * control and keeps the returned value for getResult().
 */
#include "model/session/ZVKBuildSendMsgThread.h"

#include "model/IZVKData.h"

namespace zvk {

std::shared_ptr<ZVKBuildSendMsgThread> ZVKBuildSendMsgThread::create(const QString& name, IZVKData* data) {
  return std::shared_ptr<ZVKBuildSendMsgThread>(new ZVKBuildSendMsgThread(name, data));
}

bool ZVKBuildSendMsgThread::isStopSend() const {
  std::lock_guard lock(objectLock());
  return m_stopRequested;
}

void ZVKBuildSendMsgThread::stopSend() {
  std::lock_guard lock(objectLock());
  if (isRunningLocked()) m_stopRequested = true;
}

bool ZVKBuildSendMsgThread::getResult() const {
  std::lock_guard lock(objectLock());
  return m_result;
}

void ZVKBuildSendMsgThread::run() {
  // Called before the lock is taken, because isStopSend() locks the same non-recursive mutex and
  // would deadlock. Null data gives false.
  const bool result = m_data && m_data->sendChangedGroups(this);
  std::lock_guard lock(objectLock());
  m_result = result;
}

}  // namespace zvk
