// The engine's modem dialogue: dialling a modem link (reset, initialisation, dial, wait for
// CONNECT) and hanging it up (+++, ATH). The modem's answers are read by the link parser
// thread, which moves the dialogue state and sets the error code and the connected flag;
// the dialogue here polls them one pause at a time. The parser thread therefore runs until
// the hang-up is over.
#include <QElapsedTimer>

#include "model/session/CommThread.h"
#include "model/IZVKController.h"
#include "model/session/ModemCommands.h"
#include "model/session/ModemConnectionThread.h"
#include "model/transport/ILinkTransport.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(modemLogger, "CommThread")

bool CommThread::checkModemError() {
  const std::optional<QString> text = modem::errorText(getZVKModemErrorCode());
  if (!text) return false;
  setSerialErrorMsg(*text);
  return true;
}

bool CommThread::openModemConnection(ModemConnectionThread* attempt, const QString& phoneNumber) {
  LOG4CXX_DEBUG(modemLogger(), "OpenModemConnection");
  if (m_linkOpen.load()) return true;
  auto stopped = [attempt] { return attempt && attempt->getStopModemConnect(); };
  auto cancelled = [attempt] { return attempt && attempt->isCancelledModemConnect(); };
  // Every way out without a link leaves its reason: the connect screens end the attempt on
  // the text at once, rather than at their own time-out. A cancel that came before the
  // modem was spoken to is the user's, whatever else went wrong.
  auto endedWithout = [&](const QString& reason) {
    setSerialErrorMsg(cancelled() ? modem::cancelledText() : reason);
    return false;
  };
  if (stopped()) return endedWithout(modem::noResponseText());
  // From here the link is a modem's: its failures read "Modem Error" and it is never
  // opened again by itself after a drop. A medium without a modem is not dialled.
  if (!m_transport->setModemLink(true)) {
    if (m_linkOpen.load()) return true;
    LOG4CXX_ERROR(modemLogger(), "The link has no modem: nothing is dialled");
    return endedWithout(modem::failedWriteText());
  }

  auto fail = [this] {
    closeConnection();
    return m_linkOpen.load();
  };

  // A number with anything but dial characters, or an initialisation string of more than
  // one command line, never reaches the modem.
  std::optional<QByteArray> dial;
  if (!phoneNumber.isEmpty()) {
    dial = modem::dialCommand(phoneNumber);
    if (!dial) {
      LOG4CXX_ERROR(modemLogger(), "Phone number refused: it holds characters that are not dial characters");
      setSerialErrorMsg(modem::invalidNumberText());
      return false;
    }
  }
  const JavaProperties prefs = m_controller ? m_controller->getAllPrefsProperties() : JavaProperties();
  const std::optional<QByteArray> init =
      modem::initCommand(prefs.getProperty(QStringLiteral("ModemInit"), modem::defaultModemInit()));
  if (!init) {
    LOG4CXX_ERROR(modemLogger(), "ModemInit refused: it holds a line end");
    setSerialErrorMsg(modem::invalidInitText());
    return false;
  }
  // The connect screens end the attempt after this time; the dialogue stops waiting then
  // too, so it never waits without bound when nobody stops it.
  const int timeoutMs = modem::timeoutMs(prefs.getProperty(QStringLiteral("ModemTimeout")));
  QElapsedTimer clock;
  clock.start();
  auto timedOut = [&] { return clock.elapsed() >= timeoutMs; };

  setSerialErrorMsg(QStringLiteral(""));
  QString failure;
  if (!m_transport->openLink(this, &failure)) {
    LOG4CXX_ERROR(modemLogger(), "Couldn't open the connection");
    setSerialErrorMsg(failure);
    return fail();
  }
  LOG4CXX_DEBUG(modemLogger(), "Modem Connection opened");
  m_linkOpen.store(true);
  setModemStatus(ZVKMODEM_WAITING_OK);
  setZVKModemError(0);

  auto writeCommand = [this](const QByteArray& command) {
    QString reason;
    if (m_transport->sendBytes(command, {}, &reason)) return true;
    LOG4CXX_ERROR(modemLogger(), "Modem command not written: " << reason);
    setSerialErrorMsg(modem::failedWriteText());
    return false;
  };
  auto waitForOk = [&] {
    int count = 0;
    while (getModemStatus() == ZVKMODEM_WAITING_OK && getZVKModemErrorCode() <= 0 && !stopped() && !timedOut()) {
      sleepPause();
      ++count;
    }
    LOG4CXX_DEBUG(modemLogger(), "Wait For OK:  retry cnt = " << count);
    LOG4CXX_DEBUG(modemLogger(), "Modem status: " << getModemStatus() << " Modem error: " << getZVKModemErrorCode());
  };
  auto endedWaiting = [&](const QString& timeoutText) {
    setSerialErrorMsg(cancelled() ? modem::cancelledText() : timeoutText);
    return fail();
  };

  if (!writeCommand(QByteArrayLiteral("ATZ\r"))) m_linkOpen.store(false);
  waitForOk();
  if (checkModemError()) return fail();
  if (stopped() || (getModemStatus() == ZVKMODEM_WAITING_OK && timedOut())) return endedWaiting(modem::noResponseText());
  if (getModemStatus() == ZVKMODEM_SYNTAXERR) {
    setSerialErrorMsg(modem::invalidResponseText());
    return fail();
  }
  if (getModemStatus() == ZVKMODEM_OK_RECD) {
    setModemStatus(ZVKMODEM_WAITING_OK);
    if (!init->isEmpty()) {
      writeCommand(*init);
      waitForOk();
      if (checkModemError()) return fail();
    }
  }
  if (stopped() || (getModemStatus() == ZVKMODEM_WAITING_OK && !init->isEmpty() && timedOut()))
    return endedWaiting(modem::noResponseText());
  if (getModemStatus() == ZVKMODEM_SYNTAXERR) {
    setSerialErrorMsg(modem::invalidResponseText());
    return fail();
  }
  setModemStatus(ZVKMODEM_NEUTRAL);
  if (!m_linkOpen.load()) {
    // The reset could not be written (its text is set), or the link was closed meanwhile.
    if (!getSerialErrorMsg().isEmpty() && !cancelled()) return false;
    return endedWithout(modem::failedWriteText());
  }

  bool dialWritten = true;
  if (dial) dialWritten = writeCommand(*dial);
  int count = 0;
  while (!isZVKModemConnected() && getZVKModemErrorCode() <= 0 && !stopped() && !timedOut()) {
    sleepPause();
    ++count;
  }
  LOG4CXX_DEBUG(modemLogger(), "Wait For CONNECT:  retry cnt = " << count);
  LOG4CXX_DEBUG(modemLogger(), "ModemError: " << getZVKModemErrorCode());
  LOG4CXX_DEBUG(modemLogger(), "isZVKModemConnected: " << (isZVKModemConnected() ? "true" : "false"));
  if (isZVKModemConnected()) {
    LOG4CXX_ERROR(modemLogger(), "Connected by Modem succeeded");
    m_dialled.store(true);
    if (!dialWritten) return fail();
    return m_linkOpen.load();
  }
  if (checkModemError()) return fail();
  if (stopped() || timedOut()) return endedWaiting(modem::noAnswerTimeoutText());
  return m_linkOpen.load();
}

void CommThread::closeModemConnection() {
  LOG4CXX_DEBUG(modemLogger(), "closeModemConnection");
  if (!m_dialled.load()) return;
  // The modem's answers come through the link parser thread: make sure one reads them.
  startParser(true);
  const Timing t = timing();
  const int guardMs = std::max(t.modemGuardMs, 0);
  // The modem takes "+++" as the escape only after a silent guard time...
  sleepMs(guardMs);
  setModemStatus(ZVKMODEM_WAITING_OK);  // before the write, so that a quick "OK" is not missed
  if (QString reason; !m_transport->sendBytes(QByteArrayLiteral("+++"), {}, &reason)) {
    LOG4CXX_ERROR(modemLogger(), "Modem command not written: " << reason);
    m_linkOpen.store(false);
  }
  // ...and answers "OK" once the line has stayed silent for the guard time after it. A
  // command sent within that time would cancel the escape.
  QElapsedTimer clock;
  clock.start();
  const qint64 limitMs = static_cast<qint64>(guardMs) + std::max(t.modemOkWaitMs, 0);
  int count = 0;
  while (getModemStatus() == ZVKMODEM_WAITING_OK && getZVKModemErrorCode() <= 0 && clock.elapsed() < limitMs) {
    sleepPause();
    ++count;
  }
  LOG4CXX_DEBUG(modemLogger(), "Wait For OK:  retry cnt = " << count);
  LOG4CXX_DEBUG(modemLogger(), "Modem status: " << getModemStatus() << " Modem error: " << getZVKModemErrorCode());
  if (getZVKModemErrorCode() > 0) {
    LOG4CXX_ERROR(modemLogger(), "CloseModemConnection failed:  +++");
  } else if (getModemStatus() == ZVKMODEM_SYNTAXERR) {
    LOG4CXX_ERROR(modemLogger(), "CloseModemConnection failed:  synxtax error");
  } else {
    if (clock.elapsed() < guardMs) sleepMs(static_cast<int>(guardMs - clock.elapsed()));
    // A failure is not reported: the line is going down anyway.
    m_transport->sendBytes(QByteArrayLiteral("ATH\r"), {}, nullptr);
  }
  setModemStatus(ZVKMODEM_NEUTRAL);
}

}  // namespace zvk
