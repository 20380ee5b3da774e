/*
 * Answers each process-information query afresh from sysconf or from files under the root, keeping
 * no result between calls. Failures become plain fallback values and not errors: one processor,
 * zero bytes of memory, an empty host name.
 */
#include "platform/linux/linux_process_information.h"

#include <unistd.h>

#include <climits>

#include "platform/linux/os_release.h"
#include "platform/linux/thermal_zones.h"

namespace hv::platform::linux {

std::int64_t LinuxProcessInformation::processorCount() const {
  const long n = ::sysconf(_SC_NPROCESSORS_CONF);
  return n > 0 ? n : 1;
}

std::int64_t LinuxProcessInformation::activeProcessorCount() const {
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  // When the online count is unavailable the configured count stands in, itself at least 1.
  return n > 0 ? n : processorCount();
}

std::uint64_t LinuxProcessInformation::physicalMemory() const {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}


std::string LinuxProcessInformation::hostName() const {
  if (auto name = root_.readValue("/proc/sys/kernel/hostname"); name && !name->empty()) return *name;
  // The zeroed buffer and the size less one keep a terminator at the end even when the name fills
  // the space.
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
  // An absent profile compares unequal and so reads as false.
  return root_.readValue("/sys/firmware/acpi/platform_profile") == "low-power";
}

}  // namespace hv::platform::linux
