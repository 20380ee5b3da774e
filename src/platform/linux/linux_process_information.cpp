#include "platform/linux/linux_process_information.h"

#include <unistd.h>

#include <climits>

#include "platform/linux/os_release.h"
#include "platform/linux/thermal_zones.h"

namespace hv::platform::linux {

std::string LinuxProcessInformation::hostName() const {
  if (auto name = root_.readValue("/proc/sys/kernel/hostname"); name && !name->empty()) return *name;
  char buffer[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buffer, sizeof buffer - 1) == 0) return std::string(buffer);
  return std::string();
}

OperatingSystemDescription LinuxProcessInformation::operatingSystem() const {
  OperatingSystemDescription description;
  auto content = root_.read("/etc/os-release", 1 << 16);
  if (!content) content = root_.read("/usr/lib/os-release", 1 << 16);
  if (content) description.name = prettyName(*content);
  return description;
}

int LinuxProcessInformation::thermalState() const { return deriveThermalState(root_); }

bool LinuxProcessInformation::isLowPowerModeEnabled() const {
  return root_.readValue("/sys/firmware/acpi/platform_profile") == "low-power";
}

}  // namespace hv::platform::linux
