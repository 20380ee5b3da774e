#pragma once

// The process services the process reader calls: the list of process
// identifiers, the task-information record of one process, its executable
// path and its short name. Byte counts and record offsets are those of
// `process` below; every answer about a process that has gone is a failure.
// Used on one reader's queue at a time.

#include <cstddef>
#include <cstdint>

namespace hv::platform {

namespace process {
// The task record flavour: the BSD record (136 bytes) followed by the task
// record (96 bytes), little-endian.
inline constexpr int pidTaskAllInfo = 2;
inline constexpr std::size_t taskAllInfoSize = 232;

// BSD record fields.
inline constexpr std::size_t statusOffset = 4;        // u32, run state
inline constexpr std::size_t pidOffset = 12;          // u32
inline constexpr std::size_t parentPidOffset = 16;    // u32
inline constexpr std::size_t commandOffset = 48;      // 16 bytes, zero-padded short name
inline constexpr std::size_t commandSize = 16;
inline constexpr std::size_t processGroupOffset = 100;  // u32
inline constexpr std::size_t niceOffset = 116;        // i32
inline constexpr std::size_t startSecondsOffset = 120;       // u64
inline constexpr std::size_t startMicrosecondsOffset = 128;  // u64
// Task record fields.
inline constexpr std::size_t virtualSizeOffset = 136;   // u64 bytes
inline constexpr std::size_t residentSizeOffset = 144;  // u64 bytes
inline constexpr std::size_t totalUserOffset = 152;     // u64 native timebase ticks
inline constexpr std::size_t totalSystemOffset = 160;   // u64 native timebase ticks
inline constexpr std::size_t threadCountOffset = 220;   // i32
inline constexpr std::size_t priorityOffset = 228;      // i32

// Sizes of the reader's path and name buffers.
inline constexpr std::size_t pathBufferSize = 4096;
inline constexpr std::size_t nameBufferSize = 1024;
}  // namespace process

class ProcessLibrary {
 public:
  virtual ~ProcessLibrary() = default;
  // With `buffer` null: the number of processes now. Otherwise fills the
  // buffer (`bufferSize` bytes) with process identifiers and returns how many
  // it wrote; a result that fills the buffer may mean more did not fit.
  // Below 1: failure.
  virtual int proc_listallpids(std::int32_t* buffer, int bufferSize) = 0;
  // Fills `buffer` with the record of `flavor` for `pid` and returns the
  // bytes written; 0 or less when the process cannot be read.
  virtual int proc_pidinfo(std::int32_t pid, int flavor, std::uint64_t arg, void* buffer, int bufferSize) = 0;
  // The executable's path into `buffer`, zero-terminated; returns its byte
  // count, below 1 on failure.
  virtual int proc_pidpath(std::int32_t pid, char* buffer, std::uint32_t bufferSize) = 0;
  // The short process name into `buffer`, zero-terminated; returns its byte
  // count, below 1 on failure.
  virtual int proc_name(std::int32_t pid, char* buffer, std::uint32_t bufferSize) = 0;
};

// The native timebase: ticks × numer ÷ denom = nanoseconds.
struct TimebaseInfo {
  std::uint32_t numer = 0;
  std::uint32_t denom = 0;
};

class Timebase {
 public:
  virtual ~Timebase() = default;
  // False when the timebase cannot be read.
  virtual bool mach_timebase_info(TimebaseInfo& info) = 0;
};

}  // namespace hv::platform
