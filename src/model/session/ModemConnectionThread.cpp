/*
 * Runs one modem connect through the connector and keeps its result, while stop and cancel
 * requests are left as flags. Setting a flag interrupts nothing: the dialogue notices it at its
 * next poll.
 */
#include "model/session/ModemConnectionThread.h"

namespace zvk {

std::shared_ptr<ModemConnectionThread> ModemConnectionThread::create(const QString& name, IModemConnector* connector,
                                                                     const QString& portName,
                                                                     const QString& phoneNumber) {
  return std::shared_ptr<ModemConnectionThread>(new ModemConnectionThread(name, connector, portName, phoneNumber));
}

void ModemConnectionThread::cancelModemConnect() {
  std::lock_guard lock(objectLock());
  // Both flags change under one lock, so a dialogue that sees the stop also finds the cancel and
  // reports that instead of a time-out.
  m_cancelled = true;
  m_stop = true;
}

void ModemConnectionThread::stopModemConnect() {
  std::lock_guard lock(objectLock());
  m_stop = true;
}

bool ModemConnectionThread::getStopModemConnect() const {
  std::lock_guard lock(objectLock());
  return m_stop;
}

bool ModemConnectionThread::isCancelledModemConnect() const {
  std::lock_guard lock(objectLock());
  return m_cancelled;
}

bool ModemConnectionThread::getResult() const {
  std::lock_guard lock(objectLock());
  return m_result;
}

void ModemConnectionThread::run() {
  // Called without the lock: holding it through the connect would block a cancel until the connect
  // had ended.
  const bool result = m_connector && m_connector->openModemConnection(this, m_portName, m_phoneNumber);
  std::lock_guard lock(objectLock());
  m_result = result;
}

}  // namespace zvk
