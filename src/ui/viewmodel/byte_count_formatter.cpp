#include "ui/viewmodel/byte_count_formatter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace hv::ui::viewmodel {
namespace {

constexpr std::array<std::string_view, 6> unitNames{"KB", "MB", "GB", "TB", "PB", "EB"};

// Fraction digits of the adaptive precision for unit index u (0 = KB).
int fractionDigits(std::size_t u) { return u == 0 ? 0 : (u == 1 ? 1 : 2); }

// Groups a run of decimal digits by thousands with commas.
std::string grouped(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  const std::size_t lead = digits.size() % 3;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Adds one to a run of decimal digits ("199" -> "200", "99" -> "100").
void increment(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// `value` (finite, not negative) with at most `digits` fraction digits,
// rounded half to even from its shortest round-trip decimal form, trailing
// zeros of the fraction dropped, the integer part grouped.
std::string decimalText(double value, int digits) {
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed);
  std::string_view shortest(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t point = shortest.find('.');
  std::string integer(shortest.substr(0, point));
  std::string fraction(point == std::string_view::npos ? std::string_view{} : shortest.substr(point + 1));

  const auto keep = static_cast<std::size_t>(digits);
  if (fraction.size() > keep) {
    const char first = fraction[keep];
    const bool restNonZero = fraction.find_first_not_of('0', keep + 1) != std::string::npos;
    fraction.resize(keep);
    const char last = keep == 0 ? integer.back() : fraction.back();
    const bool roundUp = first > '5' || (first == '5' && (restNonZero || (last - '0') % 2 == 1));
    if (roundUp) {
      std::string all = integer + fraction;
      increment(all);
      integer = all.substr(0, all.size() - keep);
      fraction = all.substr(all.size() - keep);
    }
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string text = grouped(integer);
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

}  // namespace

std::uint64_t ByteCountFormatter::bytesPerKilobyte() const {
  switch (countStyle_) {
    case CountStyle::memory:
    case CountStyle::binary:
      return 1024;
    case CountStyle::file:
    case CountStyle::decimal:
      break;
  }
  return 1000;
}

std::string ByteCountFormatter::string(std::int64_t byteCount) const {
  if (byteCount == 0) return "Zero KB";
  const bool negative = byteCount < 0;
  // The magnitude as unsigned, so that the smallest signed value has one.
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(byteCount) + 1 : static_cast<std::uint64_t>(byteCount);
  const std::string sign = negative ? "-" : "";
  if (magnitude == 1) return sign + "1 byte";

  const std::uint64_t k = bytesPerKilobyte();
  if (magnitude < k) return sign + grouped(std::to_string(magnitude)) + " bytes";

  std::size_t unit = 0;
  std::uint64_t unitBytes = k;
  // Largest unit the count reaches; EB is the last (2^63 < 1024^7).
  while (unit + 1 < unitNames.size() && magnitude / unitBytes >= k) {
    unitBytes *= k;
    ++unit;
  }
  const double value = static_cast<double>(magnitude) / static_cast<double>(unitBytes);
  return sign + decimalText(value, fractionDigits(unit)) + " " + std::string(unitNames[unit]);
}

}  // namespace hv::ui::viewmodel
