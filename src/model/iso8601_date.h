#pragma once

// Dates as ISO 8601 internet date-time texts in UTC with whole seconds:
// "2024-03-05T14:07:09Z". Years have at least four digits ("0001"); a year
// beyond 9999 is written with all its digits and one before year 0 with a
// leading minus, so every date of the calendar's range (years -32767 to
// 32767) has a text and reads back from it.

#include <optional>
#include <string>
#include <string_view>

#include "model/date.h"

namespace hv::model {

// Fractions of a second are dropped (the instant is rounded down to its
// second, also before 1970).
std::string formatISO8601(Date date);

// The instant of a text in exactly the form formatISO8601 writes; absent for
// anything else (a fraction, an offset other than Z, an impossible day).
std::optional<Date> parseISO8601(std::string_view text);

}  // namespace hv::model
