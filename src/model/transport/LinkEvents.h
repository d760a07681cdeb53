#pragma once
// What the transports tell their owner, the communication engine. A transport never parses
// its input: it says that input arrived (or that a line of the serial port changed) and the
// engine starts the link parser thread, which reads the transport's input.
//
// Listeners are called on the transport's event thread with no lock held, one call at a
// time. They must return promptly; they may close the transport. Whoever registers a
// listener unregisters it before it dies (the transport's remove/forget calls wait for a
// call in progress).
#include <QString>

namespace zvk {

struct SerialPortEvent {
  enum Type {
    DataAvailable,   // input arrived
    BreakInterrupt,  // a break was received on the line
    CarrierDetect,   // the carrier-detect line changed to newValue
  };
  Type type = DataAvailable;
  bool oldValue = false;
  bool newValue = false;

  friend bool operator==(const SerialPortEvent&, const SerialPortEvent&) = default;
};

// The serial connection's one event listener (the engine's serialEvent).
class SerialPortEventListener {
 public:
  virtual ~SerialPortEventListener() = default;
  virtual void serialEvent(const SerialPortEvent& event) = 0;
};

// What the TCP socket client uses of the engine it reports to.
class ISocketClientEngine {
 public:
  virtual ~ISocketClientEngine() = default;
  // Stores a user-facing failure text (an open that failed).
  virtual void setSerialErrorMsg(const QString& text) = 0;
  // Input is waiting: start the link parser thread unless it already runs (returns at once
  // then).
  virtual void startL2MsgParserThread() = 0;
};

}  // namespace zvk
