// One memory read on this machine.

#include <benchmark/benchmark.h>

#include "platform/linux/linux_host_statistics.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_process_information.h"
#include "providers/memory_reader.h"

namespace {

using namespace hv;
namespace pl = platform::linux;

void MemoryReaderReadThisMachine(benchmark::State& state) {
  const pl::FileRoot root("/");
  providers::MemoryReader reader(std::make_shared<pl::LinuxHostStatistics>(root),
                                 std::make_shared<pl::LinuxKernelParameters>(root),
                                 std::make_shared<pl::LinuxProcessInformation>());
  // The reader and its three sources are built once and serve the whole loop, so the timing covers
  // repeated reads and no construction. This extra read keeps first-call work, such as filling
  // cold file caches, out of it too.
  reader.read();
  for (auto _ : state) benchmark::DoNotOptimize(reader.read());
}
BENCHMARK(MemoryReaderReadThisMachine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
