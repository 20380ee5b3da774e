#pragma once

// A main thread on virtual time: nothing runs until the test calls
// runPending() or advance(). advance(d) runs every callback due within d in
// due order (ties in scheduling order), moving the clock to each callback's
// time first, so delays are tested exactly and without sleeping.
//
// A timer never fires early: after(d) falls due d plus a small latency
// (1 µs by default) after it was set, as a real sleep takes slightly longer
// than asked. Without it, a run started exactly one interval after the
// previous one could look a rounding error too early to a gate comparing
// uptimes in floating point.
//
// post() may be called from any thread; everything else on the test thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "sampling/main_thread.h"
#include "tests/doubles/manual_clock.h"

namespace hv::testing {

class VirtualMainThread final : public sampling::MainThread {
 public:
  explicit VirtualMainThread(std::shared_ptr<ManualClock> clock, double timerLatency = 1e-6)
      : clock_(std::move(clock)), timerLatency_(timerLatency) {}

  void post(std::function<void()> fn) override { schedule(0, std::move(fn), nullptr); }

  sampling::TaskHandle after(double seconds, std::function<void()> fn) override {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    schedule((seconds > 0 ? seconds : 0) + timerLatency_, std::move(fn), cancelled);
    return sampling::TaskHandle(cancelled);
  }

  // Seconds of virtual time elapsed since construction.
  double elapsed() const { return elapsed_; }

  // Runs everything due now (including work those callbacks post for now).
  void runPending() { advance(0); }

  // Moves virtual time forward by `seconds`, running what falls due.
  void advance(double seconds) {
    const double target = elapsed_ + seconds;
    while (true) {
      Item item;
      {
        std::lock_guard lock(mutex_);
        if (items_.empty() || items_.begin()->first.first > target + 1e-9) break;
        auto it = items_.begin();
        item = std::move(it->second);
        const double due = it->first.first;
        items_.erase(it);
        if (due > elapsed_) {
          clock_->advance(due - elapsed_);
          elapsed_ = due;
        }
      }
      if (!item.cancelled || !item.cancelled->load()) item.fn();
    }
    if (target > elapsed_) {
      clock_->advance(target - elapsed_);
      elapsed_ = target;
    }
  }

  // Number of callbacks waiting (cancelled ones included until their time).
  std::size_t pendingCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  struct Item {
    std::function<void()> fn;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  void schedule(double delay, std::function<void()> fn, std::shared_ptr<std::atomic<bool>> cancelled) {
    std::lock_guard lock(mutex_);
    items_.emplace(std::make_pair(elapsed_ + delay, sequence_++), Item{std::move(fn), std::move(cancelled)});
  }

  std::shared_ptr<ManualClock> clock_;
  double timerLatency_;
  mutable std::mutex mutex_;
  std::map<std::pair<double, std::uint64_t>, Item> items_;
  std::uint64_t sequence_ = 0;
  double elapsed_ = 0;
};

}  // namespace hv::testing
