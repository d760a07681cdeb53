#pragma once
// Peer tests script no heartbeat and need no long settle after the terminate message: the
// engines the data makes get a heartbeat period longer than any test and a short settle.
#include "model/ZVKData.h"
#include "model/session/CommThread.h"

namespace zvk::test {

inline void quietEngine(ZVKData& data) {
  data.setCommThreadSetup([](CommThread& engine) {
    CommThread::Timing t = engine.timing();
    t.heartbeatPeriodMs = 60000;
    t.terminateSettleMs = 10;
    engine.setTiming(t);
  });
}

}  // namespace zvk::test
