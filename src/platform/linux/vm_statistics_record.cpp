/*
 * Turns meminfo amounts in KiB into a record of 32-bit page counts. Used memory is total minus
 * available, and compressed, wired and active pages are carved out of it in that order, each
 * limited to what remains. Before narrowing to 32 bits, the three therefore add up to the used
 * pages.
 */
#include "platform/linux/vm_statistics_record.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/host_statistics.h"

namespace hv::platform::linux {

namespace vm = vm_statistics64;

namespace {

// An unsigned sum that wrapped is smaller than either operand.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

// KiB to pages, rounded to the nearest page.
std::uint64_t pages(std::uint64_t kib, std::uint64_t pageSizeBytes) {
  // With 4096-byte pages, 6 KiB is 1.5 pages, and adding 0.5 before truncation gives 2. Floating
  // point avoids overflow in the multiplication by 1024.
  const long double bytes = static_cast<long double>(kib) * 1024.0L;
  return static_cast<std::uint64_t>(std::min<long double>(bytes / pageSizeBytes + 0.5L, 18446744073709551615.0L));
}

}  // namespace

bool encodeVMStatistics(const MeminfoValues& v, const ZoneReserves& zones, std::uint64_t pageSizeBytes,
                        std::span<std::uint8_t> out) {
  if (!v.memTotal || !v.memFree || pageSizeBytes == 0) return false;
  const std::uint64_t total = *v.memTotal;
  std::uint64_t available = v.memAvailable ? *v.memAvailable : estimateMemAvailable(v, zones, pageSizeBytes).value_or(0);
  available = std::min(available, total);
  const std::uint64_t used = total - available;
  const std::uint64_t compressed = std::min(v.zswap.value_or(0), used);
  std::uint64_t kernel = saturatingAdd(v.sUnreclaim.value_or(0), v.kernelStack.value_or(0));
  kernel = saturatingAdd(kernel, v.pageTables.value_or(0));
  kernel = saturatingAdd(kernel, v.secPageTables.value_or(0));
  // compressed was capped at used, so this subtraction cannot wrap.
  const std::uint64_t wired = std::min(kernel, used - compressed);

  const std::uint64_t usedPages = pages(used, pageSizeBytes);
  const std::uint64_t compressedPages = std::min(pages(compressed, pageSizeBytes), usedPages);
  // Rounding each part separately can exceed the whole, so the caps are repeated in pages. With 16
  // KiB pages, 16 KiB used, 8 compressed and 8 wired round to 1, 1 and 1; wired is then cut to 0.
  const std::uint64_t wiredPages = std::min(pages(wired, pageSizeBytes), usedPages - compressedPages);
  const std::uint64_t activePages = usedPages - compressedPages - wiredPages;

  std::array<std::uint8_t, vm::recordBytes> record{};
  auto put = [&](std::size_t offset, std::uint64_t count) {
    const auto word = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, UINT32_MAX));
    std::memcpy(record.data() + offset, &word, sizeof word);
  };
  put(vm::freeCount, pages(*v.memFree, pageSizeBytes));
  put(vm::activeCount, activePages);
  put(vm::inactiveCount, pages(saturatingAdd(v.buffers.value_or(0), v.cached.value_or(0)), pageSizeBytes));
  put(vm::wireCount, wiredPages);
  put(vm::purgeableCount, pages(v.sReclaimable.value_or(0), pageSizeBytes));
  put(vm::compressorPageCount, compressedPages);
  // A longer buffer ends in zeros and a shorter one gets only the record's beginning.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  std::copy_n(record.begin(), std::min(record.size(), out.size()), out.begin());
  return true;
}

}  // namespace hv::platform::linux
