#pragma once

// The main-thread interface: everything the monitor does runs through it.
// The GUI implements it on Qt's event loop, the command line with EventLoop,
// the tests with a virtual-time implementation that runs due callbacks when
// the test advances its clock.
//
// post() may be called from any thread; after() and TaskHandle are used on
// the main thread.

#include <atomic>
#include <functional>
#include <memory>

namespace hv::sampling {

// A cancellable scheduled callback. Cancelling is idempotent; a callback that
// has not run yet never runs once cancelled. Copies share the same task.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}

  void cancel() {
    if (cancelled_) cancelled_->store(true);
  }
  bool isCancelled() const { return !cancelled_ || cancelled_->load(); }
  bool isValid() const { return static_cast<bool>(cancelled_); }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

class MainThread {
 public:
  virtual ~MainThread() = default;
  // Runs `fn` on the main thread soon, after the work already posted.
  virtual void post(std::function<void()> fn) = 0;
  // Runs `fn` on the main thread `seconds` from now (0 or less: as soon as
  // possible, after the work already due), unless the handle is cancelled.
  virtual TaskHandle after(double seconds, std::function<void()> fn) = 0;
};

}  // namespace hv::sampling
