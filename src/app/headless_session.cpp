#include "app/headless_session.h"

#include "app/delivery_watch.h"
#include "app/linux_monitor.h"
#include "model/volatile_defaults_store.h"
#include "platform/linux/linux_clock.h"

namespace hv::app {

HeadlessSession::HeadlessSession(SessionOptions options)
    : clock_(std::make_shared<platform::linux::LinuxClock>()) {
  auto defaults = options.defaults ? options.defaults : std::make_shared<model::VolatileDefaultsStore>();
  settings_ = std::make_unique<model::AppSettings>(std::move(defaults), nullptr);
  monitor_ = makeLinuxMonitor(*settings_, loop_, clock_, options.sysroot);
}

HeadlessSession::~HeadlessSession() {
  // The monitor joins its queues; results they post afterwards find it gone
  // and are dropped with the loop.
  monitor_.reset();
}

std::vector<sampling::Provider> HeadlessSession::existingProviders() {
  return DeliveryWatch::existingProviders(*monitor_);
}

std::vector<sampling::Provider> HeadlessSession::runUntilDelivered(double timeoutSeconds) {
  DeliveryWatch watch(*monitor_, loop_, [this] { loop_.quit(); });
  monitor_->start();
  loop_.runFor(timeoutSeconds);
  // A commit due within moments of the timeout still belongs to the result.
  if (monitor_->hasPendingCommit()) monitor_->commitPendingUpdate();
  return watch.missing();
}

}  // namespace hv::app
