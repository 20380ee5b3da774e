/*
 * Builds number texts on std::to_chars, which ignores the locale, and puts one shared wording in
 * place of absent readings.
 */
#include "ui/viewmodel/metric_texts.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "ui/viewmodel/formatters.h"

namespace hv::ui::viewmodel {

std::string fixedText(double value, int digits) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  // A negative count falls back to 6, as printf does, before the buffer is sized from it.
  if (digits < 0) digits = 6;
  // The integer part of a finite double has at most 309 digits.
  std::vector<char> buffer(static_cast<std::size_t>(digits) + 320);
  // With 2 digits the buffer holds 322 characters, room for a sign, 309 integer digits, the point
  // and the fraction, so the result's error code is not consulted.
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
  return std::string(buffer.data(), result.ptr);
}

std::string temperatureText(std::optional<double> celsius) {
  if (!celsius) return notPublished;
  return fixedText(*celsius, 0) + " °C";
}

std::string processCPUText(double cpuPercent) { return fixedText(cpuPercent, 1) + "%"; }

std::string optionalBytesText(std::optional<std::uint64_t> bytes) {
  return bytes ? Formatters::bytes(*bytes) : std::string(notPublished);
}

}  // namespace hv::ui::viewmodel
