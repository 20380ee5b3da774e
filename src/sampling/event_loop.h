#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "sampling/main_thread.h"

namespace hv::sampling {

// A small main-thread loop for the headless command line: the thread that
// calls run() is the main thread until quit(). Timers use the steady clock.
class EventLoop final : public MainThread {
 public:
  void post(std::function<void()> fn) override;
  TaskHandle after(double seconds, std::function<void()> fn) override;

  // Runs callbacks until quit() is called (from any thread, or a callback).
  void run();
  // Like run(), but returns after `seconds` at the latest; true when quit()
  // ended it.
  bool runFor(double seconds);
  void quit();

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct Item {
    TimePoint due;
    std::uint64_t sequence;
    std::function<void()> fn;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  struct Later {
    bool operator()(const Item& a, const Item& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };
  bool runUntil(TimePoint deadline);
  void schedule(TimePoint due, std::function<void()> fn, std::shared_ptr<std::atomic<bool>> cancelled);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::priority_queue<Item, std::vector<Item>, Later> items_;
  std::uint64_t nextSequence_ = 0;
  bool quit_ = false;
};

}  // namespace hv::sampling
