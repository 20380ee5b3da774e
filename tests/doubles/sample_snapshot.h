/*
 * Builds one fixed model::SystemSnapshot in memory, reading nothing from the machine. The counts
 * in SnapshotSize drive the loops that fill the core, interface, GPU, volume and process lists,
 * and the entries take their varying values from the loop index. Two calls with the same size
 * therefore give the same data.
 */
#pragma once

// A snapshot with every field and every optional value filled, of a chosen
// size, for document tests and benchmarks. Values differ from record to
// record and include the awkward ones: the largest unsigned count, fractions
// without a short decimal form, texts with quotes, slashes and non-ASCII.

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "model/records.h"

namespace hv::testing {

// A count of zero leaves its list empty, while the single-valued fields are filled all the same.
struct SnapshotSize {
  int processes = 3;
  int volumes = 2;
  int interfaces = 2;
  int gpus = 2;
  int cores = 4;
};

inline model::SystemSnapshot fullSnapshot(SnapshotSize size = {}) {
  using namespace std::chrono;
  model::SystemSnapshot s;
  s.timestamp = model::Date{sys_days{year{2024} / March / 5} + hours{14} + minutes{7} + seconds{9}};

  s.cpu.model = "Test CPU @ 3.20GHz";
  // In doubles 0.1 + 0.2 is 0.30000000000000004, not 0.3, so a consumer that rounds shows up here;
  // the idle share repeats the same sum.
  s.cpu.totalUsage = 0.1 + 0.2;
  s.cpu.userUsage = 0.2;
  s.cpu.systemUsage = 0.1;
  s.cpu.idleUsage = 1 - (0.1 + 0.2);
  // Index 1 gives 0.142857..., which no double holds exactly; index 7 gives 1.0, and a ninth core
  // would exceed it.
  for (int i = 0; i < size.cores; ++i) s.cpu.perCoreUsage.push_back(i / 7.0);
  s.cpu.logicalCoreCount = size.cores;
  // Integer division: 4 logical cores give 2 physical ones, but 1 gives 0.
  s.cpu.physicalCoreCount = size.cores / 2;
  s.cpu.loadAverage = {1.25, 0.5, 0.0625};
  s.cpu.nominalFrequencyHz = 3'200'000'000ULL;
  s.cpu.temperatureCelsius = 47.375;

  s.memory = model::MemoryStats{
      .totalBytes = std::numeric_limits<std::uint64_t>::max(),
      .usedBytes = 9'007'199'254'740'993ULL,  // 2^53 + 1: not a double
      .activeBytes = 3,
      .wiredBytes = 4,
      .compressedBytes = 5,
      .cachedBytes = 6,
      .availableBytes = 7,
  };

  s.network.hostname = "host.example";
  s.network.primaryInterfaceName = "eth0";
  s.network.primaryIPv4Address = "192.0.2.10";
  s.network.primaryIPv6Address = "2001:db8::10";
  s.network.downloadBytesPerSecond = 1234.5;
  s.network.uploadBytesPerSecond = 1e-7;
  for (int i = 0; i < size.interfaces; ++i) {
    s.network.interfaces.push_back(model::NetworkInterfaceStats{
        .name = "eth" + std::to_string(i),
        .ipv4Address = "192.0.2." + std::to_string(i + 1),
        .ipv6Address = "fe80::" + std::to_string(i + 1),
        .receivedBytes = 1'000'000ULL * static_cast<unsigned>(i + 1),
        .sentBytes = 10'000'000'000ULL + static_cast<unsigned>(i),
        .downloadBytesPerSecond = 100.0 * i,
        .uploadBytesPerSecond = 1.0 / (i + 3),
        .isPointToPoint = i % 2 == 1,
    });
  }

  // The ids start above 2^32 (4294967296), so one squeezed into 32 bits would change. Utilization
  // runs 0.125, 0.375 and so on, passing 1 from the fifth GPU.
  for (int i = 0; i < size.gpus; ++i) {
    s.gpus.push_back(model::GPUStats{
        .id = std::to_string(4294968000ULL + static_cast<unsigned>(i)),
        .name = "GPU \"" + std::to_string(i) + "\"",
        .isUnifiedMemory = i == 0,
        .utilization = 0.25 * i + 0.125,
        .temperatureCelsius = 55.5 + i,
        .vramUsedBytes = 1ULL << 30,
        .vramTotalBytes = 8ULL << 30,
        .recommendedWorkingSetBytes = 6ULL << 30,
    });
  }

  // The first read-only volume is index 2, so the default two volumes include none.
  for (int i = 0; i < size.volumes; ++i) {
    s.volumes.push_back(model::VolumeStats{
        .name = i == 0 ? "Système" : "Data " + std::to_string(i),
        .path = i == 0 ? "/" : "/mnt/data" + std::to_string(i),
        .totalBytes = 500'000'000'000ULL,
        .availableBytes = 123'456'789'012ULL - static_cast<unsigned>(i),
        .isInternal = i == 0,
        .isRemovable = i != 0,
        .isReadOnly = i % 3 == 2,
    });
  }

  // CPU falls (150, 75, 50) while memory rises (4096, 8192, 12288), so sorting by one reverses the
  // other.
  for (int i = 0; i < size.processes; ++i) {
    s.processes.push_back(model::ProcessStats{
        .pid = 100 + i,
        .name = "proc" + std::to_string(i),
        .command = "/usr/bin/proc" + std::to_string(i) + " --flag",
        .cpuPercent = 150.0 / (i + 1),
        .residentMemoryBytes = 4096ULL * static_cast<unsigned>(i + 1),
    });
  }

  s.system = model::SystemInfoStats{
      .hostName = "host.example",
      .hardwareModel = "Model 1,2",
      .operatingSystem = "Test OS 12.3",
      .kernelVersion = "6.1.0-test",
      .architecture = "x86_64",
      .isRunningUnderRosetta = true,
      .uptimeSeconds = 86'400.25,
      .thermalState = model::thermal_state::fair,
      .lowPowerModeEnabled = true,
  };

  s.power = model::PowerStats{
      .name = "Internal Battery",
      .chargeFraction = 0.83,
      .isCharging = true,
      .isConnectedToAC = true,
      .timeRemainingMinutes = -1,
      .cycleCount = 321,
  };
  return s;
}

}  // namespace hv::testing
