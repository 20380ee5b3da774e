// /proc/meminfo and /proc/zoneinfo from any bytes, through the available
// estimate and the virtual-memory record the memory reader decodes. The
// input is split at its first 0xFF byte: meminfo before, zoneinfo after.

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/host_statistics.h"
#include "platform/linux/meminfo.h"
#include "platform/linux/vm_statistics_record.h"

using namespace hv::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const auto split = all.find('\xFF');
  const std::string_view meminfo = all.substr(0, split);
  const std::string_view zoneinfo = split == std::string_view::npos ? std::string_view() : all.substr(split + 1);
  const auto values = linux::parseMeminfo(meminfo);
  const auto zones = linux::parseZoneinfo(zoneinfo);
  for (std::uint64_t page : {std::uint64_t{4096}, std::uint64_t{16384}, std::uint64_t{1}}) {
    if (auto available = linux::estimateMemAvailable(values, zones, page)) {
      if (*available > *values.memTotal) __builtin_trap();
    }
    std::array<std::uint8_t, vm_statistics64::bufferBytes> record{};
    if (linux::encodeVMStatistics(values, zones, page, record)) {
      std::uint32_t active, wired, compressed;
      std::memcpy(&active, record.data() + vm_statistics64::activeCount, 4);
      std::memcpy(&wired, record.data() + vm_statistics64::wireCount, 4);
      std::memcpy(&compressed, record.data() + vm_statistics64::compressorPageCount, 4);
      (void)(std::uint64_t{active} + wired + compressed);
    }
  }
  return 0;
}
