// The Connect button of the connect screen: the worker's connect processing, the
// half-second progress timer and the status reset after a failure.
#include <algorithm>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "controller/ZVKAdminApp.h"
#include "model/addressbook/AddressBookData.h"
#include "model/session/ModemCommands.h"
#include "utils/Log.h"
#include "view/canvas/connect/ConnectRules.h"
#include "view/canvas/connect/ZVKConnectCanvas.h"
#include "view/dialogs/ZVKModemDlg.h"
#include "view/panes/fields/TextFieldDocument.h"

ZVK_DEFINE_LOGGER(logger, "ZVKConnectCanvas")

namespace zvk {

using namespace connect;

namespace {
constexpr int kModemPollMs = 25;
constexpr int kModemReleaseWaitMs = 10000;
constexpr int kModemReleasePollMs = 5;
}  // namespace

void ZVKConnectCanvas::connectPressed() {
  if (m_connectButton->text() != QLatin1String("Connect")) {
    // "Cancel": only a modem dial can be cancelled.
    m_connectButton->setEnabled(false);
    std::lock_guard lock(m_modemMutex);
    if (m_modemWorker) m_modemWorker->cancelModemConnect();
    return;
  }
  // A worker still ending a timed-out attempt must finish before the next one.
  if (m_connectWorker && m_connectWorker->isRunning()) return;

  const QString typed = m_passwordField->text();
  const LoginValues login = loginValuesFor(typed);
  if (login.refused) {
    // Such a password would log in with no password at all.
    setStatusString(PASSWORD_LENGTH_MESSAGE);
    m_prompts->error(m_mainFrame, QStringLiteral("Connect Error"), PASSWORD_LENGTH_MESSAGE);
    return;
  }
  if (m_connectType == CONNTYPE_ETHERNET && !m_portDoc->validateInput(m_portField->text().trimmed())) {
    // A port the field refuses would otherwise connect to the default port unnoticed.
    const QString message = m_portDoc->getLabel() + m_portDoc->getErrorMsg();
    setStatusString(message);
    m_prompts->error(m_mainFrame, QStringLiteral("Connect Error"), message);
    return;
  }

  m_connectButton->setText(QStringLiteral("Cancel"));
  m_connectButton->setEnabled(false);
  enableAll(false);
  setStatusString(QString());
  m_owner->setSerialErrorMsg(QString());
  resetProgressBar();
  setTimerCnt(0);
  m_connectState = ConnectState::Connecting;
  m_connectTimer.start();
  m_bConnectInProgress = true;

  {
    std::lock_guard lock(m_loginMutex);
    m_loginPassword = login.password;
  }
  m_request = ConnectRequest{};
  m_request.type = m_connectType;
  m_request.typeWord = m_connectTypeStr;
  m_request.selectedSystem = m_selectedSystem;
  m_request.systemListed =
      !m_selectedSystem.isEmpty() && m_addressBookData && m_addressBookData->getEntry(m_selectedSystem);
  m_request.address = m_address.trimmed();
  m_request.port = m_port.trimmed();
  m_request.dialString = m_dialString.trimmed();
  m_request.modemPort = m_modemPort;
  m_request.password = login.password;
  m_request.code = login.code;
  m_request.prefConnType = m_prefConnType;

  m_connectWorker = ZVKConnectProcessingThread::create(QString::fromLatin1(ZVKConnectProcessingThread::kThreadName), this);
  if (!m_connectWorker->start()) {
    LOG4CXX_ERROR(logger(), "The connect worker could not be started");
    m_owner->setSerialErrorMsg(QStringLiteral("Unable to Complete Connection"));
    m_bConnectInProgress = false;
  }
}

// On the connect worker. The form's values come from the request taken at the press; what
// touches the preferences, the table or the controls is posted to the user-interface thread.
void ZVKConnectCanvas::connectProcessing() {
  const ConnectRequest& r = m_request;
  if (r.systemListed) {
    const QString name = r.selectedSystem;
    m_ui.post([this, name] {
      m_prefs.setProperty(QStringLiteral("ConnectAddr"), name);
      storeColumnLayout();
      savePrefs();
    });
  }
  m_owner->setConnectionType(r.type);
  bool ok = false;
  QString recentAddress;
  if (m_owner->isConnected()) {
    m_owner->disconnectZVKNoTerminate();
    postStatus(QStringLiteral("Connection Error"));
    postDetail(QStringLiteral("Connection is Already Active"));
    m_bConnectInProgress = false;
    return;
  }
  switch (r.type) {
    case CONNTYPE_USB:
      ok = handlerConnectUSB();
      break;
    case CONNTYPE_ETHERNET:
      m_owner->setConnectionIPAddr(r.address);
      recentAddress = r.port.isEmpty() ? r.address : r.address + u':' + r.port;
      ok = handlerConnectEthernet();
      break;
    case CONNTYPE_MODEM:
      recentAddress = r.dialString;
      ok = handlerConnectModem();
      break;
    default:
      break;
  }
  if (!ok) m_owner->setConnectionType(CONNTYPE_UNDEF);
  if (r.type != r.prefConnType) {
    const int type = r.type;
    const QString word = r.typeWord;
    m_ui.post([this, type, word] {
      m_prefConnType = type;
      m_prefs.setProperty(QStringLiteral("ConnectType"), word);
      savePrefs();
    });
  }
  if (ok) {
    m_ui.post([this, recentAddress] {
      m_owner->updateMenus();
      updateRecentConnectionList(recentAddress);
    });
  }
  m_bConnectInProgress = false;
}

bool ZVKConnectCanvas::handlerConnectUSB() {
  postStatus(QStringLiteral("Connecting over USB"));
  if (!m_owner->openConnection(false)) return false;
  return m_owner->connectZVK(m_request.password, m_request.code.value_or(QString()));
}

bool ZVKConnectCanvas::handlerConnectEthernet() {
  const QString address = m_request.address;
  postStatus(QStringLiteral("Connecting over Ethernet"));
  if (!m_owner->openConnection(address, m_request.port)) return false;
  m_ui.post([this, address] {
    addHistory(m_ipHistory, address);
    writeHistory(m_prefs, QStringLiteral("IP"), m_ipHistory);
    savePrefs();
  });
  return m_owner->connectZVK(m_request.password, m_request.code.value_or(QString()));
}

bool ZVKConnectCanvas::handlerConnectModem() {
  const QString dial = m_request.dialString;
  postStatus(QStringLiteral("Connecting over Modem"));
  auto worker = ModemConnectionThread::create(QString::fromLatin1(ModemConnectionThread::kThreadName), this,
                                              m_request.modemPort, dial);
  {
    std::lock_guard lock(m_modemMutex);
    m_modemWorker = worker;
  }
  // Cancel is offered once there is a dial to cancel.
  m_ui.post([this] {
    if (m_connectState == ConnectState::Connecting && m_connectButton) m_connectButton->setEnabled(true);
  });
  bool up = false;
  if (worker->start()) {
    // The dial ends by itself (answer, error, or the screen's time-out and cancel, which
    // stop it); a worker that has ended without a link ends the wait too.
    for (;;) {
      if (worker->getStopModemConnect()) break;
      if (m_owner->hasModemConnection()) {
        up = true;
        break;
      }
      if (!worker->isRunning()) break;
      QThread::msleep(kModemPollMs);
    }
    // A stopped dial still ends on its own thread: it sets its reason and closes the port
    // within a pause or two. The failure is shown, and the next attempt may start, only once
    // it has let go of the port.
    if (!up && !worker->waitForEnd(kModemReleaseWaitMs)) LOG4CXX_ERROR(logger(), "The modem dial did not end");
  }
  // However the dial ended without a link after the user's cancel, the cancel is the reason
  // shown: without a text the screen would wait for its time-out.
  if (!up && worker->isCancelledModemConnect() && m_owner->getSerialErrorMsg().isEmpty())
    m_owner->setSerialErrorMsg(modem::cancelledText());
  {
    std::lock_guard lock(m_modemMutex);
    m_modemWorker.reset();
  }
  // The dial is over: there is nothing left for Cancel to stop.
  m_ui.post([this] {
    if (m_connectState == ConnectState::Connecting && m_connectButton) m_connectButton->setEnabled(false);
  });
  m_ui.post([this, dial] {
    addHistory(m_dialHistory, dial);
    writeHistory(m_prefs, QStringLiteral("DIAL"), m_dialHistory);
    savePrefs();
  });
  if (!up) return false;
  return m_owner->connectZVK(m_request.password, m_request.code.value_or(QString()));
}

void ZVKConnectCanvas::connectTick() {
  int ticks = 0;
  {
    std::lock_guard lock(m_timerCntMutex);
    ticks = ++m_elapsedTicks;
  }
  m_progressBar->setValue(std::min(ticks, m_progressBar->maximum()));
  const bool connected = m_owner->isConnected();
  QString error = m_owner->getSerialErrorMsg();
  const bool running = m_bConnectInProgress.load();

  if (connected && !running) {
    m_connectTimer.stop();
    // What the worker posted (preferences, menus, the recent list) comes first.
    m_ui.drain();
    setTotalProgressBarToMax();
    setStatus(getConnectionString());
    m_password.clear();
    reloadForm();
    m_connectButton->setText(QStringLiteral("Cancel"));
    m_connectButton->setEnabled(false);
    enableAll(false);
    m_connectState = ConnectState::Connected;
    return;
  }
  // A link error is reported once the worker has finished with the link, so that the
  // screen's disconnect never runs beside the worker's own.
  const bool timedOut = ticks >= m_progressLimit;
  if (timedOut || (!error.isEmpty() && !running)) {
    m_connectTimer.stop();
    m_connectButton->setText(QStringLiteral("Cancel"));
    m_connectButton->setEnabled(false);
    bool hadModem = false;
    {
      std::lock_guard lock(m_modemMutex);
      if (m_modemWorker) {
        // The screen's time-out, not the user's cancel: the dial ends with its own reason
        // (no response from the modem, no answer at the number).
        m_modemWorker->stopModemConnect();
        hadModem = true;
      }
    }
    if (hadModem) {
      // The failure is shown once the dial has let go of the port, with the reason it left.
      // It is awaited between turns of the event loop: a dial held in a write the port does
      // not take would otherwise freeze the window for the whole bound.
      awaitModemRelease(QDeadlineTimer(kModemReleaseWaitMs));
      return;
    }
    showConnectFailure(error);
    return;
  }
  QThread::msleep(25);
}

void ZVKConnectCanvas::awaitModemRelease(const QDeadlineTimer& deadline) {
  bool held = false;
  {
    std::lock_guard lock(m_modemMutex);
    held = m_modemWorker != nullptr;
  }
  if (held && !deadline.hasExpired()) {
    QTimer::singleShot(kModemReleasePollMs, this, [this, deadline] { awaitModemRelease(deadline); });
    return;
  }
  showConnectFailure(m_owner->getSerialErrorMsg());
}

void ZVKConnectCanvas::showConnectFailure(const QString& error) {
  m_owner->disconnectZVK(false);
  setStatus(QStringLiteral("Connection Failed"));
  setStatusString(error.isEmpty() ? QStringLiteral("Timed Out Waiting for Response") : error);
  m_connectState = ConnectState::Failed;
  m_statusResetCount = 0;
  m_statusResetTimer.start();
}

void ZVKConnectCanvas::statusResetTick() {
  if (++m_statusResetCount < m_statusResetLimit) {
    QThread::msleep(25);
    return;
  }
  m_statusResetTimer.stop();
  setStatus(STATUS_READY);
  resetProgressBar();
  m_connectState = ConnectState::Ready;
  controlStateRefresh();
}

void ZVKConnectCanvas::setupPressed() {
  // The dialog saves the modem preferences itself when the user presses OK.
  ZVKModemDlg dialog(m_mainFrame, m_owner);
  dialog.exec();
  m_prefs.setProperty(QStringLiteral("ModemInit"), dialog.getModemInitString());
  m_modemPort = dialog.getPortName();
  m_prefs.setProperty(QStringLiteral("ModemPort"), m_modemPort);
  if (const auto timeout = dialog.getTimeout()) {
    m_modemTimeout = *timeout;
    m_prefs.setProperty(QStringLiteral("ModemTimeout"), m_modemTimeout);
  }
  // A changed time-out applies from the next link-type selection.
  setStatusString(QString());
}

}  // namespace zvk
