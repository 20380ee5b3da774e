/*
 * Checks the number-to-text rules for byte counts, rates, percentages and uptimes, then the
 * theme's colours. One table of byte counts runs through both the memory and the rate form, so
 * that the 1024 and 1000 steps can be compared side by side. The remaining tests concentrate on
 * edges: ties, truncation, negative zero, values that are not finite, and counts beyond 64 bits.
 * The last two tests cover the shared formatter objects and how opacities combine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ui/viewmodel/formatters.h"
#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Kept in an unsigned type, so that adding one below gives 2^63 instead of a signed overflow.
constexpr std::uint64_t int64Max = std::numeric_limits<std::int64_t>::max();

// The byte-count texts of both formatters for the counts the documentation
// lists (docs/architecture.md, "Formatters"), plus the rounding and grouping
// cases that show the adaptive precision.
struct ByteCase {
  std::uint64_t bytes;
  const char* memory;  // Formatters::bytes
  const char* rate;    // Formatters::rate of the same number of bytes per second
};

// An empty fixture is enough: it only ties the suite to its parameter type.
class ByteCountTexts : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteCountTexts, MemoryAndRateForms) {
  const ByteCase& c = GetParam();
  EXPECT_EQ(Formatters::bytes(c.bytes), c.memory);
  // Doubles cannot hold the largest signed value exactly; the conversion rounds it up to 2^63, so
  // that case also tests the limit inside rate.
  EXPECT_EQ(Formatters::rate(static_cast<double>(c.bytes)), std::string(c.rate) + "/s");
}

// Memory divides by 1024 and rates by 1000: 900000 bytes are 878.9, shown as "879 KB", in one form
// and "900 KB" in the other. Kilobytes have no decimals, megabytes up to one and larger units up
// to two, with trailing zeros dropped.
INSTANTIATE_TEST_SUITE_P(
    Formatters, ByteCountTexts,
    ::testing::Values(ByteCase{0, "Zero KB", "Zero KB"},                        //
                      ByteCase{1, "1 byte", "1 byte"},                          //
                      ByteCase{2, "2 bytes", "2 bytes"},                        //
                      ByteCase{999, "999 bytes", "999 bytes"},                  //
                      ByteCase{1000, "1,000 bytes", "1 KB"},                    //
                      ByteCase{1023, "1,023 bytes", "1 KB"},                    //
                      ByteCase{1024, "1 KB", "1 KB"},                           //
                      ByteCase{1536, "2 KB", "2 KB"},                           //
                      ByteCase{2560, "2 KB", "3 KB"},                           // a tie goes to the even digit
                      ByteCase{900000, "879 KB", "900 KB"},                     //
                      ByteCase{1000000, "977 KB", "1 MB"},                      //
                      ByteCase{1048575, "1,024 KB", "1 MB"},                    // rounding stays in its unit
                      ByteCase{12345678, "11.8 MB", "12.3 MB"},                 //
                      ByteCase{123456789, "117.7 MB", "123.5 MB"},              //
                      ByteCase{1073741824, "1 GB", "1.07 GB"},                  //
                      ByteCase{12345678987, "11.5 GB", "12.35 GB"},             //
                      ByteCase{1500000000000, "1.36 TB", "1.5 TB"},             //
                      ByteCase{int64Max, "8 EB", "9.22 EB"}));

TEST(Formatters, BytesLimitsTheCountToTheLargestSignedValue) {
  EXPECT_EQ(Formatters::bytes(std::numeric_limits<std::uint64_t>::max()), Formatters::bytes(int64Max));
  // 2^63 is the first count over the limit and must not turn negative.
  EXPECT_EQ(Formatters::bytes(int64Max + 1), "8 EB");
}

TEST(Formatters, RateTruncatesAndRejectsWhatCannotBeShown) {
  // A negative or non-finite rate reads "0 B/s". Negative zero is not below zero, so it counts as
  // a true zero.
  EXPECT_EQ(Formatters::rate(-5), "0 B/s");
  EXPECT_EQ(Formatters::rate(-0.0), "Zero KB/s");
  EXPECT_EQ(Formatters::rate(inf), "0 B/s");
  EXPECT_EQ(Formatters::rate(-inf), "0 B/s");
  EXPECT_EQ(Formatters::rate(nan), "0 B/s");
  EXPECT_EQ(Formatters::rate(0), "Zero KB/s");
  // The fraction is cut off before formatting, so 0.99 becomes zero and 1.9 a single byte.
  EXPECT_EQ(Formatters::rate(0.99), "Zero KB/s");
  EXPECT_EQ(Formatters::rate(1.9), "1 byte/s");
  // 1,234,567.9 is formatted as 1,234,567 bytes: 1.234567 MB, one digit.
  EXPECT_EQ(Formatters::rate(1234567.9), "1.2 MB/s");
  EXPECT_EQ(Formatters::rate(1249999.9), "1.2 MB/s");
  EXPECT_EQ(Formatters::rate(1250000.0), "1.2 MB/s");  // tie, even digit
  EXPECT_EQ(Formatters::rate(1350000.0), "1.4 MB/s");  // tie, even digit
  // Far more than 64 bits can hold, so the count is limited before the conversion to an integer.
  EXPECT_EQ(Formatters::rate(1e30), "9.22 EB/s");
}

TEST(Formatters, Percent) {
  struct Case {
    double fraction;
    std::int64_t precision;
    const char* text;
  };
  // Finite fractions are limited to 0 through 1 first, so 1.7 gives 100% and negative zero loses
  // its sign. A negative precision falls back to six decimals, as in printf. Infinity is not
  // limited to 100% but shown as a dash, like NaN.
  for (const Case& c : {Case{0.4237, 0, "42%"}, Case{0.4237, 1, "42.4%"}, Case{1.7, 0, "100%"},
                        Case{-0.2, 1, "0.0%"}, Case{-0.0, 0, "0%"}, Case{1, 2, "100.00%"},
                        Case{0.125, 1, "12.5%"}, Case{0.00049, 2, "0.05%"}, Case{0.5, -1, "50.000000%"},
                        Case{nan, 0, "—"}, Case{inf, 1, "—"}, Case{-inf, 1, "—"}}) {
    EXPECT_EQ(Formatters::percent(c.fraction, c.precision), c.text) << c.fraction << " at " << c.precision;
  }
  // The requested 5000 decimals are cut to 1100, giving 3 + 1100 + 1 characters with the percent
  // sign.
  EXPECT_EQ(Formatters::percent(0.5, 5000).size(), std::string("50.").size() + 1100 + 1);
}

TEST(Formatters, Uptime) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Partial minutes are dropped, so 59.999 is still "0m". Once a larger unit appears, the smaller
  // ones stay even at zero. 5.6e20 seconds are about 9.3e18 minutes, more than a signed 64-bit
  // count holds, hence "Unknown".
  for (const Case& c : {Case{0, "0m"}, Case{59, "0m"}, Case{59.999, "0m"}, Case{60, "1m"}, Case{3599, "59m"},
                        Case{3600, "1h 0m"}, Case{86399, "23h 59m"}, Case{86400, "1d 0h 0m"},
                        Case{90061, "1d 1h 1m"}, Case{864000000, "10000d 0h 0m"}, Case{-1, "Unknown"},
                        Case{-0.0, "0m"}, Case{nan, "Unknown"}, Case{inf, "Unknown"},
                        Case{5.6e20, "Unknown"}}) {
    EXPECT_EQ(Formatters::uptime(c.seconds), c.text) << c.seconds;
  }
  // 2^62 minutes still fit a signed 64-bit count.
  EXPECT_EQ(Formatters::uptime(60.0 * 4611686018427387904.0), "3202559735019019d 9h 4m");
}

TEST(Formatters, SharedFormattersAreMadeOnce) {
  // Comparing addresses proves that both calls return the same object and not an equal copy.
  EXPECT_EQ(&Formatters::bytesFormatter(), &Formatters::bytesFormatter());
  EXPECT_EQ(Formatters::bytesFormatter().bytesPerKilobyte(), 1024u);
  EXPECT_EQ(Formatters::rateFormatter().bytesPerKilobyte(), 1000u);
}

TEST(VitalsTheme, ColoursAndGradients) {
  EXPECT_EQ(VitalsTheme::background(ColorScheme::light).stops[0], (Color{0.90, 0.95, 0.99, 1}));
  EXPECT_EQ(VitalsTheme::background(ColorScheme::dark).stops[2], (Color{0.03, 0.06, 0.075, 1}));
  EXPECT_EQ(VitalsTheme::cardSurface(ColorScheme::dark), (Color{0.075, 0.085, 0.115, 0.96}));
  EXPECT_EQ(VitalsTheme::cardSurface(ColorScheme::light), (Color{1, 1, 1, 0.9}));
  EXPECT_EQ(VitalsTheme::pink, (Color{1.0, 0.28, 0.57, 1}));
  EXPECT_DOUBLE_EQ(VitalsTheme::cyan.withOpacity(0.14).opacity, 0.14);
  // withOpacity multiplies instead of replacing: 0.96 × 0.5 is 0.48. For the opaque cyan above,
  // both would give the same result.
  EXPECT_DOUBLE_EQ(VitalsTheme::cardSurface(ColorScheme::dark).withOpacity(0.5).opacity, 0.48);
}

}  // namespace
}  // namespace hv::ui::viewmodel
