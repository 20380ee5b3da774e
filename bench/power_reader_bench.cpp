// One power read on this machine (no power supply here) and on the captured
// trees (a battery and its AC adapter).

#include <benchmark/benchmark.h>

#include "platform/linux/linux_power_sources.h"
#include "providers/power_reader.h"
#include "tests/doubles/capture_tree.h"

namespace {

using namespace hv;
namespace pl = platform::linux;

// Tries one read first: on failure, SkipWithError makes the loop run zero times, so a failing read
// is never reported as a timing. The sources are built once, and each iteration is a complete read
// through them.
void readPower(benchmark::State& state, const std::string& root) {
  const pl::LinuxPowerSources sources{pl::FileRoot(root)};
  if (providers::PowerReader::read(sources).isFailure()) state.SkipWithError("power read failed");
  for (auto _ : state) benchmark::DoNotOptimize(providers::PowerReader::read(sources));
}

void PowerReadThisMachine(benchmark::State& state) { readPower(state, "/"); }
BENCHMARK(PowerReadThisMachine)->Unit(benchmark::kMicrosecond);

void PowerReadNodeExporterCapture(benchmark::State& state) {
  // The capture is a local of the case, so it lives until readPower has finished with the tree
  // under its root.
  testing::CaptureTree capture("node_exporter");
  readPower(state, capture.root());
}
BENCHMARK(PowerReadNodeExporterCapture)->Unit(benchmark::kMicrosecond);

void PowerReadProcfsCapture(benchmark::State& state) {
  testing::CaptureTree capture("procfs/fixtures");
  readPower(state, capture.root());
}
BENCHMARK(PowerReadProcfsCapture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
