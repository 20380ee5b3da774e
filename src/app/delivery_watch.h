#pragma once

// Waits, on the monitor's main thread, until every provider that exists on
// this machine has delivered at least once and what it delivered has been
// committed, then calls `delivered` once. Used by the headless snapshot and
// by the dashboard's screenshot. Main thread only.

#include <functional>
#include <set>
#include <vector>

#include "model/signal.h"
#include "sampling/main_thread.h"
#include "sampling/system_monitor.h"

namespace hv::app {

class DeliveryWatch {
 public:
  // How often the watch looks whether the last results are committed, s.
  static constexpr double pollInterval = 0.01;

  // Starts watching at once (call before monitor.start(), so that no result
  // is missed).
  DeliveryWatch(sampling::SystemMonitor& monitor, sampling::MainThread& mainThread,
                std::function<void()> delivered);
  ~DeliveryWatch();
  DeliveryWatch(const DeliveryWatch&) = delete;
  DeliveryWatch& operator=(const DeliveryWatch&) = delete;

  // The providers this machine and build can read.
  static std::vector<sampling::Provider> existingProviders(sampling::SystemMonitor& monitor);
  const std::vector<sampling::Provider>& expected() const { return expected_; }
  // The expected providers that delivered nothing so far.
  std::vector<sampling::Provider> missing() const;
  bool isDone() const { return done_; }

 private:
  void poll();

  sampling::SystemMonitor& monitor_;
  sampling::MainThread& mainThread_;
  std::function<void()> delivered_;
  std::vector<sampling::Provider> expected_;
  std::set<sampling::Provider> received_;
  model::Subscription subscription_;
  sampling::TaskHandle nextPoll_;
  bool done_ = false;
};

}  // namespace hv::app
