/*
 * Checks the conversion between Date and ISO 8601 text, writing and reading from the same table,
 * and then the forms the reader refuses. Writing drops the fraction of a second, so a date need
 * not come back equal, and each case names the whole second expected instead.
 */
#include "model/iso8601_date.h"

#include <gtest/gtest.h>

namespace hv::model {
namespace {

using namespace std::chrono;

TEST(ISO8601Date, WritesWholeSecondsInUTCAndReadsThemBack) {
  struct Case {
    Date date;
    const char* text;
    Date readBack;  // the whole second the text names
  };
  const Date march5 = Date{sys_days{year{2024} / March / 5} + hours{14} + minutes{7} + seconds{9}};
  const Date beforeEpoch = Date{sys_days{year{1969} / December / 31} + hours{23} + minutes{59} + seconds{59}};
  // The date half a second before 1970 is -0.5 s from the epoch. Cutting toward zero would print
  // 1970-01-01T00:00:00Z; rounding down gives -1 s, which is 23:59:59.
  const Case cases[] = {
      {distantPast, "0001-01-01T00:00:00Z", distantPast},
      {Date{}, "1970-01-01T00:00:00Z", Date{}},
      {march5, "2024-03-05T14:07:09Z", march5},
      {march5 + microseconds{999'999}, "2024-03-05T14:07:09Z", march5},
      // Before 1970 a fraction still rounds down to its own second.
      {beforeEpoch + milliseconds{500}, "1969-12-31T23:59:59Z", beforeEpoch},
      {Date{sys_days{year{999} / February / 28}}, "0999-02-28T00:00:00Z", Date{sys_days{year{999} / February / 28}}},
      {Date{sys_days{year{2000} / February / 29}} + hours{23} + minutes{59} + seconds{59},
       "2000-02-29T23:59:59Z", Date{sys_days{year{2000} / February / 29}} + hours{23} + minutes{59} + seconds{59}},
      {Date{sys_days{year{12345} / January / 2}}, "12345-01-02T00:00:00Z", Date{sys_days{year{12345} / January / 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatISO8601(c.date), c.text);
    EXPECT_EQ(parseISO8601(c.text), c.readBack) << c.text;
  }
}

TEST(ISO8601Date, RefusesOtherForms) {
  // Shape alone is not enough: 2023 has no 29 February, and hour 24 and second 60 are refused as
  // well.
  for (const char* text : {"", "2024-03-05", "2024-03-05T14:07:09", "2024-03-05T14:07:09.5Z",
                           "2024-03-05T14:07:09+00:00", "2024-03-05 14:07:09Z", "24-03-05T14:07:09Z",
                           "2023-02-29T00:00:00Z", "2024-13-01T00:00:00Z", "2024-03-05T24:00:00Z",
                           "2024-03-05T14:60:00Z", "2024-03-05T14:07:60Z", "2024-0a-05T14:07:09Z"}) {
    EXPECT_FALSE(parseISO8601(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace hv::model
