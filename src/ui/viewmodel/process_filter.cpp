/*
 * Keeps the typed text apart from the text the list filters by, and carries the first over to the
 * second through schedule(). Both the delayed and the immediate path end in applyDebouncedQuery,
 * the one place that notifies the owner.
 */
#include "ui/viewmodel/process_filter.h"

#include "ui/viewmodel/process_explorer_model.h"

namespace hv::ui::viewmodel {

ProcessFilter::ProcessFilter(sampling::MainThread& mainThread, std::function<void()> changed)
    : mainThread_(mainThread), changed_(std::move(changed)) {}

ProcessFilter::~ProcessFilter() { pending_.cancel(); }

const std::string& ProcessFilter::setQuery(std::string_view text) {
  std::string bounded = ProcessExplorerModel::boundedFilterQuery(text);
  if (bounded == query_) return query_;
  query_ = std::move(bounded);
  // Off screen the text is only stored; appear() schedules it later.
  if (onScreen_) schedule();
  return query_;
}

void ProcessFilter::appear() {
  if (onScreen_) return;
  onScreen_ = true;
  schedule();
}

void ProcessFilter::disappear() {
  if (!onScreen_) return;
  onScreen_ = false;
  pending_.cancel();
}

void ProcessFilter::schedule() {
  pending_.cancel();
  if (query_.empty()) {
    applyDebouncedQuery(query_);
    return;
  }
  // The callback runs on the main thread while this filter lives: the
  // destructor cancels the handle first.
  pending_ = mainThread_.after(debounceDelay, [this, text = query_] {
    // Cleared before changed_ runs, since that callback may schedule again and its new handle must
    // not be overwritten.
    pending_ = {};
    applyDebouncedQuery(text);
  });
}

void ProcessFilter::applyDebouncedQuery(const std::string& text) {
  // Typing a letter and deleting it within the delay ends here without a notification.
  if (text == debouncedQuery_) return;
  debouncedQuery_ = text;
  if (changed_) changed_();
}

}  // namespace hv::ui::viewmodel
