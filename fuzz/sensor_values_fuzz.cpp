// hwmon and thermal-zone files from any bytes: temperature inputs, chip and
// label names (split at the first newline) through the classification, and
// /proc/loadavg.

#include <cstdint>
#include <string_view>

#include "platform/linux/linux_load_average.h"
#include "platform/linux/temperature_sensors.h"

using namespace hv::platform::linux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto celsius = parseMillidegrees(text); celsius && !isPlausibleCelsius(*celsius)) __builtin_trap();
  const auto newline = text.find('\n');
  const std::string_view chip = text.substr(0, newline);
  const std::string_view label = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  (void)classifyHwmonInput(chip, label);
  (void)classifyThermalZone(chip);
  double load[3];
  if (parseLoadAverage(text, load) > 3) __builtin_trap();
  return 0;
}
