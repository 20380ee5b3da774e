/*
 * Parses dotted versions of one to three parts and picks the version that threshold tests see.
 */
#include "platform/system_version.h"

#include <charconv>
#include <cstdlib>

namespace hv::platform {

std::optional<SystemVersion> SystemVersion::parse(std::string_view text) {
  SystemVersion v;
  int* parts[] = {&v.major, &v.minor, &v.patch};
  std::size_t index = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (true) {
    if (index == 3 || p == end) return std::nullopt;
    auto [next, ec] = std::from_chars(p, end, *parts[index]);
    // from_chars accepts a minus sign, so negative parts need their own test.
    if (ec != std::errc{} || *parts[index] < 0) return std::nullopt;
    ++index;
    p = next;
    if (p == end) return v;
    if (*p != '.') return std::nullopt;
    ++p;
  }
}

SystemVersion SystemVersion::current() {
  if (const char* env = std::getenv("HOST_VITALS_SYSTEM_VERSION")) {
    if (auto v = parse(env)) return *v;
  }
  return newest();
}

}  // namespace hv::platform
