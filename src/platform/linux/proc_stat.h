#pragma once

// /proc/stat's processor lines as tick-counter sets (user, system, idle,
// nice), each taken modulo 2^32:
//   user   = user (the kernel's user time already contains guest time, and
//            nice contains guest_nice, so neither is added again)
//   system = system + irq + softirq + steal
//   idle   = idle + iowait
//   nice   = nice
// "cpu" is the machine-wide line; "cpuN" lines are the processors in the
// kernel's order (an offline processor has no line). Pure over the bytes;
// reuses the caller's storage.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace hv::platform::linux {

using TickWords = std::array<std::uint32_t, 4>;  // user, system, idle, nice

struct ProcStatTicks {
  bool hasTotal = false;
  TickWords total{};
  // False when a processor line is damaged: the per-processor list is then
  // not trustworthy as a whole (its positions would shift).
  bool perProcessorValid = true;
  std::vector<TickWords> perProcessor;
};

// Fills `out` (its list emptied, storage kept). A line needs at least the
// first four counters; later ones missing count as 0 (older kernels).
void parseProcStat(std::string_view stat, ProcStatTicks& out);

}  // namespace hv::platform::linux
