#pragma once
// The communication engine as the configuration database sees it while a programming
// session is open. The engine implements it; the database forwards to it and answers
// false, none or 0 while no engine exists.
#include <QByteArray>
#include <QString>
#include <optional>

namespace zvk {

class ChangeListener;

class IZVKCommEngine {
 public:
  virtual ~IZVKCommEngine() = default;

  virtual bool isConnected() const = 0;
  virtual bool hasModemConnection() const = 0;
  virtual QString getOperationResultCode() const = 0;
  virtual QString getZVKModemError() const = 0;
  virtual void addL2ChangeListener(ChangeListener* listener) = 0;
  virtual void removeL2ChangeListener(ChangeListener* listener) = 0;
  virtual void startParsing() = 0;
  virtual void stopParsing() = 0;
  virtual void stopAndWaitParser() = 0;
  virtual void stopHeartbeatTimer() = 0;
  virtual void stopReceiveZVK() = 0;
  virtual void stopSendZVK() = 0;
  virtual void closeConnection() = 0;
  virtual bool sendTarMsg(const QByteArray& message) = 0;
  virtual void setUpdateCheckCnt(int count) = 0;
  // The result of the toll-restriction initialisation, none until it has arrived.
  virtual std::optional<QString> getInitTollRestResultCode() const = 0;
};

}  // namespace zvk
