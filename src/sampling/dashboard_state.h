#pragma once

// The published dashboard state and the monitor's collection buffer. Plain
// values, main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"

namespace hv::sampling {

// Chart series, oldest first, each at most the history limit long.
struct Histories {
  std::vector<double> cpu;       // CPUStats::totalUsage per commit with a CPU record
  std::vector<double> memory;    // used fraction per commit with a memory record
  std::vector<double> download;  // bytes per second
  std::vector<double> upload;    // bytes per second
  std::vector<double> gpu;       // utilization of the history device

  bool operator==(const Histories&) const = default;
};

// Per-section change counters; each only ever increases, by one per commit
// or trim that changes its section. Power readings belong to `system`.
struct Revisions {
  std::uint64_t cpu = 0;
  std::uint64_t memory = 0;
  std::uint64_t network = 0;
  std::uint64_t gpu = 0;
  std::uint64_t storage = 0;
  std::uint64_t system = 0;
  std::uint64_t processes = 0;

  bool operator==(const Revisions&) const = default;
};

struct DashboardState {
  model::SystemSnapshot snapshot;
  Histories histories;
  Revisions revisions;
  std::vector<model::ProcessStats> processesByCPU;
  std::vector<model::ProcessStats> processesByMemory;
  std::optional<std::string> gpuHistoryDeviceID;

  static DashboardState initial(const model::PlatformWords& words) {
    DashboardState s;
    s.snapshot = model::SystemSnapshot::empty(words);
    return s;
  }
  bool operator==(const DashboardState&) const = default;
};

// Results not yet committed; a later result of a kind replaces the earlier.
struct PendingUpdate {
  std::optional<model::CPUStats> cpu;
  std::optional<model::MemoryStats> memory;
  std::optional<model::NetworkStats> network;
  std::optional<model::SystemInfoStats> system;
  std::optional<model::ProcessSample> processSample;
  std::optional<std::vector<model::GPUStats>> gpus;
  std::optional<std::vector<model::VolumeStats>> volumes;
  std::optional<model::PowerStats> power;
  // A power result arrived: tells "no battery" (power absent) apart from no
  // power result at all.
  bool hasPowerUpdate = false;

  bool isEmpty() const {
    return !cpu && !memory && !network && !system && !processSample && !gpus && !volumes &&
           !hasPowerUpdate;
  }
};

}  // namespace hv::sampling
