/*
 * Checks the gate that decides when a provider may run. A caller asks with begin(), an admitted
 * run calls startRun() to stamp its start and learn whether it may go on, and finishRun() gives
 * its place back. A manual clock starting at 500 s makes every interval exact.
 */
#include "sampling/provider_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/doubles/manual_clock.h"

namespace hv::sampling {
namespace {

using testing::ManualClock;

struct GateTest : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(500.0);
  ProviderGate gate{clock};

  // Runs one admitted run to completion at the current time.
  void runOnce() {
    ASSERT_TRUE(gate.startRun());
    gate.finishRun();
  }
};

TEST_F(GateTest, FirstRequestIsAdmittedAndIntervalCountsFromRunStart) {
  // Before the first run the start time is the lowest double, so any interval has already passed.
  EXPECT_EQ(gate.lastStartUptime(), std::numeric_limits<double>::lowest());
  ASSERT_TRUE(gate.begin(0.5, false));
  runOnce();
  EXPECT_EQ(gate.lastStartUptime(), 500.0);
  EXPECT_EQ(gate.outstandingRuns(), 0);

  clock->advance(0.3);
  EXPECT_FALSE(gate.begin(0.5, false));
  EXPECT_TRUE(gate.begin(0.5, true));
  runOnce();  // started at 500.3

  clock->advance(0.4);
  // The time is 500.7: already 0.7 since the first run, so the refusal shows that the forced run
  // restarted the interval.
  EXPECT_FALSE(gate.begin(0.5, false));  // 0.4 since the forced run started
  clock->advance(0.1);
  EXPECT_TRUE(gate.begin(0.5, false));
}

TEST_F(GateTest, BadMinimumIntervalsMeanATenthOfASecond) {
  for (double interval : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity(), 0.05}) {
    SCOPED_TRACE(interval);
    ProviderGate g{clock};
    ASSERT_TRUE(g.begin(interval, false));
    ASSERT_TRUE(g.startRun());
    g.finishRun();
    clock->advance(0.09);
    EXPECT_FALSE(g.begin(interval, false));
    // 0.09 + 0.011 = 0.101, slightly over a tenth, so rounding cannot decide the result.
    clock->advance(0.011);
    EXPECT_TRUE(g.begin(interval, false));
    g.finishRun();
  }
}

TEST_F(GateTest, AtMostOneForcedRunQueuesBehindTheOneInFlight) {
  ASSERT_TRUE(gate.begin(0.5, false));
  EXPECT_EQ(gate.outstandingRuns(), 1);
  clock->advance(100);
  EXPECT_FALSE(gate.begin(0.5, false));  // in flight: refused whatever the time
  EXPECT_TRUE(gate.begin(0.5, true));
  EXPECT_EQ(gate.outstandingRuns(), 2);
  EXPECT_FALSE(gate.begin(0.5, true));
  EXPECT_EQ(gate.outstandingRuns(), 2);
  runOnce();
  runOnce();
  EXPECT_EQ(gate.outstandingRuns(), 0);
  gate.finishRun();  // never below zero
  EXPECT_EQ(gate.outstandingRuns(), 0);
}

TEST_F(GateTest, InvalidatedGateRefusesAndSkipsRuns) {
  ASSERT_TRUE(gate.begin(0.5, false));
  gate.invalidate();
  EXPECT_FALSE(gate.startRun());
  // A refused run must still be finished, or its place would stay counted.
  gate.finishRun();
  EXPECT_EQ(gate.outstandingRuns(), 0);
  EXPECT_FALSE(gate.begin(0.5, true));
  EXPECT_TRUE(gate.isInvalidated());
}

}  // namespace
}  // namespace hv::sampling
