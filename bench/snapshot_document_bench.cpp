// Cost of writing the snapshot document for a full machine: 300 processes,
// 8 volumes, 20 interfaces, 2 GPUs, a power record and 16 processors.

#include <benchmark/benchmark.h>

#include "model/snapshot_document.h"
#include "tests/doubles/sample_snapshot.h"

namespace {

void BM_encodedSnapshot(benchmark::State& state) {
  const hv::model::SystemSnapshot snapshot = hv::testing::fullSnapshot(
      {.processes = 300, .volumes = 8, .interfaces = 20, .gpus = 2, .cores = 16});
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto document = hv::model::encodedSnapshot(snapshot);
    if (!document) {
      state.SkipWithError(document.error().message.c_str());
      break;
    }
    bytes = document.value().size();
    benchmark::DoNotOptimize(document);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_encodedSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
