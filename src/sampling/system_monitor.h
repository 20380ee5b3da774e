#pragma once

// The one observable model object of the application: runs the refresh loop,
// asks the sampler for each provider at its cadence, carries results back to
// the main thread, drops results of an earlier generation, collects the rest
// in a PendingUpdate and folds them into the published DashboardState with a
// short-delayed commit.
//
// Main thread only. Created with create() because every task it makes holds
// it weakly (a std::weak_ptr), so none keeps it alive.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/app_settings.h"
#include "model/platform_words.h"
#include "model/signal.h"
#include "platform/clock.h"
#include "sampling/dashboard_state.h"
#include "sampling/main_task.h"
#include "sampling/main_thread.h"
#include "sampling/snapshot_export_flow.h"
#include "sampling/system_sampler.h"

namespace hv::sampling {

class SystemMonitor : public std::enable_shared_from_this<SystemMonitor> {
 public:
  using SamplerFactory = std::function<std::unique_ptr<SystemSampler>()>;

  // Delays of the loop, seconds.
  static constexpr double firstTickDelay = 0.12;
  static constexpr double startupStepDelay = 0.3;
  static constexpr double commitDelay = 0.03;
  // Minimum intervals of the providers that have their own cadence, seconds.
  static constexpr double systemInfoMinimumInterval = 5;
  static constexpr double powerMinimumInterval = 10;
  static constexpr double volumesMinimumInterval = 15;

  // `settings` and `mainThread` must outlive the monitor. The sampler is made
  // by `makeSampler` on first use.
  static std::shared_ptr<SystemMonitor> create(model::AppSettings& settings, MainThread& mainThread,
                                               std::shared_ptr<const platform::Clock> clock,
                                               SamplerFactory makeSampler,
                                               const model::PlatformWords& words);
  ~SystemMonitor();
  SystemMonitor(const SystemMonitor&) = delete;
  SystemMonitor& operator=(const SystemMonitor&) = delete;

  const DashboardState& dashboardState() const { return dashboardState_; }
  bool isPaused() const { return isPaused_; }
  model::AppSettings& settings() const { return settings_; }

  // One notification per commit or trim that publishes a new state.
  model::Signal<> dashboardStateDidChange;
  // After isPaused() changed.
  model::Signal<> isPausedDidChange;
  // A provider's result was accepted into the buffer (it will be committed);
  // lets a caller wait until every provider has delivered.
  model::Signal<Provider> resultAccepted;

  // Starts the loop unless it runs or sampling is paused.
  void start();
  void togglePause();
  // Forces one reading of every provider (starts the loop instead when it is
  // not running and sampling is not paused).
  void forceRefresh();
  // Shows the save dialog and writes the snapshot the user confirms there
  // (SnapshotExportFlow). Ignored while an export is in progress, and when no
  // export services are set (nothing could show the dialog).
  void exportSnapshot();
  bool isExportFlowActive() const { return isExportFlowActive_; }
  // The dialog, alert, file writer and worker thread the export uses.
  void setExportServices(SnapshotExportServices services) { exportServices_ = std::move(services); }

  // The window layer reports the start (true) and end (false) of a live
  // resize of the dashboard window.
  void setDashboardLiveResizeActive(bool active);

  // Folds the buffer into the dashboard state (one publication, or none when
  // nothing changed).
  void commitPendingUpdate();
  // Appends `value` and drops the oldest points beyond the history limit.
  void append(double value, std::vector<double>& list) const;
  // Shortens every history to `length` bounded to 30...300.
  void trimHistories(std::int64_t length);

  // The refresh setting bounded to 0.5...10 s; 1 s when it is not finite.
  double effectiveRefreshInterval() const;
  // The history-length setting bounded to 30...300.
  std::int64_t historyLimit() const;

  // Observation of the internal state, for the shell and tests.
  std::uint64_t generation() const { return generation_; }
  bool isLoopRunning() const { return monitoringTask_.has_value(); }
  bool slowProvidersEnabled() const { return slowProvidersEnabled_; }
  bool hasPendingCommit() const { return pendingCommitTask_.has_value(); }
  bool isDashboardLiveResizeActive() const { return isDashboardLiveResizeActive_; }
  const PendingUpdate& pendingUpdate() const { return pendingUpdate_; }
  // The sampler, made on first use.
  SystemSampler& sampler();

 private:
  friend class SnapshotExportFlow;

  SystemMonitor(model::AppSettings& settings, MainThread& mainThread,
                std::shared_ptr<const platform::Clock> clock, SamplerFactory makeSampler,
                const model::PlatformWords& words);
  void subscribeToSettings();

  void runFirstTick(std::uint64_t g);
  void sleepThenTick(std::uint64_t g);
  void runRegularTick(std::uint64_t g);
  bool loopShouldEnd(std::uint64_t g) const;
  void endLoop(std::uint64_t g);

  void requestFastProviders(bool force, std::uint64_t g);
  void requestProcesses(bool force, std::uint64_t g);
  void requestGPUs(bool force, std::uint64_t g);
  void requestVolumes(bool force, std::uint64_t g);
  void requestPower(bool force, std::uint64_t g);
  void scheduleSlowProviderStartup(std::uint64_t g);
  void runStartupStep(std::uint64_t g, int step);

  // Posts a provider result to the main thread, to `receive` of a monitor
  // that still exists.
  template <class T>
  Completion<T> deliverTo(void (SystemMonitor::*receive)(T, std::uint64_t), std::uint64_t g);

  void receiveCPU(std::optional<model::CPUStats> cpu, std::uint64_t g);
  void receiveMemory(std::optional<model::MemoryStats> memory, std::uint64_t g);
  void receiveNetwork(std::optional<model::NetworkStats> network, std::uint64_t g);
  void receiveSystemInfo(model::SystemInfoStats system, std::uint64_t g);
  void receiveProcesses(model::ProcessSample sample, std::uint64_t g);
  void receiveGPUs(std::optional<std::vector<model::GPUStats>> gpus, std::uint64_t g);
  void receiveVolumes(std::optional<std::vector<model::VolumeStats>> volumes, std::uint64_t g);
  void receivePower(model::PowerReadResult power, std::uint64_t g);

  // An accepted result: schedule the commit, then tell the observers.
  void accepted(Provider provider);
  void scheduleCommit();
  void stopCoordinator(bool invalidatePendingResults);
  void publish(DashboardState state);

  DashboardState dashboardState_;
  bool isPaused_ = false;
  model::AppSettings& settings_;
  MainThread& mainThread_;
  std::shared_ptr<const platform::Clock> clock_;
  SamplerFactory makeSampler_;
  std::unique_ptr<SystemSampler> sampler_;
  std::optional<MainTask> monitoringTask_;
  std::optional<MainTask> startupTask_;
  model::Subscription refreshIntervalObservation_;
  model::Subscription historyLengthObservation_;
  std::optional<MainTask> pendingCommitTask_;
  PendingUpdate pendingUpdate_;
  std::uint64_t generation_ = 0;
  bool slowProvidersEnabled_ = false;
  bool isDashboardLiveResizeActive_ = false;
  // The export flow's state.
  bool isExportFlowActive_ = false;
  std::optional<ExportWorkerTask> exportWorkerTask_;
  std::optional<ExportCompletionTask> exportCompletionTask_;
  SnapshotExportServices exportServices_;
};

}  // namespace hv::sampling
