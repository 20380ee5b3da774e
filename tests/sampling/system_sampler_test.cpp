/*
 * Drives the sampler with no threads and no real time: the clock is moved by hand, the readers are
 * fakes and the queues run when the test drains them. An accepted request only queues a run; the
 * reader is called and the completion fires during the drain. The tests therefore request, drain,
 * and then check what reached the completions, what the fakes recorded and what the provider's
 * gate says about its last start and outstanding runs. Between them they cover refusal, forced
 * requests, resets and destruction with runs still queued.
 */
#include "sampling/system_sampler.h"

#include <gtest/gtest.h>

#include "hv/build_config.h"
#include "tests/doubles/fake_readers.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/manual_executor.h"

namespace hv::sampling {
namespace {

using testing::FakeReaders;
using testing::ManualClock;
using testing::ManualExecutor;
using testing::ManualExecutorRegistry;

// Member order matters: the sampler's initializer uses the clock, the fakes and the queues, so
// they are declared above it. Members are destroyed in reverse, so the sampler also goes while
// those three are still alive.
struct SamplerTest : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
  FakeReaders fakes{clock};
  ManualExecutorRegistry queues;
  std::unique_ptr<SystemSampler> sampler =
      std::make_unique<SystemSampler>(fakes.readers(), clock, queues.factory());

  ManualExecutor& queue(Provider p) { return queues[queueLabel(p)]; }
};

TEST_F(SamplerTest, QueuesAreLabelledAfterTheApplication) {
  const std::string prefix = std::string(build::appIdentifier) + ".provider.";
  const std::vector<std::pair<Provider, std::string>> expected = {
      {Provider::cpu, "cpu"},         {Provider::memory, "memory"},   {Provider::network, "network"},
      {Provider::system, "system"},   {Provider::processes, "processes"}, {Provider::gpu, "gpu"},
      {Provider::storage, "storage"}, {Provider::power, "power"}};
  for (const auto& [provider, name] : expected) {
    EXPECT_EQ(queue(provider).label(), prefix + name);
  }
}

TEST_F(SamplerTest, EachRequestRunsItsReaderOnItsQueueAndPassesTheResult) {
  fakes.cpu = model::CPUStats{.totalUsage = 0.25};
  fakes.gpus = std::vector<model::GPUStats>{{.id = "7"}};
  fakes.power = model::PowerReadResult::update(std::nullopt);

  // The outer optional records whether the completion ran, the inner one what the reader returned.
  // That keeps an absent reading apart from no callback: network ends up set but holding nullopt.
  std::optional<std::optional<model::CPUStats>> cpu;
  std::optional<std::optional<std::vector<model::GPUStats>>> gpus;
  std::optional<model::PowerReadResult> power;
  std::optional<std::optional<model::NetworkStats>> network;
  sampler->requestCPU(1, false, [&](auto r) { cpu.emplace(std::move(r)); });
  sampler->requestGPUs(1, false, [&](auto r) { gpus.emplace(std::move(r)); });
  sampler->requestPower(10, false, [&](auto r) { power.emplace(std::move(r)); });
  sampler->requestNetwork(true, 1, false, [&](auto r) { network.emplace(std::move(r)); });

  EXPECT_FALSE(cpu);  // nothing runs before its queue does
  EXPECT_EQ(queue(Provider::cpu).queued(), 1u);
  // Moving the clock between request and drain tells the two moments apart: a run sees 100 + 2.5 =
  // 102.5, while 100 would mean the uptime was taken at the request.
  clock->advance(2.5);
  queues.drainAll();

  ASSERT_TRUE(cpu && *cpu);
  EXPECT_EQ((*cpu)->totalUsage, 0.25);
  ASSERT_TRUE(gpus && *gpus);
  EXPECT_EQ((*gpus)->front().id, "7");
  ASSERT_TRUE(power);
  EXPECT_TRUE(power->isUpdate());
  ASSERT_TRUE(network);
  EXPECT_FALSE(*network);  // the reader's absent result reaches the completion
  const auto calls = fakes.calls();
  EXPECT_EQ(calls.networkIncludePointToPoint, std::vector<bool>{true});
  EXPECT_EQ(calls.networkUptime, std::vector<double>{102.5});  // read when the run executes
  EXPECT_EQ(sampler->gate(Provider::cpu)->lastStartUptime(), 102.5);
  EXPECT_EQ(sampler->gate(Provider::cpu)->outstandingRuns(), 0);
}

TEST_F(SamplerTest, RefusedRequestsNeverCallBack) {
  int completions = 0;
  sampler->requestMemory(1, false, [&](auto) { ++completions; });
  sampler->requestMemory(1, false, [&](auto) { ++completions; });  // in flight: refused
  queues.drainAll();
  // The clock has not moved from 100, so no time has passed since the first run started and the
  // interval of 1 is not over, even though nothing is in flight any more.
  sampler->requestMemory(1, false, [&](auto) { ++completions; });  // too early: refused
  queues.drainAll();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(fakes.calls().memory.size(), 1u);
}

TEST_F(SamplerTest, MissingProviderIsRefused) {
  SamplerReaders readers;  // nothing bound
  ManualExecutorRegistry otherQueues;
  SystemSampler empty(readers, clock, otherQueues.factory());
  int completions = 0;
  // Forced, so the refusal can only come from the unbound reader, not from the interval or a run
  // in flight.
  empty.requestCPU(1, true, [&](auto) { ++completions; });
  empty.requestPower(1, true, [&](auto) { ++completions; });
  otherQueues.drainAll();
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(empty.hasProvider(Provider::cpu));
  EXPECT_TRUE(sampler->hasProvider(Provider::power));
}

TEST_F(SamplerTest, ResetRunsAfterTheReadsAlreadyQueued) {
  std::vector<std::string> order;
  // Only the CPU read and reset are replaced in this copy. The network and process resets still
  // report to the fakes, which the last two expectations count.
  SamplerReaders readers = fakes.readers();
  readers.cpu = [&] {
    order.push_back("read");
    return std::optional<model::CPUStats>{};
  };
  readers.resetCPU = [&] { order.push_back("reset"); };
  ManualExecutorRegistry q;
  SystemSampler s(readers, clock, q.factory());
  s.requestCPU(1, false, [](auto) {});
  s.resetDeltaBaselines();
  // Forced because the first read is still queued and a plain request would be refused as in
  // flight.
  s.requestCPU(1, true, [](auto) {});
  q.drainAll();
  EXPECT_EQ(order, (std::vector<std::string>{"read", "reset", "read"}));
  EXPECT_EQ(fakes.calls().resetNetwork, 1);
  EXPECT_EQ(fakes.calls().resetProcesses, 1);
}

TEST_F(SamplerTest, DestroyedSamplerSkipsQueuedRunsAndReleasesItsGates) {
  int completions = 0;
  sampler->requestCPU(1, false, [&](auto) { ++completions; });
  sampler->requestCPU(1, true, [&](auto) { ++completions; });
  sampler->requestVolumes(15, false, [&](auto) { ++completions; });
  // The gates are fetched while the sampler exists; the held pointers keep them readable after it
  // is gone.
  auto cpuGate = sampler->gate(Provider::cpu);
  auto storageGate = sampler->gate(Provider::storage);
  EXPECT_EQ(cpuGate->outstandingRuns(), 2);

  sampler.reset();  // the manual queues drain as they are destroyed

  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(fakes.calls().cpu.empty());
  EXPECT_TRUE(fakes.calls().volumes.empty());
  EXPECT_EQ(cpuGate->outstandingRuns(), 0);
  EXPECT_EQ(storageGate->outstandingRuns(), 0);
  EXPECT_TRUE(cpuGate->isInvalidated());
}

}  // namespace
}  // namespace hv::sampling
