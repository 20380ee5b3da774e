#pragma once

// ProcessReader: every running process with its name, executable path, CPU
// percentage and resident memory, plus the 18 processes using the most CPU
// and the 18 using the most memory.
//
// A reference object owned by the sampler and called only on the process
// queue, one read or reset at a time; no locks. CPU percentages are rates, so
// it keeps the previous CPU time of every process, keyed by pid and guarded
// by the start time against pid reuse. Names and paths are cached per
// process and re-read on a staggered schedule. Scratch storage is reused
// between reads and shrunk only after it stayed much larger than needed for
// 30 seconds.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/records.h"
#include "platform/clock.h"
#include "platform/process_library.h"
#include "providers/sysctl.h"

namespace hv::providers {

// The platform services one process reader calls.
struct ProcessServices {
  std::shared_ptr<platform::ProcessLibrary> library;
  std::shared_ptr<platform::Timebase> timebase;
  std::shared_ptr<const platform::Clock> clock;
};

// Equality of both fields identifies one process instance across reads; a
// reused pid gets a different start time.
struct ProcessIdentity {
  std::uint64_t startSeconds = 0;
  std::uint64_t startMicroseconds = 0;
  bool operator==(const ProcessIdentity&) const = default;
};

struct CPUTimeSample {
  ProcessIdentity identity;
  std::uint64_t totalMachTime = 0;  // user + system, native timebase ticks
};

struct ProcessMetadata {
  ProcessIdentity identity;
  std::string name;
  std::string command;
  double nextRefreshUptime = 0;  // seconds of uptime at which name and path are read again
};

// One process as read in this pass.
struct RawProcess {
  std::int32_t pid = 0;
  ProcessIdentity identity;
  std::string name;
  std::string command;
  std::uint64_t totalMachTime = 0;
  std::uint64_t residentMemoryBytes = 0;
};

class ProcessReader {
 public:
  static constexpr std::int32_t defaultMaximumPIDCapacity = 131072;
  static constexpr std::size_t shortListLength = 18;
  static constexpr double scratchTrimDelay = 30;       // seconds oversized before trimming
  static constexpr double metadataRefreshInterval = 10;  // seconds

  // Reads the fixed values ("kern.maxproc", "hw.tbfrequency" or the
  // timebase) once, here.
  ProcessReader(ProcessServices services, const Sysctl& sysctl);
  ProcessReader(const ProcessReader&) = delete;
  ProcessReader& operator=(const ProcessReader&) = delete;

  // Never fails: an unreadable process list gives the empty sample, and so
  // does the first read after creation or reset (it only stores baselines).
  model::ProcessSample read();
  // Drops the CPU baselines and releases the scratch storage; the name
  // cache stays (compacted when far larger than its entries need).
  void resetDeltas();

  std::int32_t maximumPIDCapacityValue() const { return maximumPIDCapacity; }
  double nativeTimebaseFrequencyHzValue() const { return nativeTimebaseFrequencyHz; }

  // The last non-empty component of a path split at "/" (empty if none).
  static std::string_view lastPathComponent(std::string_view path);
  // The bytes decoded as UTF-8, each maximal invalid subsequence replaced by
  // U+FFFD.
  static std::string decodeUTF8(std::string_view bytes);
 private:
  // Inserts `entry` into `list` (descending by `key`, ties by ascending pid),
  // keeping at most shortListLength entries.
  template <class Key>
  static void insertBounded(std::vector<model::ProcessStats>& list, const model::ProcessStats& entry, Key key);

  using CPUTable = std::vector<std::pair<std::int32_t, CPUTimeSample>>;  // kept sorted by pid

  bool readRawProcesses(double now);
  bool readProcess(std::int32_t pid, double now);
  std::optional<std::string> processPath(std::int32_t pid);
  std::string processName(std::int32_t pid);
  void trimScratchStorageIfNeeded(std::size_t activeProcessCount, double nowUptime);
  bool storageIsOversized(std::size_t target) const;
  std::size_t scratchTarget(std::size_t count) const;
  void compactMetadata();
  static const CPUTimeSample* findSample(const CPUTable& table, std::int32_t pid);
  static void sortByPID(CPUTable& table);
  static void sortPIDs(std::vector<std::int32_t>& pids);

  ProcessServices services_;

  CPUTable previousCPUByPID;
  CPUTable nextCPUByPID;
  std::unordered_map<std::int32_t, ProcessMetadata> metadataByPID;
  std::optional<double> previousReadUptime;
  std::vector<std::int32_t> pidBuffer;
  std::vector<RawProcess> rawProcessBuffer;
  std::vector<std::int32_t> activePIDBuffer;  // the set of pids seen in this read, kept sorted
  std::vector<std::int32_t> staleMetadataPIDBuffer;
  std::int64_t lastListedPIDCount = 0;
  std::optional<double> scratchOversizeSinceUptime;
  std::array<char, platform::process::pathBufferSize> pathBuffer{};
  std::array<char, platform::process::nameBufferSize> nameBuffer{};
  double nativeTimebaseFrequencyHz = 1e9;
  std::int32_t maximumPIDCapacity = defaultMaximumPIDCapacity;
};

}  // namespace hv::providers
