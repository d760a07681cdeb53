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

// A transport's one event listener (the engine's serialEvent): the socket client reports
// waiting input, the serial connection also its line changes.
class SerialPortEventListener {
 public:
  virtual ~SerialPortEventListener() = default;
  virtual void serialEvent(const SerialPortEvent& event) = 0;
};

}  // namespace zvk
