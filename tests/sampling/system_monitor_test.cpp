/*
 * Drives SystemMonitor on virtual time and checks when it reads its providers, when it commits the
 * results and what each commit changes. Readings pass from the fakes into a pending update, and a
 * commit 30 ms after the first result moves them into the dashboard state, raises revisions and
 * notifies once. Tests either start the loop and advance the clock, or pause the monitor and push
 * single readings through deliver(). Pausing, resizing and changed settings act on the same loop
 * and pending update, so many tests check what survives each of them.
 */
#include "sampling/system_monitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/sampling/monitor_rig.h"

namespace hv::sampling {
namespace {

using testing::MonitorRig;

using Times = std::vector<double>;

// Inheriting from the rig lets the tests use its clock, fakes and monitor by their plain names.
struct MonitorTest : ::testing::Test, MonitorRig {
  // Paused before the first start: nothing runs but what deliver() forces.
  void makePaused() {
    make();
    monitor->togglePause();
    ASSERT_TRUE(monitor->isPaused());
  }
  // The identifier doubles as the name, and an empty optional stands for a device that reports no
  // utilization.
  std::vector<model::GPUStats> gpuList(std::vector<std::pair<std::string, std::optional<double>>> devices) {
    std::vector<model::GPUStats> list;
    for (auto& [id, utilization] : devices) list.push_back(model::GPUStats{.id = id, .name = id, .utilization = utilization});
    return list;
  }
};

TEST_F(MonitorTest, CadenceOfTheFirstTicksAndTheStaggeredSlowProviders) {
  make();
  monitor->start();
  // The first tick is due at 0.12 s. Stopping at 0.1199 and then at 0.1201 pins it from both
  // sides.
  main.advance(0.1199);
  EXPECT_TRUE(fakes.calls().cpu.empty());
  main.advance(0.0002);
  EXPECT_EQ(relative(fakes.calls().cpu), Times{0.12});
  EXPECT_EQ(relative(fakes.calls().memory), Times{0.12});
  EXPECT_EQ(relative(fakes.calls().network), Times{0.12});
  EXPECT_EQ(relative(fakes.calls().system), Times{0.12});

  main.advance(1.88);  // to 2.0 s
  const auto calls = fakes.calls();
  EXPECT_EQ(relative(calls.cpu), (Times{0.12, 0.62, 1.12, 1.62}));
  // Each slow provider first alone and forced, then joining the ticks under
  // its own gate: processes and GPUs at E, power 10 s, volumes 15 s.
  EXPECT_EQ(relative(calls.processes), (Times{0.42, 1.62}));
  // The slow providers start 0.3 s apart, at 0.42, 0.72, 1.02 and 1.32. The ticks at 0.62 and 1.12
  // leave them out, and 1.62 is the first tick after the sequence. By then power and volumes ran
  // only 0.6 and 0.3 s ago, so their gates refuse.
  EXPECT_EQ(relative(calls.gpus), (Times{0.72, 1.62}));
  EXPECT_EQ(relative(calls.power), (Times{1.02}));
  EXPECT_EQ(relative(calls.volumes), (Times{1.32}));
  EXPECT_TRUE(monitor->slowProvidersEnabled());

  // System information is asked every tick but runs at most every 5 s.
  main.advance(10);
  const auto system = relative(fakes.calls().system);
  // The loop below proves nothing for a short list, so the count is checked first.
  ASSERT_GE(system.size(), 3u);
  for (std::size_t i = 1; i < system.size(); ++i) {
    EXPECT_GE(system[i] - system[i - 1], 5.0 - 1e-6);
    // The provider can run only on a tick, so it may come up to one tick of 0.5 s after its 5 s
    // are over.
    EXPECT_LE(system[i] - system[i - 1], 5.5 + 1e-6);
  }
  EXPECT_EQ(fakes.calls().power.size(), 2u);  // 1.02 and about 11.02
  // The next volume reading is due 15 s after 1.32, beyond the 12 s reached here.
  EXPECT_EQ(fakes.calls().volumes.size(), 1u);
}

TEST(MonitorInterval, EffectiveRefreshIntervalIsBounded) {
  // Finite settings are held between 0.5 and 10 s, so 0.1 becomes 0.5 and 60 becomes 10. NaN and
  // minus infinity give 1 s instead of the nearer bound.
  struct Case {
    double setting;
    double period;
  };
  for (const Case c : {Case{0.1, 0.5}, Case{60, 10}, Case{std::nan(""), 1}, Case{2, 2},
                       Case{-std::numeric_limits<double>::infinity(), 1}, Case{0.75, 0.75}}) {
    SCOPED_TRACE(c.setting);
    MonitorRig rig;
    rig.make();
    rig.settings->setRefreshInterval(c.setting);  // assigned as is, not normalised
    rig.monitor->start();
    // The first tick at 0.12 and three periods make four readings; the last millisecond keeps
    // rounding from losing the fourth.
    rig.main.advance(0.12 + 3 * c.period + 0.001);
    const auto cpu = MonitorRig::relative(rig.fakes.calls().cpu);
    ASSERT_EQ(cpu.size(), 4u);
    for (std::size_t i = 1; i < cpu.size(); ++i) EXPECT_NEAR(cpu[i] - cpu[i - 1], c.period, 1e-6);
  }
}

TEST_F(MonitorTest, StartTwiceRunsOneLoopAndStartWhilePausedDoesNothing) {
  make();
  monitor->start();
  monitor->start();
  main.advance(0.13);
  EXPECT_EQ(fakes.calls().cpu.size(), 1u);
  monitor->togglePause();
  // An unchanged generation shows that start() was ignored while paused, not started and stopped
  // again.
  const auto generation = monitor->generation();
  monitor->start();
  main.advance(3);
  EXPECT_EQ(fakes.calls().cpu.size(), 1u);
  EXPECT_EQ(monitor->generation(), generation);
  EXPECT_FALSE(monitor->isLoopRunning());
}

TEST_F(MonitorTest, ResultsOfOneTickShareOneCommit30msAfterTheFirst) {
  // Reads now wait in one queue per provider until drained, so the test chooses when each result
  // arrives.
  useManualQueues = true;
  make();
  monitor->start();
  main.advance(0.121);  // the first tick queued the four fast reads
  manualQueues[queueLabel(Provider::cpu)].drain();
  main.runPending();
  EXPECT_TRUE(monitor->hasPendingCommit());
  // The 30 ms count from the moment the main thread receives the first result, not from the tick
  // that asked for it.
  const double received = main.elapsed();
  main.advance(0.02);
  manualQueues[queueLabel(Provider::memory)].drain();
  main.runPending();
  // This lands 29.9 ms after the CPU result. The memory result, received 20 ms after it, must not
  // have pushed the commit back.
  main.advance(received + 0.0299 - main.elapsed());
  EXPECT_EQ(notifications, 0);
  main.advance(0.0002);  // 30 ms after the CPU result
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(state().revisions.cpu, 1u);
  EXPECT_EQ(state().revisions.memory, 1u);
  // The network read is still waiting in its queue, and the commit does not wait for it.
  EXPECT_EQ(state().revisions.network, 0u);
  EXPECT_EQ(state().histories.cpu, Times{0.25});
  // The memory entry is the used fraction, 2 / 8 = 0.25; it only happens to equal the CPU usage.
  EXPECT_EQ(state().histories.memory, Times{0.25});
  EXPECT_FALSE(model::isDistantPast(state().snapshot.timestamp));
  EXPECT_LE(state().snapshot.timestamp, clock->now());

  // The later network result starts a new buffer and its own commit.
  manualQueues[queueLabel(Provider::network)].drain();
  main.advance(0.031);
  EXPECT_EQ(notifications, 2);
  EXPECT_EQ(state().histories.download, Times{10});
  EXPECT_EQ(state().histories.upload, Times{20});
}

TEST_F(MonitorTest, ResultsOfAnEarlierGenerationAreDropped) {
  useManualQueues = true;
  make();
  monitor->start();
  main.advance(0.121);
  // Pausing ends the generation these reads were queued for, so their results no longer match when
  // they arrive.
  monitor->togglePause();  // the CPU read is still queued
  manualQueues.drainAll();
  main.advance(1);
  EXPECT_TRUE(monitor->pendingUpdate().isEmpty());
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(fakes.calls().cpu.size(), 1u);  // it did run; its result was refused
}

TEST_F(MonitorTest, PauseStopsResetsAndKeepsTheStateResumeRestarts) {
  make();
  monitor->start();
  main.advance(1.0);
  const int committed = notifications;
  // A copy, so that it can be compared with the state after five idle seconds.
  const DashboardState before = state();
  monitor->togglePause();
  EXPECT_EQ(fakes.calls().resetCPU, 1);
  EXPECT_EQ(fakes.calls().resetNetwork, 1);
  EXPECT_EQ(fakes.calls().resetProcesses, 1);
  main.advance(5);
  // The pause came at 1.0, so the tick due at 1.12 never ran.
  EXPECT_EQ(relative(fakes.calls().cpu), (Times{0.12, 0.62}));
  EXPECT_EQ(notifications, committed);
  EXPECT_EQ(state(), before);

  monitor->togglePause();  // resume at 6.0
  // Resuming starts afresh at 6.0: the first tick is again 0.12 s later, and processes follow at
  // 6.42, as after a first start.
  main.advance(0.121);
  EXPECT_EQ(relative(fakes.calls().cpu), (Times{0.12, 0.62, 6.12}));
  main.advance(0.3);
  EXPECT_EQ(relative(fakes.calls().processes).back(), 6.42);
}

TEST_F(MonitorTest, ForceRefreshStartsTheLoopOrReadsEveryProviderOnce) {
  make();
  monitor->forceRefresh();  // before the first start: starts the loop
  EXPECT_TRUE(monitor->isLoopRunning());
  main.advance(0.121);
  EXPECT_EQ(fakes.calls().cpu.size(), 1u);

  monitor->togglePause();
  fakes.power = model::PowerReadResult::update(model::PowerStats{.name = "Battery", .chargeFraction = 0.5});
  fakes.processes.all = {model::ProcessStats{.pid = 1, .name = "init"}};
  const int before = notifications;
  // The loop was paused at 0.121, before any slow provider had its turn, so the single readings
  // below come from this forced refresh alone.
  deliver();
  const auto calls = fakes.calls();
  EXPECT_EQ(calls.cpu.size(), 2u);
  for (const auto* list : {&calls.processes, &calls.gpus, &calls.power, &calls.volumes}) {
    EXPECT_EQ(list->size(), 1u);
  }
  // The results of all providers reach observers as one notification.
  EXPECT_EQ(notifications, before + 1);
  ASSERT_TRUE(state().snapshot.power);
  EXPECT_EQ(state().snapshot.processes.size(), 1u);
  main.advance(5);
  EXPECT_EQ(fakes.calls().cpu.size(), 2u);  // the loop stays stopped
  EXPECT_FALSE(monitor->isLoopRunning());
}

TEST_F(MonitorTest, LiveResizeHoldsCommitsAndCommitsAtOnceWhenItEnds) {
  make();
  monitor->start();
  main.advance(0.13);  // results received at 0.12, commit due at 0.15
  ASSERT_TRUE(monitor->hasPendingCommit());
  monitor->setDashboardLiveResizeActive(true);
  // The commit timer is cancelled but the received results stay buffered; the commit at the end of
  // the resize depends on that.
  EXPECT_FALSE(monitor->hasPendingCommit());
  main.advance(1.5);
  EXPECT_EQ(notifications, 0);
  // While it lasts the loop and the start-up sequence request nothing.
  EXPECT_EQ(fakes.calls().cpu.size(), 1u);
  EXPECT_TRUE(fakes.calls().processes.empty());
  EXPECT_TRUE(fakes.calls().volumes.empty());
  monitor->setDashboardLiveResizeActive(true);  // a repeat changes nothing
  monitor->setDashboardLiveResizeActive(false);
  // No time passes between the end of the resize and this check, so the commit is made directly
  // and not after another 30 ms.
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(state().revisions.cpu, 1u);
}

TEST_F(MonitorTest, LiveResizeDuringStartStillSchedulesTheStartUpSequence) {
  make();
  monitor->setDashboardLiveResizeActive(true);
  monitor->start();
  // 1.4 s is past the last start-up step at 1.32. The steps request nothing during the resize but
  // still enable the slow providers at the end; otherwise they would be left out of later ticks.
  main.advance(1.4);
  EXPECT_TRUE(fakes.calls().cpu.empty());
  EXPECT_TRUE(fakes.calls().processes.empty());
  EXPECT_TRUE(monitor->slowProvidersEnabled());
  monitor->setDashboardLiveResizeActive(false);  // nothing pending: nothing committed
  EXPECT_EQ(notifications, 0);
  // 1.62 is 0.12 + 3 * 0.5, so the loop kept its rhythm through the resize.
  main.advance(0.5);  // next regular tick at 1.62 requests everything
  EXPECT_EQ(relative(fakes.calls().cpu), Times{1.62});
  EXPECT_EQ(relative(fakes.calls().processes), Times{1.62});
  EXPECT_EQ(relative(fakes.calls().volumes), Times{1.62});
}

TEST_F(MonitorTest, ChangingTheRefreshIntervalRestartsTheLoop) {
  make();
  monitor->start();
  main.advance(0.13);  // results of 0.12 wait for their commit at 0.15
  const auto generation = monitor->generation();
  settings->setRefreshInterval(2);
  // The monitor handles the changed setting on the main thread, so the queue has to run before
  // anything can be checked.
  main.runPending();
  EXPECT_EQ(monitor->generation(), generation + 2);  // stop (+1), start (+1)
  EXPECT_TRUE(monitor->pendingUpdate().isEmpty());
  // This reaches 0.20 s, past the 0.15 of the old commit and before the restarted loop's first
  // tick at 0.13 + 0.12 = 0.25.
  main.advance(0.07);
  EXPECT_EQ(notifications, 0);  // the commit due at 0.15 was cancelled
  main.advance(2.93);
  EXPECT_EQ(notifications, 2);  // the restarted loop's ticks at 0.25 and 2.25
  EXPECT_EQ(relative(fakes.calls().cpu), (Times{0.12, 0.25, 2.25}));
  // 0.13 + 0.42 = 0.55. The tick at 2.25 comes only 1.7 s later, less than the new interval of 2
  // s, so the gate refuses processes there.
  EXPECT_EQ(relative(fakes.calls().processes), Times{0.55});  // staggered again

  // A repeat of the same value does nothing.
  const auto g2 = monitor->generation();
  settings->setRefreshInterval(2);
  main.runPending();
  EXPECT_EQ(monitor->generation(), g2);
}

TEST_F(MonitorTest, IntervalChangeWhilePausedTakesEffectAtResume) {
  make();
  monitor->start();
  main.advance(1);
  monitor->togglePause();
  settings->setRefreshInterval(5);
  // The new interval must not wake a paused loop; it is only used once the loop starts again.
  main.advance(1);
  EXPECT_FALSE(monitor->isLoopRunning());
  monitor->togglePause();  // resume at 2.0
  main.advance(6);
  // After the resume at 2.0 the ticks are 5 s apart, at 2.12 and 7.12, so the setting was picked
  // up without a second change.
  EXPECT_EQ(relative(fakes.calls().cpu), (Times{0.12, 0.62, 2.12, 7.12}));
}

TEST_F(MonitorTest, HistoriesAreBoundedAndTrimmedWhenTheLengthChanges) {
  make();
  monitor->start();
  // The 100th tick is at 0.12 + 99 * 0.5 = 49.62, and the extra 0.05 s leaves room for its commit
  // 30 ms later. With a limit of 90, the ten oldest values are gone.
  main.advance(0.12 + 99 * 0.5 + 0.05);  // 100 CPU commits
  ASSERT_EQ(fakes.calls().cpu.size(), 100u);
  EXPECT_EQ(state().histories.cpu.size(), 90u);
  EXPECT_EQ(state().histories.download.size(), 90u);

  monitor->togglePause();
  const Revisions before = state().revisions;
  const int published = notifications;
  settings->setHistoryLength(30);
  main.runPending();
  EXPECT_EQ(state().histories.cpu.size(), 30u);
  EXPECT_EQ(state().histories.memory.size(), 30u);
  EXPECT_EQ(state().histories.upload.size(), 30u);
  EXPECT_EQ(state().revisions.cpu, before.cpu + 1);
  EXPECT_EQ(state().revisions.memory, before.memory + 1);
  EXPECT_EQ(state().revisions.network, before.network + 1);  // once for both lists
  EXPECT_EQ(state().revisions.gpu, before.gpu);  // nothing to trim
  // Three revisions rise, but the whole trim is published once.
  EXPECT_EQ(notifications, published + 1);

  // A larger limit trims nothing and publishes nothing.
  settings->setHistoryLength(300);
  main.runPending();
  EXPECT_EQ(notifications, published + 1);
}

TEST_F(MonitorTest, HistoryLimitOutOfRangeIsBounded) {
  // The settings are built from the store inside make(), so the value has to be there first.
  store->values["historyLength"] = std::int64_t{90};
  make();
  settings->setHistoryLength(5);  // stored as assigned, bounded where used
  EXPECT_EQ(monitor->historyLimit(), 30);
  // 29 values leave room for one more. Appending 1 fills the list to 30, and appending 2 drops the
  // oldest zero, so the size stays at 30.
  std::vector<double> list(29, 0.0);
  monitor->append(1, list);
  monitor->append(2, list);
  EXPECT_EQ(list.size(), 30u);
  EXPECT_EQ(list.back(), 2);
  EXPECT_EQ(list.front(), 0);
  settings->setHistoryLength(1000);
  EXPECT_EQ(monitor->historyLimit(), 300);
}

TEST_F(MonitorTest, MemoryHistoryAppendsTheBoundedUsedFraction) {
  makePaused();
  // 12 of 8 GiB is a fraction of 1.5 and is cut to 1.
  fakes.memory = model::MemoryStats{.totalBytes = 8ull << 30, .usedBytes = 12ull << 30};
  deliver();
  // A total of zero must not be divided by; the fraction is then 0.
  fakes.memory = model::MemoryStats{.totalBytes = 0, .usedBytes = 5};
  deliver();
  EXPECT_EQ(state().histories.memory, (Times{1.0, 0.0}));
}

TEST_F(MonitorTest, TwoCPUResultsBeforeACommitAppendOnlyTheLater) {
  useManualQueues = true;
  makePaused();
  monitor->forceRefresh();
  manualQueues[queueLabel(Provider::cpu)].drain();
  // The first read has already taken 0.25. Both results wait for the main thread, and the later
  // one replaces the earlier in the pending update.
  fakes.cpu->totalUsage = 0.75;
  monitor->forceRefresh();
  manualQueues[queueLabel(Provider::cpu)].drain();
  // This receives both results and passes the 30 ms, so they share one commit, one history entry
  // and one revision.
  main.advance(0.05);
  EXPECT_EQ(state().histories.cpu, Times{0.75});
  EXPECT_EQ(state().revisions.cpu, 1u);
  EXPECT_EQ(notifications, 1);
}

TEST_F(MonitorTest, UnchangedSystemInformationAloneChangesNothing) {
  // Without these three, whose results would append to histories, a delivery has only system
  // information to commit.
  fakes.cpu.reset();
  fakes.memory.reset();
  fakes.network.reset();
  makePaused();
  deliver();
  EXPECT_EQ(notifications, 1);  // differs from the placeholder
  const auto stamp = state().snapshot.timestamp;
  const auto revisions = state().revisions;
  // Moving the clock makes a rewritten timestamp visible; otherwise it could match the old one by
  // chance.
  clock->advance(5);
  deliver();
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(state().snapshot.timestamp, stamp);
  EXPECT_EQ(state().revisions, revisions);
}

TEST_F(MonitorTest, EmptyProcessSampleNeverClearsTheLists) {
  makePaused();
  model::ProcessStats p{.pid = 42, .name = "worker", .cpuPercent = 12};
  fakes.processes = model::ProcessSample{.all = {p}, .sortedByCPU = {p}, .sortedByMemory = {p}};
  deliver();
  EXPECT_EQ(state().revisions.processes, 1u);
  // An empty sample is taken as no news, so neither the lists nor the revision move.
  fakes.processes = model::ProcessSample::empty();
  deliver();
  EXPECT_EQ(state().revisions.processes, 1u);
  EXPECT_EQ(state().snapshot.processes.size(), 1u);
  EXPECT_EQ(state().processesByCPU.size(), 1u);
  EXPECT_EQ(state().processesByMemory.size(), 1u);
}

TEST_F(MonitorTest, GPUHistoryFollowsTheFirstDevice) {
  makePaused();
  // Each step holds the fake devices and the history, device and revision expected after them. The
  // steps build on each other on one monitor, so their order matters.
  struct Step {
    std::vector<std::pair<std::string, std::optional<double>>> devices;
    Times history;
    std::optional<std::string> device;
    std::uint64_t revision;
  };
  const std::vector<Step> steps = {
      {{{"A", 0.5}, {"X", 0.9}}, {0.5}, "A", 1},
      {{{"A", 0.5}, {"X", 0.9}}, {0.5, 0.5}, "A", 2},  // unchanged list still appends
      {{{"B", 0.2}}, {0.2}, "B", 3},                    // a new first device starts over
      {{{"B", std::nullopt}}, {0.2}, "B", 4},           // changed list, nothing appended
      {{{"B", std::nullopt}}, {0.2}, "B", 4},           // unchanged, no utilization: nothing
      {{}, {}, std::nullopt, 5},                        // empty list clears
      {{}, {}, std::nullopt, 5},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    fakes.gpus = gpuList(steps[i].devices);
    deliver();
    EXPECT_EQ(state().histories.gpu, steps[i].history);
    EXPECT_EQ(state().gpuHistoryDeviceID, steps[i].device);
    // The revision rises when either the list or the history changes. Step 1 repeats the list but
    // appends 0.5, giving 2, whereas step 4 changes neither and stays at 4.
    EXPECT_EQ(state().revisions.gpu, steps[i].revision);
    EXPECT_EQ(state().snapshot.gpus, *fakes.gpus);
  }
}

TEST_F(MonitorTest, PowerResultsFailureKeepsNoBatteryRemoves) {
  makePaused();
  deliver();  // system info differs from the placeholder once
  // Power shares its revision with system information, so the first delivery is taken out of the
  // count before the steps begin.
  const std::uint64_t base = state().revisions.system;
  const model::PowerStats battery{.name = "Battery", .chargeFraction = 0.8, .isConnectedToAC = true};
  struct Step {
    model::PowerReadResult result;
    bool present;
    std::uint64_t revision;
  };
  const std::vector<Step> steps = {
      {model::PowerReadResult::update(std::nullopt), false, base},  // absent stays absent
      {model::PowerReadResult::update(battery), true, base + 1},
      {model::PowerReadResult::update(battery), true, base + 1},  // equal: nothing
      {model::PowerReadResult::failure(), true, base + 1},        // failure keeps it
      {model::PowerReadResult::update(std::nullopt), false, base + 2},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    fakes.power = steps[i].result;
    deliver();
    // A failed reading and a reading without a battery differ: the failure leaves the old value in
    // place, and only the second removes it.
    EXPECT_EQ(state().snapshot.power.has_value(), steps[i].present);
    EXPECT_EQ(state().revisions.system, steps[i].revision);
  }
}

TEST_F(MonitorTest, VolumesCommitOnlyWhenTheListChanges) {
  makePaused();
  fakes.volumes = std::vector<model::VolumeStats>{{.name = "Root", .path = "/", .totalBytes = 10}};
  deliver();
  // The second delivery brings an equal list, so the revision stays at 1.
  deliver();
  EXPECT_EQ(state().revisions.storage, 1u);
  // Changing one field inside a volume is enough: the lists are compared by content, not by their
  // length or names.
  fakes.volumes->front().availableBytes = 5;
  deliver();
  EXPECT_EQ(state().revisions.storage, 2u);
  EXPECT_EQ(state().snapshot.volumes.front().availableBytes, 5u);
}

TEST_F(MonitorTest, ResultsForADestroyedMonitorAreDropped) {
  makePaused();
  monitor->forceRefresh();  // results posted, not yet received
  // There must be undelivered work at this point, or destroying the monitor would test nothing.
  ASSERT_GT(main.pendingCount(), 0u);
  subscription.reset();
  monitor.reset();
  // Two seconds are well past the 30 ms commit delay, so both the queued posts and any timer get
  // their turn.
  main.advance(2);  // posts and timers find the monitor gone
  // Reaching this line is the result: nothing queued touched the destroyed monitor in a way that
  // ended the test.
  SUCCEED();
}

}  // namespace
}  // namespace hv::sampling
