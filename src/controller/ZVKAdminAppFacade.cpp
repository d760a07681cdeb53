// The application object's facade: pages, screens, dialogs and worker threads reach the
// configuration database, the state machine and the main window through these forwards.
// Also the database's listener that hands newly added items to the event registry.
#include <QBuffer>
#include <QThread>

#include "controller/IAppUi.h"
#include "controller/ZVKAdminApp.h"
#include "controller/ZVKEventRegistration.h"
#include "model/CommTiming.h"
#include "model/PollWait.h"
#include "model/addressbook/AddressBookData.h"
#include "model/ZVKData.h"
#include "model/tree/ZVKProgItem.h"
#include "utils/Log.h"

// Passes calls on to the database, the application state and, when there is one, the main window,
// adding little beyond null checks, logging and file-state updates. Calls through m_ui do nothing
// or return a fixed fallback when no window is set, while the database forwards that make no null
// check need m_zvkData to be in place first. Changes travel the other way through stateChanged,
// which marks the file changed and passes the newest item on. Two paths do more than forward:
// updateProgItem turns a byte fragment into an import, and sendProgItem marks a program changed
// before it is written. The connection address is kept here, behind m_valuesMutex.
ZVK_DEFINE_LOGGER(logger, "ZVKAdminApp")

namespace zvk {

// ---------------------------------------------------------------- the database's listener

void ZVKAdminApp::stateChanged(const ChangeEvent& event) {
  // The cast gives the database's address as a ChangeNotifier, the form in which the event's
  // source is compared; notifications from other sources are dropped. The null test comes first
  // because the cast pointer and the calls below need a database.
  if (!m_zvkData || event.getSource() != static_cast<ChangeNotifier*>(m_zvkData.get())) return;
  // With nothing loaded there is nothing to be changed (the database also relays the state
  // machine's changes and its failure lists).
  if (m_zvkData->getNumProgGroups() > 0) m_fileState->setFileState(ZVKFileState::FILE_CHANGED);
  const ZVKProgItemPtr item = m_zvkData->getNewestItem();
  // A change that comes with no newest item ends here: the file may have been marked changed
  // above, but there is nothing to register.
  if (!item) return;
  m_eventRegistration->stateChanged(item);
  // Only program 3501 is tied to the action area, and only when a window exists and has one; the
  // event registration above gets the item whatever its number.
  if (item->getProgItemNumber() == QLatin1String("3501") && m_ui) {
    if (ChangeListener* actionArea = m_ui->getActionArea()) {
      // Registered once, whatever the number of notifications.
      item->removeChangeListener(actionArea);
      // Follows the removal so that a second notification for the same item does not leave the
      // action area listed twice.
      item->addChangeListener(actionArea);
      // Aimed at the action area alone, so the item's other listeners are not notified again each
      // time the area is registered.
      item->fireStateChangedTo(actionArea);
    }
  }
}

// ---------------------------------------------------------------- queries

ZVKProgItemPtr ZVKAdminApp::getProgItem(const QString& progNumber) const {
  // An empty number is logged but does not stop the lookup, so the caller gets whatever the
  // database answers for it.
  if (progNumber.isEmpty()) LOG4CXX_ERROR(logger(), "ProgNumber not specified");
  return m_zvkData->getProgItem(progNumber);
}

ZVKProgGroupPtr ZVKAdminApp::getProgGroup(const QString& groupName) const {
  if (groupName.isEmpty()) LOG4CXX_ERROR(logger(), "groupName not specified");
  return m_zvkData->getProgGroup(groupName);
}

QString ZVKAdminApp::getPwdLevel() const { return m_zvkData->getPwdLevel(); }
QString ZVKAdminApp::getSystemType() const { return m_zvkData->getSystemType(); }

// The type is read back from the database rather than taken from the argument, so the file's
// system type follows what the database holds after the call.
void ZVKAdminApp::setSystemType(const QString& type) {
  m_zvkData->setSystemType(type);
  setFileSystemType(m_zvkData->getSystemType());
}

// fileNew and the one-argument fileOpen clear this version before loading, so a value from the
// previous configuration does not carry over into the next one.
QString ZVKAdminApp::getSystemVersion() const { return m_zvkData->getSoftwareSupport().getSystemVersion(); }
int ZVKAdminApp::getSystemVersionInt() const { return m_zvkData->getSystemVersionInt(); }
QString ZVKAdminApp::getSystemName() const { return m_zvkData->getSystemName(); }
QString ZVKAdminApp::getSystemPhone() const { return m_zvkData->getSystemPhone(); }
// Empty after a successful fileNew, which resets the name; the fileSave without an argument then
// refuses, and a name has to be given.
QString ZVKAdminApp::getFileName() const { return m_zvkData->getDataFileName(); }
// Reads as not connected while there is no database, so callers need no test of their own.
bool ZVKAdminApp::isConnected() const { return m_zvkData && m_zvkData->isConnected(); }
bool ZVKAdminApp::isZVKup2date() const { return m_zvkData->isZVKup2date(); }
bool ZVKAdminApp::isEditOnline() const { return m_appState->isEditOnline(); }
void ZVKAdminApp::setEditOnline(bool on) { m_appState->setEditOnline(on); }
bool ZVKAdminApp::isUpdateConnect() const { return m_appState->isUpdateConnect(); }

void ZVKAdminApp::setAllDataState(bool allData) {
  // The database keeps no all-data flag of its own (its setAllDataState marks every node's
  // data state, which this must not do): the state machine's flag is the one there is.
  if (m_appState) m_appState->setAllDataState(allData);
}

bool ZVKAdminApp::isProgNotSupported(const QString& n) const { return m_zvkData->isProgNotSupported(n); }
bool ZVKAdminApp::isModProgNotSupported(const QString& n) const {
  return m_zvkData->getSoftwareSupport().isModProgNotSupported(n);
}
bool ZVKAdminApp::isReadOnlyProgNotSupported(const QString& n) const {
  return m_zvkData->getSoftwareSupport().isReadOnlyProgNotSupported(n);
}
QString ZVKAdminApp::getProgNotSupported(int index) const {
  return m_zvkData->getSoftwareSupport().getProgNotSupported(index);
}
std::optional<ModProgInfo> ZVKAdminApp::getModProgNotSupported(const QString& n) const {
  return m_zvkData->getSoftwareSupport().getModProgNotSupported(n);
}
int ZVKAdminApp::getNumModProgs() const { return m_zvkData->getSoftwareSupport().getNumModProgs(); }
int ZVKAdminApp::getNumNewProgs() const { return m_zvkData->getNumNewProgs(); }
QString ZVKAdminApp::getModProgInfo(int index) const { return m_zvkData->getSoftwareSupport().getModProgInfo(index); }
QString ZVKAdminApp::getConnectResCode() const { return m_zvkData->getConnectResultCode(); }
// waitForCommThread gives up on the code FF. Resetting to 0F before a new attempt keeps an FF left
// by an earlier one from ending that wait on its first pass.
void ZVKAdminApp::resetConnectResCode() { m_zvkData->setConnectResultCode(QStringLiteral("0F")); }
QString ZVKAdminApp::getOperationResultCode() const { return m_zvkData->getOperationResultCode(); }
QString ZVKAdminApp::getConnectionErrorMsg() const { return m_zvkData->getZVKModemError(); }
QString ZVKAdminApp::getSerialErrorMsg() const { return m_zvkData ? m_zvkData->getSerialErrorMsg() : QString(); }
void ZVKAdminApp::setSerialErrorMsg(const QString& text) { m_zvkData->setSerialErrorMsg(text); }
int ZVKAdminApp::getReceiveEntry() const { return m_zvkData->getReceiveEntry(); }
QStringList ZVKAdminApp::getReceiveGroupFailed() const { return m_zvkData->getReceiveGroupFailed(); }
QStringList ZVKAdminApp::getSendMsgFailed() const { return m_zvkData->getSendMsgFailed(); }
// Includes the numbers that importDocument and importEntries record when a chosen program is
// missing from the file and the whole import is refused.
QStringList ZVKAdminApp::getImportProgramFailed() const { return m_zvkData->getImportProgramFailed(); }
bool ZVKAdminApp::hasModemConnection() const { return m_zvkData->hasModemConnection(); }
ILinkDevice* ZVKAdminApp::getInputStream() const { return m_zvkData->getInputStream(); }
ILinkDevice* ZVKAdminApp::getOutputStream() const { return m_zvkData->getOutputStream(); }
ILinkDevice* ZVKAdminApp::getCommPort() const { return m_zvkData->getCommPort(); }
std::shared_ptr<IVelloraProcessing> ZVKAdminApp::getVRBProcessDlg() const { return m_zvkData->getVRBProcessDlg(); }
void ZVKAdminApp::setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> transfer) {
  m_zvkData->setVRBProcessDlg(std::move(transfer));
}

QString ZVKAdminApp::getConnectionIPAddr() const {
  // The returned string is copied before the lock is released, so a caller on another thread never
  // reads the member while setConnectionIPAddr replaces it. The same mutex guards the file's
  // system type.
  std::lock_guard lock(m_valuesMutex);
  return m_connectionIPAddress;
}

void ZVKAdminApp::setConnectionIPAddr(const QString& address) {
  std::lock_guard lock(m_valuesMutex);
  m_connectionIPAddress = address;
}

int ZVKAdminApp::getAddressBookCount() const { return m_addressBookData ? m_addressBookData->getEntryCount() : 0; }

// ---------------------------------------------------------------- configuration changes

bool ZVKAdminApp::updateProgItem(const QString& progNumber, const QByteArray& fragment) {
  if (progNumber.isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a ProgramNumber to update.");
    return false;
  }
  // Wraps the number in a list of one so that both overloads share the import and the file-state
  // update below.
  return updateProgItem(QStringList{progNumber}, fragment);
}

bool ZVKAdminApp::updateProgItem(const QStringList& progNumbers, const QByteArray& fragment) {
  // The order matters: first() may not be called on an empty list, so isEmpty has to be tested
  // before it.
  if (progNumbers.isEmpty() || progNumbers.first().isEmpty()) {
    LOG4CXX_ERROR(logger(), "Must have a ProgramNumber to update.");
    return false;
  }
  // QBuffer needs a modifiable array, and the fragment is const. The copy shares the fragment's
  // data, and being declared before the buffer it outlives it.
  QByteArray bytes = fragment;
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  // The stream is a local object, valid only until this method returns, so the import must not
  // keep the pointer.
  const bool result = m_zvkData->importData(progNumbers, &stream);
  // Only the file state moves here; unlike fileImport, this path does not raise ACTION_FILEIMPORT
  // on the application state.
  if (result) m_fileState->setFileState(ZVKFileState::FILE_CHANGED);
  return result;
}

void ZVKAdminApp::clearEntriesInGroup(const QString& g) { m_zvkData->clearEntriesInGroup(g); }
void ZVKAdminApp::clearEntriesInGroupExcept(const QString& g, const QStringList& kept) {
  m_zvkData->clearEntriesInGroupExcept(g, kept);
}
// The group comes last here but first in the database's method, so the arguments change places on
// the way.
void ZVKAdminApp::clearEntriesProgItems(const QStringList& progNumbers, const QString& g) {
  m_zvkData->clearEntriesProgItems(g, progNumbers);
}
bool ZVKAdminApp::retrieveProgramAgain(const QString& g, const QString& progNumber) {
  return m_zvkData->receiveProgramAgain(g, progNumber);
}
void ZVKAdminApp::clearUnsentData(bool flag) { m_zvkData->clearUnsentData(flag); }

// ---------------------------------------------------------------- listeners and engine

void ZVKAdminApp::addDataChangeListener(ChangeListener* l) { m_zvkData->addChangeListener(l); }
void ZVKAdminApp::removeDataChangeListener(ChangeListener* l) { m_zvkData->removeChangeListener(l); }
void ZVKAdminApp::addL2ChangeListener(ChangeListener* l) { m_zvkData->addL2ChangeListener(l); }
void ZVKAdminApp::removeL2ChangeListener(ChangeListener* l) { m_zvkData->removeL2ChangeListener(l); }
bool ZVKAdminApp::subscribeMsgs(const QString& code) { return m_zvkData->subscribeMsgs(code); }

bool ZVKAdminApp::sendProgItem(const QString& progNumber, const QString& entrySelector) {
  // Tested before the item is touched: a call made offline returns false without leaving the
  // program marked as changed.
  if (!m_zvkData->isConnected()) return false;
  const ZVKProgItemPtr item = m_zvkData->getProgItem(progNumber);
  if (!item) return false;
  // The caller means "send what the program holds now", whether or not it was edited: the
  // model's write takes changed programs only, so the program is marked changed first.
  item->setDataStateWithEntries(ZVKDataState::DATA_CHANGED);
  // The selector goes to the write alone; the marking above is the same whichever entries are
  // asked for.
  return m_zvkData->sendWriteMsg(progNumber, entrySelector);
}

// Blocks the calling thread, sleeping between checks, until the link is up, the attempt has failed
// or the retries run out. Only the first of these gives true.
bool ZVKAdminApp::waitForCommThread() {
  if (!m_zvkData) return false;
  const CommTiming timing = CommTiming::from(this);
  for (PollWait wait(timing.pauseMs, timing.retryCount); !wait.expired(); wait.sleep()) {
    // Both are required: an engine without a connection keeps the loop going. Being tested before
    // the result code, a working link counts even if the code still reads FF.
    if (m_zvkData->getCommEngine() && m_zvkData->isConnected()) return true;
    // Case is ignored, so ff ends the wait as FF does, without using up the remaining retries.
    if (m_zvkData->getConnectResultCode().compare(QLatin1String("FF"), Qt::CaseInsensitive) == 0) return false;
  }
  return false;
}

// ---------------------------------------------------------------- the main window

void ZVKAdminApp::setCanvasState(bool reset, bool busy, const QString& screenName) {
  // An empty screen name is ignored as well as a missing window, so a caller without a screen can
  // pass its name unchecked.
  if (m_ui && !screenName.isEmpty()) m_ui->setCanvasState(reset, busy, screenName);
}
void ZVKAdminApp::setCanvasStatusText(const QString& screenName, const QString& text) {
  if (m_ui) m_ui->setCanvasStatusText(screenName, text);
}
void ZVKAdminApp::updateMenus() {
  if (m_ui) m_ui->updateMenus();
}
void ZVKAdminApp::enablePagesInPane(const QString& groupName, bool enable) {
  if (m_ui) m_ui->enablePagesInPane(groupName, enable);
}
void ZVKAdminApp::enableAllPages(bool enable) {
  if (m_ui) m_ui->enableAllPages(enable);
}
bool ZVKAdminApp::connectUpdate() { return m_ui && m_ui->connectUpdate(); }
void ZVKAdminApp::stopReceiveZVK() {
  if (m_zvkData) m_zvkData->stopReceiveZVK();
}
void ZVKAdminApp::stopSendZVK() {
  if (m_zvkData) m_zvkData->stopSendZVK();
}
// Without a window no swap is attempted and -1 is returned, so callers must allow for that value.
int ZVKAdminApp::swapPorts(int mode, int sourcePort, int destinationPort) {
  return m_ui ? m_ui->swapPorts(mode, sourcePort, destinationPort) : -1;
}
void ZVKAdminApp::removeStationMappingByProgItemNum(const QString& progNumber) {
  if (m_ui) m_ui->removeStationMappingByProgItemNum(progNumber);
}
void ZVKAdminApp::refreshConfigArea(bool flag) {
  if (m_ui) m_ui->refreshConfigArea(flag);
}
void ZVKAdminApp::updateStationMappings(const ZVKProgItemPtr& item) {
  if (m_ui) m_ui->updateStationMappings(item);
}
void ZVKAdminApp::updateRetrieveProgress(const QString& groupName, int loaded, int total) {
  if (m_ui) m_ui->updateRetrieveProgress(groupName, loaded, total);
}
// With no window the answer is false, so a caller waiting for the groups does not take a missing
// window for a finished retrieval.
bool ZVKAdminApp::isAllGroupsRetrieved() { return m_ui && m_ui->isAllGroupsRetrieved(); }
void ZVKAdminApp::showSerialErrorBox(const QString& text) {
  if (m_ui) m_ui->showErrorBox(QStringLiteral("Error"), text, true);
}

}  // namespace zvk
