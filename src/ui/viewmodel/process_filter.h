#pragma once

// The process explorer's filter text and the filter the list uses, applied
// 150 ms after the last change on the main thread.
//
// While the explorer is on screen, every change of the query cancels the
// pending application and schedules a new one; an empty query is applied at
// once. Coming on screen schedules the current query; leaving the screen
// cancels what is pending. A stale application can never overwrite a newer
// filter, since each change cancels the previous one before it can run.
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

#include "sampling/main_thread.h"

namespace hv::ui::viewmodel {

class ProcessFilter {
 public:
  static constexpr double debounceDelay = 0.15;  // seconds

  // `changed` is called after the debounced query changed.
  ProcessFilter(sampling::MainThread& mainThread, std::function<void()> changed);
  ~ProcessFilter();
  ProcessFilter(const ProcessFilter&) = delete;
  ProcessFilter& operator=(const ProcessFilter&) = delete;

  // The field's text, at most 256 Unicode scalars.
  const std::string& query() const { return query_; }
  // The filter the list uses.
  const std::string& debouncedQuery() const { return debouncedQuery_; }
  bool isOnScreen() const { return onScreen_; }
  bool hasPendingApplication() const { return pending_.isValid() && !pending_.isCancelled(); }

  // Stores the text bounded to 256 scalars and returns what was stored.
  const std::string& setQuery(std::string_view text);
  void appear();
  void disappear();

 private:
  void schedule();
  void applyDebouncedQuery(const std::string& text);

  sampling::MainThread& mainThread_;
  std::function<void()> changed_;
  std::string query_;
  std::string debouncedQuery_;
  sampling::TaskHandle pending_;
  bool onScreen_ = false;
};

}  // namespace hv::ui::viewmodel
