// One system information read on this machine and on a captured tree (the
// identity is computed on the first read; the benchmark measures the live
// part: host name, thermal zones, platform profile, uptime).

#include <benchmark/benchmark.h>

#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_process_information.h"
#include "platform/linux/platform_words.h"
#include "providers/system_info_reader.h"
#include "tests/doubles/capture_tree.h"

namespace {

using namespace hv;
namespace pl = platform::linux;

providers::SystemInfoReader reader(const std::string& root) {
  return providers::SystemInfoReader({std::make_shared<pl::LinuxKernelParameters>(pl::FileRoot(root)),
                                      std::make_shared<pl::LinuxProcessInformation>(pl::FileRoot(root)),
                                      std::make_shared<pl::LinuxClock>(), pl::platformWords()});
}

void SystemInfoReadThisMachine(benchmark::State& state) {
  auto r = reader("/");
  r.read();
  for (auto _ : state) benchmark::DoNotOptimize(r.read());
}
BENCHMARK(SystemInfoReadThisMachine)->Unit(benchmark::kMicrosecond);

// The identity (os-release, kernel parameters) as the first read computes it.
void SystemInfoIdentityThisMachine(benchmark::State& state) {
  for (auto _ : state) {
    auto r = reader("/");
    benchmark::DoNotOptimize(r.identity());
  }
}
BENCHMARK(SystemInfoIdentityThisMachine)->Unit(benchmark::kMicrosecond);

void SystemInfoReadCapture(benchmark::State& state) {
  testing::CaptureTree capture("procfs/fixtures");  // two thermal zones
  auto r = reader(capture.root());
  r.read();
  for (auto _ : state) benchmark::DoNotOptimize(r.read());
}
BENCHMARK(SystemInfoReadCapture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
