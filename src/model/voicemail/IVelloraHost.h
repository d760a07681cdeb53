#pragma once
// What a voice-mail transfer needs of the controller and the link it runs over. The
// controller implements it by forwarding to the communication engine (see
// EngineVelloraHost for the engine's half); tests implement it over an in-memory link.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zvk {

class ILinkDevice;
class IZVKAppState;

class IVelloraHost {
 public:
  static constexpr int CONNECTION_USB = 1;

  virtual ~IVelloraHost() = default;

  // The application state machine (actions 47 and 48 are raised on it), or null.
  virtual IZVKAppState* getAppState() const = 0;

  // A two-byte transfer code: DLE and the code's low byte. True when written.
  virtual bool sendTarMsg(int code) = 0;
  // Heartbeat and link parser stopped: from now on only the transfer reads the link input.
  virtual void startTarComm() = 0;
  virtual void stopHeartbeatTimer() = 0;
  // Discards what the link has received and not yet read.
  virtual void eatData() = 0;
  // The raw link input (backup), null when there is no link.
  virtual ILinkDevice* getInputStream() = 0;
  // True when there is a link to write blocks to (restore).
  virtual bool hasOutputStream() = 0;
  // Writes one block straight onto the link (no framing). False when the write failed.
  virtual bool writeBlock(const QByteArray& block) = 0;
  // Ends the session without the terminate message.
  virtual void disconnectZVKNoTerminate() = 0;
  // The last connection error text ("" when none) and the serial error text.
  virtual QString getConnectionErrorMsg() const = 0;
  virtual void setSerialErrorMsg(const QString& text) = 0;
  // 1 USB, 2 Ethernet, 3 modem, -1 none.
  virtual int getConnectionType() const = 0;
  // Pause after each data block on USB, milliseconds.
  virtual int getZVKUSBPacing() const = 0;

  // The extension mapped to the logical port (decimal text) in the first of the programs
  // that holds it; none when none does.
  virtual std::optional<QString> getExtByIntegerLogicalPort(const QString& port,
                                                            const QStringList& programs) const = 0;
  // An information message over the main window ("Error writing backup file.").
  virtual void showInformation(const QString& text) = 0;
};

}  // namespace zvk
