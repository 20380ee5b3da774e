#pragma once

// Number texts that the cards share beyond the four Formatters rules. Every
// pattern writes a full stop as the decimal separator whatever the locale
// (the GUI sets the C library's locale from the environment, so printf
// would not).

#include <cstdint>
#include <optional>
#include <string>

namespace hv::ui::viewmodel {

// `value` with `digits` fraction digits, rounded to nearest ("%.*f").
std::string fixedText(double value, int digits);

// "46 °C" for 45.6 ("%.0f °C"); "Not published" when absent.
std::string temperatureText(std::optional<double> celsius);

// A process's share of one processor, "%.1f%%": 12.3%, 250.0% (not clamped).
std::string processCPUText(double cpuPercent);

// Formatters::bytes of the count, or "Not published" when absent.
std::string optionalBytesText(std::optional<std::uint64_t> bytes);

// The text shown for a reading the platform does not publish.
inline constexpr const char* notPublished = "Not published";

}  // namespace hv::ui::viewmodel
