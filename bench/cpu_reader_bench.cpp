// One CPU read on this machine, and one CPU temperature composition on the
// PC path (controller keys) and on the HID path, over captured sysfs trees.

#include <benchmark/benchmark.h>

#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_hid_event_system.h"
#include "platform/linux/linux_host_statistics.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_load_average.h"
#include "platform/linux/linux_process_information.h"
#include "platform/linux/linux_smc_services.h"
#include "providers/cpu_reader.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/manual_clock.h"

namespace {

using namespace hv;
namespace pl = platform::linux;

// Builds the reader and its sources over one sysfs root. Both sensor services share a single
// catalog, and the catalog and the reader share the caller's clock, so advancing that clock moves
// time for both together. The architecture string selects the path under test: callers pass x86_64
// for the controller keys and aarch64 for the HID sensors.
std::shared_ptr<providers::HardwareTemperatureReader> temperatures(const std::string& root,
                                                                    std::shared_ptr<const platform::Clock> clock,
                                                                    const std::string& architecture) {
  auto kernel = std::make_shared<pl::LinuxKernelParameters>(pl::FileRoot(root),
                                                            pl::KernelParameterOptions{architecture, 100});
  auto sensors = std::make_shared<pl::TemperatureSensorCatalog>(pl::FileRoot(root), clock);
  return std::make_shared<providers::HardwareTemperatureReader>(providers::TemperatureServices{
      kernel, std::make_shared<pl::LinuxSMCServices>(sensors), std::make_shared<pl::LinuxHIDEventSystem>(sensors),
      clock});
}

void CPUReaderReadThisMachine(benchmark::State& state) {
  const pl::FileRoot root("/");
  auto clock = std::make_shared<pl::LinuxClock>();
  auto kernel = std::make_shared<pl::LinuxKernelParameters>(root);
  // The temperature part is given x86_64 whatever processor runs this, so it takes the
  // controller-key path.
  providers::CPUReader reader(providers::CPUReaderServices{
      std::make_shared<pl::LinuxHostStatistics>(root), std::make_shared<pl::LinuxLoadAverage>(root), kernel,
      std::make_shared<pl::LinuxProcessInformation>(), temperatures("/", clock, "x86_64")});
  // One read goes untimed, so work done only on a reader's first call does not count.
  reader.read();
  for (auto _ : state) benchmark::DoNotOptimize(reader.read());
}
BENCHMARK(CPUReaderReadThisMachine)->Unit(benchmark::kMicrosecond);

void CPUTemperaturePCPath(benchmark::State& state) {
  testing::CaptureTree capture("node_exporter");
  auto t = temperatures(capture.root(), std::make_shared<testing::ManualClock>(), "x86_64");
  // Guards against timing a path that found no sensor or the wrong one: after SkipWithError the
  // loop below runs zero iterations and the case is reported as an error.
  if (providers::cpuTemperature(*t) != 55.0) state.SkipWithError("unexpected temperature");
  for (auto _ : state) benchmark::DoNotOptimize(providers::cpuTemperature(*t));
}
BENCHMARK(CPUTemperaturePCPath)->Unit(benchmark::kMicrosecond);

// Every iteration 0.3 s later, so each composition loads the HID sensors.
void CPUTemperatureHIDPath(benchmark::State& state) {
  testing::CaptureTree capture("node_exporter");
  auto clock = std::make_shared<testing::ManualClock>();
  auto t = temperatures(capture.root(), clock, "aarch64");
  if (providers::cpuTemperature(*t) != 55.0) state.SkipWithError("unexpected temperature");
  for (auto _ : state) {
    // The step must exceed the 0.25 s for which the list is reused; with 0.2 s, the first
    // iteration would still be served from the load made by the check above.
    clock->advance(0.3);
    benchmark::DoNotOptimize(providers::cpuTemperature(*t));
  }
}
BENCHMARK(CPUTemperatureHIDPath)->Unit(benchmark::kMicrosecond);

// The same within 0.25 s of the last load: the cached list.
void CPUTemperatureHIDPathCached(benchmark::State& state) {
  testing::CaptureTree capture("node_exporter");
  auto t = temperatures(capture.root(), std::make_shared<testing::ManualClock>(), "aarch64");
  // This untimed call loads the list. The manual clock is never advanced afterwards, so the list's
  // age stays at 0 s however long the loop runs in real time.
  providers::cpuTemperature(*t);
  for (auto _ : state) benchmark::DoNotOptimize(providers::cpuTemperature(*t));
}
BENCHMARK(CPUTemperatureHIDPathCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
