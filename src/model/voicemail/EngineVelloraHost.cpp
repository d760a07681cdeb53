/*
 * Forwards the link requests of a voice-mail transfer to the session's communication engine, which
 * is fetched anew on each call so that no pointer outlives its session here. Without an engine the
 * calls do nothing or answer false, null, an empty text or -1.
 */
#include "model/voicemail/EngineVelloraHost.h"

#include "model/session/CommThread.h"
#include "model/transport/ILinkTransport.h"

namespace zvk {

bool EngineVelloraHost::sendTarMsg(int code) {
  CommThread* engine = getCommThread();
  // Only the low byte is sent: 0x141 goes out as 0x41.
  return engine && engine->sendTarMsg(static_cast<quint8>(code & 0xFF));
}

void EngineVelloraHost::startTarComm() {
  if (CommThread* engine = getCommThread()) engine->stopAndWaitParser();
}

void EngineVelloraHost::stopHeartbeatTimer() {
  if (CommThread* engine = getCommThread()) engine->stopHeartbeatTimer();
}

void EngineVelloraHost::eatData() {
  if (CommThread* engine = getCommThread()) engine->getTransport()->discardInput();
}

ILinkDevice* EngineVelloraHost::getInputStream() {
  CommThread* engine = getCommThread();
  return engine ? engine->getInputStream() : nullptr;
}

bool EngineVelloraHost::hasOutputStream() {
  CommThread* engine = getCommThread();
  return engine && engine->getOutputStream();
}

bool EngineVelloraHost::writeBlock(const QByteArray& block) {
  CommThread* engine = getCommThread();
  return engine && engine->sendMsg(block);
}

QString EngineVelloraHost::getConnectionErrorMsg() const {
  CommThread* engine = getCommThread();
  return engine ? engine->getSerialErrorMsg() : QString();
}

void EngineVelloraHost::setSerialErrorMsg(const QString& text) {
  if (CommThread* engine = getCommThread()) engine->setSerialErrorMsg(text);
}

int EngineVelloraHost::getConnectionType() const {
  CommThread* engine = getCommThread();
  if (!engine) return -1;
  // Device shares the 2 of Ethernet, and the return after the switch gives 2 for a value outside
  // the listed media; -1 is left to mean that there is no engine.
  switch (engine->getTransport()->medium()) {
    case ILinkTransport::Medium::Usb: return CONNECTION_USB;
    case ILinkTransport::Medium::Modem: return 3;
    case ILinkTransport::Medium::Ethernet:
    case ILinkTransport::Medium::Device: return 2;
  }
  return 2;
}

}  // namespace zvk
