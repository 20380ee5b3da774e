/*
 * Trims, parses, splits and compares text through string views. The number parsers share one path:
 * trim, deal with any prefix, run from_chars, then accept the result only if it consumed the whole
 * value. Trimmed values and split fields point into the caller's text, which must outlive them.
 */
#include "platform/text.h"

#include <cctype>
#include <charconv>

namespace hv::platform::text {

namespace {
// A fixed character set keeps trimming independent of the C locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string_view trim(std::string_view value) {
  // Cuts at the first NUL, so whatever follows it is dropped too: "42\0x" becomes "42". This comes
  // before the space loops so that blanks ahead of the NUL are also removed.
  if (auto nul = value.find('\0'); nul != std::string_view::npos) value = value.substr(0, nul);
  while (!value.empty() && isSpace(value.front())) value.remove_prefix(1);
  while (!value.empty() && isSpace(value.back())) value.remove_suffix(1);
  return value;
}

std::optional<std::int64_t> parseInt(std::string_view value) {
  value = trim(value);
  // from_chars rejects a leading plus, so it is removed first.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  std::int64_t out = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  // The error code catches overflow and missing digits; the pointer test catches leftovers, as in
  // "12ab", where p stops at the "a".
  if (ec != std::errc{} || p != value.data() + value.size()) return std::nullopt;
  return out;
}

std::optional<std::uint64_t> parseUInt(std::string_view value) {
  value = trim(value);
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty() || value.front() == '-') return std::nullopt;
  std::uint64_t out = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  if (ec != std::errc{} || p != value.data() + value.size()) return std::nullopt;
  return out;
}

std::optional<double> parseDouble(std::string_view value) {
  value = trim(value);
  if (value.empty()) return std::nullopt;
  double out = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  // from_chars also accepts "inf" and "nan", so a present result need not be finite.
  if (ec != std::errc{} || p != value.data() + value.size()) return std::nullopt;
  return out;
}

std::optional<std::uint64_t> parseHex(std::string_view value) {
  value = trim(value);
  // With base 16, from_chars does not know the prefix and would stop at the "x". A bare "0x"
  // becomes empty and is refused below.
  if (value.size() >= 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) value.remove_prefix(2);
  if (value.empty()) return std::nullopt;
  std::uint64_t out = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), out, 16);
  if (ec != std::errc{} || p != value.data() + value.size()) return std::nullopt;
  return out;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Trailing blanks end the line here without adding an empty field.
    if (i >= line.size()) break;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

bool startsWith(std::string_view value, std::string_view prefix) {
  // substr shortens to what is there, so a value shorter than the prefix compares unequal.
  return value.substr(0, prefix.size()) == prefix;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // tolower is undefined for negative values other than EOF, hence the unsigned casts.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace hv::platform::text
