// One GPU read on this machine (no graphics card here) and on captured
// cards: the accelerator statistics every read, and the device list on the
// reads that refresh it (every 10 s). Also the PCI id database's one-time
// parse.

#include <benchmark/benchmark.h>

#include "platform/linux/linux_graphics.h"
#include "providers/gpu_reader.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/file_state.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/temporary_tree.h"

namespace {

using namespace hv;
namespace pl = platform::linux;

const std::string lact = std::string(HV_FIXTURES_DIR) + "/captures/LACT/snapshots";

// Reads GPUs under `root`; with `refreshDevices`, every read re-enumerates
// the device list too.
void readGPUs(benchmark::State& state, const std::string& root, bool refreshDevices) {
  auto graphics = std::make_shared<pl::LinuxGraphics>(pl::FileRoot(root), std::make_shared<pl::LoadedNvidiaManagement>());
  auto clock = std::make_shared<testing::ManualClock>();
  providers::GPUReader reader({graphics, graphics, nullptr, clock});
  if (!reader.read()) state.SkipWithError("no GPU answer");
  for (auto _ : state) {
    if (refreshDevices) clock->advance(providers::GPUReader::metalRefreshIntervalSeconds);
    benchmark::DoNotOptimize(reader.read());
  }
}

void GPUReadThisMachine(benchmark::State& state) { readGPUs(state, "/", false); }
BENCHMARK(GPUReadThisMachine)->Unit(benchmark::kMicrosecond);

void GPUReadThisMachineWithDeviceList(benchmark::State& state) { readGPUs(state, "/", true); }
BENCHMARK(GPUReadThisMachineWithDeviceList)->Unit(benchmark::kMicrosecond);

// Two cards (amdgpu with statistics, i915).
void GPUReadProcfsCapture(benchmark::State& state) {
  testing::CaptureTree capture("procfs/fixtures");
  capture.tree().symlink(lact + "/pci.ids", "/usr/share/misc/pci.ids");
  readGPUs(state, capture.root(), state.range(0) != 0);
}
BENCHMARK(GPUReadProcfsCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One card with busy percentage, VRAM and three hwmon inputs whose files are
// NUL-padded pages; one with sixteen hwmon inputs.
void GPUReadLactCard(benchmark::State& state, const std::string& card) {
  testing::TemporaryTree tree;
  tree.symlink(lact + "/" + card, "/sys/class/drm/" + card.substr(card.rfind('/') + 1));
  tree.symlink(lact + "/pci.ids", "/usr/share/misc/pci.ids");
  readGPUs(state, tree.root(), state.range(0) != 0);
}
BENCHMARK_CAPTURE(GPUReadLactCard, rx6900xt, std::string("amd/rx6900xt/card0"))
    ->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GPUReadLactCard, b580, std::string("intel/b580/card1"))
    ->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The database is parsed once per process, on the first name looked up,
// keeping the names of the cards present (Arg 1: two cards of two vendors;
// Arg 0: every name, for comparison).
void PciIdDatabaseParse(benchmark::State& state) {
  const std::string text = testing::readFile("/usr/share/misc/pci.ids");
  if (text.empty()) state.SkipWithError("no pci.ids on this machine");
  std::size_t bytes = 0;
  pl::PciIdDatabase::Filter keep;
  if (state.range(0) != 0) {
    keep = [](std::uint16_t v, std::optional<std::uint16_t> d) {
      return (v == 0x1002 && (!d || d == 0x73bf)) || (v == 0x8086 && (!d || d == 0x9a49));
    };
  }
  for (auto _ : state) {
    const pl::PciIdDatabase db = pl::PciIdDatabase::parse(text, keep);
    bytes = db.memoryBytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["kept_bytes"] = static_cast<double>(bytes);
  state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(PciIdDatabaseParse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
