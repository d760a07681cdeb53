/*
 * Runs the screen's connect processing as a worker job, unless a stop was requested before the job
 * reached it.
 */
#include "model/session/ZVKConnectProcessingThread.h"

#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "ZVKConnectProcessingThread")

std::shared_ptr<ZVKConnectProcessingThread> ZVKConnectProcessingThread::create(const QString& name,
                                                                               IConnectProcessor* screen) {
  return std::shared_ptr<ZVKConnectProcessingThread>(new ZVKConnectProcessingThread(name, screen));
}

void ZVKConnectProcessingThread::stopConnectProcessing() {
  std::lock_guard lock(objectLock());
  if (isRunningLocked()) m_stopRequested = true;
}

bool ZVKConnectProcessingThread::isStopRequested() const {
  std::lock_guard lock(objectLock());
  return m_stopRequested;
}

void ZVKConnectProcessingThread::run() {
  LOG4CXX_DEBUG(logger(), "ZVKConnectProcessingThread thread starting");
  // The stop flag is read once, ahead of the call, so a later stop request sets the flag but does
  // not interrupt processing from here. With a null screen the job just ends.
  if (!isStopRequested() && m_screen) m_screen->connectProcessing();
  LOG4CXX_DEBUG(logger(), "ZVKConnectProcessingThread thread exiting");
}

}  // namespace zvk
