/*
 * Runs callbacks by due time on the thread that calls run() or runFor(). post() and after() both
 * queue through schedule(), which wakes the loop, and runUntil() takes one due item at a time. A
 * cancelled item stays queued until it is due and is then dropped without being called.
 */
#include "sampling/event_loop.h"

namespace hv::sampling {

void EventLoop::schedule(TimePoint due, std::function<void()> fn,
                         std::shared_ptr<std::atomic<bool>> cancelled) {
  {
    std::lock_guard lock(mutex_);
    // The sequence number breaks ties, so items with equal due times run in the order they were
    // scheduled.
    items_.push(Item{due, nextSequence_++, std::move(fn), std::move(cancelled)});
  }
  wake_.notify_one();
}

void EventLoop::post(std::function<void()> fn) {
  schedule(std::chrono::steady_clock::now(), std::move(fn), nullptr);
}

TaskHandle EventLoop::after(double seconds, std::function<void()> fn) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  const auto delay = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds > 0 ? seconds : 0));
  schedule(std::chrono::steady_clock::now() + delay, std::move(fn), cancelled);
  return TaskHandle(cancelled);
}

void EventLoop::run() { runUntil(TimePoint::max()); }

bool EventLoop::runFor(double seconds) {
  return runUntil(std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(seconds)));
}

void EventLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
}

bool EventLoop::runUntil(TimePoint deadline) {
  std::unique_lock lock(mutex_);
  while (true) {
    if (quit_) {
      // Consumed here so that the loop can be run again.
      quit_ = false;
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // Tested before due items, so a backlog cannot hold runFor() past its deadline; what is left
    // stays queued.
    if (now >= deadline) return false;
    if (items_.empty() || items_.top().due > now) {
      const TimePoint until = items_.empty() ? deadline : std::min(deadline, items_.top().due);
      if (until == TimePoint::max()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, until);
      }
      // The wake may be spurious or announce an earlier item, so everything is checked again.
      continue;
    }
    Item item = items_.top();
    items_.pop();
    // Callbacks may call post(), after() or quit(), which take this mutex.
    lock.unlock();
    if (!item.cancelled || !item.cancelled->load()) item.fn();
    item.fn = nullptr;
    lock.lock();
  }
}

}  // namespace hv::sampling
