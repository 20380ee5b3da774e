// The sampler and the monitor on real threads: serial queues, a real main
// loop. These run under ThreadSanitizer in CI; they assert what must hold
// whatever the interleaving, not timings.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sampling/event_loop.h"
#include "sampling/serial_queue.h"
#include "sampling/system_monitor.h"
#include "sampling/system_sampler.h"
#include "tests/doubles/memory_defaults_store.h"
#include "tests/doubles/steady_clock.h"

namespace hv::sampling {
namespace {

using namespace std::chrono_literals;

// Readers that take a little time, so runs overlap requests and destruction.
SamplerReaders slowReaders(std::atomic<int>& reads) {
  // Holds the counter by reference and is copied into each reader, so the counter must outlive
  // every queue that can still run a read.
  auto work = [&reads] {
    reads.fetch_add(1);
    std::this_thread::sleep_for(200us);
  };
  SamplerReaders r;
  r.cpu = [work] { work(); return std::optional<model::CPUStats>(model::CPUStats{.totalUsage = 0.5}); };
  r.resetCPU = [work] { work(); };
  r.memory = [work] { work(); return std::optional<model::MemoryStats>(model::MemoryStats{.totalBytes = 4, .usedBytes = 1}); };
  r.network = [work](bool, double) { work(); return std::optional<model::NetworkStats>(model::NetworkStats{.hostname = "h"}); };
  r.resetNetwork = [work] { work(); };
  r.systemInfo = [work] { work(); return model::SystemInfoStats{.hostName = "h"}; };
  r.processes = [work] {
    work();
    return model::ProcessSample{.all = {model::ProcessStats{.pid = 1}}};
  };
  r.resetProcesses = [work] { work(); };
  r.gpus = [work] { work(); return std::optional<std::vector<model::GPUStats>>(std::vector<model::GPUStats>{}); };
  r.volumes = [work] { work(); return std::optional<std::vector<model::VolumeStats>>(std::vector<model::VolumeStats>{}); };
  r.power = [work] { work(); return model::PowerReadResult::update(std::nullopt); };
  return r;
}

// Floods all the providers from one thread while their queues work, then destroys the sampler with
// runs probably still pending. Each provider gets 200 requests with an interval of 0, so time
// never refuses one, and 67 of them are forced. What must hold is that completions stop once the
// destructor returns and that no gate is left with an outstanding run.
TEST(SamplerThreads, BurstsOfRequestsThenDestructionMidFlight) {
  auto clock = std::make_shared<testing::SteadyClock>();
  std::atomic<int> reads{0};
  std::atomic<int> completions{0};
  std::atomic<bool> destroyed{false};
  std::atomic<int> lateCompletions{0};
  auto sampler = std::make_unique<SystemSampler>(slowReaders(reads), clock, SerialQueue::factory());
  // Runs on the queue threads, hence the atomics. They are declared before the sampler, so they
  // are still there for a completion that fires while it is being destroyed.
  auto done = [&](auto) {
    completions.fetch_add(1);
    if (destroyed.load()) lateCompletions.fetch_add(1);
  };
  for (int i = 0; i < 200; ++i) {
    const bool force = i % 3 == 0;
    sampler->requestCPU(0, force, done);
    sampler->requestMemory(0, force, done);
    sampler->requestNetwork(i % 2 == 0, 0, force, done);
    sampler->requestSystemInfo(0, force, done);
    sampler->requestProcesses(0, force, done);
    sampler->requestGPUs(0, force, done);
    sampler->requestVolumes(0, force, done);
    sampler->requestPower(0, force, done);
    if (i % 50 == 0) sampler->resetDeltaBaselines();
    // Short pauses let the queues get through some reads, so that accepted runs complete before
    // the destruction.
    if (i % 20 == 0) std::this_thread::sleep_for(1ms);
  }
  std::vector<std::shared_ptr<const ProviderGate>> gates;
  for (Provider p : allProviders) {
    gates.push_back(sampler->gate(p));
    // Holds at any moment, however many forced requests came in: further requests must not pile up
    // runs behind a slow reader.
    EXPECT_LE(gates.back()->outstandingRuns(), 2);
  }
  sampler.reset();  // joins every queue
  // Raised only after reset() has returned, so a completion that sees it true has outlived the
  // sampler.
  destroyed.store(true);
  EXPECT_GT(completions.load(), 0);
  EXPECT_EQ(lateCompletions.load(), 0);
  for (const auto& gate : gates) EXPECT_EQ(gate->outstandingRuns(), 0);
}

TEST(MonitorThreads, LoopOnRealQueuesCommitsAndStopsCleanly) {
  auto clock = std::make_shared<testing::SteadyClock>();
  auto store = std::make_shared<testing::MemoryDefaultsStore>();
  model::AppSettings settings(store, nullptr);
  EventLoop loop;
  std::atomic<int> reads{0};
  auto monitor = SystemMonitor::create(
      settings, loop, clock,
      [&] { return std::make_unique<SystemSampler>(slowReaders(reads), clock, SerialQueue::factory()); },
      model::PlatformWords::macOS());
  // A plain int, unlike reads: the test relies on the subscription firing on the thread that runs
  // the loop, and ThreadSanitizer would report a callback from a queue thread.
  int commits = 0;
  auto subscription = monitor->dashboardStateDidChange.subscribe([&] { ++commits; });

  monitor->start();
  loop.runFor(1.6);  // past the staggered start-up of the slow providers
  EXPECT_GE(commits, 3);
  EXPECT_EQ(monitor->dashboardState().snapshot.processes.size(), 1u);
  // A CPU commit is expected to raise the revision and add one history point, so the two counts
  // agree.
  EXPECT_EQ(monitor->dashboardState().revisions.cpu, monitor->dashboardState().histories.cpu.size());

  // Forces a refresh once while paused and once after resuming, with reads from the earlier
  // refreshes possibly still under way.
  monitor->togglePause();
  monitor->forceRefresh();
  loop.runFor(0.1);
  monitor->togglePause();
  monitor->forceRefresh();
  settings.setRefreshInterval(1);  // restarts the loop on the main thread
  loop.runFor(0.2);

  // Destroyed with reads in flight: the sampler joins its queues, and the
  // results they post afterwards find no monitor.
  monitor->forceRefresh();
  subscription.reset();
  monitor.reset();
  // Gives the loop a chance to run what was posted before the monitor went; a callback that still
  // reached for it would fail here.
  loop.runFor(0.1);
  EXPECT_GT(reads.load(), 0);
}

TEST(MonitorThreads, EventLoopRunsTimersInOrderAndHonoursCancel) {
  EventLoop loop;
  std::vector<int> order;
  // The later timer is added first, so the expected order can only come from the due times. Its
  // handle is dropped at once and it must still fire: a timer is stopped by cancel(), not by
  // losing its handle.
  loop.after(0.02, [&] { order.push_back(2); });
  auto cancelled = loop.after(0.01, [&] { order.push_back(99); });
  loop.after(0.01, [&] { order.push_back(1); });
  // Posted from another thread and joined before the loop runs, so 0 is already waiting when the
  // loop starts and comes ahead of the timers.
  std::thread poster([&] { loop.post([&] { order.push_back(0); }); });
  poster.join();
  cancelled.cancel();
  // Due after the other timers, so quitting cuts none of them off. The 5 seconds below are only a
  // ceiling.
  loop.after(0.03, [&] { loop.quit(); });
  EXPECT_TRUE(loop.runFor(5));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

}  // namespace
}  // namespace hv::sampling
