#include "platform/linux/thermal_zones.h"

#include <algorithm>

#include "platform/linux/temperature_sensors.h"
#include "platform/process_information.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace value = thermal_state_value;

namespace {

// The state a zone is in once it reaches a trip point of this type.
std::optional<int> stateAtTrip(const std::string& type) {
  if (type == "active") return value::fair;
  if (type == "passive") return value::serious;
  if (type == "hot" || type == "critical") return value::critical;
  return std::nullopt;  // a trip type this derivation does not know says nothing
}

}  // namespace

std::optional<int> zoneThermalState(const ThermalZoneReading& zone) {
  std::optional<int> state;
  for (const TripPoint& trip : zone.tripPoints) {
    const auto atTrip = stateAtTrip(trip.type);
    if (!atTrip) continue;
    const int reached = zone.celsius >= trip.celsius ? *atTrip : value::nominal;
    state = std::max(state.value_or(value::nominal), reached);
  }
  return state;
}

int deriveThermalState(const FileRoot& root) {
  std::optional<int> machine;
  const std::string base = "/sys/class/thermal/";
  for (const std::string& name : root.list(base)) {
    if (!text::startsWith(name, "thermal_zone")) continue;
    const std::string dir = base + name + "/";
    if (root.readValue(dir + "mode") == "disabled") continue;
    const auto temp = root.read(dir + "temp", 64);
    const auto celsius = temp ? parseMillidegrees(*temp) : std::nullopt;
    if (!celsius) continue;
    ThermalZoneReading zone{*celsius, {}};
    // Trip points are numbered from 0 without gaps.
    for (int i = 0; i < 64; ++i) {
      const std::string prefix = dir + "trip_point_" + std::to_string(i) + "_";
      auto type = root.readValue(prefix + "type");
      if (!type) break;
      const auto tripTemp = root.read(prefix + "temp", 64);
      const auto tripCelsius = tripTemp ? parseMillidegrees(*tripTemp) : std::nullopt;
      // A trip at or below 0 °C is an unset one, not a real threshold.
      if (tripCelsius && *tripCelsius > 0) zone.tripPoints.push_back({*type, *tripCelsius});
    }
    if (auto state = zoneThermalState(zone)) machine = std::max(machine.value_or(value::nominal), *state);
  }
  return machine.value_or(value::unknown);
}

}  // namespace hv::platform::linux
