/*
 * Passes maintenance requests on to the configuration database and the application controller, and
 * keeps no state beyond its reference to the application. Resets, backups, restores and
 * initialisations go through one helper, which runs them on the calling thread or aside, depending
 * on who asks. The software update, the result queries and the stop and disconnect calls go
 * straight through on the caller's thread.
 */
#include <QCoreApplication>
#include <QThread>
#include <functional>

#include "controller/IAppUi.h"
#include "controller/WorkAside.h"
#include "controller/ZVKAdminApp.h"
#include "controller/maintenance/IMaintenanceRequests.h"
#include "model/ZVKData.h"

namespace zvk {

namespace {
// A request waits, bounded, for the system's answer. Asked on the window's thread it runs on
// a thread of its own while the window keeps painting and its timers keep running; the
// user's input waits until the answer (or the end of the wait) is in.
bool answered(ZVKAdminApp& app, const std::function<bool()>& request) {
  IAppUi* ui = app.getGUI();
  const QCoreApplication* core = QCoreApplication::instance();
  // A worker thread may simply block, so it runs the request itself. So does a program without a
  // user interface or application object, since there is no window to keep painting.
  if (!ui || !core || QThread::currentThread() != core->thread()) return request();
  return runAside(*ui, QStringLiteral("Waiting for the system to answer..."), request);
}
}  // namespace

bool ZVKMaintenanceRequests::initSystem(int resetMode) {
  // The lambda holds the arguments by reference, here and in the requests below, so answered()
  // must not return while the request can still run.
  return answered(m_app, [&] { return m_app.getZVKData()->initSystem(resetMode); });
}
bool ZVKMaintenanceRequests::resetSystemWithDate(const QString& dateText, int resetMode) {
  return answered(m_app, [&] { return m_app.getZVKData()->resetSystemWithDate(dateText, resetMode); });
}
bool ZVKMaintenanceRequests::backupSystem() {
  return answered(m_app, [&] { return m_app.getZVKData()->backupSystem(); });
}
bool ZVKMaintenanceRequests::restoreSystem() {
  return answered(m_app, [&] { return m_app.getZVKData()->restoreSystem(); });
}
bool ZVKMaintenanceRequests::initTollRest() {
  return answered(m_app, [&] { return m_app.getZVKData()->initTollRest(); });
}
bool ZVKMaintenanceRequests::initCIDLog() {
  return answered(m_app, [&] { return m_app.getZVKData()->initCIDLog(); });
}
bool ZVKMaintenanceRequests::resetStationPort(const QString& portText) {
  return answered(m_app, [&] { return m_app.getZVKData()->resetStationPort(portText); });
}
bool ZVKMaintenanceRequests::updateSystemSoftware(const QString& mode, const QString& second, const QString& third,
                                                  const QString& fileName) {
  // Not wrapped in answered(): the call holds the calling thread until the database returns, even
  // when that is the window's thread.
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
