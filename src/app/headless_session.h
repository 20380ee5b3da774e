#pragma once

// The monitor without a display: the Linux readers, the user's settings (or
// the ones given), and a small event loop on the calling thread, which is
// the main thread for as long as the session runs. Used by the command
// line's snapshot and watch modes and by tests that take real figures
// through the monitor.

#include <memory>
#include <string>
#include <vector>

#include "model/app_settings.h"
#include "model/user_defaults_store.h"
#include "platform/clock.h"
#include "sampling/event_loop.h"
#include "sampling/system_monitor.h"

namespace hv::app {

struct SessionOptions {
  // Root of every file-based source.
  std::string sysroot = "/";
  // Where the settings come from; null: built-in defaults, nothing written.
  std::shared_ptr<model::UserDefaultsStore> defaults;
};

class HeadlessSession {
 public:
  explicit HeadlessSession(SessionOptions options);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  sampling::SystemMonitor& monitor() { return *monitor_; }
  sampling::EventLoop& loop() { return loop_; }
  model::AppSettings& settings() { return *settings_; }

  // The providers this machine and build can read.
  std::vector<sampling::Provider> existingProviders();

  // Starts the monitor and runs the loop until every existing provider has
  // delivered at least once and what it delivered is committed, or until
  // `timeoutSeconds` passed. Returns the providers that delivered nothing.
  std::vector<sampling::Provider> runUntilDelivered(double timeoutSeconds);

 private:
  sampling::EventLoop loop_;
  std::shared_ptr<const platform::Clock> clock_;
  std::unique_ptr<model::AppSettings> settings_;
  std::shared_ptr<sampling::SystemMonitor> monitor_;
};

}  // namespace hv::app
