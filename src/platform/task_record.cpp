/*
 * Serialises TaskRecordFields into a fixed-size byte record, storing each number at its named
 * offset with an explicit width. Going through offsets keeps the layout independent of the
 * struct's member order and padding.
 */
#include "platform/task_record.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_layout.h"

namespace hv::platform::process {

void encodeTaskRecord(const TaskRecordFields& fields, std::span<std::uint8_t, taskAllInfoSize> record) {
  // Bytes that no store reaches must read as zero, including the rest of the command field after a
  // short name.
  std::fill(record.begin(), record.end(), 0);
  bytes::store<std::uint32_t>(record, statusOffset, fields.status);
  bytes::store<std::uint32_t>(record, pidOffset, fields.pid);
  bytes::store<std::uint32_t>(record, parentPidOffset, fields.parentPid);
  // An empty view may hold a null pointer, which memcpy must not receive. Copying at most
  // commandSize - 1 bytes leaves a zero from the fill as terminator.
  if (!fields.command.empty())
    std::memcpy(record.data() + commandOffset, fields.command.data(), std::min(fields.command.size(), commandSize - 1));
  bytes::store<std::uint32_t>(record, processGroupOffset, fields.processGroup);
  bytes::store<std::int32_t>(record, niceOffset, fields.nice);
  bytes::store<std::uint64_t>(record, startSecondsOffset, fields.startSeconds);
  bytes::store<std::uint64_t>(record, startMicrosecondsOffset, fields.startMicroseconds);
  bytes::store<std::uint64_t>(record, virtualSizeOffset, fields.virtualSizeBytes);
  bytes::store<std::uint64_t>(record, residentSizeOffset, fields.residentSizeBytes);
  bytes::store<std::uint64_t>(record, totalUserOffset, fields.totalUser);
  bytes::store<std::uint64_t>(record, totalSystemOffset, fields.totalSystem);
  bytes::store<std::int32_t>(record, threadCountOffset, fields.threadCount);
  bytes::store<std::int32_t>(record, priorityOffset, fields.priority);
}

}  // namespace hv::platform::process
