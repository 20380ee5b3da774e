#pragma once

// Builds the task-information record the process reader decodes, in the
// layout of process_library.h. The platform implementation fills it from its
// own sources; tests script answers with it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/process_library.h"

namespace hv::platform::process {

struct TaskRecordFields {
  std::uint32_t status = 0;
  std::uint32_t pid = 0;
  std::uint32_t parentPid = 0;
  std::string_view command;  // at most commandSize - 1 bytes are kept
  std::uint32_t processGroup = 0;
  std::int32_t nice = 0;
  std::uint64_t startSeconds = 0;
  std::uint64_t startMicroseconds = 0;
  std::uint64_t virtualSizeBytes = 0;
  std::uint64_t residentSizeBytes = 0;
  std::uint64_t totalUser = 0;    // native timebase ticks
  std::uint64_t totalSystem = 0;  // native timebase ticks
  std::int32_t threadCount = 0;
  std::int32_t priority = 0;
};

void encodeTaskRecord(const TaskRecordFields& fields, std::span<std::uint8_t, taskAllInfoSize> record);

inline std::array<std::uint8_t, taskAllInfoSize> taskRecord(const TaskRecordFields& fields) {
  std::array<std::uint8_t, taskAllInfoSize> record{};
  encodeTaskRecord(fields, record);
  return record;
}

}  // namespace hv::platform::process
