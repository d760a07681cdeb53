// The controller's side of the voice-mail screens and transfers, over the application
// object and its configuration database.
#include "controller/ZVKVelloraHost.h"


#include "controller/ZVKAdminApp.h"
#include "model/ZVKData.h"
#include "model/session/CommThread.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgItem.h"
#include "model/voicemail/VelloraProcessing.h"
#include "utils/Log.h"

namespace zvk {

// Messages from here are logged under the application object's name, so they appear among its own.
ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")

QString velloraConnectionString(int connectionType, const QString& ipAddress) {
  // Only type 2 uses the address; for the others it is ignored. A value outside 1 to 3, such as 0,
  // gives "Unknown".
  switch (connectionType) {
    case 1:
      return QStringLiteral("Connected over USB");
    case 2:
      return QStringLiteral("Connected over Ethernet:  ") + ipAddress;
    case 3:
      return QStringLiteral("Connected over Modem  (Vellora Options Disabled)");
    default:
      return QStringLiteral("Unknown");
  }
}

// Only a reference is kept, so the application object must outlive this host.
ZVKVelloraHost::ZVKVelloraHost(ZVKAdminApp& app) : m_app(app) {}

// The pointer is borrowed and keeps nothing alive. It is null without a database as well as when
// the database has no engine, so callers must check it before use.
CommThread* ZVKVelloraHost::getCommThread() const {
  ZVKData* data = m_app.getZVKData();
  return data ? data->getCommThread().get() : nullptr;
}

IZVKAppState* ZVKVelloraHost::getAppState() const { return m_app.getAppState(); }
void ZVKVelloraHost::disconnectZVKNoTerminate() { m_app.disconnectZVKNoTerminate(); }
int ZVKVelloraHost::getZVKUSBPacing() const { return m_app.getZVKUSBPacing(); }

std::optional<QString> ZVKVelloraHost::getExtByIntegerLogicalPort(const QString& port,
                                                                  const QStringList& programs) const {
  // An empty std::function throws when called, so the look-up must be set first. A missing
  // look-up, port or program list gives the same empty result.
  if (!m_portLookup || port.isEmpty() || programs.isEmpty()) return std::nullopt;
  return m_portLookup(port, programs);
}

void ZVKVelloraHost::showInformation(const QString& text) {
  // Until the main window has set its informer, the text is dropped silently.
  if (m_informer) m_informer(text);
}

// As in the three requests below, a missing database gives false without sending anything, so the
// caller cannot tell it from a refusal by the return value alone.
bool ZVKVelloraHost::backupVellora(const QString& startMB, const QString& endMB, const QByteArray& options) {
  ZVKData* data = m_app.getZVKData();
  return data && data->backupVellora(startMB, endMB, options);
}

bool ZVKVelloraHost::restoreVellora(const QString& startMB, const QString& endMB, const QByteArray& options) {
  ZVKData* data = m_app.getZVKData();
  return data && data->restoreVellora(startMB, endMB, options);
}

bool ZVKVelloraHost::initVellora() {
  ZVKData* data = m_app.getZVKData();
  return data && data->initVellora();
}

bool ZVKVelloraHost::maintVellora(const QString& function, const QString& startMB, const QString& endMB,
                                  const QByteArray& options) {
  ZVKData* data = m_app.getZVKData();
  return data && data->maintVellora(function, startMB, endMB, options);
}

QString ZVKVelloraHost::getOperationResultCode() const { return m_app.getOperationResultCode(); }
QString ZVKVelloraHost::getConnectResCode() const { return m_app.getConnectResCode(); }
bool ZVKVelloraHost::isConnected() const { return m_app.isConnected(); }

void ZVKVelloraHost::stopParsing() {
  if (ZVKData* data = m_app.getZVKData()) data->stopParsing();
}

bool ZVKVelloraHost::getNumberingPlan() { return m_app.getNumberingPlan(); }
int ZVKVelloraHost::getSystemVersionInt() const { return m_app.getSystemVersionInt(); }
void ZVKVelloraHost::closeZVKDataOnly() { m_app.closeZVKDataOnly(); }
QString ZVKVelloraHost::getAppDataDir() const { return m_app.getAppDataDir(); }
QString ZVKVelloraHost::getAppInstallDir() const { return m_app.getAppInstallDir(); }
JavaProperties ZVKVelloraHost::getAllPrefsProperties() const { return m_app.getAllPrefsProperties(); }
bool ZVKVelloraHost::savePreferences(const JavaProperties& prefs) { return m_app.savePreferences(prefs); }
QStringList ZVKVelloraHost::getLangNames() const { return m_app.getLangNames(); }
QStringList ZVKVelloraHost::getLangFiles() const { return m_app.getLangFiles(); }
QStringList ZVKVelloraHost::getLangVersions() const { return m_app.getLangVersions(); }

// The prompt screen waits for program 4200 as it opens: a system that never sends it must
// not hold the window, so the wait is 100 looks 30 ms apart at most, and on the window's
// thread the window keeps painting through it.
std::optional<std::array<QString, 4>> ZVKVelloraHost::getLangPromptInstallVersions() {
  ZVKData* data = m_app.getZVKData();
  if (!data) return std::nullopt;
  const QString group = QLatin1String(PageCatalogue::PROG_GROUP_VM4200);
  // The old entries must go before the request: the wait below ends as soon as item 4200 has
  // entries, so any left over would end it at once and return the earlier versions.
  data->clearEntriesInGroup(group);
  if (!m_app.retrieveGroupNext(group)) {
    LOG4CXX_ERROR(logger(), "Retrieve of 4200 data failed.");
    return std::nullopt;
  }
  // Both tests are needed: the item can be in the database while its entries are still missing,
  // and the look-up gives null when it is not there at all.
  const auto arrived = [&] {
    const ZVKProgItemPtr item = data->getProgItem(QStringLiteral("4200"));
    return item && item->hasProgEntries();
  };
  // With 100 polls of 30 ms the wait lasts about 3 seconds at most. The versions are read only
  // once the entries are in; running out of polls ends like a failed request, with a log line and
  // no result.
  if (m_app.waitForArrival(QStringLiteral("Retrieving the prompt versions..."), arrived, kPromptPolls, kPromptPollMs))
    return data->getVoiceMailStatus();
  LOG4CXX_ERROR(logger(), "Retrieve of 4200 data failed.");
  return std::nullopt;
}

QString ZVKVelloraHost::getConnectionString() const {
  // The link type comes from the engine side, called by its qualified name and so without virtual
  // dispatch, while the address comes from the application.
  return velloraConnectionString(EngineVelloraHost::getConnectionType(), m_app.getConnectionIPAddr());
}

void ZVKVelloraHost::setVRBProcessDlg(std::shared_ptr<VelloraProcessing> transfer) {
  {
    // The block ends the lock before the application is told. This mutex is not re-entrant, so a
    // call back into getVRBProcessDlg from there would otherwise deadlock. The member takes a copy
    // because the parameter is moved on afterwards; a null transfer clears both places.
    std::lock_guard lock(m_mutex);
    m_transfer = transfer;
  }
  m_app.setVRBProcessDlg(std::move(transfer));
}

std::shared_ptr<VelloraProcessing> ZVKVelloraHost::getVRBProcessDlg() const {
  // The caller gets its own share of the transfer, which stays alive for it even if another thread
  // clears the registration meanwhile.
  std::lock_guard lock(m_mutex);
  return m_transfer;
}

}  // namespace zvk
