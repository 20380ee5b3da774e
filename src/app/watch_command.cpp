/*
 * Runs the monitor in an event loop and writes from inside its change announcements. The slot
 * subscribed before the start turns each new snapshot timestamp into one line, while a repeating
 * timer looks at the flag the signal handler sets and quits the loop. Write failures and encoding
 * failures are kept in two flags, since the first ends the run and the second does not; both are
 * turned into the exit status at the end.
 */
#include "app/watch_command.h"

#include <csignal>
#include <cstring>
#include <string>

#include "app/headless_session.h"
#include "app/snapshot_command.h"
#include "model/app_settings.h"
#include "model/snapshot_document.h"
#include "model/volatile_defaults_store.h"

namespace hv::app {

namespace {

// The one piece of state shared with the signal handler; this type may be written there, while
// quitting the loop from a handler would not be permissible.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int) { interrupted = 1; }

// Installs the interrupt handlers for the run and restores the old ones.
class InterruptScope {
 public:
  InterruptScope() {
    // Cleared before the handlers are installed, so an interrupt left from an earlier run does not
    // end this one.
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~InterruptScope() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
  }

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// The user's settings with the interval of the command line in front; the
// user's store is only read.
std::shared_ptr<model::UserDefaultsStore> settingsFor(const CommandLine& command,
                                                      std::shared_ptr<model::UserDefaultsStore> defaults) {
  // Without an interval the user's own store is passed on, null included.
  if (!command.intervalSeconds) return defaults;
  auto overlay = std::make_shared<model::VolatileDefaultsStore>();
  if (defaults) {
    // The overlay knows just the keys listed here; a new setting left out would fall back to its
    // default whenever an interval is given.
    for (std::string_view key : {model::AppSettings::refreshIntervalKey, model::AppSettings::historyLengthKey,
                                 model::AppSettings::showMenuBarKey,
                                 model::AppSettings::includePointToPointInterfacesKey,
                                 model::AppSettings::appearanceKey}) {
      if (auto value = defaults->value(key)) overlay->setValue(key, *value);
    }
  }
  // Set after the copying, so that it replaces the user's stored interval.
  overlay->setValue(model::AppSettings::refreshIntervalKey, model::StoredValue{*command.intervalSeconds});
  return overlay;
}

}  // namespace

int runWatchCommand(const CommandLine& command, std::shared_ptr<model::UserDefaultsStore> defaults,
                    std::FILE* out, std::FILE* err) {
  if (!sysrootIsUsable(command, err)) return 2;

  std::FILE* stream = out;
  if (command.output != "-") {
    // Opened before the session exists, so a bad path ends the command before any sampling.
    stream = std::fopen(command.output.c_str(), "w");
    if (stream == nullptr) {
      std::fprintf(err, "host-vitals: cannot write %s: %s\n", command.output.c_str(), std::strerror(errno));
      return 1;
    }
  }

  HeadlessSession session(
      SessionOptions{.sysroot = command.sysroot, .defaults = settingsFor(command, std::move(defaults))});
  auto& monitor = session.monitor();
  bool writeFailed = false;
  bool encodingFailed = false;
  std::optional<model::Date> lastWritten;
  model::Subscription subscription = monitor.dashboardStateDidChange.subscribe([&] {
    const model::SystemSnapshot& snapshot = monitor.dashboardState().snapshot;
    if (lastWritten == snapshot.timestamp) return;  // not a commit
    // Recorded before encoding, so a snapshot that cannot be encoded is not tried and reported
    // again at the next announcement with the same timestamp.
    lastWritten = snapshot.timestamp;
    const auto line = model::encodedSnapshot(snapshot, model::SnapshotLayout::compact);
    if (!line) {
      std::fprintf(err, "host-vitals: a snapshot could not be encoded: %s\n", line.error().message.c_str());
      encodingFailed = true;
      return;
    }
    const std::string& bytes = line.value();
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size() || std::fflush(stream) != 0) {
      std::fprintf(err, "host-vitals: could not write the snapshot to %s\n",
                   command.output == "-" ? "standard output" : command.output.c_str());
      writeFailed = true;
      session.loop().quit();
    }
  });

  InterruptScope interrupts;
  sampling::TaskHandle nextCheck;
  // The function schedules itself again by reference, so it must stay alive while a check is
  // pending. An interrupt is noticed at the next check, about 0.1 s later at most if the loop is
  // not busy.
  std::function<void()> checkInterrupt = [&] {
    if (interrupted) {
      session.loop().quit();
      return;
    }
    nextCheck = session.loop().after(0.1, checkInterrupt);
  };
  nextCheck = session.loop().after(0.1, checkInterrupt);
  monitor.start();
  if (command.durationSeconds) {
    session.loop().runFor(*command.durationSeconds);
  } else {
    session.loop().run();
  }
  nextCheck.cancel();
  // Dropped before the stream is closed, because the slot writes to it.
  subscription = {};

  // A file is closed even after a failed write, since fclose comes before the writeFailed test,
  // which only prevents a second message. The caller's stream stays open.
  if (stream != out && std::fclose(stream) != 0 && !writeFailed) {
    std::fprintf(err, "host-vitals: could not write %s\n", command.output.c_str());
    writeFailed = true;
  }
  return writeFailed || encodingFailed ? 1 : 0;
}

}  // namespace hv::app
