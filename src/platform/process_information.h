#pragma once

// The process-information service: facts about the running system that are
// not kernel parameters by name. The CPU and memory readers fall back on the
// processor counts and physical memory when a kernel parameter is missing;
// the system information reader reads the host name, the operating system,
// the thermal state and the low-power mode. (Uptime comes from the Clock.)
// Safe to call from any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system_version.h"

namespace hv::platform {

// Thermal state values; anything else is an unknown state.
namespace thermal_state_value {
inline constexpr int nominal = 0;
inline constexpr int fair = 1;
inline constexpr int serious = 2;
inline constexpr int critical = 3;
inline constexpr int unknown = -1;
}  // namespace thermal_state_value

// How the platform names its operating system: a full name when it has one
// ("Debian GNU/Linux 12 (bookworm)"), else a version number that follows
// the platform's word for the system, else neither.
struct OperatingSystemDescription {
  std::optional<std::string> name;
  std::optional<SystemVersion> version;
};

class ProcessInformation {
 public:
  virtual ~ProcessInformation() = default;
  virtual std::int64_t processorCount() const = 0;        // processors configured
  virtual std::int64_t activeProcessorCount() const = 0;  // processors online
  virtual std::uint64_t physicalMemory() const = 0;       // bytes
  virtual std::string hostName() const = 0;
  virtual OperatingSystemDescription operatingSystem() const = 0;
  virtual int thermalState() const = 0;
  virtual bool isLowPowerModeEnabled() const = 0;
};

// The processor architecture this build was made for: "arm64" for 64-bit
// Arm, "x86_64" for x86-64.
const char* applicationArchitecture();

}  // namespace hv::platform
