#pragma once
// Turns periodic samples of a serial port's lines into events, since the serial library
// reports neither a change of the carrier-detect line nor a received break: a carrier-detect
// event when the line changed since the last sample, a break event when the driver's count
// of received breaks went up. The first sample of each kind only sets the starting point; a
// sample that could not be taken (none) changes nothing.
#include <QtGlobal>
#include <optional>
#include <vector>

#include "model/transport/LinkEvents.h"

namespace zvk {

struct SerialLineSample {
  std::optional<bool> carrier;    // carrier-detect line
  std::optional<quint32> breaks;  // breaks received since the port was opened
};

class SerialLineWatch {
 public:
  // The events since the last sample: a break first, then a carrier change.
  std::vector<SerialPortEvent> update(const SerialLineSample& sample);
  void reset();

 private:
  std::optional<bool> m_carrier;
  std::optional<quint32> m_breaks;
};

}  // namespace zvk
