/*
 * Converts between instants and fixed-form UTC texts by way of calendar fields. Formatting splits
 * the instant into a day and a time of day and pads each field; parsing cuts the text at the end
 * of the year, reads the rest at fixed offsets, and checks the ranges before it builds an instant.
 * Parsing reports every refusal as an absent value.
 */
#include "model/iso8601_date.h"

#include <charconv>
#include <cstdint>

namespace hv::model {

namespace {

// Pads with zeros to at least `width` and never cuts: 5 at width 4 gives "0005", 12024 stays
// whole. The value must not be negative, as a sign would count towards the width and follow the
// zeros.
void appendPadded(std::string& out, long long value, int width) {
  char buffer[24];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  const int length = static_cast<int>(end - buffer);
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(buffer, end);
}

// Exactly `width` decimal digits at `pos`.
std::optional<int> fixedDigits(std::string_view text, std::size_t pos, std::size_t width) {
  // Tested first, so the loop never reads past the end of the text.
  if (pos + width > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string formatISO8601(Date date) {
  using namespace std::chrono;
  // floor rounds towards the past, where a cast would round towards zero: half a second before
  // 1970 becomes 1969-12-31T23:59:59Z. It also keeps the time of day, seconds minus day, from
  // being negative.
  const auto seconds = floor<std::chrono::seconds>(date);
  const auto day = floor<days>(seconds);
  const year_month_day ymd{day};
  const hh_mm_ss<std::chrono::seconds> time{seconds - day};

  std::string out;
  out.reserve(20);
  const int y = static_cast<int>(ymd.year());
  if (y < 0) out += '-';
  appendPadded(out, y < 0 ? -static_cast<long long>(y) : y, 4);
  out += '-';
  appendPadded(out, static_cast<unsigned>(ymd.month()), 2);
  out += '-';
  appendPadded(out, static_cast<unsigned>(ymd.day()), 2);
  out += 'T';
  appendPadded(out, time.hours().count(), 2);
  out += ':';
  appendPadded(out, time.minutes().count(), 2);
  out += ':';
  appendPadded(out, time.seconds().count(), 2);
  out += 'Z';
  return out;
}

std::optional<Date> parseISO8601(std::string_view text) {
  using namespace std::chrono;
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // The year is every digit before the first '-'; at least four of them.
  const std::size_t yearEnd = text.find('-');
  // At most six digits keep the number well within an int; the calendar's own limit is tested
  // further down.
  if (yearEnd == std::string_view::npos || yearEnd < 4 || yearEnd > 6) return std::nullopt;
  const auto yearDigits = fixedDigits(text, 0, yearEnd);
  if (!yearDigits) return std::nullopt;
  // The rest keeps its leading '-', so the month starts at 1, the day at 4 and the hour at 7,
  // whatever the length of the year.
  const std::string_view rest = text.substr(yearEnd);
  // "-MM-DDTHH:MM:SSZ"
  if (rest.size() != 16 || rest[0] != '-' || rest[3] != '-' || rest[6] != 'T' || rest[9] != ':' ||
      rest[12] != ':' || rest[15] != 'Z') {
    return std::nullopt;
  }
  const auto month = fixedDigits(rest, 1, 2), dayOfMonth = fixedDigits(rest, 4, 2);
  const auto hour = fixedDigits(rest, 7, 2), minute = fixedDigits(rest, 10, 2),
             second = fixedDigits(rest, 13, 2);
  if (!month || !dayOfMonth || !hour || !minute || !second) return std::nullopt;
  // A leap second (60) and hour 24 are refused.
  if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

  const int y = negative ? -*yearDigits : *yearDigits;
  // Tested before a year is built, because std::chrono::year does not hold values outside its
  // range reliably; 40000 passes the digit test and stops here.
  if (y < static_cast<int>(year::min()) || y > static_cast<int>(year::max())) return std::nullopt;
  const year_month_day ymd{year{y}, std::chrono::month{static_cast<unsigned>(*month)},
                           std::chrono::day{static_cast<unsigned>(*dayOfMonth)}};
  // Refuses month 13, 30 February, and 29 February outside leap years, before the conversion to
  // days could turn them into another date.
  if (!ymd.ok()) return std::nullopt;
  return Date{sys_days{ymd}} + hours{*hour} + minutes{*minute} + seconds{*second};
}

}  // namespace hv::model
