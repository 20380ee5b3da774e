// /proc/stat as tick counters, from any bytes.

#include <cstdint>
#include <string_view>

#include "platform/linux/proc_stat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static hv::platform::linux::ProcStatTicks ticks;  // reused, as the service does
  hv::platform::linux::parseProcStat(std::string_view(reinterpret_cast<const char*>(data), size), ticks);
  if (ticks.perProcessor.size() > size) __builtin_trap();
  return 0;
}
