#pragma once

// The four text rules through which every number on screen passes: sizes,
// transfer rates, fractions as percentages and the time since boot.
// Formatting happens on the main thread; the two shared byte-count
// formatters are made once, on first use, and only read afterwards.

#include <cstdint>
#include <string>

#include "ui/viewmodel/byte_count_formatter.h"

namespace hv::ui::viewmodel {

struct Formatters {
  Formatters() = delete;

  // 1024 bytes to the kilobyte; sizes of memory, video memory, volumes and
  // process footprints.
  static const ByteCountFormatter& bytesFormatter();
  // 1000 bytes to the kilobyte; transfer rates.
  static const ByteCountFormatter& rateFormatter();

  // The count (limited to the largest signed 64-bit value) in memory units.
  static std::string bytes(std::uint64_t byteCount);
  // Bytes per second in decimal units followed by "/s"; "0 B/s" for a value
  // that is not finite or is below zero.
  static std::string rate(double bytesPerSecond);
  // The fraction clamped to 0...1 as a percentage with `precision` fraction
  // digits and a full stop as separator; "—" when it is not finite. A
  // negative precision means six digits, as the C format it follows.
  static std::string percent(double fraction, std::int64_t precision);
  // "42m", "3h 7m" or "2d 0h 5m"; "Unknown" for a negative, non-finite or
  // unrepresentable number of seconds.
  static std::string uptime(double seconds);
};

}  // namespace hv::ui::viewmodel
