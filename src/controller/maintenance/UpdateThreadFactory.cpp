/*
 * Registers a maker of update threads that hands SysUpdateThread objects to the database through
 * the ISysUpdateThread interface.
 */
#include "controller/maintenance/UpdateThreadFactory.h"

#include "model/ZVKData.h"
#include "model/maintenance/SysUpdateThread.h"

namespace zvk {

void installSysUpdateThreadFactory(ZVKData& data) {
  data.setSysUpdateThreadFactory(
      [](const QString& name, ZVKData* owner, const std::shared_ptr<SerialConnection>& serial)
          -> std::shared_ptr<ISysUpdateThread> { return SysUpdateThread::create(name, owner, serial); });
}

}  // namespace zvk
