#pragma once

// /proc/meminfo as numbers, and the kernel's own estimate of available
// memory for kernels that do not publish MemAvailable (before 3.14, and
// captured trees of such machines).
//
// All values are KiB as the file states them ("kB"); a line without a unit
// (the HugePages_* counts) is not a size and is ignored. Pure functions over
// the file's bytes.

#include <cstdint>
#include <optional>
#include <string_view>

namespace hv::platform::linux {

struct MeminfoValues {
  std::optional<std::uint64_t> memTotal;
  std::optional<std::uint64_t> memFree;
  std::optional<std::uint64_t> memAvailable;
  std::optional<std::uint64_t> buffers;
  std::optional<std::uint64_t> cached;
  std::optional<std::uint64_t> activeFile;
  std::optional<std::uint64_t> inactiveFile;
  std::optional<std::uint64_t> sReclaimable;
  std::optional<std::uint64_t> sUnreclaim;
  std::optional<std::uint64_t> kReclaimable;
  std::optional<std::uint64_t> kernelStack;
  std::optional<std::uint64_t> pageTables;
  std::optional<std::uint64_t> secPageTables;
  std::optional<std::uint64_t> zswap;
};

MeminfoValues parseMeminfo(std::string_view meminfo);

// Watermarks summed over every zone of /proc/zoneinfo, in pages.
struct ZoneReserves {
  std::uint64_t lowWatermarkPages = 0;  // sum of each zone's "low"
  // The kernel's totalreserve_pages: per zone, its largest lowmem reserve
  // ("protection") plus its "high" watermark, capped at its managed pages.
  std::uint64_t totalReservePages = 0;
};

ZoneReserves parseZoneinfo(std::string_view zoneinfo);

// The kernel's MemAvailable estimate (si_mem_available), in KiB:
//   free − reserve
//   + file LRU − min(file LRU / 2, low watermark)
//   + reclaimable kernel memory − min(reclaimable / 2, low watermark)
// where file LRU is Active(file) + Inactive(file), reclaimable is
// KReclaimable (SReclaimable on kernels without it), and reserve and low
// watermark come from `zones` (converted with `pageSizeBytes`; both 0 when
// /proc/zoneinfo is unavailable). Never below 0, never above MemTotal.
// Absent without MemTotal or MemFree.
std::optional<std::uint64_t> estimateMemAvailable(const MeminfoValues& values, const ZoneReserves& zones,
                                                  std::uint64_t pageSizeBytes);

}  // namespace hv::platform::linux
