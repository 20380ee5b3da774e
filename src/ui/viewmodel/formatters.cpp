/*
 * Turns raw numbers into display texts, dealing with values out of range before any conversion to
 * an integer. Sizes and rates end in a shared ByteCountFormatter each, while percentages and
 * uptime are written here.
 */
#include "ui/viewmodel/formatters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace hv::ui::viewmodel {
namespace {
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
// 2^63 as a double: the first value no signed 64-bit integer holds.
constexpr double twoTo63 = 9223372036854775808.0;
// Beyond this many digits the fixed form of any fraction times 100 has no
// further non-zero digits, so longer requests are held to it.
constexpr std::int64_t maximumPrecision = 1100;
}  // namespace

const ByteCountFormatter& Formatters::bytesFormatter() {
  static const ByteCountFormatter formatter(ByteCountFormatter::CountStyle::memory);
  return formatter;
}

const ByteCountFormatter& Formatters::rateFormatter() {
  static const ByteCountFormatter formatter(ByteCountFormatter::CountStyle::decimal);
  return formatter;
}

std::string Formatters::bytes(std::uint64_t byteCount) {
  // Limited while still unsigned, since a count of 2^63 or more would turn negative in the cast.
  const auto limited = static_cast<std::int64_t>(std::min<std::uint64_t>(byteCount, int64Max));
  return bytesFormatter().string(limited);
}

std::string Formatters::rate(double bytesPerSecond) {
  if (!std::isfinite(bytesPerSecond) || bytesPerSecond < 0) return "0 B/s";
  // The comparison comes first because casting a double of 2^63 or more is undefined. Values below
  // 1 become 0 and read "Zero KB/s".
  const std::int64_t whole =
      bytesPerSecond >= twoTo63 ? int64Max : static_cast<std::int64_t>(std::trunc(bytesPerSecond));
  return rateFormatter().string(whole) + "/s";
}

std::string Formatters::percent(double fraction, std::int64_t precision) {
  if (!std::isfinite(fraction)) return "—";
  // The test with <= also turns negative zero into plain zero, so no minus sign can appear.
  const double clamped = fraction <= 0 ? 0.0 : (fraction > 1 ? 1.0 : fraction);
  const int digits = static_cast<int>(precision < 0 ? 6 : std::min(precision, maximumPrecision));
  // The longest result is "100", a point and the fraction, digits + 4 characters, so to_chars has
  // room to spare.
  std::vector<char> buffer(static_cast<std::size_t>(digits) + 8);
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), clamped * 100,
                                    std::chars_format::fixed, digits);
  return std::string(buffer.data(), result.ptr) + "%";
}

std::string Formatters::uptime(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "Unknown";
  // Started minutes are dropped: 59 seconds give "0m".
  const double minutes = std::floor(seconds / 60);
  if (minutes >= twoTo63) return "Unknown";
  const auto m = static_cast<std::int64_t>(minutes);
  // 183900 seconds are 3065 minutes: 2 days leave 185 minutes, which are 3 hours and 5 minutes, so
  // "2d 3h 5m".
  const std::int64_t d = m / 1440;
  const std::int64_t h = (m % 1440) / 60;
  const std::int64_t n = m % 60;
  if (d == 0 && h == 0) return std::to_string(n) + "m";
  if (d == 0) return std::to_string(h) + "h " + std::to_string(n) + "m";
  return std::to_string(d) + "d " + std::to_string(h) + "h " + std::to_string(n) + "m";
}

}  // namespace hv::ui::viewmodel
