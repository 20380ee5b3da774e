// The cost of one commit of a full update on the main thread: 300
// processes, 8 volumes, 20 interfaces, 2 GPUs, histories at 300 points.

#include <benchmark/benchmark.h>

#include "tests/sampling/monitor_rig.h"

namespace {

using namespace hv;

// CPU load cycles from 0 to 54 percent in steps of 1.5, so process 36 has 54 and process 37 has 0
// again, while memory rises by 1,000,000 bytes with each pid.
model::ProcessStats process(int i) {
  return model::ProcessStats{.pid = i,
                             .name = "process-" + std::to_string(i),
                             .command = "/usr/lib/example/bin/process-" + std::to_string(i),
                             .cpuPercent = (i % 37) * 1.5,
                             .residentMemoryBytes = 1'000'000ull * static_cast<unsigned>(i)};
}

// Replaces what the fake readers answer. CPU use, used memory, network figures, uptime and free
// space depend on round, so successive rounds bring changed readings; processes, GPUs and battery
// repeat. Total CPU use wraps every 100 rounds: round 310 gives 0.10.
void fillFullUpdate(testing::FakeReaders& fakes, int round) {
  model::CPUStats cpu = model::CPUStats::empty();
  cpu.model = "Benchmark CPU";
  cpu.totalUsage = 0.01 * (round % 100);
  cpu.perCoreUsage.assign(16, 0.3);
  cpu.logicalCoreCount = 16;
  cpu.loadAverage = {1, 2, 3};
  fakes.cpu = cpu;
  fakes.memory = model::MemoryStats{.totalBytes = 32ull << 30, .usedBytes = (8ull << 30) + round};
  model::NetworkStats net{.hostname = "bench", .downloadBytesPerSecond = 1e6 + round, .uploadBytesPerSecond = 2e5};
  for (int i = 0; i < 20; ++i) {
    net.interfaces.push_back(model::NetworkInterfaceStats{.name = "eth" + std::to_string(i),
                                                          .ipv4Address = "10.0.0." + std::to_string(i),
                                                          .receivedBytes = 1000ull * round,
                                                          .sentBytes = 500ull * round});
  }
  fakes.network = net;
  fakes.systemInfo.uptimeSeconds = 1000 + round;
  model::ProcessSample sample;
  for (int i = 1; i <= 300; ++i) sample.all.push_back(process(i));
  // The two lists take 18 entries each from opposite ends, pids 1 to 18 and 283 to 300, so they
  // share no process.
  sample.sortedByCPU.assign(sample.all.begin(), sample.all.begin() + 18);
  sample.sortedByMemory.assign(sample.all.end() - 18, sample.all.end());
  fakes.processes = sample;
  fakes.gpus = std::vector<model::GPUStats>{
      {.id = "1", .name = "GPU A", .utilization = 0.5, .vramUsedBytes = 1ull << 30},
      {.id = "2", .name = "GPU B", .utilization = 0.1}};
  std::vector<model::VolumeStats> volumes;
  for (int i = 0; i < 8; ++i) {
    volumes.push_back(model::VolumeStats{.name = "Volume " + std::to_string(i),
                                         .path = "/mnt/v" + std::to_string(i),
                                         .totalBytes = 1ull << 40,
                                         .availableBytes = (1ull << 39) + static_cast<unsigned>(round)});
  }
  fakes.volumes = volumes;
  fakes.power = model::PowerReadResult::update(model::PowerStats{.name = "Battery", .chargeFraction = 0.5});
}

void BM_CommitFullUpdate(benchmark::State& state) {
  testing::MonitorRig rig;
  rig.store->values["historyLength"] = std::int64_t{300};
  rig.useManualQueues = true;
  rig.make();
  rig.monitor->togglePause();
  auto& queues = rig.manualQueues;
  // Fill the histories to 300 points first.
  auto gather = [&](int round) {
    // The order matters: the fakes are filled before the refresh, draining the queues runs the
    // reads, and only then does the main queue have results to take in. The commit is left pending
    // for the caller.
    fillFullUpdate(rig.fakes, round);
    rig.monitor->forceRefresh();
    queues.drainAll();
    rig.main.runPending();  // results received, commit scheduled
  };
  // 310 rounds are ten more than the history length, so the timed commits work on full histories.
  for (int round = 0; round < 310; ++round) {
    gather(round);
    rig.monitor->commitPendingUpdate();
  }
  int round = 310;
  for (auto _ : state) {
    state.PauseTiming();
    // Each commit needs its own gathered update, prepared with the timer stopped so that only
    // commitPendingUpdate() is measured. Rounds continue from 310, so the first timed commit
    // differs from the last warm-up one.
    gather(round++);
    state.ResumeTiming();
    rig.monitor->commitPendingUpdate();
  }
  benchmark::DoNotOptimize(rig.monitor->dashboardState().revisions.cpu);
}
BENCHMARK(BM_CommitFullUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
