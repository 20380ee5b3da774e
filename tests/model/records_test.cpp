/*
 * Pins down how the snapshot records behave as plain values: what the placeholder holds, when two
 * records are equal, which field identifies each one, and how a power reading that failed differs
 * from one that found nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/records.h"

namespace hv::model {
namespace {

TEST(Records, PlaceholderSnapshot) {
  // The placeholder describes a fully idle processor, idle 1 and total 0, and its distant-past
  // timestamp keeps it apart from a real reading.
  const SystemSnapshot s = SystemSnapshot::empty(PlatformWords::macOS());
  EXPECT_EQ(s.cpu.idleUsage, 1);
  EXPECT_EQ(s.cpu.totalUsage, 0);
  EXPECT_EQ(s.cpu.model, "Detecting processor…");
  EXPECT_FALSE(s.power.has_value());
  EXPECT_TRUE(s.gpus.empty());
  EXPECT_TRUE(s.volumes.empty());
  EXPECT_TRUE(s.processes.empty());
  EXPECT_TRUE(s.cpu.perCoreUsage.empty());
  EXPECT_TRUE(s.cpu.loadAverage.empty());
  EXPECT_EQ(s.network.hostname, "Detecting host…");
  EXPECT_TRUE(s.network.interfaces.empty());
  EXPECT_EQ(s.system.hostName, "Detecting host…");
  EXPECT_EQ(s.system.hardwareModel, "Detecting hardware…");
  EXPECT_EQ(s.system.operatingSystem, "Detecting macOS…");
  EXPECT_EQ(s.system.thermalState, "Unknown");
  EXPECT_EQ(s.system.kernelVersion, "");
  EXPECT_EQ(s.memory, MemoryStats{});
  EXPECT_TRUE(isDistantPast(s.timestamp));
  EXPECT_TRUE(ProcessSample::empty().all.empty());
}

TEST(Records, EqualityIsFieldByFieldAndNaNIsNeverEqual) {
  GPUStats a{.id = "1", .name = "GPU", .temperatureCelsius = 40.0};
  GPUStats b = a;
  EXPECT_EQ(a, b);
  b.temperatureCelsius = 41.0;
  EXPECT_NE(a, b);

  // NaN differs even from its own copy, so a record holding one never equals another. The vector
  // case below shows that this also reaches list elements.
  GPUStats nan = a;
  nan.utilization = std::nan("");
  const GPUStats copy = nan;
  EXPECT_NE(nan, copy);

  CPUStats cpu = CPUStats::empty();
  cpu.perCoreUsage = {0.5, std::nan("")};
  const CPUStats cpuCopy = cpu;
  EXPECT_NE(cpu, cpuCopy);
}

TEST(Records, Identities) {
  EXPECT_EQ((GPUStats{.id = "42"}).identity(), "42");
  EXPECT_EQ((VolumeStats{.path = "/"}).identity(), "/");
  EXPECT_EQ((ProcessStats{.pid = 7}).identity(), 7);
  EXPECT_EQ((NetworkInterfaceStats{.name = "eth0"}).identity(), "eth0");
}

TEST(Records, PowerReadResultCases) {
  EXPECT_TRUE(PowerReadResult::failure().isFailure());
  EXPECT_FALSE(PowerReadResult::update(std::nullopt).power().has_value());
  EXPECT_TRUE(PowerReadResult::update(std::nullopt).isUpdate());
  // An update without power is a successful reading and must stay distinct from a failure.
  EXPECT_NE(PowerReadResult::update(std::nullopt), PowerReadResult::failure());
  EXPECT_EQ(PowerReadResult::update(PowerStats{.name = "B"}).power()->name, "B");
}

}  // namespace
}  // namespace hv::model
