#pragma once

#include <atomic>

#include "platform/clock.h"

namespace hv::testing {

// A settable clock: uptime and wall time move only when the test says so.
// Thread-safe (queues read it while the test thread advances it).
class ManualClock final : public platform::Clock {
 public:
  explicit ManualClock(double uptime = 1000.0,
                       model::Date now = model::Date{std::chrono::sys_days{
                           std::chrono::year{2024} / std::chrono::March / 5}})
      : uptime_(uptime), nowMicros_(now.time_since_epoch().count()) {}

  double uptime() const override { return uptime_.load(); }
  model::Date now() const override { return model::Date{std::chrono::microseconds{nowMicros_.load()}}; }

  void advance(double seconds) {
    uptime_.store(uptime_.load() + seconds);
    nowMicros_.fetch_add(static_cast<long long>(seconds * 1e6));
  }
  void setUptime(double seconds) { uptime_.store(seconds); }
  void setNow(model::Date now) { nowMicros_.store(now.time_since_epoch().count()); }

 private:
  std::atomic<double> uptime_;
  std::atomic<long long> nowMicros_;
};

}  // namespace hv::testing
