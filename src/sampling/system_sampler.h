#pragma once

// Runs the providers off the main thread: one serial queue and one admission
// gate per provider. A request the gate refuses is dropped without a
// call-back; an admitted one runs the reader on the provider's queue and
// hands the result to the completion on that same queue (never the main
// thread: the caller hops threads itself).
//
// Destroying the sampler invalidates every gate; work items still queued
// then skip their reads and completions.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/clock.h"
#include "sampling/executor.h"
#include "sampling/provider_gate.h"
#include "sampling/sampler_readers.h"

namespace hv::sampling {

enum class Provider { cpu, memory, network, system, processes, gpu, storage, power };
inline constexpr std::array<Provider, 8> allProviders{Provider::cpu,       Provider::memory,
                                                      Provider::network,   Provider::system,
                                                      Provider::processes, Provider::gpu,
                                                      Provider::storage,   Provider::power};
// "cpu", "memory", "network", "system", "processes", "gpu", "storage", "power"
const char* providerName(Provider provider);
// The queue label: the application identifier, ".provider.", the name.
std::string queueLabel(Provider provider);

template <class T>
using Completion = std::function<void(T)>;

class SystemSampler {
 public:
  SystemSampler(SamplerReaders readers, std::shared_ptr<const platform::Clock> clock,
                const ExecutorFactory& makeQueue);
  ~SystemSampler();
  SystemSampler(const SystemSampler&) = delete;
  SystemSampler& operator=(const SystemSampler&) = delete;

  void requestCPU(double minimumInterval, bool force,
                  Completion<std::optional<model::CPUStats>> completion);
  void requestMemory(double minimumInterval, bool force,
                     Completion<std::optional<model::MemoryStats>> completion);
  void requestNetwork(bool includePointToPointInterfaces, double minimumInterval, bool force,
                      Completion<std::optional<model::NetworkStats>> completion);
  void requestSystemInfo(double minimumInterval, bool force,
                         Completion<model::SystemInfoStats> completion);
  void requestProcesses(double minimumInterval, bool force,
                        Completion<model::ProcessSample> completion);
  void requestGPUs(double minimumInterval, bool force,
                   Completion<std::optional<std::vector<model::GPUStats>>> completion);
  void requestVolumes(double minimumInterval, bool force,
                      Completion<std::optional<std::vector<model::VolumeStats>>> completion);
  void requestPower(double minimumInterval, bool force, Completion<model::PowerReadResult> completion);

  // Resets the rate baselines of the CPU, network and process readers, each
  // on its own queue behind the reads already queued there. Not gated.
  void resetDeltaBaselines();

  // Whether the provider has a reader in this sampler.
  bool hasProvider(Provider provider) const;
  // The provider's gate; shared, so it can be observed after the sampler is
  // gone (tests of invalidation).
  std::shared_ptr<const ProviderGate> gate(Provider provider) const;

 private:
  struct Core;

  // The generic scheduling step: ask the gate, then submit one work item that
  // holds the sampler weakly and runs `operation` with the core.
  template <class Result>
  void schedule(Provider provider, double minimumInterval, bool force,
                std::function<Result(Core&)> operation, Completion<Result> completion);

  std::shared_ptr<Core> core_;
  std::array<std::shared_ptr<ProviderGate>, 8> gates_;
  std::array<std::unique_ptr<Executor>, 8> queues_;
};

}  // namespace hv::sampling
