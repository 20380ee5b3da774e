// /proc/cpuinfo's model name and the CPU list files of sysfs, from any bytes.

#include <cstdint>
#include <string_view>

#include "platform/linux/cpu_facts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)hv::platform::linux::cpuinfoModelName(text);
  if (auto count = hv::platform::linux::countCPUList(text); count && (*count < 1 || *count > (1 << 20))) {
    __builtin_trap();
  }
  return 0;
}
