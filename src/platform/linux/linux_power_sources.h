#pragma once

// The power-source service on Linux: /sys/class/power_supply. Each snapshot
// reads every supply once (one file per attribute) and builds the
// descriptions there; the snapshot then answers from memory.

#include "platform/linux/file_root.h"
#include "platform/power_sources.h"

namespace hv::platform::linux {

class LinuxPowerSources final : public PowerSources {
 public:
  explicit LinuxPowerSources(FileRoot root) : root_(std::move(root)) {}

  // Null when sysfs itself is not there (no /sys/class); a machine whose
  // kernel has no power-supply class has no power sources (an empty list).
  std::unique_ptr<PowerSourcesSnapshot> copyPowerSourcesInfo() const override;

 private:
  FileRoot root_;
};

}  // namespace hv::platform::linux
