#pragma once

// The process-information facts on Linux:
//   processor counts  sysconf (no file form: a sysroot does not change them)
//   physical memory   sysconf, likewise
//   host name         /proc/sys/kernel/hostname, else gethostname(2)
//   operating system  PRETTY_NAME of /etc/os-release, else of
//                     /usr/lib/os-release (the first file that exists is
//                     the only one read, as os-release(5) asks)
//   thermal state     derived from the thermal zones' trip points
//   low-power mode    /sys/firmware/acpi/platform_profile is "low-power"
// Thread-safe: holds only its root.

#include "platform/linux/file_root.h"
#include "platform/process_information.h"

namespace hv::platform::linux {

class LinuxProcessInformation final : public ProcessInformation {
 public:
  explicit LinuxProcessInformation(FileRoot root = FileRoot()) : root_(std::move(root)) {}

  std::int64_t processorCount() const override;
  std::int64_t activeProcessorCount() const override;
  std::uint64_t physicalMemory() const override;
  std::string hostName() const override;
  OperatingSystemDescription operatingSystem() const override;
  int thermalState() const override;
  bool isLowPowerModeEnabled() const override;

 private:
  FileRoot root_;
};

}  // namespace hv::platform::linux
