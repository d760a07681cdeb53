/*
 * Compares each sample with the last known values, which update replaces and reset forgets, so the
 * first sample after a reset yields no event.
 */
#include "model/transport/SerialLineWatch.h"

namespace zvk {

std::vector<SerialPortEvent> SerialLineWatch::update(const SerialLineSample& sample) {
  std::vector<SerialPortEvent> events;
  if (sample.breaks) {
    // One event covers the whole difference: a count going from 3 to 5 gives a single break.
    if (m_breaks && *sample.breaks != *m_breaks) events.push_back({SerialPortEvent::BreakInterrupt, false, true});
    m_breaks = sample.breaks;
  }
  if (sample.carrier) {
    if (m_carrier && *sample.carrier != *m_carrier) {
      events.push_back({SerialPortEvent::CarrierDetect, *m_carrier, *sample.carrier});
    }
    m_carrier = sample.carrier;
  }
  return events;
}

void SerialLineWatch::reset() {
  m_carrier.reset();
  m_breaks.reset();
}

}  // namespace zvk
