/*
 * Drives periodic sampling as a chain of delayed main-thread steps: start() raises the generation,
 * a first tick forces the fast readings, four staggered steps bring in the slow ones, and each
 * regular tick schedules its successor. Results come back from the provider queues through
 * deliverTo(), pass a receive step that compares generations, and gather in pendingUpdate_. A
 * commit 0.03 s after the first of them folds the buffer into dashboardState_ and signals once if
 * something changed. Pausing and interval changes go through stopCoordinator(), whose new
 * generation makes results still under way worthless. A live resize holds back the requests of the
 * ticks and the commits, while the loop keeps ticking.
 */
#include "sampling/system_monitor.h"

#include <algorithm>
#include <cmath>

namespace hv::sampling {

std::shared_ptr<SystemMonitor> SystemMonitor::create(model::AppSettings& settings,
                                                     MainThread& mainThread,
                                                     std::shared_ptr<const platform::Clock> clock,
                                                     SamplerFactory makeSampler,
                                                     const model::PlatformWords& words) {
  std::shared_ptr<SystemMonitor> monitor(
      new SystemMonitor(settings, mainThread, std::move(clock), std::move(makeSampler), words));
  // Has to wait until the shared_ptr owns the object: inside the constructor weak_from_this() is
  // still empty, and the subscriptions would capture a pointer that never locks.
  monitor->subscribeToSettings();
  return monitor;
}

SystemMonitor::SystemMonitor(model::AppSettings& settings, MainThread& mainThread,
                             std::shared_ptr<const platform::Clock> clock, SamplerFactory makeSampler,
                             const model::PlatformWords& words)
    : dashboardState_(DashboardState::initial(words)),
      settings_(settings),
      mainThread_(mainThread),
      clock_(std::move(clock)),
      makeSampler_(std::move(makeSampler)) {}

SystemMonitor::~SystemMonitor() {
  if (monitoringTask_) monitoringTask_->cancel();
  if (startupTask_) startupTask_->cancel();
  if (pendingCommitTask_) pendingCommitTask_->cancel();
  // An export in progress writes nothing more and shows no alert.
  if (exportWorkerTask_) exportWorkerTask_->cancel();
  if (exportCompletionTask_) exportCompletionTask_->cancel();
  // The sampler goes with the monitor: its gates are invalidated and its
  // queues drained and joined before the monitor's memory is released.
  sampler_.reset();
}

void SystemMonitor::exportSnapshot() { SnapshotExportFlow::exportSnapshot(*this); }

SystemSampler& SystemMonitor::sampler() {
  if (!sampler_) sampler_ = makeSampler_();
  return *sampler_;
}

// Non-finite values are sorted out before the clamp, because std::clamp hands a NaN back
// unchanged. So 0.1 gives 0.5, 60 gives 10, and infinity gives 1 rather than 10.
double SystemMonitor::effectiveRefreshInterval() const {
  const double r = settings_.refreshInterval();
  if (!std::isfinite(r)) return 1.0;
  return std::clamp(r, 0.5, 10.0);
}

std::int64_t SystemMonitor::historyLimit() const {
  return std::clamp<std::int64_t>(settings_.historyLength(), 30, 300);
}

// MARK: settings reactions

namespace {
// Equal, counting two NaNs as a repeat of the same value.
bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

void SystemMonitor::subscribeToSettings() {
  std::weak_ptr<SystemMonitor> weak = weak_from_this();
  // The value current at subscription time and repeats of an unchanged value
  // are ignored; each reaction runs as a new main-thread task, so it sees the
  // value already stored.
  auto lastInterval = std::make_shared<double>(settings_.refreshInterval());
  refreshIntervalObservation_ = settings_.refreshIntervalWillChange.subscribe(
      [this, weak, lastInterval](const double& value) {
        // A plain == would take a NaN that is set again for a change and restart the loop each
        // time.
        if (sameValue(*lastInterval, value)) return;
        *lastInterval = value;
        mainThread_.post([weak] {
          auto self = weak.lock();
          if (!self) return;
          // The restart cuts the current sleep short: without it, a change from 10 s to 0.5 s
          // would take effect only once the old 10 s had passed. A paused monitor needs none,
          // since the interval is read afresh for each sleep.
          if (!self->isPaused_ && self->monitoringTask_) {
            self->stopCoordinator(true);
            self->start();
          }
        });
      });
  auto lastLength = std::make_shared<std::int64_t>(settings_.historyLength());
  historyLengthObservation_ = settings_.historyLengthWillChange.subscribe(
      [this, weak, lastLength](const std::int64_t& value) {
        if (*lastLength == value) return;
        *lastLength = value;
        mainThread_.post([weak] {
          // Reads the setting when the task runs, so after two quick changes both tasks trim to
          // the newer length. A longer limit brings no dropped points back; the histories just
          // grow further.
          if (auto self = weak.lock()) self->trimHistories(self->settings_.historyLength());
        });
      });
}

// MARK: the loop

void SystemMonitor::start() {
  if (monitoringTask_ || isPaused_) return;
  // A new number for each loop: results requested under an earlier one no longer match and are
  // dropped on receipt.
  const std::uint64_t g = ++generation_;
  monitoringTask_.emplace();
  std::weak_ptr<SystemMonitor> weak = weak_from_this();
  monitoringTask_->sleepThen(mainThread_, firstTickDelay, [weak, g] {
    if (auto self = weak.lock()) self->runFirstTick(g);
  });
}

bool SystemMonitor::loopShouldEnd(std::uint64_t g) const {
  return !monitoringTask_ || monitoringTask_->isCancelled() || generation_ != g || isPaused_;
}

// Clears the task only for the loop that is still current. A late step of an older loop must not
// remove the task of the loop that replaced it.
void SystemMonitor::endLoop(std::uint64_t g) {
  if (generation_ == g) monitoringTask_.reset();
}

void SystemMonitor::runFirstTick(std::uint64_t g) {
  if (loopShouldEnd(g)) return endLoop(g);
  // During a live resize the tick asks for nothing but still schedules the next one, so sampling
  // resumes by itself afterwards.
  if (!isDashboardLiveResizeActive_) requestFastProviders(true, g);
  scheduleSlowProviderStartup(g);
  sleepThenTick(g);
}

// The interval is read anew for each sleep and counts from the end of the tick's requests, which
// only queue work and do not wait for readings.
void SystemMonitor::sleepThenTick(std::uint64_t g) {
  if (!monitoringTask_ || monitoringTask_->isCancelled()) return;
  std::weak_ptr<SystemMonitor> weak = weak_from_this();
  monitoringTask_->sleepThen(mainThread_, effectiveRefreshInterval(), [weak, g] {
    if (auto self = weak.lock()) self->runRegularTick(g);
  });
}

void SystemMonitor::runRegularTick(std::uint64_t g) {
  if (loopShouldEnd(g)) return endLoop(g);
  if (!isDashboardLiveResizeActive_) {
    requestFastProviders(false, g);
    // Until the staggered startup has finished, the slow providers are left to its steps.
    // Afterwards they are asked at each tick, and the minimum interval passed along decides
    // whether a reading is due: at a 2 s refresh most volume requests fall within their 15 s.
    if (slowProvidersEnabled_) {
      requestProcesses(false, g);
      requestGPUs(false, g);
      requestVolumes(false, g);
      requestPower(false, g);
    }
  }
  sleepThenTick(g);
}

// Spreads the first slow readings out instead of starting them together: processes come 0.3 s
// after the first tick, GPUs at 0.6 s, power at 0.9 s and volumes at 1.2 s. With a 0.5 s refresh,
// the ticks at 0.5 and 1.0 s therefore ask the fast providers only.
void SystemMonitor::scheduleSlowProviderStartup(std::uint64_t g) {
  if (startupTask_) startupTask_->cancel();
  slowProvidersEnabled_ = false;
  startupTask_.emplace();
  runStartupStep(g, 0);
}

// Expects startupTask_ to be set, since it is dereferenced here; each step reuses the same task
// for the next sleep.
void SystemMonitor::runStartupStep(std::uint64_t g, int step) {
  std::weak_ptr<SystemMonitor> weak = weak_from_this();
  startupTask_->sleepThen(mainThread_, startupStepDelay, [weak, g, step] {
    auto self = weak.lock();
    if (!self) return;
    // A step that falls into a live resize loses its forced reading but still counts. That
    // provider is then first asked by a regular tick after the startup.
    if (!self->isDashboardLiveResizeActive_) {
      switch (step) {
        case 0: self->requestProcesses(true, g); break;
        case 1: self->requestGPUs(true, g); break;
        case 2: self->requestPower(true, g); break;
        case 3: self->requestVolumes(true, g); break;
      }
    }
    if (step < 3) {
      // Only the last step opens the slow providers to the regular ticks, and only if its loop is
      // still the current one.
      self->runStartupStep(g, step + 1);
    } else if (self->generation_ == g && !self->isPaused_) {
      self->slowProvidersEnabled_ = true;
      self->startupTask_.reset();
    }
  });
}

// MARK: requests

template <class T>
Completion<T> SystemMonitor::deliverTo(void (SystemMonitor::*receive)(T, std::uint64_t),
                                       std::uint64_t g) {
  std::weak_ptr<SystemMonitor> weak = weak_from_this();
  // The queue-side lambda carries its own pointer so that it need not touch the monitor. The
  // monitor is locked only in the posted task: a lock taken on the provider's queue could become
  // the last owner, and the destructor would then join the very queue it runs on.
  MainThread* mainThread = &mainThread_;
  // Runs on the provider's queue: hop to the main thread with the result.
  return [weak, mainThread, receive, g](T result) {
    mainThread->post([weak, receive, g, result = std::move(result)]() mutable {
      if (auto self = weak.lock()) ((*self).*receive)(std::move(result), g);
    });
  };
}

void SystemMonitor::requestFastProviders(bool force, std::uint64_t g) {
  const double e = effectiveRefreshInterval();
  const bool includePointToPoint = settings_.includePointToPointInterfaces();
  SystemSampler& s = sampler();
  s.requestCPU(e, force, deliverTo(&SystemMonitor::receiveCPU, g));
  s.requestMemory(e, force, deliverTo(&SystemMonitor::receiveMemory, g));
  s.requestNetwork(includePointToPoint, e, force, deliverTo(&SystemMonitor::receiveNetwork, g));
  // System information is never asked for more often than the refresh itself: a 2 s refresh passes
  // 5, a 10 s refresh passes 10.
  s.requestSystemInfo(std::max(e, systemInfoMinimumInterval), force,
                      deliverTo(&SystemMonitor::receiveSystemInfo, g));
}

void SystemMonitor::requestProcesses(bool force, std::uint64_t g) {
  sampler().requestProcesses(effectiveRefreshInterval(), force,
                             deliverTo(&SystemMonitor::receiveProcesses, g));
}

void SystemMonitor::requestGPUs(bool force, std::uint64_t g) {
  sampler().requestGPUs(effectiveRefreshInterval(), force, deliverTo(&SystemMonitor::receiveGPUs, g));
}

void SystemMonitor::requestVolumes(bool force, std::uint64_t g) {
  // The minimum is fixed here, whatever the refresh setting says; requestPower() does the same
  // with its own value.
  sampler().requestVolumes(volumesMinimumInterval, force, deliverTo(&SystemMonitor::receiveVolumes, g));
}

void SystemMonitor::requestPower(bool force, std::uint64_t g) {
  sampler().requestPower(powerMinimumInterval, force, deliverTo(&SystemMonitor::receivePower, g));
}

// MARK: receive steps

void SystemMonitor::receiveCPU(std::optional<model::CPUStats> cpu, std::uint64_t g) {
  if (g != generation_ || !cpu) return;
  // A second reading before the commit replaces the first, so the history gains one point per
  // commit, not one per reading.
  pendingUpdate_.cpu = std::move(cpu);
  accepted(Provider::cpu);
}

void SystemMonitor::receiveMemory(std::optional<model::MemoryStats> memory, std::uint64_t g) {
  if (g != generation_ || !memory) return;
  pendingUpdate_.memory = std::move(memory);
  accepted(Provider::memory);
}

void SystemMonitor::receiveNetwork(std::optional<model::NetworkStats> network, std::uint64_t g) {
  if (g != generation_ || !network) return;
  pendingUpdate_.network = std::move(network);
  accepted(Provider::network);
}

void SystemMonitor::receiveSystemInfo(model::SystemInfoStats system, std::uint64_t g) {
  // This reading is not optional, so the generation is the only test.
  if (g != generation_) return;
  pendingUpdate_.system = std::move(system);
  accepted(Provider::system);
}

void SystemMonitor::receiveProcesses(model::ProcessSample sample, std::uint64_t g) {
  // An empty sample never clears the lists on screen.
  if (g != generation_ || sample.all.empty()) return;
  pendingUpdate_.processSample = std::move(sample);
  accepted(Provider::processes);
}

void SystemMonitor::receiveGPUs(std::optional<std::vector<model::GPUStats>> gpus, std::uint64_t g) {
  // No value means there was no reading and keeps the list on screen; an empty list is a valid
  // reading and clears it at the commit. Volumes follow the same rule.
  if (g != generation_ || !gpus) return;
  pendingUpdate_.gpus = std::move(gpus);
  accepted(Provider::gpu);
}

void SystemMonitor::receiveVolumes(std::optional<std::vector<model::VolumeStats>> volumes,
                                   std::uint64_t g) {
  if (g != generation_ || !volumes) return;
  pendingUpdate_.volumes = std::move(volumes);
  accepted(Provider::storage);
}

void SystemMonitor::receivePower(model::PowerReadResult power, std::uint64_t g) {
  // A failure keeps the last power reading on screen.
  if (g != generation_ || !power.isUpdate()) return;
  pendingUpdate_.power = power.power();
  // The commit goes by this flag, not by the power value, to tell whether a reading came in.
  pendingUpdate_.hasPowerUpdate = true;
  accepted(Provider::power);
}

// MARK: commit

void SystemMonitor::accepted(Provider provider) {
  scheduleCommit();
  resultAccepted.emit(provider);
}

// The first result starts the delay and later ones join it without restarting it, so a steady
// stream cannot put the commit off. During a live resize results stay in the buffer until
// setDashboardLiveResizeActive(false) commits them.
void SystemMonitor::scheduleCommit() {
  if (isDashboardLiveResizeActive_ || pendingCommitTask_) return;
  pendingCommitTask_.emplace();
  std::weak_ptr<SystemMonitor> weak = weak_from_this();
  pendingCommitTask_->sleepThen(mainThread_, commitDelay, [weak] {
    if (auto self = weak.lock()) self->commitPendingUpdate();
  });
}

void SystemMonitor::stopCoordinator(bool invalidatePendingResults) {
  if (monitoringTask_) monitoringTask_->cancel();
  monitoringTask_.reset();
  if (startupTask_) startupTask_->cancel();
  startupTask_.reset();
  slowProvidersEnabled_ = false;
  if (invalidatePendingResults) {
    // Raised before the buffer is emptied, so that a result already posted to the main thread
    // cannot refill it with old data.
    ++generation_;
    if (pendingCommitTask_) pendingCommitTask_->cancel();
    pendingCommitTask_.reset();
    pendingUpdate_ = PendingUpdate{};
    // Goes through sampler(), so it creates the sampler if none exists yet. The resets are queued
    // behind reads already waiting, whose results the new generation drops.
    sampler().resetDeltaBaselines();
  }
}

void SystemMonitor::togglePause() {
  if (!isPaused_) {
    isPaused_ = true;
    stopCoordinator(true);
    isPausedDidChange.emit();
  } else {
    // Must be cleared before start(), which returns at once while paused. Observers are told
    // before the loop exists, so they still see isLoopRunning() as false.
    isPaused_ = false;
    isPausedDidChange.emit();
    start();
  }
}

void SystemMonitor::forceRefresh() {
  if (!isPaused_ && !monitoringTask_) {
    start();
    return;
  }
  // Reached while the loop runs or while paused. In a pause the current generation still matches,
  // so this one round of readings is accepted and committed without resuming the loop. It also
  // bypasses the resize and slow-startup conditions.
  const std::uint64_t g = generation_;
  requestFastProviders(true, g);
  requestProcesses(true, g);
  requestGPUs(true, g);
  requestVolumes(true, g);
  requestPower(true, g);
}

void SystemMonitor::setDashboardLiveResizeActive(bool active) {
  if (active == isDashboardLiveResizeActive_) return;
  isDashboardLiveResizeActive_ = active;
  if (active) {
    // Cancels the timer only; the buffer is kept and goes on taking in results. The end of the
    // resize commits it at once, without the usual delay.
    if (pendingCommitTask_) pendingCommitTask_->cancel();
    pendingCommitTask_.reset();
  } else if (!pendingUpdate_.isEmpty()) {
    commitPendingUpdate();
  }
}

void SystemMonitor::append(double value, std::vector<double>& list) const {
  list.push_back(value);
  const auto limit = static_cast<std::size_t>(historyLimit());
  // May drop more than one point: with 300 points and a limit lowered to 60, the append makes 301
  // and the oldest 241 go.
  if (list.size() > limit) list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
}

void SystemMonitor::commitPendingUpdate() {
  // Forget the commit task (not cancelled: this may be its own step) and take
  // the buffer whole, so that later results start a new one.
  pendingCommitTask_.reset();
  PendingUpdate update = std::exchange(pendingUpdate_, PendingUpdate{});
  if (update.isEmpty()) return;

  // Folded in place: every step below that modifies the state also marks it
  // changed (the GPU history is only emptied when the first device differs,
  // which means the list differs), so a commit that changes nothing leaves
  // the state exactly as it was, as the working copy would.
  DashboardState& state = dashboardState_;
  const model::Date now = clock_->now();
  bool changed = false;
  model::SystemSnapshot& snap = state.snapshot;

  // An equal CPU reading still counts as a change because it adds a history point; memory and
  // network work the same way.
  if (update.cpu) {
    snap.cpu = std::move(*update.cpu);
    append(snap.cpu.totalUsage, state.histories.cpu);
    ++state.revisions.cpu;
    changed = true;
  }
  if (update.memory) {
    snap.memory = *update.memory;
    // The history holds a fraction: 6 GB used of 16 GB gives 0.375. A total of zero gives 0
    // instead of a division by zero, and used above total is capped at 1.
    const double used =
        snap.memory.totalBytes == 0
            ? 0.0
            : std::clamp(static_cast<double>(snap.memory.usedBytes) / static_cast<double>(snap.memory.totalBytes),
                         0.0, 1.0);
    append(used, state.histories.memory);
    ++state.revisions.memory;
    changed = true;
  }
  if (update.network) {
    snap.network = std::move(*update.network);
    append(snap.network.downloadBytesPerSecond, state.histories.download);
    append(snap.network.uploadBytesPerSecond, state.histories.upload);
    ++state.revisions.network;
    changed = true;
  }
  // There is no history here, so an equal reading is ignored and neither revision nor timestamp
  // moves.
  if (update.system && *update.system != snap.system) {
    snap.system = std::move(*update.system);
    ++state.revisions.system;
    changed = true;
  }
  if (update.processSample) {
    snap.processes = std::move(update.processSample->all);
    state.processesByCPU = std::move(update.processSample->sortedByCPU);
    state.processesByMemory = std::move(update.processSample->sortedByMemory);
    ++state.revisions.processes;
    changed = true;
  }
  if (update.gpus) {
    std::vector<model::GPUStats>& gpus = *update.gpus;
    // Compared before the list is moved into the snapshot further down.
    const bool differs = gpus != snap.gpus;
    // The history belongs to the first device only. If the order changes from A, B to B, A, it is
    // emptied and starts again with B's utilization, so that one curve never mixes two devices.
    if (!gpus.empty() && gpus.front().id != state.gpuHistoryDeviceID) {
      state.histories.gpu.clear();  // keeps its storage
      state.gpuHistoryDeviceID = gpus.front().id;
    } else if (gpus.empty() && state.gpuHistoryDeviceID) {
      state.histories.gpu.clear();
      state.gpuHistoryDeviceID.reset();
    }
    bool appended = false;
    if (!gpus.empty() && gpus.front().utilization) {
      append(*gpus.front().utilization, state.histories.gpu);
      appended = true;
    }
    if (differs) snap.gpus = std::move(gpus);
    // An unchanged list still raises the revision when a point was added, because the history then
    // differs.
    if (differs || appended) {
      ++state.revisions.gpu;
      changed = true;
    }
  }
  if (update.volumes && *update.volumes != snap.volumes) {
    snap.volumes = std::move(*update.volumes);
    ++state.revisions.storage;
    changed = true;
  }
  if (update.hasPowerUpdate && update.power != snap.power) {
    snap.power = std::move(update.power);
    // Power shares the revision of the system information, so one commit can raise it by two.
    ++state.revisions.system;
    changed = true;
  }

  if (!changed) return;
  snap.timestamp = now;
  dashboardStateDidChange.emit();
}

void SystemMonitor::trimHistories(std::int64_t length) {
  // Bounded before the cast, since a negative length would otherwise turn into a huge unsigned
  // limit and trim nothing.
  const auto limit = static_cast<std::size_t>(std::clamp<std::int64_t>(length, 30, 300));
  DashboardState state = dashboardState_;
  auto trim = [limit](std::vector<double>& list) {
    if (list.size() <= limit) return false;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit));
    return true;
  };
  bool shortened = false;
  if (trim(state.histories.cpu)) {
    ++state.revisions.cpu;
    shortened = true;
  }
  if (trim(state.histories.memory)) {
    ++state.revisions.memory;
    shortened = true;
  }
  // Both trims run before the test; placed directly in the || condition, the upload history would
  // be skipped whenever the download history was shortened.
  const bool download = trim(state.histories.download);
  const bool upload = trim(state.histories.upload);
  if (download || upload) {
    ++state.revisions.network;
    shortened = true;
  }
  if (trim(state.histories.gpu)) {
    ++state.revisions.gpu;
    shortened = true;
  }
  // The work was done on a copy, so nothing is published when every history already fits. The
  // snapshot's timestamp stays, as no new reading came in.
  if (shortened) publish(std::move(state));
}

void SystemMonitor::publish(DashboardState state) {
  // Stored before the signal, so that observers who call dashboardState() read the new state.
  dashboardState_ = std::move(state);
  dashboardStateDidChange.emit();
}

}  // namespace hv::sampling
