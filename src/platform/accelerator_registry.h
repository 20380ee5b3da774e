#pragma once

// The accelerator services of the device registry: every service of a class
// ("IOAccelerator"), each with its registry entry ID and its properties
// ("PerformanceStatistics", a dictionary whose keys differ from driver to
// driver; "model", the name as text or bytes). Called on the GPU provider
// queue only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/property_value.h"

namespace hv::platform {

inline constexpr const char* acceleratorClassName = "IOAccelerator";
inline constexpr const char* performanceStatisticsKey = "PerformanceStatistics";
inline constexpr const char* modelKey = "model";

class AcceleratorService {
 public:
  virtual ~AcceleratorService() = default;
  // Absent when the registry gives no ID for the entry.
  virtual std::optional<std::uint64_t> registryEntryID() const = 0;
  virtual std::optional<PropertyValue> createProperty(std::string_view key) const = 0;
};

class AcceleratorRegistry {
 public:
  virtual ~AcceleratorRegistry() = default;
  // Calls `body` once per service of `className`, in the registry's order;
  // each service is released when its call returns. False when the services
  // cannot be enumerated at all.
  virtual bool forEachMatchingService(std::string_view className,
                                      const std::function<void(const AcceleratorService&)>& body) = 0;
};

}  // namespace hv::platform
