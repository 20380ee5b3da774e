#pragma once

// The 64-bit virtual-memory statistics record, encoded from /proc/meminfo
// (KiB) so that the memory reader's own decoding shows what `free` shows:
//   active + wired + compressed = MemTotal − MemAvailable ("used")
//     compressed = the zswap pool (Zswap), at most "used"
//     wired      = kernel memory that cannot be reclaimed (SUnreclaim +
//                  KernelStack + PageTables + SecPageTables), at most the
//                  rest of "used"
//     active     = the rest of "used"
//   inactive   = Buffers + Cached (page cache)
//   purgeable  = SReclaimable (reclaimable slab); inactive + purgeable is
//                `free`'s buff/cache
//   free       = MemFree
// MemAvailable missing: the kernel's own estimate (meminfo.h). Sizes become
// pages of `pageSizeBytes` rounded to the nearest page, each count at most
// 2^32 − 1.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/linux/meminfo.h"

namespace hv::platform::linux {

// Writes the record into `out` (at most its size; the rest zero). False
// when MemTotal or MemFree is missing or the page size is 0.
bool encodeVMStatistics(const MeminfoValues& values, const ZoneReserves& zones, std::uint64_t pageSizeBytes,
                        std::span<std::uint8_t> out);

}  // namespace hv::platform::linux
