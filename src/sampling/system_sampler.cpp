/*
 * Runs the reader functions of the system providers off the calling thread, with one gate and one
 * queue for each provider. A request first checks that its reader exists, then schedule() asks the
 * gate whether a reading is due and queues a work item that calls the reader and hands its result
 * to the completion on that queue. Readers and clock live in a shared Core that work items hold
 * weakly, so items still queued at destruction find it gone and skip. Baseline resets use the same
 * queues but bypass the gates.
 */
#include "sampling/system_sampler.h"

#include "hv/build_config.h"

namespace hv::sampling {

namespace {
// The enumerator's number is the index into gates_ and queues_, so it has to stay below their
// size.
std::size_t indexOf(Provider p) { return static_cast<std::size_t>(p); }
}  // namespace

const char* providerName(Provider provider) {
  switch (provider) {
    case Provider::cpu: return "cpu";
    case Provider::memory: return "memory";
    case Provider::network: return "network";
    case Provider::system: return "system";
    case Provider::processes: return "processes";
    case Provider::gpu: return "gpu";
    case Provider::storage: return "storage";
    case Provider::power: return "power";
  }
  // Reached only by a value outside the enumerators, for instance after a cast from an integer.
  return "unknown";
}

// Puts the provider's name last, so the CPU queue's label is the application identifier followed
// by ".provider.cpu".
std::string queueLabel(Provider provider) {
  return std::string(build::appIdentifier) + ".provider." + providerName(provider);
}

// Everything a work item may touch once it runs. Work items hold it weakly:
// once the sampler is gone they find it expired and stop.
struct SystemSampler::Core {
  explicit Core(SamplerReaders r) : readers(std::move(r)) {}
  SamplerReaders readers;
  std::shared_ptr<const platform::Clock> clock;
};

SystemSampler::SystemSampler(SamplerReaders readers, std::shared_ptr<const platform::Clock> clock,
                             const ExecutorFactory& makeQueue)
    : core_(std::make_shared<Core>(std::move(readers))) {
  core_->clock = clock;
  // A queue of its own for each provider means that a slow reader delays only its own later work,
  // not that of the others.
  for (Provider p : allProviders) {
    gates_[indexOf(p)] = std::make_shared<ProviderGate>(clock);
    queues_[indexOf(p)] = makeQueue(queueLabel(p));
  }
}

SystemSampler::~SystemSampler() {
  // Invalidate in field order, one lock at a time, never nested.
  for (auto& gate : gates_) gate->invalidate();
  // Drop the only strong reference: queued items now find the sampler gone.
  // A run already executing holds its own reference until it returns.
  core_.reset();
  // Each queue drains what it holds (every item skips) and joins its thread.
  for (auto& queue : queues_) queue.reset();
}

template <class Result>
void SystemSampler::schedule(Provider provider, double minimumInterval, bool force,
                             std::function<Result(Core&)> operation, Completion<Result> completion) {
  auto& gate = gates_[indexOf(provider)];
  // When the gate declines, the completion is not called at all, so a caller must not wait for an
  // answer to each request.
  if (!gate->begin(minimumInterval, force)) return;
  std::weak_ptr<Core> weakCore = core_;
  // The capture copies the shared_ptr behind the gate reference, so the gate outlives the sampler
  // for as long as the item is queued.
  queues_[indexOf(provider)]->async(
      [weakCore, gate, operation = std::move(operation), completion = std::move(completion)] {
        // The strong reference is held until the item ends, which keeps the readers alive even if
        // the sampler is destroyed during the read.
        std::shared_ptr<Core> core = weakCore.lock();
        if (!core) {
          gate->finishRun();
          return;
        }
        // Asked again at run time, because the gate may have been invalidated while the item
        // waited in the queue. If it declines, the reader and the completion are both skipped.
        if (gate->startRun()) {
          Result result = operation(*core);
          completion(std::move(result));
        }
        // Reached with or without a reading, and matched by the call in the early return above, so
        // that an accepted begin() is paired with a finishRun() on either path.
        gate->finishRun();
      });
}

void SystemSampler::requestCPU(double minimumInterval, bool force,
                               Completion<std::optional<model::CPUStats>> completion) {
  // Without a reader the request ends here, before the gate is touched and without a completion.
  // Calling an empty std::function would throw on the queue.
  if (!core_->readers.cpu) return;
  // The result type is written out because it cannot be deduced from a lambda passed as a
  // std::function.
  schedule<std::optional<model::CPUStats>>(
      Provider::cpu, minimumInterval, force, [](Core& c) { return c.readers.cpu(); },
      std::move(completion));
}

void SystemSampler::requestMemory(double minimumInterval, bool force,
                                  Completion<std::optional<model::MemoryStats>> completion) {
  if (!core_->readers.memory) return;
  schedule<std::optional<model::MemoryStats>>(
      Provider::memory, minimumInterval, force, [](Core& c) { return c.readers.memory(); },
      std::move(completion));
}

void SystemSampler::requestNetwork(bool includePointToPointInterfaces, double minimumInterval,
                                   bool force,
                                   Completion<std::optional<model::NetworkStats>> completion) {
  if (!core_->readers.network) return;
  // The interface choice is fixed when the request is made, unlike the uptime, so a change of the
  // setting applies from the next request on.
  schedule<std::optional<model::NetworkStats>>(
      Provider::network, minimumInterval, force,
      [includePointToPointInterfaces](Core& c) {
        // The uptime is read at the moment of the read, on the network queue.
        return c.readers.network(includePointToPointInterfaces, c.clock->uptime());
      },
      std::move(completion));
}

void SystemSampler::requestSystemInfo(double minimumInterval, bool force,
                                      Completion<model::SystemInfoStats> completion) {
  if (!core_->readers.systemInfo) return;
  schedule<model::SystemInfoStats>(
      Provider::system, minimumInterval, force, [](Core& c) { return c.readers.systemInfo(); },
      std::move(completion));
}

void SystemSampler::requestProcesses(double minimumInterval, bool force,
                                     Completion<model::ProcessSample> completion) {
  if (!core_->readers.processes) return;
  // The sample is not optional; the monitor recognizes a reading to ignore by its empty process
  // list.
  schedule<model::ProcessSample>(
      Provider::processes, minimumInterval, force, [](Core& c) { return c.readers.processes(); },
      std::move(completion));
}

void SystemSampler::requestGPUs(double minimumInterval, bool force,
                                Completion<std::optional<std::vector<model::GPUStats>>> completion) {
  if (!core_->readers.gpus) return;
  schedule<std::optional<std::vector<model::GPUStats>>>(
      Provider::gpu, minimumInterval, force, [](Core& c) { return c.readers.gpus(); },
      std::move(completion));
}

void SystemSampler::requestVolumes(
    double minimumInterval, bool force,
    Completion<std::optional<std::vector<model::VolumeStats>>> completion) {
  if (!core_->readers.volumes) return;
  // The volumes reader runs under the storage provider, whose gate and queue it uses.
  schedule<std::optional<std::vector<model::VolumeStats>>>(
      Provider::storage, minimumInterval, force, [](Core& c) { return c.readers.volumes(); },
      std::move(completion));
}

void SystemSampler::requestPower(double minimumInterval, bool force,
                                 Completion<model::PowerReadResult> completion) {
  if (!core_->readers.power) return;
  schedule<model::PowerReadResult>(
      Provider::power, minimumInterval, force, [](Core& c) { return c.readers.power(); },
      std::move(completion));
}

// The resets run on the queues of their own providers, behind reads already waiting there, so a
// reset does not cut into a read of the same provider. They ask no gate and are therefore not held
// back by a minimum interval.
void SystemSampler::resetDeltaBaselines() {
  std::weak_ptr<Core> weakCore = core_;
  auto submit = [&](Provider provider, std::function<void()> SamplerReaders::*reset) {
    queues_[indexOf(provider)]->async([weakCore, reset] {
      if (auto core = weakCore.lock()) {
        // A provider may come without a reset function; its item then does nothing.
        if (core->readers.*reset) (core->readers.*reset)();
      }
    });
  };
  submit(Provider::cpu, &SamplerReaders::resetCPU);
  submit(Provider::network, &SamplerReaders::resetNetwork);
  submit(Provider::processes, &SamplerReaders::resetProcesses);
}

// Tells whether a reader was supplied. Where this is false, requests for the provider return
// without a completion, so nothing should be awaited from it.
bool SystemSampler::hasProvider(Provider provider) const {
  const SamplerReaders& r = core_->readers;
  switch (provider) {
    case Provider::cpu: return static_cast<bool>(r.cpu);
    case Provider::memory: return static_cast<bool>(r.memory);
    case Provider::network: return static_cast<bool>(r.network);
    case Provider::system: return static_cast<bool>(r.systemInfo);
    case Provider::processes: return static_cast<bool>(r.processes);
    case Provider::gpu: return static_cast<bool>(r.gpus);
    case Provider::storage: return static_cast<bool>(r.volumes);
    case Provider::power: return static_cast<bool>(r.power);
  }
  return false;
}

// Shares ownership, so the gate can still be inspected after the sampler is gone, but only through
// its const interface.
std::shared_ptr<const ProviderGate> SystemSampler::gate(Provider provider) const {
  return gates_[indexOf(provider)];
}

}  // namespace hv::sampling
