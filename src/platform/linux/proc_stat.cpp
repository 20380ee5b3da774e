#include "platform/linux/proc_stat.h"

#include <charconv>

namespace hv::platform::linux {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Up to 8 counters after the line's name: user nice system idle iowait irq
// softirq steal (guest and guest_nice are already part of user and nice).
bool parseCounters(std::string_view rest, TickWords& out) {
  std::uint64_t v[8] = {};
  int n = 0;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && isBlank(rest[i])) ++i;
    if (i >= rest.size()) break;
    if (n == 8) break;  // guest fields and anything later
    const char* begin = rest.data() + i;
    const char* end = rest.data() + rest.size();
    auto [p, error] = std::from_chars(begin, end, v[n]);
    if (error != std::errc{} || (p != end && !isBlank(*p))) return false;
    i = static_cast<std::size_t>(p - rest.data());
    ++n;
  }
  if (n < 4) return false;
  // Sums wrap like the counters themselves: only the low 32 bits matter.
  out[0] = static_cast<std::uint32_t>(v[0]);
  out[1] = static_cast<std::uint32_t>(v[2] + v[5] + v[6] + v[7]);
  out[2] = static_cast<std::uint32_t>(v[3] + v[4]);
  out[3] = static_cast<std::uint32_t>(v[1]);
  return true;
}

}  // namespace

void parseProcStat(std::string_view stat, ProcStatTicks& out) {
  out.hasTotal = false;
  out.perProcessorValid = true;
  out.perProcessor.clear();
  if (auto nul = stat.find('\0'); nul != std::string_view::npos) stat = stat.substr(0, nul);
  bool seenTotal = false;
  std::size_t start = 0;
  while (start < stat.size()) {
    std::size_t end = stat.find('\n', start);
    if (end == std::string_view::npos) end = stat.size();
    const std::string_view line = stat.substr(start, end - start);
    start = end + 1;
    // Processor lines come first; everything after them (intr with its
    // tens of thousands of fields, ctxt, ...) is skipped by its first bytes.
    if (line.size() < 4 || line[0] != 'c' || line[1] != 'p' || line[2] != 'u') continue;
    std::size_t name = 3;
    while (name < line.size() && line[name] >= '0' && line[name] <= '9') ++name;
    if (name < line.size() && !isBlank(line[name])) continue;  // not a processor line
    TickWords words{};
    const bool ok = parseCounters(line.substr(name), words);
    if (name == 3) {
      if (seenTotal) continue;
      seenTotal = true;
      out.hasTotal = ok;
      out.total = words;
    } else if (ok) {
      out.perProcessor.push_back(words);
    } else {
      out.perProcessorValid = false;
    }
  }
}

}  // namespace hv::platform::linux
