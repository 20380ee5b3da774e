#pragma once

// The host's processor and virtual-memory statistics: machine-wide tick
// counters, per-processor tick counters and the 64-bit virtual-memory
// statistics record with the page size. A reader obtains a host port at the
// start of a read and releases it at the end (on every path); every
// statistics call of that read passes the port, so an implementation may
// answer all calls of one read from one snapshot of its sources.
//
// Results are kernel return codes: 0 success, anything else a failure.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hv::platform {

using HostPort = std::uint32_t;  // 0: no port

namespace kern_return {
inline constexpr int success = 0;
inline constexpr int invalidArgument = 4;
inline constexpr int failure = 5;
}  // namespace kern_return

namespace host_flavor {
inline constexpr int cpuLoadInfo = 3;     // machine-wide ticks, 4 words
inline constexpr int vmInfo64 = 4;        // the 64-bit virtual-memory record
}  // namespace host_flavor

namespace processor_flavor {
inline constexpr int cpuLoadInfo = 2;     // per-processor ticks, 4 words each
}  // namespace processor_flavor

// Tick counter order in every 4-word set: user, system, idle, nice.
namespace cpu_state {
inline constexpr std::size_t user = 0;
inline constexpr std::size_t system = 1;
inline constexpr std::size_t idle = 2;
inline constexpr std::size_t nice = 3;
inline constexpr std::uint32_t count = 4;
}  // namespace cpu_state

// The 64-bit virtual-memory statistics record: the buffer the reader hands
// over is 248 bytes (62 words); the page counts it uses are 32-bit values at
// their standard byte offsets (native order).
namespace vm_statistics64 {
inline constexpr std::size_t bufferBytes = 248;
inline constexpr std::uint32_t bufferWords = 62;
inline constexpr std::size_t recordBytes = 152;  // what the kernel fills: 38 words
inline constexpr std::size_t freeCount = 0;
inline constexpr std::size_t activeCount = 4;
inline constexpr std::size_t inactiveCount = 8;
inline constexpr std::size_t wireCount = 12;
inline constexpr std::size_t purgeableCount = 88;
inline constexpr std::size_t speculativeCount = 92;
inline constexpr std::size_t compressorPageCount = 128;
inline constexpr std::size_t internalPageCount = 140;
}  // namespace vm_statistics64

class HostStatistics {
 public:
  virtual ~HostStatistics() = default;

  virtual HostPort hostSelf() = 0;
  virtual void deallocatePort(HostPort port) = 0;

  // `count`: the capacity of `info` in 32-bit words on the way in, the
  // words written on the way out.
  virtual int hostStatistics(HostPort port, int flavor, std::span<std::uint32_t> info, std::uint32_t& count) = 0;
  // As above for the 64-bit records; `info` is a byte buffer whose capacity
  // `count` gives in 32-bit words.
  virtual int hostStatistics64(HostPort port, int flavor, std::span<std::uint8_t> info, std::uint32_t& count) = 0;
  virtual int hostPageSize(HostPort port, std::uint64_t& pageSize) = 0;
  // The per-processor words (4 per processor) are written into `info`,
  // which the caller keeps between reads (so nothing is allocated per
  // read once it has grown); `processorCount` receives the processor count.
  virtual int hostProcessorInfo(HostPort port, int flavor, std::uint32_t& processorCount,
                                std::vector<std::uint32_t>& info) = 0;
};

}  // namespace hv::platform
