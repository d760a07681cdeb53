#pragma once
// One open link to the telephone system (a TCP socket, the USB virtual serial port or a
// modem port) seen as a byte pipe. Each transport has one device that owns the OS handle.
//
// Contract for implementations:
// - Input is gathered into a thread-safe buffer; available() and read() may be called from
//   any thread, but only one reader at a time uses the input (the link parser thread while it
//   runs, otherwise the engine or the XMODEM sender).
// - All writes go through one mutex-guarded path, so two writers (the parser thread's ACK and
//   the engine's frame) never interleave inside each other's bytes. A write is all-or-nothing
//   from the caller's view: true when every byte was handed to the OS, false on failure with
//   errorString() saying why.
// - No call waits longer than the time-out it is given.
#include <QByteArray>
#include <QString>

#include "utils/SecretMask.h"

namespace zvk {

class ILinkDevice {
 public:
  virtual ~ILinkDevice() = default;

  // Writes the bytes. secret marks the password, session-password and connect-data bytes
  // among them, which a device that logs what it writes must show as "**".
  bool write(const QByteArray& bytes, const SecretMask& secret = {}) { return writeBytes(bytes, secret); }
  bool write(const MaskedBytes& bytes) { return writeBytes(bytes.bytes, bytes.secret); }

  // The number of received bytes waiting in the input buffer.
  virtual qsizetype available() const = 0;

  // Takes up to maxBytes waiting bytes. When none is waiting, waits at most timeoutMs
  // (0: not at all) for input to arrive. Empty when nothing arrived in time or the link is
  // closed.
  virtual QByteArray read(qsizetype maxBytes, int timeoutMs) = 0;

  // The text of the last failure (for example "Unable to write to output stream").
  virtual QString errorString() const = 0;

  // Ends a read or write in progress and makes further ones fail at once. The engine calls
  // it on a link it does not own when the link parser thread is stuck in a write there; the
  // owner still closes the device.
  virtual void interrupt() {}

 protected:
  virtual bool writeBytes(const QByteArray& bytes, const SecretMask& secret) = 0;
};

}  // namespace zvk
