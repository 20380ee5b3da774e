// The CPU and memory readers over the Linux services: on captured trees
// (with rising /proc/stat counters written into a copy) and on this machine
// against the standard tools.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>

#include "platform/linux/cpu_facts.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_hid_event_system.h"
#include "platform/linux/linux_host_statistics.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_load_average.h"
#include "platform/linux/linux_process_information.h"
#include "platform/linux/linux_smc_services.h"
#include "platform/linux/meminfo.h"
#include "providers/cpu_reader.h"
#include "providers/memory_reader.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/file_state.h"
#include "tests/doubles/standard_tools.h"
#include "tests/doubles/manual_clock.h"

namespace hv::providers {
namespace {

namespace pl = platform::linux;

// The CPU and memory readers wired to the Linux services under one root directory, so the same
// code runs on a captured tree or on "/". Both readers share the kernel parameters, and the
// controller and HID services share one sensor catalog, so they work from the same set of sensors.
struct LinuxReaders {
  LinuxReaders(const std::string& root, std::shared_ptr<const platform::Clock> clock,
               pl::KernelParameterOptions options = {})
      : kernel(std::make_shared<pl::LinuxKernelParameters>(pl::FileRoot(root), options)),
        sensors(std::make_shared<pl::TemperatureSensorCatalog>(pl::FileRoot(root), clock)),
        cpu(CPUReaderServices{
            std::make_shared<pl::LinuxHostStatistics>(pl::FileRoot(root)),
            std::make_shared<pl::LinuxLoadAverage>(pl::FileRoot(root)), kernel,
            std::make_shared<pl::LinuxProcessInformation>(),
            std::make_shared<HardwareTemperatureReader>(TemperatureServices{
                kernel, std::make_shared<pl::LinuxSMCServices>(sensors),
                std::make_shared<pl::LinuxHIDEventSystem>(sensors), clock})}),
        memory(std::make_shared<pl::LinuxHostStatistics>(pl::FileRoot(root)), kernel,
               std::make_shared<pl::LinuxProcessInformation>()) {}
  // The kernel parameters and the sensor catalog have to be declared before the two readers, whose
  // initialisers already use them.
  std::shared_ptr<pl::LinuxKernelParameters> kernel;
  std::shared_ptr<pl::TemperatureSensorCatalog> sensors;
  CPUReader cpu;
  MemoryReader memory;
};

// Rewrites the tree's /proc/stat with counters raised by the given steps, so that the next CPU
// read has a difference to work on.
void advanceStat(const testing::CaptureTree& capture, std::uint64_t userStep, std::uint64_t idleStep) {
  const std::string path = capture.root() + "/proc/stat";
  // The new text is complete before the next statement opens the same file and truncates it.
  const std::string next = testing::advancedProcStat(testing::readFile(path), userStep, idleStep);
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a reader opens it.
  std::ofstream(path, std::ios::trunc) << next;
}

TEST(LinuxCPUAndMemory, CapturedMachineGivesRecords) {
  testing::CaptureTree capture("node_exporter");
  auto clock = std::make_shared<testing::ManualClock>();
  // The architecture is given explicitly so that the result does not depend on the machine that
  // runs the test.
  LinuxReaders r(capture.root(), clock, {"x86_64", 100});
  EXPECT_EQ(r.cpu.read(), std::nullopt);  // the captured counters: a baseline
  // 30 busy and 70 idle ticks give a usage of 30 / 100 = 0.3.
  advanceStat(capture, 30, 70);
  const auto cpu = r.cpu.read();
  ASSERT_TRUE(cpu);
  EXPECT_EQ(cpu->model, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
  // The core counts and the list of per-core usage come from different files of the capture, so
  // four here and eight entries below can both hold.
  EXPECT_EQ(cpu->logicalCoreCount, 4);
  EXPECT_EQ(cpu->physicalCoreCount, 4);
  // Parentheses matter: this is eight elements of 0.3, where braces would make a list of the two
  // numbers 8 and 0.3.
  EXPECT_EQ(cpu->perCoreUsage, std::vector<double>(8, 0.3));  // the capture has eight cpuN lines
  EXPECT_DOUBLE_EQ(cpu->totalUsage, 0.3);
  EXPECT_EQ(cpu->loadAverage, (std::vector<double>{0.21, 0.37, 0.39}));
  EXPECT_EQ(cpu->temperatureCelsius, 55.0);  // the coretemp package

  // No MemAvailable in the capture: the kernel's estimate from its
  // /proc/meminfo and /proc/zoneinfo.
  const auto mem = r.memory.read();
  ASSERT_TRUE(mem);
  const auto meminfo = pl::parseMeminfo(testing::readFile(capture.root() + "/proc/meminfo"));
  const auto zones = pl::parseZoneinfo(testing::readFile(capture.root() + "/proc/zoneinfo"));
  const auto available = pl::estimateMemAvailable(meminfo, zones, 4096);
  ASSERT_TRUE(available);
  // The estimate has to exceed plain free memory. Otherwise the check of the used bytes below
  // could not tell a reader that estimates from one that just takes MemFree.
  EXPECT_GT(*available, *meminfo.memFree);
  EXPECT_EQ(mem->totalBytes, 3742148ull * 1024);
  // /proc/meminfo counts in units of 1024 bytes, hence the factor. The margin absorbs rounding in
  // the estimate.
  EXPECT_NEAR(static_cast<double>(mem->usedBytes), (3742148.0 - *available) * 1024, 4096);
  // Buffers, page cache and reclaimable slab add up to 997700 units, or 1021644800 bytes.
  EXPECT_NEAR(static_cast<double>(mem->cachedBytes), (22040.0 + 930888 + 44772) * 1024, 8192);  // buff/cache
}

TEST(LinuxCPUAndMemory, OtherCaptureWithoutZoneWatermarksStillHasMemory) {
  testing::CaptureTree capture("procfs/fixtures");
  auto clock = std::make_shared<testing::ManualClock>();
  LinuxReaders r(capture.root(), clock, {"x86_64", 100});
  const auto mem = r.memory.read();
  ASSERT_TRUE(mem);
  EXPECT_EQ(mem->totalBytes, 15666184ull * 1024);
  EXPECT_LT(mem->usedBytes, mem->totalBytes);
  // Used and available must split the total without gap or overlap, whichever way available was
  // obtained.
  EXPECT_EQ(mem->usedBytes + mem->availableBytes, mem->totalBytes);
  // The first read just sets the baseline, so its result is ignored.
  r.cpu.read();
  // One busy and one idle tick: 1 / 2 = 0.5.
  advanceStat(capture, 1, 1);
  const auto cpu = r.cpu.read();
  ASSERT_TRUE(cpu);
  EXPECT_EQ(cpu->logicalCoreCount, 8);
  EXPECT_DOUBLE_EQ(cpu->totalUsage, 0.5);
  // The controller path delivers this value in single precision, so it can differ from 49.925 in
  // the sixth decimal and is not compared exactly.
  EXPECT_NEAR(cpu->temperatureCelsius.value_or(0), 49.925, 1e-5);  // its SoC zone
}

TEST(LinuxCPUAndMemory, LiveMachineMatchesTheStandardTools) {
  auto clock = std::make_shared<pl::LinuxClock>();
  LinuxReaders r("/", clock);

  // Memory against /proc/meminfo, read right after.
  const auto mem = r.memory.read();
  const auto meminfo = pl::parseMeminfo(testing::readFile("/proc/meminfo"));
  // The comparison needs MemAvailable from the running kernel; without it the test stops here.
  ASSERT_TRUE(mem && meminfo.memTotal && meminfo.memAvailable);
  EXPECT_EQ(mem->totalBytes, *meminfo.memTotal * 1024);
  const double freeUsed = (static_cast<double>(*meminfo.memTotal) - *meminfo.memAvailable) * 1024;
  // Memory use moves between the two reads, so one percent of difference is allowed.
  EXPECT_NEAR(static_cast<double>(mem->usedBytes), freeUsed, 0.01 * freeUsed);

  // CPU: a busy loop on this thread moves the usage.
  EXPECT_EQ(r.cpu.read(), std::nullopt);
  // 600 milliseconds is long enough for the tick counters to advance well past the baseline taken
  // just before.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  // Volatile makes every increment a real memory access, so the compiler cannot drop the work.
  volatile std::uint64_t spin = 0;
  while (std::chrono::steady_clock::now() < until) spin = spin + 1;
  const auto cpu = r.cpu.read();
  // Taken directly after the CPU read, before the slower tool calls, so that both see nearly the
  // same load averages.
  const std::string loadavg = testing::readFile("/proc/loadavg");
  ASSERT_TRUE(cpu);
  const int nproc = testing::nprocCount();
  EXPECT_EQ(cpu->logicalCoreCount, nproc);
  EXPECT_EQ(static_cast<int>(cpu->perCoreUsage.size()), nproc);
  EXPECT_GE(cpu->totalUsage, 0.0);
  EXPECT_LE(cpu->totalUsage, 1.0);
  // One processor kept busy: at least about one processor's worth of usage.
  const double busyProcessors = std::accumulate(cpu->perCoreUsage.begin(), cpu->perCoreUsage.end(), 0.0);
  EXPECT_GT(busyProcessors, 0.6);
  // The same bound from the machine-wide figure: with four processors and one busy, usage is about
  // 0.25, and 0.25 * 4 = 1. The limit of 0.6 leaves room for time the thread was not scheduled.
  EXPECT_GT(cpu->totalUsage * nproc, 0.6);
  EXPECT_EQ(cpu->model, pl::cpuinfoModelName(testing::readFile("/proc/cpuinfo")).value_or("Unknown Processor"));
  EXPECT_EQ(cpu->physicalCoreCount, testing::lscpuPhysicalCores());
  double expected[3] = {};
  // The parser returns how many averages it found, and all three must be there before they are
  // compared.
  ASSERT_EQ(pl::parseLoadAverage(loadavg, expected), 3);
  ASSERT_EQ(cpu->loadAverage.size(), 3u);
  // The kernel may update its averages between the two reads, hence the margin.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(cpu->loadAverage[i], expected[i], 0.05);
  // This machine has no hwmon or thermal zone: no temperature, not a guess.
  if (pl::discoverSensors(pl::FileRoot("/")).packageSensors.empty() &&
      pl::discoverSensors(pl::FileRoot("/")).coreSensors.empty()) {
    EXPECT_EQ(cpu->temperatureCelsius, std::nullopt);
  }
}

}  // namespace
}  // namespace hv::providers
