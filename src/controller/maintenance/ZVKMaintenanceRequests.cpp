#include "controller/ZVKAdminApp.h"
#include "controller/maintenance/IMaintenanceRequests.h"
#include "model/ZVKData.h"

namespace zvk {

bool ZVKMaintenanceRequests::initSystem(int resetMode) { return m_app.getZVKData()->initSystem(resetMode); }
bool ZVKMaintenanceRequests::resetSystemWithDate(const QString& dateText, int resetMode) {
  return m_app.getZVKData()->resetSystemWithDate(dateText, resetMode);
}
bool ZVKMaintenanceRequests::backupSystem() { return m_app.getZVKData()->backupSystem(); }
bool ZVKMaintenanceRequests::restoreSystem() { return m_app.getZVKData()->restoreSystem(); }
bool ZVKMaintenanceRequests::initTollRest() { return m_app.getZVKData()->initTollRest(); }
bool ZVKMaintenanceRequests::initCIDLog() { return m_app.getZVKData()->initCIDLog(); }
bool ZVKMaintenanceRequests::resetStationPort(const QString& portText) {
  return m_app.getZVKData()->resetStationPort(portText);
}
bool ZVKMaintenanceRequests::updateSystemSoftware(const QString& mode, const QString& second, const QString& third,
                                                  const QString& fileName) {
  return m_app.getZVKData()->updateSystemSoftware(mode, second, third, fileName);
}
QString ZVKMaintenanceRequests::getOperationResultCode() const { return m_app.getOperationResultCode(); }
bool ZVKMaintenanceRequests::wasRequestWithdrawn() const { return m_app.getZVKData()->wasRequestWithdrawn(); }
QString ZVKMaintenanceRequests::getConnectResCode() const { return m_app.getConnectResCode(); }
bool ZVKMaintenanceRequests::isConnected() const { return m_app.isConnected(); }
void ZVKMaintenanceRequests::stopParsing() { m_app.getZVKData()->stopParsing(); }
bool ZVKMaintenanceRequests::disconnectZVK(bool noTerminate) { return m_app.disconnectZVK(noTerminate); }
void ZVKMaintenanceRequests::closeZVKDataOnly() { m_app.closeZVKDataOnly(); }
int ZVKMaintenanceRequests::getSystemVersionInt() const { return m_app.getSystemVersionInt(); }

}  // namespace zvk
