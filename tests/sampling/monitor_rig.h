#pragma once

// A monitor on virtual time with scripted readers: the environment of the
// monitor tests.

#include <cmath>
#include <memory>
#include <vector>

#include "sampling/system_monitor.h"
#include "tests/doubles/fake_readers.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/manual_executor.h"
#include "tests/doubles/memory_defaults_store.h"
#include "tests/doubles/virtual_main_thread.h"

namespace hv::testing {

inline constexpr double kRigStart = 1000.0;  // uptime when a rig begins

struct MonitorRig {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(kRigStart);
  VirtualMainThread main{clock};
  std::shared_ptr<MemoryDefaultsStore> store = std::make_shared<MemoryDefaultsStore>();
  std::unique_ptr<model::AppSettings> settings;
  FakeReaders fakes{clock};
  ManualExecutorRegistry manualQueues;
  bool useManualQueues = false;
  std::shared_ptr<sampling::SystemMonitor> monitor;
  int notifications = 0;
  model::Subscription subscription;

  MonitorRig() {
    fakes.cpu = model::CPUStats{.model = "Test CPU", .totalUsage = 0.25};
    fakes.memory = model::MemoryStats{.totalBytes = 8, .usedBytes = 2};
    fakes.network =
        model::NetworkStats{.hostname = "h", .downloadBytesPerSecond = 10, .uploadBytesPerSecond = 20};
  }
  ~MonitorRig() {
    subscription.reset();
    monitor.reset();
    manualQueues.forget();
  }

  // Builds the settings from the store, then the monitor.
  void make() {
    settings = std::make_unique<model::AppSettings>(store, nullptr);
    monitor = sampling::SystemMonitor::create(
        *settings, main, clock,
        [this] {
          return std::make_unique<sampling::SystemSampler>(
              fakes.readers(), clock, useManualQueues ? manualQueues.factory() : inlineExecutors());
        },
        model::PlatformWords::macOS());
    subscription = monitor->dashboardStateDidChange.subscribe([this] { ++notifications; });
  }

  // Uptimes as seconds since the rig began, to the millisecond.
  static std::vector<double> relative(const std::vector<double>& uptimes) {
    std::vector<double> out;
    for (double u : uptimes) out.push_back(std::round((u - kRigStart) * 1000) / 1000);
    return out;
  }
  double now() const { return std::round(main.elapsed() * 1000) / 1000; }

  const sampling::DashboardState& state() const { return monitor->dashboardState(); }

  // While paused: forces one reading of every provider and lets it commit.
  void deliver() {
    monitor->forceRefresh();
    main.advance(sampling::SystemMonitor::commitDelay + 0.001);
  }
};

}  // namespace hv::testing
