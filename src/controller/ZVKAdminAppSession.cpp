// The application object's programming-session operations: open the link (Ethernet, USB,
// modem), log in with the software check and the subscription, retrieve, apply with its two
// warnings, disconnect with or without the terminate message and clean up afterwards.
//
// None of them holds the state machine's lock while it waits for the communication engine:
// they raise actions before or after their waits, never around them.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <chrono>
#include <thread>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "model/CommTiming.h"
#include "model/ISysUpdateThread.h"
#include "model/session/ZVKBuildSendMsgThread.h"
#include "model/ZVKData.h"
#include "model/tree/PageCatalogue.h"
#include "model/tree/ZVKProgGroup.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")

namespace zvk {

namespace {
constexpr int kLowestSoftware = 0x030000;
constexpr int kReasonOther = 4;
constexpr int kReasonWaitingPart = 0x14;
constexpr int kReasonInactivity = 1;
const QString kInactivityText =
    QStringLiteral("Programming Session timed out due to inactivity; Disconnecting.");
// The numbering plan poll: a short, fixed wait for a group just queued.
constexpr int kNumberingPolls = 100;
constexpr int kPollMs = 30;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 1))); }

// A connection made with a configuration open (off line, or connecting from there) that
// does not come up goes back off line with that configuration: the link is closed, the
// configuration and its marks stay.
bool isConnectingWithData(const ZVKAppState& appState) {
  const int state = appState.getAppState();
  return state == ZVKAppState::APP_OFFLINE || state == ZVKAppState::APP_CONNECTING_WDATA;
}

void backOffLineWithData(ZVKAppState& appState) {
  if (appState.getAppState() == ZVKAppState::APP_CONNECTING_WDATA) appState.updateState(ZVKAppState::ACTION_DISCONNECT);
}

const QString kCommQuestion = QStringLiteral(
    "Changes have been made to System Communications Settings that may \n"
    "affect future connectivity. These changes will not take effect until\n"
    "the ZVK System Administrator has been disconnected.  Send anyway?");
const QString kVoipWarning = QStringLiteral(
    "Changes have been made to the VoIP Profiles \n"
    "These changes will not take effect until the ZVK System has been reset.");
}  // namespace

// ---------------------------------------------------------------- opening the link

bool ZVKAdminApp::openConnection(const QString& ipAddress, const QString& port) {
  if (!m_appState->updateState(ZVKAppState::ACTION_CONNECT)) return false;
  if (m_zvkData->openConnection(ipAddress, port)) return true;
  m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
  return false;
}

bool ZVKAdminApp::openConnection(bool forUpdate) {
  if (forUpdate) {
    if (!m_zvkData->openConnection(true)) return false;
    return m_appState->updateState(ZVKAppState::ACTION_CONNECT);
  }
  if (!m_appState->updateState(ZVKAppState::ACTION_CONNECT)) return false;
  if (m_zvkData->openConnection(false)) return true;
  m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
  return false;
}

bool ZVKAdminApp::openModemConnection(const QString& portName, const QString& phoneNumber,
                                      ModemConnectionThread* thread) {
  if (!m_appState->updateState(ZVKAppState::ACTION_CONNECT)) return false;
  if (m_zvkData->openModemConnection(thread, portName, phoneNumber)) return true;
  m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
  return false;
}

// ---------------------------------------------------------------- login

bool ZVKAdminApp::connectZVK(const QString& password, const QString& connectData) {
  // Edits a lost link left unsent are for the system type they were made for: the login
  // reports the new system's type over it.
  const bool keptEdits = m_unsentAfterLinkLoss.load();
  const QString keptType = keptEdits ? m_zvkData->getSystemType() : QString();
  if (!m_zvkData->connectZVK(password, connectData)) {
    m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
    return false;
  }
  if (const QString type = m_zvkData->getSystemType();
      !keptType.isEmpty() && type.compare(keptType, Qt::CaseInsensitive) != 0) {
    // Sending them to a system of another type would program it with the wrong layout.
    LOG4CXX_ERROR(logger(), "The open configuration is for " << keptType << "; the system is " << type);
    m_zvkData->setSystemType(keptType);
    m_zvkData->setSerialErrorMsg(QStringLiteral("Cannot send the open configuration for system type: ") + keptType +
                                 QStringLiteral(" to a system of type: ") + type);
    disconnectZVK(false);
    return false;
  }
  const QString version = m_zvkData->getSoftwareSupport().getSystemVersion();
  const int versionInt = m_zvkData->getSystemVersionInt();
  if (versionInt <= 0 || versionInt < kLowestSoftware) {
    m_zvkData->setSerialErrorMsg(QStringLiteral("Incompatible System Software"));
    disconnectZVK(false);
    m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
    return false;
  }
  m_zvkData->getSoftwareSupport().createProgsNotSupported(version);
  m_zvkData->getSoftwareSupport().createReadOnlyProgsNotSupported(version);
  if (m_zvkData->subscribeMsgs(QStringLiteral("01FA")))
    LOG4CXX_DEBUG(logger(), "Subscribe to msgs:  succeeded");
  else
    LOG4CXX_ERROR(logger(), "Subscribe to msgs:  failed");
  m_unsentAfterLinkLoss.store(false);
  m_appState->updateState(ZVKAppState::ACTION_CONNECT_COMPLETE);
  // Edits a lost link left unsent come with what that session had read, perhaps not every
  // group: taken for all the data, the groups it never brought would never be asked for and
  // their pages would stay greyed. They are asked for as their pages are visited, or by
  // Retrieve, as in the session that lost them.
  if (keptEdits && m_keptPartData.load()) {
    m_appState->setAllDataState(false);
    m_appState->updateState(ZVKAppState::ACTION_PROGRAM);
  }
  return true;
}

bool ZVKAdminApp::connectZVKUpdate() {
  // The software updater asks for no password; nothing of the login reaches the log.
  const bool ok = m_zvkData->connectZVK(QString(), QString());
  m_appState->updateState(ok ? ZVKAppState::ACTION_UPDATE_CONNECT : ZVKAppState::ACTION_DISCONNECT);
  return ok;
}

// ---------------------------------------------------------------- ending the session

bool ZVKAdminApp::closeConnection() {
  m_zvkData->closeConnection();
  m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
  return true;
}

int ZVKAdminApp::disconnectReason() const {
  if (m_zvkData && m_zvkData->getSerialErrorMsg() == kInactivityText) return kReasonInactivity;
  return m_appState && m_appState->getAppState() == ZVKAppState::APP_ONLINE_WAITING_PART ? kReasonWaitingPart
                                                                                          : kReasonOther;
}

bool ZVKAdminApp::disconnectZVK(bool noTerminate) {
  stopSendThread();
  LOG4CXX_ERROR(logger(), "CurrentAppState in DisconnectZVK: " << m_appState->getAppState());
  const int reason = disconnectReason();
  LOG4CXX_DEBUG(logger(), "Disconnect reason: " << reason);
  // The database's disconnect takes the code as the measure of its wait for the engine.
  const bool offLineData = isConnectingWithData(*m_appState);
  const bool ok = noTerminate ? m_zvkData->disconnectZVKNoTerminate() : m_zvkData->disconnectZVK(reason);
  if (ok && offLineData) {
    backOffLineWithData(*m_appState);
  } else if (ok) {
    disconnectZVKCleanup();
    m_appState->updateState(noTerminate ? ZVKAppState::ACTION_UPDATE_DISCONNECT : ZVKAppState::ACTION_DISCONNECT);
  }
  return ok;
}

bool ZVKAdminApp::disconnectZVKNoTerminate() {
  stopSendThread();
  const bool offLineData = isConnectingWithData(*m_appState);
  const bool ok = m_zvkData->disconnectZVKNoTerminate();
  if (ok && offLineData) {
    backOffLineWithData(*m_appState);
  } else if (ok && !keepUnsentEditsOffline()) {
    disconnectZVKCleanup();
    m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
  }
  return ok;
}

// A link lost (or an operation failing) in the middle of an on-line session must not
// throw away edits the system never took: the configuration stays open off line, unsaved,
// with its unsent marks, so the installer can save it or connect again and Apply.
bool ZVKAdminApp::keepUnsentEditsOffline() {
  switch (m_appState->getAppState()) {
    case ZVKAppState::APP_ONLINE_ALLDATA:
    case ZVKAppState::APP_ONLINE_PARTDATA:
    case ZVKAppState::APP_ONLINE_WAITING_ALL:
    case ZVKAppState::APP_ONLINE_WAITING_PART:
    case ZVKAppState::APP_ONLINE_SENDING:
      break;
    default:
      return false;
  }
  if (!m_appState->isEditOnline() || m_zvkData->getNumProgGroups() == 0) return false;
  // The batch builder was only asked to stop; it must have ended before the queued marks
  // are put back, or it could mark a program queued after that.
  if (std::shared_ptr<ZVKBuildSendMsgThread> thread = getSendThread(); thread && !thread->waitForEnd(10000))
    LOG4CXX_ERROR(logger(), "The send thread did not end");
  m_zvkData->putBackQueuedWrites();
  if (m_zvkData->isZVKup2date()) return false;
  LOG4CXX_WARN(logger(), "Link lost with edits not sent: the configuration stays open off line");
  if (m_ui) m_ui->closeDialogs();
  m_zvkData->clearNotSupported();
  m_zvkData->setMsgSentCount(0);
  m_zvkData->setSendMsgCount(0);
  m_unsentAfterLinkLoss.store(true);
  m_keptPartData.store(!m_appState->isAllDataState());
  m_appState->updateState(ZVKAppState::ACTION_DISCONNECT);
  m_appState->updateState(ZVKAppState::ACTION_FILEOPEN);
  m_fileState->setFileState(ZVKFileState::FILE_CHANGED);
  return true;
}

void ZVKAdminApp::disconnectZVKCleanup() {
  m_unsentAfterLinkLoss.store(false);
  if (m_ui) m_ui->clearAllPanes();
  m_zvkData->closeData();
  m_zvkData->setNewestItem(nullptr);
  if (m_ui) {
    m_ui->releaseAllStationMappings();
    m_ui->resetConfigAreaAfterDataClosed(true);
    m_ui->closeDialogs();
  }
  m_fileState->setFileState(ZVKFileState::FILE_CLOSED);
  m_zvkData->clearNotSupported();
  m_zvkData->setMsgSentCount(0);
  m_zvkData->setSendMsgCount(0);
}

void ZVKAdminApp::stopSendThread() {
  std::shared_ptr<ZVKBuildSendMsgThread> thread = getSendThread();
  // Only a request: the thread ends at its next check; nobody waits for it here.
  if (thread) thread->stopSend();
}

std::shared_ptr<ZVKBuildSendMsgThread> ZVKAdminApp::getSendThread() const {
  std::lock_guard lock(m_valuesMutex);
  return m_sendThread;
}

// ---------------------------------------------------------------- apply

namespace {
bool anyUnsent(const ZVKData& db, const QString& groupName, const QStringList& programs) {
  const ZVKProgGroupPtr group = db.getProgGroup(groupName);
  if (!group) return false;
  bool changed = false;
  for (const QString& number : programs) {
    const ZVKProgItemPtr item = group->getProgItem(number);
    if (!item) return false;
    changed = changed || !item->isSentToZVK();
  }
  return changed;
}
}  // namespace

bool ZVKAdminApp::isCommSettingsChanged() const {
  return anyUnsent(*m_zvkData, QLatin1String(PageCatalogue::PROG_GROUP_SYSCONFIG),
                   {QStringLiteral("1102"), QStringLiteral("1103"), QStringLiteral("1104")});
}

bool ZVKAdminApp::isVoipProfileChanged() const {
  return anyUnsent(*m_zvkData, QLatin1String(PageCatalogue::PROG_GROUP_SYSVOIP),
                   {QStringLiteral("1812"), QStringLiteral("1813"), QStringLiteral("1814"), QStringLiteral("1815")});
}

bool ZVKAdminApp::sendData() {
  if (!m_zvkData->isConnected()) return false;
  if (isCommSettingsChanged() && m_ui) {
    const IAppUi::Answer answer = m_ui->askQuestion(kCommQuestion);
    if (answer == IAppUi::Answer::No) return false;
    if (answer == IAppUi::Answer::Cancel) {
      LOG4CXX_DEBUG(logger(), "Cancelled Send");
      return false;
    }
  }
  if (isVoipProfileChanged() && m_ui && !m_ui->showWarningOk(QStringLiteral("Warning"), kVoipWarning)) {
    LOG4CXX_DEBUG(logger(), "Cancelled Send");
    return false;
  }
  auto thread = ZVKBuildSendMsgThread::create(QString::fromLatin1(ZVKBuildSendMsgThread::kThreadName), m_zvkData.get());
  {
    std::lock_guard lock(m_valuesMutex);
    m_sendThread = thread;
  }
  return thread->start();
}

// ---------------------------------------------------------------- retrieve

bool ZVKAdminApp::retrieveData(const QString& groupName, int entryIndex, int groupItemWeight, int totalItemWeight) {
  return m_zvkData->isConnected() && m_zvkData->receiveData(groupName, entryIndex, groupItemWeight, totalItemWeight);
}

bool ZVKAdminApp::retrieveDataNext(const QString& groupName, int entryIndex, int groupItemWeight,
                                   int totalItemWeight) {
  return m_zvkData->isConnected() &&
         m_zvkData->receiveDataNext(groupName, entryIndex, groupItemWeight, totalItemWeight);
}

bool ZVKAdminApp::retrieveDataNext(const QString& groupName, const QString& progNumber, int entryIndex,
                                   int groupItemWeight, int totalItemWeight) {
  return m_zvkData->isConnected() &&
         m_zvkData->receiveDataNext(groupName, progNumber, entryIndex, groupItemWeight, totalItemWeight);
}

bool ZVKAdminApp::retrieveGroupNext(const QString& groupName) {
  return m_zvkData && m_zvkData->isConnected() && m_zvkData->receiveDataNext(groupName);
}

bool ZVKAdminApp::retrieveProgItem(const QString& progNumber) {
  const ZVKProgItemPtr item = m_zvkData->getProgItem(progNumber);
  const ZVKProgGroupPtr group = item ? item->getGroup() : nullptr;
  return group && retrieveGroupNext(group->getGroupName());
}

namespace {
// A group is in when it has programs, none of them empty, and no retrieve of it is pending.
bool groupLoaded(const ZVKProgGroupPtr& group) {
  if (!group || group->isReceivePending() || group->getNumProgItems() == 0) return false;
  for (const ZVKProgItemPtr& item : group->getProgItems())
    if (!item->hasProgEntries()) return false;
  return true;
}
}  // namespace

bool ZVKAdminApp::getNumberingPlan() {
  if (!m_zvkData) return false;
  const QString name = QLatin1String(PageCatalogue::PROG_GROUP_SYSNUMBERING);
  if (!groupLoaded(m_zvkData->getProgGroup(name)) && !retrieveGroupNext(name)) {
    LOG4CXX_ERROR(logger(), "Retrieve of 1300 data failed.");
    return false;
  }
  return waitForArrival(QStringLiteral("Retrieving the numbering plan..."),
                        [&] { return groupLoaded(m_zvkData->getProgGroup(name)); }, kNumberingPolls, kPollMs);
}

bool ZVKAdminApp::waitForArrival(const QString& what, const std::function<bool()>& arrived, int polls, int pollMs) {
  if (!m_zvkData) return false;
  if (m_ui && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
    // Asked as a screen opens: the window keeps painting while the answer comes, up to the
    // same bound, rather than standing frozen before a system slow to answer or silent.
    const QDeadlineTimer deadline(static_cast<qint64>(polls) * pollMs);
    m_ui->waitForWork(what, [&](std::chrono::milliseconds within) {
      const QDeadlineTimer look(within);
      for (;;) {
        if (arrived() || !m_zvkData->isConnected() || deadline.hasExpired()) return true;
        if (look.hasExpired()) return false;
        sleepMs(static_cast<int>(std::min<qint64>(10, look.remainingTime())));
      }
    });
    return arrived();
  }
  for (int i = 0; i < polls && m_zvkData->isConnected(); ++i) {
    if (arrived()) return true;
    sleepMs(pollMs);
  }
  return false;
}

std::optional<std::array<QString, 4>> ZVKAdminApp::getLangPromptInstallVersions(const std::atomic<bool>* stop) {
  if (!m_zvkData) return std::nullopt;
  const QString group = QLatin1String(PageCatalogue::PROG_GROUP_VM4200);
  m_zvkData->clearEntriesInGroup(group);
  if (!retrieveGroupNext(group)) {
    LOG4CXX_ERROR(logger(), "Retrieve of 4200 data failed.");
    return std::nullopt;
  }
  // Bounded by the retry count and ended by a stop: a system that never answers must not
  // hold the prompt screen's worker for ever.
  const int polls = CommTiming::from(this).retryCount;
  for (int i = 0; i < polls && m_zvkData->isConnected() && !(stop && stop->load()); ++i) {
    const ZVKProgItemPtr item = m_zvkData->getProgItem(QStringLiteral("4200"));
    if (item && item->hasProgEntries()) return m_zvkData->getVoiceMailStatus();
    sleepMs(kPollMs);
  }
  LOG4CXX_ERROR(logger(), "Retrieve of 4200 data failed.");
  return std::nullopt;
}

void ZVKAdminApp::closeZVKDataOnly() {
  if (m_ui) {
    m_ui->clearAllPanes();
    m_ui->resetProgToolPanel();
  }
  // The session goes on: its password level outlives the data.
  const QString level = m_zvkData->getPwdLevel();
  m_zvkData->closeData();
  m_zvkData->setNewestItem(nullptr);
  m_zvkData->setPwdLevel(level);
  if (m_ui) {
    m_ui->releaseAllStationMappings();
    m_ui->resetConfigAreaAfterDataClosed(false);
  }
}

bool ZVKAdminApp::xferZip(const QString& fileName, bool newZipFile, ChangeListener* listener) {
  if (fileName.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a filename for Transfer");
    return false;
  }
  if (!QFileInfo::exists(fileName)) {
    LOG4CXX_ERROR(logger(), "File does not exist: " << fileName);
    return false;
  }
  if (!isUpdateThreadActive()) return false;
  return m_zvkData->queueXferData(fileName, newZipFile, listener);
}

bool ZVKAdminApp::isUpdateThreadActive() const {
  const std::shared_ptr<ISysUpdateThread> update = m_zvkData->getSysUpdateThread();
  return update && update->isOpenConnection();
}

QString ZVKAdminApp::getStatusCanvasImageFileName() const {
  const QString type = m_zvkData ? m_zvkData->getSystemType() : QString();
  return type.isEmpty() || type == QLatin1String("ZVK-40") ? QStringLiteral("/ZVK-40 Connect Screen 3.png")
                                                           : QStringLiteral("/ZVK-80 Connect Screen 3.png");
}

}  // namespace zvk
