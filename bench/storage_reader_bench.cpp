// One volume read on this machine and on the captured mount tables (their
// mount points do not exist here, so statvfs is answered by a script).

#include <benchmark/benchmark.h>

#include "platform/linux/linux_mounted_volumes.h"
#include "providers/storage_reader.h"
#include "tests/doubles/temporary_tree.h"
#include "tests/doubles/volume_system_calls.h"

namespace {

using namespace hv;
namespace pl = platform::linux;

void StorageReadThisMachine(benchmark::State& state) {
  providers::StorageReader reader(
      std::make_shared<pl::LinuxMountedVolumes>(pl::FileRoot("/"), std::make_shared<pl::LiveVolumeSystemCalls>()));
  if (!reader.read()) state.SkipWithError("no volume list");
  for (auto _ : state) benchmark::DoNotOptimize(reader.read());
}
BENCHMARK(StorageReadThisMachine)->Unit(benchmark::kMicrosecond);

void StorageReadCapture(benchmark::State& state, const std::string& mountinfo) {
  testing::TemporaryTree tree;
  tree.symlink(std::string(HV_FIXTURES_DIR) + "/captures/" + mountinfo, "/proc/self/mountinfo");
  auto calls = std::make_shared<testing::ScriptedVolumeSystemCalls>();
  calls->capacities = {{"/", {1000, 400}}, {"/var/lib/containers/storage/overlay", {2000, 100}}};
  calls->enterAll = false;
  calls->enterable = {"/", "/var/lib/containers/storage/overlay"};
  providers::StorageReader reader(std::make_shared<pl::LinuxMountedVolumes>(pl::FileRoot(tree.root()), calls));
  if (!reader.read()) state.SkipWithError("no volume list");
  for (auto _ : state) benchmark::DoNotOptimize(reader.read());
}
// 8 lines, 3 volumes listed; 32 lines with pseudo filesystems, bind repeats.
BENCHMARK_CAPTURE(StorageReadCapture, procfs, std::string("procfs/fixtures/proc/26231/mountinfo"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StorageReadCapture, node_exporter, std::string("node_exporter/proc/1/mountinfo"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
