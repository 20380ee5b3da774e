#pragma once

// Pure parsers for the processor facts the kernel publishes as text:
// /proc/cpuinfo and the CPU list files of /sys/devices/system/cpu.
// They take the file's bytes (NUL padding, a missing final newline and
// empty input are all fine) and never allocate more than the result.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hv::platform::linux {

// The first "model name" value of /proc/cpuinfo, trimmed; absent when no
// processor block has one (most ARM kernels) or the value is empty.
std::optional<std::string> cpuinfoModelName(std::string_view cpuinfo);

// The number of processors in a CPU list such as "0-3,8,10-11" (the format
// of /sys/devices/system/cpu/online); absent when the list is empty or
// malformed (a range running backwards, a non-number, a count above 2^20).
std::optional<std::int64_t> countCPUList(std::string_view list);

}  // namespace hv::platform::linux
