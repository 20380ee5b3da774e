#pragma once

#include "model/date.h"

namespace hv::platform {

// The two clocks every reader, gate and the monitor use. Thread-safe.
class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic seconds since boot (suspend included); the time base of every
  // gate interval, rate and cadence.
  virtual double uptime() const = 0;
  // The current wall-clock instant, UTC; stamps commits and names exports.
  virtual model::Date now() const = 0;
};

}  // namespace hv::platform
