/*
 * Decides whether a provider run may start and counts the admitted ones. begin() raises the count,
 * startRun() stamps the time when the run really executes, and finishRun() lowers the count; an
 * admitted run that skips finishRun() keeps later unforced requests refused.
 */
#include "sampling/provider_gate.h"

#include <cmath>

namespace hv::sampling {

ProviderGate::ProviderGate(std::shared_ptr<const platform::Clock> clock) : clock_(std::move(clock)) {}

bool ProviderGate::begin(double minimumInterval, bool force) {
  const double now = clock_->uptime();
  // NaN, infinity and anything up to 0.1 become 0.1 seconds; 2.5 is used as given.
  const double interval =
      std::isfinite(minimumInterval) && minimumInterval > minimumAllowedInterval ? minimumInterval
                                                                                 : minimumAllowedInterval;
  std::lock_guard guard(lock_);
  if (isInvalidated_) return false;
  if (outstandingRuns_ >= 1) {
    // A forced request may queue one run behind the one in flight, never more.
    if (force && outstandingRuns_ == 1) {
      outstandingRuns_ = 2;
      return true;
    }
    return false;
  }
  // With a last start at 10.0 and an interval of 2, a request at 11.5 is refused and one at 12.0
  // admitted.
  if (force || now - lastStartUptime_ >= interval) {
    outstandingRuns_ = 1;
    return true;
  }
  return false;
}

bool ProviderGate::startRun() {
  const double now = clock_->uptime();
  std::lock_guard guard(lock_);
  if (isInvalidated_) return false;
  lastStartUptime_ = now;
  return true;
}

void ProviderGate::finishRun() {
  std::lock_guard guard(lock_);
  if (outstandingRuns_ > 0) --outstandingRuns_;
}

void ProviderGate::invalidate() {
  std::lock_guard guard(lock_);
  isInvalidated_ = true;
}

std::int64_t ProviderGate::outstandingRuns() const {
  std::lock_guard guard(lock_);
  return outstandingRuns_;
}

double ProviderGate::lastStartUptime() const {
  std::lock_guard guard(lock_);
  return lastStartUptime_;
}

bool ProviderGate::isInvalidated() const {
  std::lock_guard guard(lock_);
  return isInvalidated_;
}

}  // namespace hv::sampling
