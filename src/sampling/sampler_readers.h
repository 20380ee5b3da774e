#pragma once

// The read operations the sampler calls, one per provider, with their result
// types: the contract each provider implements. The composition of the
// application (app/) binds each to a concrete reader; tests bind doubles.
//
// An operation left empty means the provider does not exist on this machine
// or in this build: its requests are refused and never call back.
//
// Threading: each operation is only ever called on its provider's serial
// queue, so a stateful reader behind it needs no lock of its own. The reset
// operations run on the same queue as their reader's reads.

#include <functional>
#include <optional>
#include <vector>

#include "model/records.h"

namespace hv::sampling {

struct SamplerReaders {
  std::function<std::optional<model::CPUStats>()> cpu;
  std::function<void()> resetCPU;

  std::function<std::optional<model::MemoryStats>()> memory;

  // (includePointToPointInterfaces, uptime seconds at the moment of the read)
  std::function<std::optional<model::NetworkStats>(bool, double)> network;
  // Empties the network reader's previous samples (its storage kept), so the
  // next read only records a baseline.
  std::function<void()> resetNetwork;

  std::function<model::SystemInfoStats()> systemInfo;

  std::function<model::ProcessSample()> processes;
  std::function<void()> resetProcesses;

  std::function<std::optional<std::vector<model::GPUStats>>()> gpus;
  std::function<std::optional<std::vector<model::VolumeStats>>()> volumes;
  std::function<model::PowerReadResult()> power;
};

}  // namespace hv::sampling
