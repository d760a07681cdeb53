// Line samples into serial events: the carrier-detect changes and received breaks the
// engine reacts to (a lost carrier ends a modem session).
#include <gtest/gtest.h>

#include "model/transport/SerialLineWatch.h"

using zvk::SerialLineSample;
using zvk::SerialLineWatch;
using zvk::SerialPortEvent;

namespace {
using Events = std::vector<SerialPortEvent>;
// The expected break event runs from false to true and carries no count. A jump of several breaks,
// such as 1 to 3 in one sample, therefore still gives a single event.
const SerialPortEvent kBreak{SerialPortEvent::BreakInterrupt, false, true};
SerialPortEvent carrier(bool from, bool to) { return {SerialPortEvent::CarrierDetect, from, to}; }
}  // namespace

TEST(SerialLineWatchTest, ChangesSinceTheLastSampleBecomeEvents) {
  struct Step {
    // Carrier state first, then a running break count. Either may be absent, and an absent value
    // leaves the last known one in place, so a carrier loss after an unreadable sample is still
    // seen as true to false.
    SerialLineSample sample;
    Events expected;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"first sample only sets the start", {{{true, 0u}, {}}, {{true, 0u}, {}}}},
      {"carrier lost then back", {{{true, 0u}, {}}, {{false, 0u}, {carrier(true, false)}}, {{true, 0u}, {carrier(false, true)}}}},
      {"carrier present from the start is no event", {{{false, {}}, {}}, {{false, {}}, {}}}},
      {"a break counts up", {{{true, 4u}, {}}, {{true, 5u}, {kBreak}}, {{true, 5u}, {}}}},
      {"break and carrier loss together: break first", {{{true, 1u}, {}}, {{false, 3u}, {kBreak, carrier(true, false)}}}},
      {"unreadable samples change nothing",
       {{{true, 0u}, {}}, {{std::nullopt, std::nullopt}, {}}, {{true, 0u}, {}}, {{false, std::nullopt}, {carrier(true, false)}}}},
      {"lines without break counts still report the carrier", {{{true, std::nullopt}, {}}, {{false, std::nullopt}, {carrier(true, false)}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One watch per case: each step is judged against the samples before it, while no state leaks
    // into the next case.
    SerialLineWatch watch;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(watch.update(c.steps[i].sample), c.steps[i].expected) << "sample " << i;
    }
  }
}

TEST(SerialLineWatchTest, ResetStartsOverForANewSession) {
  SerialLineWatch watch;
  watch.update({true, 0u});
  watch.reset();
  // Without the reset, going from {true, 0} to {false, 9} would give both a break and a carrier
  // loss.
  EXPECT_TRUE(watch.update({false, 9u}).empty());
  EXPECT_EQ(watch.update({true, 9u}), Events{carrier(false, true)});
}
