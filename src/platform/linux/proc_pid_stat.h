#pragma once

// The fields of one /proc/[pid]/stat line that the task record carries.
// The short name sits between the first "(" and the LAST ")" of the text (it
// may itself hold spaces and parentheses); the numbered fields follow it,
// separated by single spaces, up to the end of that line.

#include <cstdint>
#include <optional>
#include <string_view>

namespace hv::platform::linux {

struct ProcessStatFields {
  std::int64_t pid = 0;          // field 1
  std::string_view name;         // field 2, without its parentheses (a view into the text)
  char state = '?';              // field 3
  std::int64_t parentPid = 0;    // field 4
  std::int64_t processGroup = 0;  // field 5
  std::uint64_t userTicks = 0;    // field 14 (clock ticks)
  std::uint64_t systemTicks = 0;  // field 15
  std::int64_t priority = 0;      // field 18
  std::int64_t nice = 0;          // field 19
  std::int64_t threadCount = 0;   // field 20
  std::uint64_t startTicks = 0;   // field 22, clock ticks after boot
  std::uint64_t virtualSizeBytes = 0;  // field 23
  std::int64_t residentPages = 0;      // field 24
};

// Absent when the text is not such a line: no parentheses, fewer than 24
// fields, or a field used here that is not a whole number of its kind.
std::optional<ProcessStatFields> parseProcessStat(std::string_view text);

}  // namespace hv::platform::linux
