/*
 * Records which providers the monitor accepts results from and compares them with the ones its
 * sampler had at construction. The check is a one-shot task that rearms itself until it succeeds,
 * so `delivered` is called from a poll and not from inside the monitor's signal.
 */
#include "app/delivery_watch.h"

namespace hv::app {

DeliveryWatch::DeliveryWatch(sampling::SystemMonitor& monitor, sampling::MainThread& mainThread,
                             std::function<void()> delivered)
    : monitor_(monitor),
      mainThread_(mainThread),
      delivered_(std::move(delivered)),
      expected_(existingProviders(monitor)) {
  subscription_ = monitor_.resultAccepted.subscribe([this](const sampling::Provider& p) { received_.insert(p); });
  nextPoll_ = mainThread_.after(pollInterval, [this] { poll(); });
}

// The queued poll captures `this`, so it must not run after destruction.
DeliveryWatch::~DeliveryWatch() { nextPoll_.cancel(); }

std::vector<sampling::Provider> DeliveryWatch::existingProviders(sampling::SystemMonitor& monitor) {
  std::vector<sampling::Provider> out;
  for (sampling::Provider p : sampling::allProviders) {
    if (monitor.sampler().hasProvider(p)) out.push_back(p);
  }
  return out;
}

std::vector<sampling::Provider> DeliveryWatch::missing() const {
  std::vector<sampling::Provider> out;
  for (sampling::Provider p : expected_) {
    if (!received_.count(p)) out.push_back(p);
  }
  return out;
}

void DeliveryWatch::poll() {
  // An accepted result can still wait in the pending update, so a full set of providers is not
  // enough. With no expected providers the first condition holds at once.
  if (missing().empty() && monitor_.pendingUpdate().isEmpty() && !monitor_.hasPendingCommit()) {
    done_ = true;
    subscription_.reset();
    if (delivered_) delivered_();
    return;
  }
  nextPoll_ = mainThread_.after(pollInterval, [this] { poll(); });
}

}  // namespace hv::app
