#pragma once

// Exporting the committed snapshot as a JSON document at a place the user
// picks: SystemMonitor::exportSnapshot() runs this flow.
//
// States: idle; choosing (the save dialog is shown); writing (the worker
// runs); then idle again on every path (cancel, no location, success,
// failure). A second export while not idle is ignored.
//
// 1. The dialog proposes "HostVitals-" + the snapshot's timestamp (or, before
//    the first commit, the current time) as yyyy-MM-dd-HHmmss in local time
//    + ".json". Its completion holds the monitor weakly.
// 2. On confirmation the snapshot is copied (the state at confirmation, not
//    at the dialog's opening) and handed with the location to a detached
//    background worker, which encodes it and writes it atomically, checking
//    for cancellation before each step; commits go on meanwhile.
// 3. The worker's result comes back to the main thread, holding the monitor
//    weakly: the export returns to idle, and an error that was not caused by
//    cancellation shows the alert "Snapshot Export Failed" with the error's
//    own text.
// 4. When the monitor goes away both tasks are cancelled: no file is written
//    if that happens before the write, no alert is shown, and the worker no
//    longer posts to the main thread.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "model/date.h"
#include "model/records.h"
#include "platform/atomic_file_writer.h"
#include "sampling/main_thread.h"
#include "sampling/snapshot_export_presenter.h"

namespace hv::sampling {

class SystemMonitor;

struct ExportError {
  std::string message;
};

// The export's background work: cancellable from the main thread, read by
// the worker thread. Cancelling also closes the worker's way back to the
// main thread, so a worker that outlives the monitor posts nothing.
// Copies share the same task.
class ExportWorkerTask {
 public:
  ExportWorkerTask();
  void cancel();
  bool isCancelled() const;
  // Worker thread: posts `fn` to `mainThread` unless the task was cancelled.
  void deliver(MainThread& mainThread, std::function<void()> fn) const;

 private:
  struct State {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;  // held only to post or to cancel
  };
  std::shared_ptr<State> state_;
};

// The main-thread task that waits for the worker's result. Copies share it.
class ExportCompletionTask {
 public:
  ExportCompletionTask() : cancelled_(std::make_shared<bool>(false)) {}
  void cancel() { *cancelled_ = true; }
  bool isCancelled() const { return *cancelled_; }

 private:
  std::shared_ptr<bool> cancelled_;
};

// Starts `job` on a background thread of its own that nobody joins.
using DetachedStarter = std::function<void(std::function<void()> job)>;

struct SnapshotExportServices {
  std::shared_ptr<SnapshotExportPresenter> presenter;
  std::shared_ptr<const platform::AtomicFileWriter> writer;
  DetachedStarter startDetached;  // empty: a detached std::thread
};

class SnapshotExportFlow {
 public:
  static constexpr const char* panelTitle = "Export System Snapshot";
  static constexpr const char* failureMessage = "Snapshot Export Failed";

  // SystemMonitor::exportSnapshot().
  static void exportSnapshot(SystemMonitor& monitor);

  // "HostVitals-" + `nameDate` as yyyy-MM-dd-HHmmss in the local time zone
  // (digits in fixed positions, whatever the user's locale) + ".json".
  static std::string suggestedFileName(model::Date nameDate);

  // The worker's steps on its own copy: encode, then write atomically, with
  // a cancellation check before each; cancellation finishes without error.
  static std::optional<ExportError> runWorker(const ExportWorkerTask& task, const model::SystemSnapshot& snapshot,
                                              const std::string& location,
                                              const platform::AtomicFileWriter& writer);

  // A detached std::thread.
  static void startDetachedThread(std::function<void()> job);

 private:
  static void locationChosen(SystemMonitor& monitor, std::optional<std::string> location);
  static void finish(const std::weak_ptr<SystemMonitor>& weak, const ExportWorkerTask& worker,
                     const ExportCompletionTask& completion, const std::optional<ExportError>& result);
};

}  // namespace hv::sampling
