#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include "platform/clock.h"

namespace hv::sampling {

// Admission control for one provider, shared by the requesting (main) thread
// and the provider's queue. At most one run executes and at most one forced
// run waits behind it; a non-forced run needs the minimum interval to have
// passed since the previous run *started*.
//
// The lock guards the three fields only; it is never held while a reader or a
// completion runs, and the clock is read before it is taken.
class ProviderGate {
 public:
  explicit ProviderGate(std::shared_ptr<const platform::Clock> clock);

  // The admission decision; true admits one run (the caller must submit it).
  bool begin(double minimumInterval, bool force);

  // On the provider's queue, when an admitted run executes: false when the
  // gate is invalidated (skip the read and the completion); otherwise records
  // the start time and returns true. Either way call finishRun() afterwards.
  bool startRun();
  // The run is over (performed, skipped, or abandoned because the sampler is
  // gone): one fewer outstanding run.
  void finishRun();
  // No run starts after this.
  void invalidate();

  // Observation for tests and diagnostics.
  std::int64_t outstandingRuns() const;
  double lastStartUptime() const;
  bool isInvalidated() const;

  static constexpr double minimumAllowedInterval = 0.1;

 private:
  std::shared_ptr<const platform::Clock> clock_;
  mutable std::mutex lock_;
  std::int64_t outstandingRuns_ = 0;
  double lastStartUptime_ = std::numeric_limits<double>::lowest();
  bool isInvalidated_ = false;
};

}  // namespace hv::sampling
