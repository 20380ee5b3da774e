#pragma once

// A serial executor: work items submitted with async() run one at a time, in
// submission order, on a thread other than the caller's. SerialQueue is the
// production form (one worker thread per provider); tests substitute
// executors they drain by hand.

#include <functional>
#include <memory>
#include <string>

namespace hv::sampling {

class Executor {
 public:
  virtual ~Executor() = default;
  virtual void async(std::function<void()> work) = 0;
  virtual const std::string& label() const = 0;
};

using ExecutorFactory = std::function<std::unique_ptr<Executor>(const std::string& label)>;

}  // namespace hv::sampling
