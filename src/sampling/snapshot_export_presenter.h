#pragma once

// What the snapshot export needs of the desktop: a save dialog and a
// failure alert. Main thread only; the Qt layer implements it
// (toolkit::QtSnapshotExportPresenter), tests use a scripted one.

#include <functional>
#include <optional>
#include <string>

namespace hv::sampling {

struct SaveRequest {
  std::string title;          // "Export System Snapshot"
  std::string suggestedName;  // "HostVitals-2024-03-05-140709.json"
  // The dialog offers JSON documents only and may create folders.
};

class SnapshotExportPresenter {
 public:
  virtual ~SnapshotExportPresenter() = default;

  // Shows a fresh save dialog without blocking and later calls `completion`
  // once, on the main thread, with the location the user confirmed, or with
  // nothing when the user cancelled or the dialog went away unanswered.
  virtual void chooseLocation(const SaveRequest& request,
                              std::function<void(std::optional<std::string> location)> completion) = 0;

  // Shows the failure alert modally: `message` as its message text, the
  // error's own text as `detail`.
  virtual void showFailure(const std::string& message, const std::string& detail) = 0;
};

}  // namespace hv::sampling
