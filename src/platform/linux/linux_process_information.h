#pragma once

#include "platform/process_information.h"

namespace hv::platform::linux {

// The running system's processor counts and physical memory (sysconf; no
// file form, so a sysroot does not change them).
class LinuxProcessInformation final : public ProcessInformation {
 public:
  std::int64_t processorCount() const override;
  std::int64_t activeProcessorCount() const override;
  std::uint64_t physicalMemory() const override;
};

}  // namespace hv::platform::linux
