#pragma once

// A main-thread task made of a chain of delayed steps: cancelling it cancels
// the step that is waiting and makes every later step a no-op. Main thread
// only (the flag is shared by the steps of one chain).

#include <functional>
#include <memory>

#include "sampling/main_thread.h"

namespace hv::sampling {

class MainTask {
 public:
  MainTask() : state_(std::make_shared<State>()) {}

  void cancel() {
    state_->cancelled = true;
    state_->waiting.cancel();
  }
  bool isCancelled() const { return state_->cancelled; }

  // Schedules the next step `seconds` from now; it does not run if the task
  // is cancelled meanwhile.
  void sleepThen(MainThread& mainThread, double seconds, std::function<void()> step) {
    std::weak_ptr<State> weak = state_;
    state_->waiting = mainThread.after(seconds, [weak, step = std::move(step)] {
      auto state = weak.lock();
      if (!state || state->cancelled) return;
      step();
    });
  }

 private:
  struct State {
    bool cancelled = false;
    TaskHandle waiting;
  };
  std::shared_ptr<State> state_;
};

}  // namespace hv::sampling
