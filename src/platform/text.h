#pragma once

// Small, allocation-free helpers for the text values that kernels and
// firmware hand out: NUL padding after the value, a missing final newline,
// surrounding whitespace, numbers that must be taken whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv::platform::text {

// The value with trailing NUL padding and surrounding whitespace removed.
std::string_view trim(std::string_view value);

// Whole-value number parsing after trim(): absent for an empty value, a
// partial number ("12ab"), a sign where none may be, or an overflow.
std::optional<std::int64_t> parseInt(std::string_view value);
std::optional<std::uint64_t> parseUInt(std::string_view value);
std::optional<double> parseDouble(std::string_view value);
// Hexadecimal with an optional 0x/0X prefix, either letter case.
std::optional<std::uint64_t> parseHex(std::string_view value);

// Fields separated by runs of spaces and tabs.
std::vector<std::string_view> splitFields(std::string_view line);

// Calls `fn(line)` for each line (without its newline); a final line without
// a newline is included; NUL bytes end the text.
template <class Fn>
void forEachLine(std::string_view textValue, Fn&& fn) {
  if (auto nul = textValue.find('\0'); nul != std::string_view::npos) textValue = textValue.substr(0, nul);
  std::size_t start = 0;
  while (start < textValue.size()) {
    std::size_t end = textValue.find('\n', start);
    if (end == std::string_view::npos) end = textValue.size();
    fn(textValue.substr(start, end - start));
    start = end + 1;
  }
}

bool startsWith(std::string_view value, std::string_view prefix);
// ASCII case-insensitive equality.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace hv::platform::text
