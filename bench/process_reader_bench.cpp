// One ProcessReader.read() on this machine at about 200, 1,000 and 5,000
// processes, against a bare scan that opens, reads and closes every
// /proc/[pid]/stat. Extra processes are sleeping children of the benchmark,
// forked to reach the count; both cases run at each count in the same run.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "app/linux_readers.h"
#include "platform/linux/linux_clock.h"

namespace {

std::vector<pid_t> sleepers;

std::size_t processCount() {
  std::size_t n = 0;
  DIR* dir = ::opendir("/proc");
  while (const dirent* e = ::readdir(dir)) n += (e->d_name[0] >= '1' && e->d_name[0] <= '9') ? 1 : 0;
  ::closedir(dir);
  return n;
}

// Forks or stops sleeping children until the machine has about `target`
// processes.
void ensureProcesses(std::size_t target) {
  std::size_t now = processCount();
  while (now > target && !sleepers.empty()) {
    ::kill(sleepers.back(), SIGKILL);
    ::waitpid(sleepers.back(), nullptr, 0);
    sleepers.pop_back();
    --now;
  }
  for (; now < target; ++now) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (;;) ::pause();
    }
    if (pid < 0) break;
    sleepers.push_back(pid);
  }
}

// What every monitor pays at least: open, read and close each stat file.
void bareScan(std::string& buffer) {
  DIR* dir = ::opendir("/proc");
  char path[300];
  while (const dirent* e = ::readdir(dir)) {
    if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
    std::snprintf(path, sizeof path, "/proc/%s/stat", e->d_name);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    benchmark::DoNotOptimize(n);
    ::close(fd);
  }
  ::closedir(dir);
}

void BM_BareStatScan(benchmark::State& state) {
  ensureProcesses(static_cast<std::size_t>(state.range(0)));
  std::string buffer(4096, '\0');
  for (auto _ : state) bareScan(buffer);
  state.counters["processes"] = static_cast<double>(processCount());
  state.counters["us_per_process"] = benchmark::Counter(
      static_cast<double>(processCount()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ProcessReaderRead(benchmark::State& state) {
  ensureProcesses(static_cast<std::size_t>(state.range(0)));
  auto clock = std::make_shared<hv::platform::linux::LinuxClock>();
  auto reader = hv::app::makeLinuxProcessReader(hv::platform::linux::FileRoot(), clock);
  reader->read();  // baselines, names and paths
  std::size_t listed = 0;
  for (auto _ : state) {
    auto sample = reader->read();
    listed = sample.all.size();
    benchmark::DoNotOptimize(sample);
  }
  state.counters["processes"] = static_cast<double>(listed);
  state.counters["us_per_process"] =
      benchmark::Counter(static_cast<double>(listed) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each size: the bare scan, then the reader, so both see the same processes.
BENCHMARK(BM_BareStatScan)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ProcessReaderRead)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareStatScan)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ProcessReaderRead)->Arg(1000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_BareStatScan)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_ProcessReaderRead)->Arg(5000)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ensureProcesses(0);
  return 0;
}
