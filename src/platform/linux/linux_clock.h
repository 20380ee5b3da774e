#pragma once

#include "platform/clock.h"

namespace hv::platform::linux {

// Uptime from CLOCK_BOOTTIME (counts suspend, matches /proc/uptime); the
// wall clock from CLOCK_REALTIME.
class LinuxClock final : public Clock {
 public:
  double uptime() const override;
  model::Date now() const override;
};

}  // namespace hv::platform::linux
