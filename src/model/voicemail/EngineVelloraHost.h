#pragma once
// The link half of IVelloraHost over the communication engine of the open session: the
// transfer codes, the raw link, the heartbeat and link parser stop, the input drain and the
// link's error texts. The controller derives from it and adds its own half (state machine,
// settings, the station mappings and the message box).
#include "model/voicemail/IVelloraHost.h"

namespace zvk {

class CommThread;

class EngineVelloraHost : public IVelloraHost {
 public:
  // The engine of the session, or null when none is open.
  virtual CommThread* getCommThread() const = 0;

  bool sendTarMsg(int code) override;
  // Stops the heartbeat and the link parser thread (bounded wait); the engine starts no
  // new parser while the application is in APP_ONLINE_TAR.
  void startTarComm() override;
  void stopHeartbeatTimer() override;
  // Reads and drops what waits on the link, logging "Eat bytes: " and "Eat bytes total: ".
  void eatData() override;
  ILinkDevice* getInputStream() override;
  bool hasOutputStream() override;
  bool writeBlock(const QByteArray& block) override;
  QString getConnectionErrorMsg() const override;
  void setSerialErrorMsg(const QString& text) override;
  int getConnectionType() const override;
};

}  // namespace zvk
