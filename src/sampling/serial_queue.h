#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "sampling/executor.h"

namespace hv::sampling {

// One worker thread, created with the queue and named after its label (the
// kernel keeps the last 15 characters, so "…provider.cpu" stays readable in
// top and ps). Destruction runs the items already submitted, then joins.
class SerialQueue final : public Executor {
 public:
  explicit SerialQueue(std::string label);
  ~SerialQueue() override;
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  void async(std::function<void()> work) override;
  const std::string& label() const override { return label_; }

  static ExecutorFactory factory();

 private:
  void run();

  std::string label_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> items_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace hv::sampling
