#pragma once

// Doubles for the snapshot export: a presenter whose dialog the test answers
// by hand, a file writer that records or fails, and a starter that keeps the
// worker until the test runs it.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/atomic_file_writer.h"
#include "sampling/snapshot_export_flow.h"
#include "sampling/snapshot_export_presenter.h"

namespace hv::testing {

class ScriptedExportPresenter final : public sampling::SnapshotExportPresenter {
 public:
  struct Failure {
    std::string message;
    std::string detail;
  };

  void chooseLocation(const sampling::SaveRequest& request,
                      std::function<void(std::optional<std::string>)> completion) override {
    requests.push_back(request);
    pending_ = std::move(completion);
  }
  void showFailure(const std::string& message, const std::string& detail) override {
    failures.push_back(Failure{message, detail});
  }

  bool isDialogOpen() const { return static_cast<bool>(pending_); }
  // The user answers the open dialog: a location, or nothing (cancel).
  void answer(std::optional<std::string> location) {
    auto completion = std::exchange(pending_, {});
    completion(std::move(location));
  }

  std::vector<sampling::SaveRequest> requests;
  std::vector<Failure> failures;

 private:
  std::function<void(std::optional<std::string>)> pending_;
};

// Keeps each file it is asked to write, or fails with `failure` when set.
// Thread-safe (the worker calls it).
class RecordingFileWriter final : public platform::AtomicFileWriter {
 public:
  std::optional<platform::FileWriteError> write(const std::string& path, std::string_view bytes) const override {
    std::lock_guard lock(mutex_);
    if (failure) return failure;
    files[path] = std::string(bytes);
    ++writes;
    return std::nullopt;
  }

  mutable std::map<std::string, std::string> files;
  mutable int writes = 0;
  std::optional<platform::FileWriteError> failure;

 private:
  mutable std::mutex mutex_;
};

// Holds detached jobs until the test runs them (on its own thread).
class ManualDetachedStarter {
 public:
  sampling::DetachedStarter starter() {
    return [this](std::function<void()> job) { jobs_.push_back(std::move(job)); };
  }
  std::size_t pending() const { return jobs_.size(); }
  void runAll() {
    while (!jobs_.empty()) {
      auto job = std::move(jobs_.front());
      jobs_.erase(jobs_.begin());
      job();
    }
  }

 private:
  std::vector<std::function<void()>> jobs_;
};

}  // namespace hv::testing
