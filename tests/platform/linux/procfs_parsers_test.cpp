/*
 * Feeds literal /proc text to the parsers for CPU ticks, memory sizes, zone reserves and load
 * averages, and checks the numbers they give. The memory values then go on to two calculations:
 * the estimate of available memory and the encoded statistics record. Sizes are in KiB in the
 * parsed values but in pages in the zone reserves and the record, so the expected figures convert
 * between them with 4096-byte pages. Damaged, short and zero-padded input is tried along with good
 * lines.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host_statistics.h"
#include "platform/linux/linux_load_average.h"
#include "platform/linux/meminfo.h"
#include "platform/linux/proc_stat.h"
#include "platform/linux/vm_statistics_record.h"

namespace hv::platform::linux {
namespace {

TEST(ProcStat, MapsTheKernelsFieldsToFourCounters) {
  ProcStatTicks t;
  // user nice system idle iowait irq softirq steal guest guest_nice
  parseProcStat("cpu  301854 612 111922 8979004 3552 2 3944 7 44 36\n"
                "cpu0 10 1 20 300 4 5 6 7 2 1\n"
                "cpu1 1 2 3 4\n"                       // an old kernel's four fields
                "intr 1 2 3\nctxt 38014093\nbtime 1418183276\n",
                t);
  ASSERT_TRUE(t.hasTotal);
  // The four words are user, system, idle and nice. System also takes irq, softirq and steal; idle
  // also takes iowait.
  EXPECT_EQ(t.total, (TickWords{301854, 111922 + 2 + 3944 + 7, 8979004 + 3552, 612}));
  ASSERT_EQ(t.perProcessor.size(), 2u);
  EXPECT_EQ(t.perProcessor[0], (TickWords{10, 20 + 5 + 6 + 7, 304, 1}));  // guest stays inside user
  EXPECT_EQ(t.perProcessor[1], (TickWords{1, 3, 4, 2}));
  EXPECT_TRUE(t.perProcessorValid);
}

TEST(ProcStat, SurvivesTheTraps) {
  ProcStatTicks t;
  // Counters above 2^32 are taken modulo 2^32, as the reader's wrap rule expects.
  parseProcStat("cpu 4294967297 0 4294967295 1 1 0 0 0", t);  // no final newline
  // 4294967297 - 2^32 leaves 1 for user; idle is 1 + 1 = 2.
  EXPECT_EQ(t.total, (TickWords{1, UINT32_MAX, 2, 0}));
  // The explicit length keeps the zero bytes, which a plain literal would lose: 25 characters of
  // text and 3 zeros.
  parseProcStat(std::string("cpu 1 2 3 4\ncpu0 1 2 3 4\n\0\0\0\0", 28), t);  // NUL padding
  EXPECT_EQ(t.perProcessor.size(), 1u);
  // The same object is used again throughout, so each parse must clear what the last one left.
  parseProcStat("", t);
  EXPECT_FALSE(t.hasTotal);
  EXPECT_TRUE(t.perProcessor.empty());
  parseProcStat("cpu 1 2 3\ncpu0 1 2 x 4\ncpu1 1 2 3 4\n", t);  // too short; damaged
  EXPECT_FALSE(t.hasTotal);
  EXPECT_FALSE(t.perProcessorValid);
  parseProcStat("cpux 1 2 3 4\ncpu 1 2 3 4 99999999999999999999\n", t);  // not a cpu line; overflow
  EXPECT_FALSE(t.hasTotal);
  // The intr line grows to over 420,000 bytes; the cpu0 line after it must still be found.
  std::string longIntr = "cpu 1 2 3 4\nintr";
  for (int i = 0; i < 70000; ++i) longIntr += " 12345";
  longIntr += "\ncpu0 5 6 7 8\n";
  parseProcStat(longIntr, t);
  EXPECT_TRUE(t.hasTotal);
  EXPECT_EQ(t.perProcessor.size(), 1u);
}

TEST(Meminfo, ParsesSizesOnly) {
  const auto v = parseMeminfo("MemTotal:        3742148 kB\nMemFree: 225472 kB\nHugePages_Total:       0\n"
                              "Active(file):     213412 kB\nMemTotal: 1 kB\nZswap: x kB\nCached:");
  EXPECT_EQ(v.memTotal, 3742148u);  // the first of a repeated name
  EXPECT_EQ(v.memFree, 225472u);
  EXPECT_EQ(v.activeFile, 213412u);
  EXPECT_EQ(v.zswap, std::nullopt);
  EXPECT_EQ(v.cached, std::nullopt);
  EXPECT_EQ(v.memAvailable, std::nullopt);
  EXPECT_EQ(parseMeminfo(std::string("MemFree: 7 kB\0\0", 15)).memFree, 7u);
}

TEST(Meminfo, TheKernelsAvailableEstimate) {
  MeminfoValues v;
  // With 4 KiB pages, a low watermark of 1000 pages is 4000 KiB and a reserve of 2000 is 8000 KiB.
  // The file pages give 160,000 - 4000, the slab 40,000 - 4000.
  v.memTotal = 1'000'000;
  v.memFree = 200'000;
  v.activeFile = 100'000;
  v.inactiveFile = 60'000;
  v.sReclaimable = 40'000;
  // free − reserve + file LRU − min(LRU/2, low) + slab − min(slab/2, low)
  EXPECT_EQ(estimateMemAvailable(v, {1000, 2000}, 4096), 200'000u - 8'000 + 156'000 + 36'000);
  EXPECT_EQ(estimateMemAvailable(v, {}, 4096), 200'000u + 160'000 + 40'000);  // no zoneinfo
  v.kReclaimable = 50'000;  // includes the reclaimable slab
  EXPECT_EQ(estimateMemAvailable(v, {}, 4096), 200'000u + 160'000 + 50'000);
  v.memFree = 1'000;
  v.activeFile = v.inactiveFile = 0;
  v.kReclaimable = 0;
  // The reserve alone is 400,000 KiB against 1000 free, so the unsigned result must be held at 0
  // and not wrap.
  EXPECT_EQ(estimateMemAvailable(v, {1000, 100'000}, 4096), 0u);  // never below 0
  v.memFree.reset();
  EXPECT_EQ(estimateMemAvailable(v, {}, 4096), std::nullopt);

  const char* zoneinfo =
      "Node 0, zone      DMA\n"
      "  pages free     3977\n"
      "        min      53\n        low      66\n        high     79\n"
      "        managed  3840\n"
      "        protection: (0, 3018, 5194, 5194, 5194)\n"
      "  pagesets\n    cpu: 0\n              count: 0\n              high:  999\n"
      "Node 0, zone   Normal\n"
      "        low      20\n        high     30\n        managed  1000000\n"
      "        protection: (0, 0, 0, 0, 0)\n"
      "Node 0, zone  Movable\n  pages free     0\n";
  const ZoneReserves z = parseZoneinfo(zoneinfo);
  // 66 from DMA and 20 from Normal; Movable has no low line and adds nothing.
  EXPECT_EQ(z.lowWatermarkPages, 86u);
  EXPECT_EQ(z.totalReservePages, 3840u + 30);  // DMA's 5194 + 79 capped at its managed pages
}

TEST(VMStatisticsRecord, UsedIsTotalMinusAvailableAndCacheIsBuffCache) {
  namespace vm = vm_statistics64;
  MeminfoValues v;
  v.memTotal = 1'000'000;
  v.memFree = 100'000;
  v.memAvailable = 600'000;
  v.buffers = 20'000;
  v.cached = 300'000;
  v.sReclaimable = 40'000;
  v.sUnreclaim = 30'000;
  v.kernelStack = 8'000;
  v.pageTables = 2'000;
  v.zswap = 12'000;
  std::array<std::uint8_t, vm::bufferBytes> out{};
  // Filled with a non-zero pattern so that the zero check on the tail proves the encoder cleared
  // it.
  out.fill(0xAB);
  ASSERT_TRUE(encodeVMStatistics(v, {}, 4096, out));
  auto at = [&](std::size_t offset) {
    std::uint32_t w;
    std::memcpy(&w, out.data() + offset, 4);
    return w;
  };
  EXPECT_EQ(at(vm::compressorPageCount), 3'000u);
  // Wired is unreclaimable slab, kernel stacks and page tables: 30,000 + 8000 + 2000 = 40,000 KiB,
  // or 10,000 pages. Active is what remains of used memory, 100,000 - 10,000 - 3000 = 87,000
  // pages.
  EXPECT_EQ(at(vm::wireCount), 10'000u);
  EXPECT_EQ(at(vm::activeCount) + at(vm::wireCount) + at(vm::compressorPageCount), 100'000u);  // 400,000 KiB
  EXPECT_EQ(at(vm::inactiveCount), 80'000u);
  EXPECT_EQ(at(vm::purgeableCount), 10'000u);
  EXPECT_EQ(at(vm::freeCount), 25'000u);
  EXPECT_EQ(at(vm::recordBytes), 0u);  // the rest of the buffer is zero
  EXPECT_FALSE(encodeVMStatistics(MeminfoValues{}, {}, 4096, out));

  // More kernel memory than "used" (a damaged file): still adds up.
  v.sUnreclaim = 900'000;
  // Kernel memory is now 910,000 KiB against 400,000 used, so active falls to 0 and wired must be
  // cut to keep the sum.
  ASSERT_TRUE(encodeVMStatistics(v, {}, 4096, out));
  EXPECT_EQ(at(vm::activeCount), 0u);
  EXPECT_EQ(at(vm::activeCount) + at(vm::wireCount) + at(vm::compressorPageCount), 100'000u);
}

TEST(LoadAverage, Parser) {
  double out[3] = {};
  EXPECT_EQ(parseLoadAverage("0.21 0.37 0.39 1/719 19737\n", out), 3);
  EXPECT_EQ(out[2], 0.39);
  // The result counts the numbers read before the first bad one; -1 means there were none. A
  // shorter span also ends the reading.
  EXPECT_EQ(parseLoadAverage("1.5 x", out), 1);
  EXPECT_EQ(parseLoadAverage("", out), -1);
  EXPECT_EQ(parseLoadAverage(std::string("\0 1 2", 5), out), -1);
  EXPECT_EQ(parseLoadAverage("2 3 4", std::span(out, 2)), 2);
}

}  // namespace
}  // namespace hv::platform::linux
