#pragma once

#include <span>

namespace hv::platform {

// The system load averages (1, 5 and 15 minutes).
class LoadAverage {
 public:
  virtual ~LoadAverage() = default;
  // Writes up to `loadavg.size()` averages (at most 3); returns how many,
  // or −1 on failure.
  virtual int getloadavg(std::span<double> loadavg) = 0;
};

}  // namespace hv::platform
