// Power-supply attribute files from any bytes, through the power-source
// descriptions and the power reader's record. The input is cut at 0xFF bytes
// into attribute contents, handed out in order to the attributes of up to
// four supplies; a 0xFE byte starts the next supply.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/power_supply.h"
#include "providers/power_reader.h"

using namespace hv::platform;
using namespace hv::platform::linux;

namespace {

constexpr std::array<std::string_view, 17> attributes = {
    "type",        "scope",      "status",      "present",     "online",           "energy_now",
    "energy_full", "charge_now", "charge_full", "capacity",    "power_now",        "current_now",
    "time_to_empty_now", "time_to_full_now", "cycle_count", "model_name", "manufacturer"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<PowerSupply> supplies;
  int index = 0;
  while (!all.empty() && supplies.size() < 4) {
    const std::size_t end = all.find('\xFE');
    std::string_view chunk = all.substr(0, end);
    all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
    std::vector<std::string_view> values;
    while (!chunk.empty() || values.empty()) {
      const std::size_t cut = chunk.find('\xFF');
      values.push_back(chunk.substr(0, cut));
      if (cut == std::string_view::npos) break;
      chunk.remove_prefix(cut + 1);
    }
    supplies.push_back(parsePowerSupply("PS" + std::to_string(index++), [&](std::string_view a) -> std::optional<std::string> {
      for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributes[i] == a) return i < values.size() ? std::optional(std::string(values[i])) : std::nullopt;
      }
      return std::nullopt;
    }));
  }
  for (const PropertyDictionary& description : describePowerSupplies(supplies)) {
    if (auto stats = hv::providers::PowerReader::stats(description)) {
      if (!(stats->chargeFraction >= 0 && stats->chargeFraction <= 1)) __builtin_trap();
      if (stats->timeRemainingMinutes && *stats->timeRemainingMinutes < 0) __builtin_trap();
      if (stats->cycleCount && *stats->cycleCount < 0) __builtin_trap();
    }
  }
  return 0;
}
