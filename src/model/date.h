#pragma once

#include <chrono>

namespace hv::model {

// An instant in UTC, microsecond resolution. A 64-bit count of microseconds
// covers about ±292,000 years, so the distant-past sentinel (year 1) fits,
// which nanosecond system_clock time points cannot hold.
using Date = std::chrono::sys_time<std::chrono::microseconds>;

// The distant-past sentinel: the first instant of year 1, UTC (proleptic
// Gregorian calendar). Earlier than any real reading and recognisable.
inline constexpr Date distantPast =
    Date{std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / 1}};

inline bool isDistantPast(Date d) { return d == distantPast; }

}  // namespace hv::model
