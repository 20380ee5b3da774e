#pragma once

// The native timebase of the task record's CPU times: clock ticks, so
// ticks × 10^9 ÷ ticks-per-second = nanoseconds.

#include <cstdint>

#include "platform/process_library.h"

namespace hv::platform::linux {

class LinuxTimebase final : public Timebase {
 public:
  explicit LinuxTimebase(std::uint64_t clockTicksPerSecond) : ticksPerSecond_(clockTicksPerSecond) {}
  bool mach_timebase_info(TimebaseInfo& info) override {
    if (ticksPerSecond_ == 0 || ticksPerSecond_ > 0xFFFFFFFFu) return false;
    info.numer = 1'000'000'000;
    info.denom = static_cast<std::uint32_t>(ticksPerSecond_);
    return true;
  }

 private:
  std::uint64_t ticksPerSecond_;
};

}  // namespace hv::platform::linux
