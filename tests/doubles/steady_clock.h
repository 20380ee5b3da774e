#pragma once

#include <chrono>

#include "platform/clock.h"

namespace hv::testing {

// A real clock for tests on real threads: uptime from the steady clock.
class SteadyClock final : public platform::Clock {
 public:
  double uptime() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  model::Date now() const override {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  }
};

}  // namespace hv::testing
