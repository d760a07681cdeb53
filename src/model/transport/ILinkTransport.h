#pragma once
// One medium to the telephone system as the communication engine sees it: the TCP socket
// client, the serial connection (USB virtual port or modem), or a plain link device opened
// elsewhere. The session front end picks the transport once, when it makes the engine; the
// engine opens, writes, watches and closes it without knowing which it holds.
//
// The transport tells its one listener (the engine) that input is waiting and, on a serial
// line, that a break arrived or the carrier changed; it never parses its input. Listener
// calls come on the transport's own event thread with no lock held (see LinkEvents.h).
#include <QByteArray>
#include <QString>

#include "model/transport/LinkEvents.h"
#include "utils/SecretMask.h"

namespace zvk {

class ILinkDevice;

class ILinkTransport {
 public:
  // What the voice-mail transfer and the connect screens tell the user about the link.
  enum class Medium { Ethernet, Usb, Modem, Device };

  virtual ~ILinkTransport() = default;

  // Opens the link and makes listener the one that hears of it until forgetListener.
  // False on failure, with the user's text for it in *failure (the reason is logged).
  virtual bool openLink(SerialPortEventListener* listener, QString* failure) = 0;
  // Called once the owner counts the link as open: from now on waiting input is reported
  // (a link with nothing to report it asks the listener to read at once).
  virtual void startLink() = 0;
  // Closes the link and ends its threads (bounded); a failure is logged, never thrown.
  virtual void closeLink() = 0;
  // Ends a read or write stuck on the link. A transport that owns its handle closes it; a
  // plain device only has its calls in progress interrupted.
  virtual void abortLink() = 0;
  // Unregisters the listener, waiting (bounded) for a call to it in progress.
  virtual void forgetListener(SerialPortEventListener* listener) = 0;

  // Writes the bytes whole; false with the reason in *reason. secret marks the bytes a
  // device's trace shows as "**".
  virtual bool sendBytes(const QByteArray& bytes, const SecretMask& secret, QString* reason) = 0;
  // Reads and drops what waits on the link, logging "Eat bytes: " and "Eat bytes total: ".
  virtual void discardInput() = 0;

  // True while open (whether or not the far end is still there).
  virtual bool isLinkOpen() const = 0;
  // True while open and not reported lost.
  virtual bool isLinkUp() const = 0;
  // The device that carries the link's bytes (also while closed; null when none).
  virtual ILinkDevice* linkDevice() const = 0;
  // The user's text for a failed write on this medium.
  virtual QString failedWriteText() const = 0;
  // Whether the engine may open the link again by itself after it dropped (a dialled or
  // lent link cannot be).
  virtual bool canReopen() const = 0;
  virtual Medium medium() const = 0;

  // The link runs through a modem (set when the dialogue starts): failures read "Modem
  // Error", and the link is not opened again after a drop. False on a medium that has no
  // modem (only a serial line has one).
  virtual bool setModemLink(bool) { return false; }
  // A break arrived on the line: a serial line steps to its next speed (and closes when
  // the port refuses it). Nothing on other media.
  virtual void breakReceived() {}
};

}  // namespace zvk
