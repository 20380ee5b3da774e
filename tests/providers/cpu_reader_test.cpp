/*
 * Feeds CPUReader scripted tick counters, kernel parameters, load averages and temperature
 * sources, and checks the records that come back. Usage is a difference between two reads, so a
 * test scripts counters, reads once for a baseline, scripts higher counters and reads again for
 * the record. CPURig keeps shared pointers to the doubles it hands to the reader, which lets a
 * test change what the reader sees between reads. Failure tests rely on that to show which earlier
 * values survive a bad read and which baseline the next difference uses.
 */
#include "providers/cpu_reader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/doubles/hid_event_system.h"
#include "tests/doubles/host_statistics.h"
#include "tests/doubles/kernel_parameters.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/smc_controller.h"

namespace hv::providers {
namespace {

using Words = testing::ScriptedHostStatistics::Words;

// One reader with its own set of doubles. Tests that need a different machine build another rig
// instead of altering a used one, because the reader carries baselines and hardware facts from
// read to read.
struct CPURig {
  std::shared_ptr<testing::ScriptedHostStatistics> host = std::make_shared<testing::ScriptedHostStatistics>();
  std::shared_ptr<testing::ScriptedLoadAverage> load = std::make_shared<testing::ScriptedLoadAverage>();
  std::shared_ptr<testing::ScriptedKernelParameters> kernel = std::make_shared<testing::ScriptedKernelParameters>();
  std::shared_ptr<testing::FixedProcessInformation> info = std::make_shared<testing::FixedProcessInformation>();
  std::shared_ptr<testing::ScriptedSMC> smc = std::make_shared<testing::ScriptedSMC>();
  std::shared_ptr<testing::ScriptedHIDLibrary> hid = std::make_shared<testing::ScriptedHIDLibrary>();
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
  // Has to stay below the doubles: members are initialised in declaration order, and the
  // constructor copies those pointers into the reader.
  CPUReader reader;

  CPURig()
      : reader(CPUReaderServices{host, load, kernel, info,
                                 std::make_shared<HardwareTemperatureReader>(TemperatureServices{kernel, smc, hid, clock})}) {
    // These values are set after the reader exists, and tests replace them later still, so the
    // reader must not query the kernel parameters in its constructor.
    kernel->setText("machdep.cpu.brand_string", "Test CPU @ 3.00GHz");
    kernel->setInt32("hw.logicalcpu", 2);
    kernel->setInt32("hw.physicalcpu", 1);
    kernel->setUInt64("hw.cpufrequency", 3'000'000'000);
    smc->setSP78("TC0D", 61.5);
  }
  // Sets the counters the next read sees.
  void ticks(Words total, std::vector<Words> cores) {
    // Words run user, system, idle, nice. The machine-wide words and the per-processor words are
    // scripted separately and need not add up to each other.
    host->total = total;
    host->cores = std::move(cores);
  }
};

TEST(CPUReader, BaselineThenRecord) {
  CPURig rig;
  rig.ticks({100, 50, 800, 10}, {{50, 25, 400, 5}, {50, 25, 400, 5}});
  EXPECT_EQ(rig.reader.read(), std::nullopt);  // baseline only
  rig.ticks({160, 70, 900, 30}, {{90, 35, 420, 15}, {70, 35, 480, 15}});
  const auto stats = rig.reader.read();
  ASSERT_TRUE(stats);
  // Delta: user 60, system 20, idle 100, nice 20; t = 200.
  EXPECT_DOUBLE_EQ(stats->userUsage, 0.4);    // nice counts as user
  // 20 system ticks of 200. Nice ticks go to the user share, (60 + 20) / 200 = 0.4, so the three
  // shares add up to 1.
  EXPECT_DOUBLE_EQ(stats->systemUsage, 0.1);
  EXPECT_DOUBLE_EQ(stats->idleUsage, 0.5);    // idle ticks only
  EXPECT_DOUBLE_EQ(stats->totalUsage, 0.5);
  // Core 0: busy 40+10+10 of 80; core 1: busy 20+10+10 of 120.
  ASSERT_EQ(stats->perCoreUsage.size(), 2u);
  EXPECT_DOUBLE_EQ(stats->perCoreUsage[0], 60.0 / 80.0);
  EXPECT_DOUBLE_EQ(stats->perCoreUsage[1], 40.0 / 120.0);
  EXPECT_EQ(stats->model, "Test CPU @ 3.00GHz");
  EXPECT_EQ(stats->logicalCoreCount, 2);
  EXPECT_EQ(stats->physicalCoreCount, 1);
  EXPECT_EQ(stats->nominalFrequencyHz, 3'000'000'000u);
  EXPECT_EQ(stats->loadAverage, (std::vector<double>{0.5, 0.25, 0.125}));
  EXPECT_EQ(stats->temperatureCelsius, 61.5);
  // The host double counts ports not yet given back, so a read that kept one would show up here.
  EXPECT_EQ(rig.host->portsHeld(), 0);

  rig.reader.resetDeltas();
  rig.ticks({200, 80, 1000, 30}, {{100, 40, 470, 15}, {100, 40, 530, 15}});
  EXPECT_EQ(rig.reader.read(), std::nullopt);  // a new baseline after the reset
  rig.ticks({300, 80, 1000, 30}, {{150, 40, 470, 15}, {150, 40, 530, 15}});
  ASSERT_TRUE(rig.reader.read());
}

TEST(CPUReader, NoTickElapsedKeepsTheNewBaseline) {
  CPURig rig;
  rig.ticks({100, 50, 800, 10}, {{1, 1, 1, 1}});
  // The result is dropped because this read just stores the baseline.
  rig.reader.read();
  // The counters have not moved, so the tick total is 0 and there is no ratio to form. The read
  // must report nothing instead of dividing 0 by 0.
  EXPECT_EQ(rig.reader.read(), std::nullopt);
  rig.ticks({100, 50, 900, 10}, {{1, 1, 101, 1}});
  const auto stats = rig.reader.read();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->perCoreUsage, std::vector<double>{0.0});
  EXPECT_DOUBLE_EQ(stats->idleUsage, 1.0);
}

TEST(CPUReader, CountersThatWrapGiveTheSmallDifference) {
  CPURig rig;
  // The counters are 32 bits wide and subtract modulo 2^32. User goes from 2^32 - 10 to 10 and
  // idle from 2^32 - 5 to 15, which is 20 ticks each; the core's user counter goes from 2^32 - 1
  // to 19, also 20.
  rig.ticks({UINT32_MAX - 9, 0, UINT32_MAX - 4, 0}, {{UINT32_MAX, 0, 0, 0}});
  rig.reader.read();
  rig.ticks({10, 0, 15, 0}, {{19, 0, 0, 0}});
  const auto stats = rig.reader.read();
  ASSERT_TRUE(stats);
  EXPECT_DOUBLE_EQ(stats->userUsage, 0.5);  // 20 of 40
  EXPECT_EQ(stats->perCoreUsage, std::vector<double>{1.0});
  // The same arithmetic on a single pair: 5 - (2^32 - 1) wraps to 6.
  EXPECT_EQ((TickSet{5, 0, 0, 0}.delta({UINT32_MAX, 0, 0, 0}).user), 6u);
}

TEST(CPUReader, ProcessorCountChangesAndFailures) {
  CPURig rig;
  rig.ticks({0, 0, 0, 0}, {{0, 0, 0, 0}, {0, 0, 0, 0}});
  rig.reader.read();
  rig.ticks({10, 0, 10, 0}, {{10, 0, 0, 0}, {0, 0, 10, 0}});
  EXPECT_EQ(rig.reader.read()->perCoreUsage, (std::vector<double>{1.0, 0.0}));
  // A processor goes offline: one read with an empty list, then the new count.
  rig.ticks({20, 0, 20, 0}, {{20, 0, 0, 0}});
  // Two old entries cannot be matched with one new entry, so no per-processor usage is given, but
  // {20,0,0,0} becomes the new baseline.
  EXPECT_TRUE(rig.reader.read()->perCoreUsage.empty());
  rig.ticks({30, 0, 30, 0}, {{25, 0, 5, 0}});
  // Against {20,0,0,0}: 5 user and 5 idle ticks, so 5 / 10.
  EXPECT_EQ(rig.reader.read()->perCoreUsage, std::vector<double>{0.5});
  // The per-processor counters fail: the last good list, the baseline kept.
  rig.host->cores.reset();
  // The machine-wide counters still advance, so the read yields a record and the per-processor
  // failure shows up in that one field.
  rig.host->total = Words{40, 0, 40, 0};
  EXPECT_EQ(rig.reader.read()->perCoreUsage, std::vector<double>{0.5});
  for (std::uint32_t bad : {0u, 0x40000000u, 2u}) {  // zero, too many, fewer words than processors
    // Used against the baseline {25,0,5,0} these words would give 20 / 50 = 0.4, so a result of
    // 0.5 proves they were ignored.
    rig.host->cores = std::vector<Words>{{45, 0, 35, 0}};
    rig.host->reportedProcessorCount = bad;
    // The remainders modulo 7 are 0, 1 and 2, so user climbs 41, 42, 43. Each pass needs elapsed
    // ticks, or the read would be absent and the dereference below undefined.
    rig.host->total = Words{40 + bad % 7 + 1, 0, 40, 0};
    EXPECT_EQ(rig.reader.read()->perCoreUsage, std::vector<double>{0.5}) << bad;
  }
  rig.host->reportedProcessorCount.reset();
  rig.ticks({50, 0, 50, 0}, {{35, 0, 15, 0}});
  EXPECT_EQ(rig.reader.read()->perCoreUsage, std::vector<double>{0.5});  // against the baseline of {25,0,5,0}

  // The machine-wide counters fail: absent, nothing changes.
  rig.host->total.reset();
  EXPECT_EQ(rig.reader.read(), std::nullopt);
  // Three words are too few for the four states, so the read is refused even though the counters
  // themselves are back.
  rig.host->totalCountReturned = 3;
  rig.host->total = Words{60, 0, 60, 0};
  EXPECT_EQ(rig.reader.read(), std::nullopt);
  rig.host->totalCountReturned = 4;
  const auto stats = rig.reader.read();
  ASSERT_TRUE(stats);
  // 10 of 20 ticks. Had the short read stored {60,0,60,0} as its baseline, no tick would have
  // elapsed here and the record would be absent.
  EXPECT_DOUBLE_EQ(stats->userUsage, 0.5);  // against {50,0,50,0}
  EXPECT_EQ(rig.host->portsHeld(), 0);
}

TEST(CPUReader, LoadAverageKeepsTheLastPlausibleList) {
  CPURig rig;
  rig.load->returned = -1;
  rig.ticks({0, 0, 0, 0}, {{0, 0, 0, 0}});
  rig.reader.read();
  // Moves user and idle on by 10 each call, so every read has ticks to divide and returns a record
  // whose load list can be inspected. The count lives in the lambda, hence mutable.
  auto next = [&, n = 0u]() mutable {
    n += 10;
    rig.ticks({n, 0, n, 0}, {{n, 0, n, 0}});
    return rig.reader.read()->loadAverage;
  };
  EXPECT_TRUE(next().empty());  // before any success
  rig.load->returned = 2;
  // Two averages delivered means a list of two; the third scripted value is not used.
  EXPECT_EQ(next(), (std::vector<double>{0.5, 0.25}));
  rig.load->returned = 3;
  // One implausible value rejects the whole list. The valid 1s beside it must not be mixed into
  // the kept one.
  rig.load->values = {1, -0.5, 1};
  EXPECT_EQ(next(), (std::vector<double>{0.5, 0.25}));
  rig.load->values = {1, NAN, 1};
  EXPECT_EQ(next(), (std::vector<double>{0.5, 0.25}));
  rig.load->values = {INFINITY, 1, 1};
  EXPECT_EQ(next(), (std::vector<double>{0.5, 0.25}));
  // Zero is a plausible load, so this list replaces the kept one.
  rig.load->values = {2, 1, 0};
  EXPECT_EQ(next(), (std::vector<double>{2, 1, 0}));
}

TEST(CPUReader, HardwareFactsFallBackAndAreReadOnce) {
  CPURig rig;
  rig.kernel->remove("machdep.cpu.brand_string");
  rig.kernel->setText("hw.model", "  Board Model ");
  rig.kernel->remove("hw.logicalcpu");
  rig.kernel->remove("hw.physicalcpu");
  rig.kernel->remove("hw.cpufrequency");
  rig.ticks({0, 0, 0, 0}, {{0, 0, 0, 0}});
  rig.reader.read();
  rig.ticks({1, 0, 1, 0}, {{1, 0, 1, 0}});
  auto stats = rig.reader.read();
  EXPECT_EQ(stats->model, "  Board Model ");  // as read, untrimmed
  // With both parameters removed, the counts come from the fixed process information, not from the
  // single processor in the tick list.
  EXPECT_EQ(stats->logicalCoreCount, 12);
  EXPECT_EQ(stats->physicalCoreCount, 10);
  EXPECT_EQ(stats->nominalFrequencyHz, std::nullopt);
  // Changing the parameters after the facts were read must have no effect on later records.
  rig.kernel->remove("hw.model");
  rig.kernel->setInt32("hw.logicalcpu", 64);
  rig.ticks({2, 0, 2, 0}, {{2, 0, 2, 0}});
  stats = rig.reader.read();
  EXPECT_EQ(stats->model, "  Board Model ");
  EXPECT_EQ(stats->logicalCoreCount, 12);

  // Neither the brand string nor hw.model is set in this rig, which leads to the last resort name.
  CPURig unknown;
  unknown.kernel->remove("machdep.cpu.brand_string");
  unknown.ticks({0, 0, 0, 0}, {{0, 0, 0, 0}});
  unknown.reader.read();
  unknown.ticks({1, 0, 1, 0}, {{1, 0, 1, 0}});
  EXPECT_EQ(unknown.reader.read()->model, "Unknown Processor");
}

TEST(CPUReader, TemperatureComposition) {
  using Reading = HIDTemperatureReader::Reading;
  // The hottest processor sensor wins, and the GPU sensor at 80 does not take part.
  EXPECT_EQ(hottestHIDProcessorReading({{"pmu tdie3", 48}, {"pacc mtr temp sensor1", 52}, {"gpu mtr temp", 80}}), 52.0);
  EXPECT_EQ(hottestHIDProcessorReading({{"pmu tdev1", 130 * 256.0}}), 130.0);  // tdev in 1/256 °C
  // Names ending in s and g are told apart: tp3s counts as a processor sensor, while the hotter
  // tp3g does not.
  EXPECT_EQ(hottestHIDProcessorReading({{"pmu tp3s", 44}, {"pmu tp3g", 90}, {"eacc mtr temp", 41}}), 44.0);
  // NaN, 150 and 0 are all refused as readings, which leaves 47.
  EXPECT_EQ(hottestHIDProcessorReading({{"soc_thermal (cpu)", 47}, {"cpu", NAN}, {"cpu x", 150}, {"cpu y", 0}}), 47.0);
  EXPECT_EQ(hottestHIDProcessorReading(std::vector<Reading>{{"nand", 40}}), std::nullopt);

  // Apple silicon: the generation's keys first, then the HID sensors.
  CPURig rig;
  rig.kernel->setText("machdep.cpu.brand_string", "Apple M1 Pro");
  rig.smc->setSP78("Tp0T", 58);
  rig.hid->add("PMU tdie1", 66);
  rig.ticks({0, 0, 0, 0}, {{0, 0, 0, 0}});
  rig.reader.read();
  rig.ticks({1, 0, 1, 0}, {{1, 0, 1, 0}});
  // The controller's 58 is taken although the HID sensor is hotter: the order of the sources
  // decides, not the higher value.
  EXPECT_EQ(rig.reader.read()->temperatureCelsius, 58.0);

  CPURig a18;
  a18.kernel->setText("machdep.cpu.brand_string", "Apple A18 Pro");
  a18.hid->add("PMU tdie1", 66);
  a18.ticks({0, 0, 0, 0}, {{0, 0, 0, 0}});
  a18.reader.read();
  a18.ticks({1, 0, 1, 0}, {{1, 0, 1, 0}});
  EXPECT_EQ(a18.reader.read()->temperatureCelsius, 66.0);
  EXPECT_EQ(a18.smc->opens(), 0);  // no keys: the controller is not opened

  CPURig none;
  // Without a controller service the TC0D value set by the rig is out of reach. The record must
  // still come, just without a temperature.
  none.smc->hasService = false;
  none.ticks({0, 0, 0, 0}, {{0, 0, 0, 0}});
  none.reader.read();
  none.ticks({1, 0, 1, 0}, {{1, 0, 1, 0}});
  const auto stats = none.reader.read();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->temperatureCelsius, std::nullopt);
}

}  // namespace
}  // namespace hv::providers
