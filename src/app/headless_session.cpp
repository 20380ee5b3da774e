#include "app/headless_session.h"

#include <chrono>
#include <set>

#include "app/linux_readers.h"
#include "model/volatile_defaults_store.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/platform_words.h"
#include "sampling/serial_queue.h"

namespace hv::app {

HeadlessSession::HeadlessSession(SessionOptions options)
    : clock_(std::make_shared<platform::linux::LinuxClock>()) {
  auto defaults = options.defaults ? options.defaults : std::make_shared<model::VolatileDefaultsStore>();
  settings_ = std::make_unique<model::AppSettings>(std::move(defaults), nullptr);
  ReaderEnvironment environment{platform::linux::FileRoot(options.sysroot), clock_};
  monitor_ = sampling::SystemMonitor::create(
      *settings_, loop_, clock_,
      [environment] {
        return std::make_unique<sampling::SystemSampler>(makeLinuxReaders(environment),
                                                         environment.clock,
                                                         sampling::SerialQueue::factory());
      },
      platform::linux::platformWords());
}

HeadlessSession::~HeadlessSession() {
  // The monitor joins its queues; results they post afterwards find it gone
  // and are dropped with the loop.
  monitor_.reset();
}

std::vector<sampling::Provider> HeadlessSession::existingProviders() {
  std::vector<sampling::Provider> out;
  for (sampling::Provider p : sampling::allProviders) {
    if (monitor_->sampler().hasProvider(p)) out.push_back(p);
  }
  return out;
}

std::vector<sampling::Provider> HeadlessSession::runUntilDelivered(double timeoutSeconds) {
  const std::vector<sampling::Provider> expected = existingProviders();
  std::set<sampling::Provider> delivered;
  model::Subscription subscription =
      monitor_->resultAccepted.subscribe([&](const sampling::Provider& p) { delivered.insert(p); });

  auto missing = [&] {
    std::vector<sampling::Provider> out;
    for (sampling::Provider p : expected) {
      if (!delivered.count(p)) out.push_back(p);
    }
    return out;
  };
  // Polled on the loop: done once nothing is missing and the last accepted
  // results have been committed.
  sampling::TaskHandle nextPoll;
  std::function<void()> poll = [&] {
    if (missing().empty() && monitor_->pendingUpdate().isEmpty() && !monitor_->hasPendingCommit()) {
      loop_.quit();
      return;
    }
    nextPoll = loop_.after(0.01, poll);
  };

  monitor_->start();
  nextPoll = loop_.after(0.01, poll);
  loop_.runFor(timeoutSeconds);
  nextPoll.cancel();  // it refers to this frame
  // A commit due within moments of the timeout still belongs to the result.
  if (monitor_->hasPendingCommit()) monitor_->commitPendingUpdate();
  return missing();
}

}  // namespace hv::app
