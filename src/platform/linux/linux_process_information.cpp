#include "platform/linux/linux_process_information.h"

#include <unistd.h>

namespace hv::platform::linux {

std::int64_t LinuxProcessInformation::processorCount() const {
  const long n = ::sysconf(_SC_NPROCESSORS_CONF);
  return n > 0 ? n : 1;
}

std::int64_t LinuxProcessInformation::activeProcessorCount() const {
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? n : processorCount();
}

std::uint64_t LinuxProcessInformation::physicalMemory() const {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size);
}

}  // namespace hv::platform::linux
