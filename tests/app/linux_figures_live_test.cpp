// Processor, memory and temperature figures taken through the monitor
// without a display, with the real readers: on this machine against the
// standard tools, and on a captured tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/headless_session.h"
#include "platform/linux/cpu_facts.h"
#include "platform/linux/linux_load_average.h"
#include "platform/linux/meminfo.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/file_state.h"
#include "tests/doubles/standard_tools.h"

namespace hv::app {
namespace {

using sampling::Provider;

bool delivered(const std::vector<Provider>& missing, Provider p) {
  return std::find(missing.begin(), missing.end(), p) == missing.end();
}

TEST(LinuxFigures, ThisMachineThroughTheMonitor) {
  // One processor kept busy for the whole session.
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    volatile std::uint64_t spin = 0;
    while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
  });
  // Other tests run at the same time, so the machine's figures move while
  // the session reads them: compare against what the standard files said
  // just before and just after, within the stated tolerance of either.
  const std::string loadavgBefore = testing::readFile("/proc/loadavg");
  const auto meminfoBefore = platform::linux::parseMeminfo(testing::readFile("/proc/meminfo"));
  HeadlessSession session(SessionOptions{});
  const auto missing = session.runUntilDelivered(8);
  const std::string loadavg = testing::readFile("/proc/loadavg");
  const auto meminfo = platform::linux::parseMeminfo(testing::readFile("/proc/meminfo"));
  stop = true;
  busy.join();
  ASSERT_TRUE(delivered(missing, Provider::cpu));
  ASSERT_TRUE(delivered(missing, Provider::memory));
  const model::SystemSnapshot& s = session.monitor().dashboardState().snapshot;

  const int nproc = testing::nprocCount();
  EXPECT_EQ(s.cpu.logicalCoreCount, nproc);
  EXPECT_EQ(s.cpu.model, platform::linux::cpuinfoModelName(testing::readFile("/proc/cpuinfo")).value_or("Unknown Processor"));
  EXPECT_EQ(s.cpu.physicalCoreCount, testing::lscpuPhysicalCores());
  double before[3] = {}, after[3] = {};
  ASSERT_EQ(platform::linux::parseLoadAverage(loadavgBefore, before), 3);
  ASSERT_EQ(platform::linux::parseLoadAverage(loadavg, after), 3);
  ASSERT_EQ(s.cpu.loadAverage.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(s.cpu.loadAverage[i], std::min(before[i], after[i]) - 0.1);
    EXPECT_LE(s.cpu.loadAverage[i], std::max(before[i], after[i]) + 0.1);
  }
  EXPECT_GE(s.cpu.totalUsage, 0.0);
  EXPECT_LE(s.cpu.totalUsage, 1.0);
  EXPECT_GT(s.cpu.totalUsage * nproc, 0.6);  // the busy processor shows

  ASSERT_TRUE(meminfo.memTotal && meminfo.memAvailable && meminfoBefore.memAvailable);
  EXPECT_EQ(s.memory.totalBytes, *meminfo.memTotal * 1024);
  const double total = static_cast<double>(*meminfo.memTotal);
  const double usedBefore = (total - *meminfoBefore.memAvailable) * 1024;
  const double usedAfter = (total - *meminfo.memAvailable) * 1024;
  EXPECT_GE(static_cast<double>(s.memory.usedBytes), 0.99 * std::min(usedBefore, usedAfter));
  EXPECT_LE(static_cast<double>(s.memory.usedBytes), 1.01 * std::max(usedBefore, usedAfter));
}

TEST(LinuxFigures, CapturedMachineThroughTheMonitor) {
  testing::CaptureTree capture("node_exporter");
  // The capture's counters stand still; a writer makes them rise (each
  // version replaces the file whole, as the kernel's is always consistent).
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    const std::string path = capture.root() + "/proc/stat";
    const std::string original = testing::readFile(path);
    for (std::uint64_t round = 1; !stop; ++round) {
      const std::string next = testing::advancedProcStat(original, 25 * round, 75 * round);
      std::ofstream(path + ".new", std::ios::trunc) << next;
      std::filesystem::rename(path + ".new", path);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  HeadlessSession session(SessionOptions{.sysroot = capture.root()});
  const auto missing = session.runUntilDelivered(8);
  stop = true;
  writer.join();
  ASSERT_TRUE(delivered(missing, Provider::cpu));
  ASSERT_TRUE(delivered(missing, Provider::memory));
  const model::SystemSnapshot& s = session.monitor().dashboardState().snapshot;
  EXPECT_EQ(s.cpu.model, "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
  EXPECT_EQ(s.cpu.logicalCoreCount, 4);
  EXPECT_EQ(s.cpu.perCoreUsage.size(), 8u);
  EXPECT_NEAR(s.cpu.totalUsage, 0.25, 1e-9);
  EXPECT_EQ(s.cpu.loadAverage, (std::vector<double>{0.21, 0.37, 0.39}));
  EXPECT_EQ(s.cpu.temperatureCelsius, 55.0);  // expected.tsv: coretemp temp1 "Physical id 0"
  EXPECT_EQ(s.memory.totalBytes, 3742148ull * 1024);
  EXPECT_GT(s.memory.usedBytes, 0u);
  EXPECT_LT(s.memory.usedBytes, s.memory.totalBytes);
}

}  // namespace
}  // namespace hv::app
