#pragma once

// Executors for tests. ManualExecutor holds submitted work until the test
// drains it (so a test can observe what is queued); InlineExecutor runs work
// at once on the caller's thread.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "sampling/executor.h"

namespace hv::testing {

class ManualExecutor final : public sampling::Executor {
 public:
  explicit ManualExecutor(std::string label) : label_(std::move(label)) {}
  // Destroying it runs what is still queued, as a serial queue drains.
  ~ManualExecutor() override { drain(); }

  void async(std::function<void()> work) override {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(work));
  }
  const std::string& label() const override { return label_; }

  // Runs queued work (and work it queues) until empty; returns the count.
  int drain() {
    int count = 0;
    while (runOne()) ++count;
    return count;
  }
  bool runOne() {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (items_.empty()) return false;
      work = std::move(items_.front());
      items_.pop_front();
    }
    work();
    return true;
  }
  std::size_t queued() const {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  std::string label_;
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> items_;
};

class InlineExecutor final : public sampling::Executor {
 public:
  explicit InlineExecutor(std::string label) : label_(std::move(label)) {}
  void async(std::function<void()> work) override { work(); }
  const std::string& label() const override { return label_; }

 private:
  std::string label_;
};

// Makes ManualExecutors and remembers them by label, so a test can drain the
// queue of one provider. The registry outlives the sampler that owns them
// only as raw pointers valid while that sampler lives.
class ManualExecutorRegistry {
 public:
  sampling::ExecutorFactory factory() {
    return [this](const std::string& label) {
      auto executor = std::make_unique<ManualExecutor>(label);
      byLabel_[label] = executor.get();
      return executor;
    };
  }
  ManualExecutor& operator[](const std::string& label) { return *byLabel_.at(label); }
  // Drains every queue until all are empty.
  void drainAll() {
    bool ran = true;
    while (ran) {
      ran = false;
      for (auto& [label, executor] : byLabel_) ran = executor->drain() > 0 || ran;
    }
  }
  void forget() { byLabel_.clear(); }

 private:
  std::map<std::string, ManualExecutor*> byLabel_;
};

inline sampling::ExecutorFactory inlineExecutors() {
  return [](const std::string& label) { return std::make_unique<InlineExecutor>(label); };
}

}  // namespace hv::testing
