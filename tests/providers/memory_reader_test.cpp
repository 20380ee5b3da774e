/*
 * Checks how host page counts turn into a memory record. MemoryRig holds scripted sources for the
 * counts, the kernel parameters and the process information; a test changes the script, builds a
 * reader on the same objects and compares the record with page counts times the page size. The
 * reader keeps the physical memory size after its first read, so that value has to be scripted
 * before then.
 */
#include "providers/memory_reader.h"

#include <gtest/gtest.h>

#include "tests/doubles/host_statistics.h"
#include "tests/doubles/kernel_parameters.h"

namespace hv::providers {
namespace {

namespace vm = platform::vm_statistics64;

struct MemoryRig {
  std::shared_ptr<testing::ScriptedHostStatistics> host = std::make_shared<testing::ScriptedHostStatistics>();
  std::shared_ptr<testing::ScriptedKernelParameters> kernel = std::make_shared<testing::ScriptedKernelParameters>();
  std::shared_ptr<testing::FixedProcessInformation> info = std::make_shared<testing::FixedProcessInformation>();
  MemoryRig() { kernel->setUInt64("hw.memsize", 1000 * 16384); }
  // Each call builds a new reader on the shared doubles, so a test of state kept between reads
  // must hold one reader in a local.
  MemoryReader reader() { return MemoryReader(host, kernel, info); }
};

TEST(MemoryReader, PageCountsBecomeBytes) {
  MemoryRig rig;
  rig.host->setPages(vm::activeCount, 300);
  rig.host->setPages(vm::wireCount, 100);
  rig.host->setPages(vm::compressorPageCount, 50);
  rig.host->setPages(vm::inactiveCount, 200);
  rig.host->setPages(vm::purgeableCount, 20);
  rig.host->setPages(vm::freeCount, 330);         // not used
  rig.host->setPages(vm::speculativeCount, 999);  // not used
  auto reader = rig.reader();
  const auto stats = reader.read();
  ASSERT_TRUE(stats);
  const std::uint64_t page = 16384;
  EXPECT_EQ(stats->totalBytes, 1000 * page);
  EXPECT_EQ(stats->activeBytes, 300 * page);
  EXPECT_EQ(stats->wiredBytes, 100 * page);
  EXPECT_EQ(stats->compressedBytes, 50 * page);
  EXPECT_EQ(stats->cachedBytes, 220 * page);  // inactive + purgeable, never in used
  EXPECT_EQ(stats->usedBytes, 450 * page);
  EXPECT_EQ(stats->availableBytes, 550 * page);
  EXPECT_EQ(rig.host->portsHeld(), 0);
}

TEST(MemoryReader, UsedNeverAboveTotal) {
  MemoryRig rig;
  // 900 + 200 = 1100 pages against a total of 1000: used is cut to the total, which leaves 0
  // available instead of an unsigned wrap.
  rig.host->setPages(vm::activeCount, 900);
  rig.host->setPages(vm::wireCount, 200);
  const auto stats = rig.reader().read();
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->usedBytes, stats->totalBytes);
  EXPECT_EQ(stats->availableBytes, 0u);
}

TEST(MemoryReader, PhysicalMemoryFallsBackAndIsReadOnce) {
  MemoryRig rig;
  rig.kernel->remove("hw.memsize");
  auto reader = rig.reader();
  EXPECT_EQ(reader.read()->totalBytes, 8ull << 30);
  // The key is back with another value, but the same reader still answers the 8 GiB it kept.
  rig.kernel->setUInt64("hw.memsize", 1);
  EXPECT_EQ(reader.read()->totalBytes, 8ull << 30);
}

TEST(MemoryReader, FailuresGiveNoRecord) {
  struct Case {
    const char* what;
    // A plain function pointer: the generic lambdas below convert to it only because they capture
    // nothing.
    void (*script)(testing::ScriptedHostStatistics&);
  } cases[] = {
      {"statistics fail", [](auto& h) { h.vmResult = 5; }},
      {"a count of 0", [](auto& h) { h.vmCountReturned = 0; }},
      {"no page size", [](auto& h) { h.pageSizeResult = 5; }},
      {"active bytes overflow", [](auto& h) { h.pageSize = 1ull << 40; h.setPages(vm::activeCount, 1u << 25); }},
      {"cached bytes overflow",
       [](auto& h) { h.pageSize = 1ull << 32; h.setPages(vm::inactiveCount, UINT32_MAX); h.setPages(vm::purgeableCount, UINT32_MAX); }},
      {"the sum overflows",
       [](auto& h) {
         // Each product fits in 64 bits, the largest being 2^64 - 2^32, so it is the addition of
         // active and wired that overflows.
         h.pageSize = 1ull << 32;
         h.setPages(vm::activeCount, UINT32_MAX);
         h.setPages(vm::wireCount, UINT32_MAX);
         h.setPages(vm::compressorPageCount, 3);
       }},
  };
  for (const Case& c : cases) {
    MemoryRig rig;
    c.script(*rig.host);
    EXPECT_EQ(rig.reader().read(), std::nullopt) << c.what;
    EXPECT_EQ(rig.host->portsHeld(), 0) << c.what;
  }
}

}  // namespace
}  // namespace hv::providers
