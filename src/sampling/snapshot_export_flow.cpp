/*
 * Takes the monitor's snapshot from a save dialog to a JSON file. exportSnapshot() opens the
 * dialog, locationChosen() copies the snapshot and starts a job, runWorker() encodes and writes it
 * there, and finish() clears the flow on the main thread and reports an error. isExportFlowActive_
 * spans all of this and blocks a second export. The steps hold the monitor weakly, so a pending
 * dialog or write does not keep it alive.
 */
#include "sampling/snapshot_export_flow.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "model/snapshot_document.h"
#include "sampling/system_monitor.h"

namespace hv::sampling {

// MARK: tasks

ExportWorkerTask::ExportWorkerTask() : state_(std::make_shared<State>()) {}

// Once this returns, deliver() posts nothing more, so the monitor can cancel before the main
// thread object is destroyed.
void ExportWorkerTask::cancel() {
  std::lock_guard lock(state_->mutex);
  state_->cancelled.store(true);
}

// Read without the mutex, so the worker's checks never wait; a cancellation may still arrive just
// after one.
bool ExportWorkerTask::isCancelled() const { return state_->cancelled.load(); }

void ExportWorkerTask::deliver(MainThread& mainThread, std::function<void()> fn) const {
  // Under the lock, so that a cancellation (the monitor going away, before
  // the main thread does) either comes first and nothing is posted, or waits
  // until the post is done.
  std::lock_guard lock(state_->mutex);
  if (state_->cancelled.load()) return;
  mainThread.post(std::move(fn));
}

// MARK: names

std::string SnapshotExportFlow::suggestedFileName(model::Date nameDate) {
  // The local time zone as the process found it, read once.
  static std::once_flag zoneRead;
  std::call_once(zoneRead, [] { ::tzset(); });
  // floor rounds towards the past: half a second before 1970 becomes -1, where a plain cast would
  // give 0.
  const std::time_t seconds =
      static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(nameDate).time_since_epoch().count());
  std::tm local{};
  // Conversion fails when the year does not fit. If UTC fails as well, the zeroed fields still
  // give a name, with the date part 1900-01-00.
  if (::localtime_r(&seconds, &local) == nullptr && ::gmtime_r(&seconds, &local) == nullptr) local = std::tm{};
  char buffer[64];
  // tm counts years from 1900 and months from 0, so 124 and 2 print as 2024-03.
  std::snprintf(buffer, sizeof buffer, "HostVitals-%04d-%02d-%02d-%02d%02d%02d.json", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return buffer;
}

// MARK: the flow

void SnapshotExportFlow::exportSnapshot(SystemMonitor& monitor) {
  if (monitor.isExportFlowActive_) return;
  const std::shared_ptr<SnapshotExportPresenter> presenter = monitor.exportServices_.presenter;
  if (!presenter) return;  // nothing can show a dialog (the headless command line)
  // Set before the presenter is called: a completion that runs inside chooseLocation() could
  // otherwise clear the flag first and leave it stuck on.
  monitor.isExportFlowActive_ = true;

  const model::Date stamp = monitor.dashboardState_.snapshot.timestamp;
  const model::Date nameDate = model::isDistantPast(stamp) ? monitor.clock_->now() : stamp;
  const SaveRequest request{panelTitle, suggestedFileName(nameDate)};
  std::weak_ptr<SystemMonitor> weak = monitor.weak_from_this();
  presenter->chooseLocation(request, [weak](std::optional<std::string> location) {
    if (auto self = weak.lock()) locationChosen(*self, std::move(location));
  });
}

void SnapshotExportFlow::locationChosen(SystemMonitor& monitor, std::optional<std::string> location) {
  if (!location || location->empty()) {
    monitor.isExportFlowActive_ = false;
    return;
  }
  // The content is the state at confirmation.
  model::SystemSnapshot copy = monitor.dashboardState_.snapshot;
  // The monitor's copies share state with those captured by the job, so cancelling through the
  // monitor reaches the worker.
  ExportWorkerTask worker;
  ExportCompletionTask completion;
  monitor.exportWorkerTask_ = worker;
  monitor.exportCompletionTask_ = completion;

  std::weak_ptr<SystemMonitor> weak = monitor.weak_from_this();
  std::shared_ptr<const platform::AtomicFileWriter> writer = monitor.exportServices_.writer;
  // The job carries this address so that it need not lock the weak pointer on the worker thread,
  // where it might become the last owner and destroy the monitor there.
  MainThread* mainThread = &monitor.mainThread_;
  auto job = [worker, completion, weak, writer, mainThread, copy = std::move(copy),
              location = std::move(*location)] {
    std::optional<ExportError> result;
    if (writer) {
      result = runWorker(worker, copy, location, *writer);
    } else {
      result = ExportError{"No file writer is available to save the snapshot."};
    }
    worker.deliver(*mainThread, [weak, worker, completion, result] { finish(weak, worker, completion, result); });
  };

  const DetachedStarter& start = monitor.exportServices_.startDetached;
  try {
    if (start) {
      start(std::move(job));
    } else {
      startDetachedThread(std::move(job));
    }
  } catch (const std::system_error& e) {
    // std::thread throws when no thread can be created. No job will report back then, so finish()
    // is called directly, already on the main thread, and returns the flow to idle.
    finish(weak, worker, completion, ExportError{std::string("Could not start writing the snapshot: ") + e.what()});
  }
}

std::optional<ExportError> SnapshotExportFlow::runWorker(const ExportWorkerTask& task,
                                                         const model::SystemSnapshot& snapshot,
                                                         const std::string& location,
                                                         const platform::AtomicFileWriter& writer) {
  if (task.isCancelled()) return std::nullopt;
  auto document = model::encodedSnapshot(snapshot);
  if (!document) return ExportError{document.error().message};
  // Last point at which cancelling prevents the file; a write that has begun is not interrupted by
  // the flag.
  if (task.isCancelled()) return std::nullopt;
  if (auto failure = writer.write(location, document.value())) return ExportError{failure->message};
  return std::nullopt;
}

void SnapshotExportFlow::finish(const std::weak_ptr<SystemMonitor>& weak, const ExportWorkerTask& worker,
                                const ExportCompletionTask& completion, const std::optional<ExportError>& result) {
  // These parameters are separate handles on the shared state, so they stay usable when the
  // monitor's own are reset below.
  const bool cancelled = completion.isCancelled() || worker.isCancelled();
  auto self = weak.lock();
  if (!self) return;
  self->exportWorkerTask_.reset();
  self->exportCompletionTask_.reset();
  // Idle again before the alert opens, so a new export can start while it is still showing.
  self->isExportFlowActive_ = false;
  if (cancelled || !result) return;
  // Keep the presenter alive through the modal alert.
  if (std::shared_ptr<SnapshotExportPresenter> presenter = self->exportServices_.presenter) {
    presenter->showFailure(failureMessage, result->message);
  }
}

// Nobody waits for this thread, so the job must own what it uses or be able to tell that it has
// gone.
void SnapshotExportFlow::startDetachedThread(std::function<void()> job) { std::thread(std::move(job)).detach(); }

}  // namespace hv::sampling
