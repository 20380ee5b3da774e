/*
 * Extracts processor facts from text the caller passes in, without opening a file itself. Text
 * that yields no answer gives an absent result, not an empty name or a zero count.
 */
#include "platform/linux/cpu_facts.h"

#include "platform/text.h"

namespace hv::platform::linux {

std::optional<std::string> cpuinfoModelName(std::string_view cpuinfo) {
  std::optional<std::string> found;
  text::forEachLine(cpuinfo, [&](std::string_view line) {
    // The first non-empty name wins; the callback returns nothing that could end the walk, so
    // later lines are skipped here.
    if (found) return;
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    if (text::trim(line.substr(0, colon)) != "model name") return;
    const std::string_view value = text::trim(line.substr(colon + 1));
    if (!value.empty()) found = std::string(value);
  });
  return found;
}

std::optional<std::int64_t> countCPUList(std::string_view list) {
  list = text::trim(list);
  if (list.empty()) return std::nullopt;
  constexpr std::int64_t limit = 1 << 20;
  std::int64_t count = 0;
  while (true) {
    const auto comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    const auto dash = item.find('-');
    const auto first = text::parseUInt(item.substr(0, dash));
    if (!first || *first >= limit) return std::nullopt;
    std::uint64_t last = *first;
    if (dash != std::string_view::npos) {
      const auto end = text::parseUInt(item.substr(dash + 1));
      // A reversed range such as "3-1" is refused before the subtraction below, which is unsigned
      // and would wrap.
      if (!end || *end < *first || *end >= limit) return std::nullopt;
      last = *end;
    }
    // Both ends count: "0-3,8" adds 4, then 1, giving 5.
    count += static_cast<std::int64_t>(last - *first + 1);
    if (count > limit) return std::nullopt;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return count;
}

}  // namespace hv::platform::linux
