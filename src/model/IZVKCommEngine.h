#pragma once
// The communication engine as the configuration database sees it while a programming
// session is open. The engine implements it; the database forwards to it and answers
// false, none or 0 while no engine exists.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace zvk {

class ChangeListener;
class ILinkDevice;
class IVelloraProcessing;
class QueueItem;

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

  // --- Session life and result codes, as the connect and request front ends use them. The
  // engine overrides each; the defaults answer as an engine that serves no session. ---
  virtual bool isOpenConnection() const { return false; }
  virtual bool isRunning() const { return false; }
  // Waits at most timeoutMs for the engine's thread to end; true when it has (or never ran).
  virtual bool waitForEnd(int timeoutMs) { return true; }
  virtual void start() {}
  // Ends the session with the terminate message (the engine's thread does it when it runs).
  virtual void disconnectZVK() {}
  virtual void disconnectZVKNoTerminate() {}
  virtual QString getConnectResultCode() const { return QString(); }
  // A front end empties the connect result before it queues an operation, so a code left
  // from an earlier exchange cannot end the wait for this one's answer.
  virtual void setConnectResultCode(const QString& code) {}
  // Resets (none) or sets the operation result code.
  virtual void setInitTollRestResultCode(const std::optional<QString>& code) {}
  // The operation result code when it answers this request of the send queue, none until
  // then: a busy system's late answer to an earlier request, whose own wait had run out, is
  // not this one's. An engine that cannot tell answers the code as it stands.
  virtual std::optional<QString> getOperationResultCodeOf(const std::shared_ptr<QueueItem>& request) const {
    return getInitTollRestResultCode();
  }

  // --- The link and the updater, as the update and voice-mail flows use them; none or false
  // without a link. ---
  virtual ILinkDevice* getInputStream() const { return nullptr; }
  virtual ILinkDevice* getOutputStream() const { return nullptr; }
  // The transport the engine was made with (serial connection, socket client or plain link),
  // open or not.
  virtual ILinkDevice* getCommPort() const { return nullptr; }
  virtual std::shared_ptr<IVelloraProcessing> getVRBProcessDlg() const { return nullptr; }
  virtual void setVRBProcessDlg(std::shared_ptr<IVelloraProcessing> transfer) {}
  // The updater's prompts as the link parser reported them.
  virtual bool isZVKUpdateMode() const { return false; }
  virtual bool isZVKUpdate2Mode() const { return false; }
  virtual bool isUpdaterCheck() const { return false; }
};

}  // namespace zvk
