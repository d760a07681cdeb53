#include "model/voicemail/EngineVelloraHost.h"

#include <chrono>
#include <thread>

#include "model/session/CommThread.h"
#include "model/transport/SerialConnection.h"
#include "model/transport/ZVKSocketClient.h"
#include "utils/ILinkDevice.h"
#include "utils/Log.h"

namespace zvk {

ZVK_DEFINE_LOGGER(logger, "CommThread")

bool EngineVelloraHost::sendTarMsg(int code) {
  CommThread* engine = getCommThread();
  return engine && engine->sendTarMsg(static_cast<quint8>(code & 0xFF));
}

void EngineVelloraHost::startTarComm() {
  if (CommThread* engine = getCommThread()) engine->stopAndWaitParser();
}

void EngineVelloraHost::stopHeartbeatTimer() {
  if (CommThread* engine = getCommThread()) engine->stopHeartbeatTimer();
}

void EngineVelloraHost::eatData() {
  CommThread* engine = getCommThread();
  if (!engine) return;
  if (SerialConnection* serial = engine->getSerialConnection()) {
    serial->eatData();
    return;
  }
  if (ZVKSocketClient* socket = engine->getSocketClient()) {
    socket->eatData();
    return;
  }
  ILinkDevice* link = engine->getInputStream();
  qint64 total = 0;
  while (link && link->available() > 0) {
    const qint64 n = link->read(8096, 0).size();
    total += n;
    LOG4CXX_ERROR(logger(), "Eat bytes: " << n);
    if (link->available() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  LOG4CXX_ERROR(logger(), "Eat bytes total: " << total);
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
  if (engine->getSocketClient()) return 2;
  if (SerialConnection* serial = engine->getSerialConnection()) return serial->isModemSerialPort() ? 3 : 1;
  return 2;
}

}  // namespace zvk
