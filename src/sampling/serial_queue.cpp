/*
 * Runs submitted work in order on one thread. async() appends under the mutex and signals; run()
 * takes the front item and calls it unlocked, so work may submit more work to the same queue.
 */
#include "sampling/serial_queue.h"

#include <pthread.h>

namespace hv::sampling {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
  // Started in the body, after the mutex, deque and flag that run() uses have been initialised.
  worker_ = std::thread([this] { run(); });
  // Thread names are limited to 15 characters; keep the distinctive end.
  std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
  pthread_setname_np(worker_.native_handle(), name.c_str());
}

// Must not be reached from a work item, since the worker cannot join itself.
SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void SerialQueue::async(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(work));
  }
  wake_.notify_one();
}

void SerialQueue::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
    if (items_.empty()) return;  // stopping and drained
    auto work = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    work();
    work = nullptr;  // release captures outside the lock
    lock.lock();
  }
}

ExecutorFactory SerialQueue::factory() {
  return [](const std::string& label) { return std::make_unique<SerialQueue>(label); };
}

}  // namespace hv::sampling
