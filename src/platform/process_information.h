#pragma once

#include <cstdint>

namespace hv::platform {

// Facts of the process-information service that readers fall back on when
// a kernel parameter is missing.
class ProcessInformation {
 public:
  virtual ~ProcessInformation() = default;
  virtual std::int64_t processorCount() const = 0;        // processors configured
  virtual std::int64_t activeProcessorCount() const = 0;  // processors online
  virtual std::uint64_t physicalMemory() const = 0;       // bytes
};

}  // namespace hv::platform
