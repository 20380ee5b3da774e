#pragma once

// A thermal state derived from the kernel's thermal zones
// (/sys/class/thermal/thermal_zoneN): each zone's temperature against its
// own trip points, the points at which the kernel itself starts to act.
//
//   below every trip point         nominal
//   at or above an "active" trip   fair      (the kernel turns fans on)
//   at or above a "passive" trip   serious   (the kernel throttles)
//   at or above "hot"/"critical"   critical  (the kernel warns, then powers off)
//
// The machine's state is the highest state of its zones. A zone that is
// disabled, whose temperature cannot be read or that has no plausible trip
// point gives no signal; with no signal at all the state is unknown.

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/file_root.h"

namespace hv::platform::linux {

struct TripPoint {
  std::string type;  // "active", "passive", "hot", "critical"
  double celsius = 0;
};

struct ThermalZoneReading {
  double celsius = 0;
  std::vector<TripPoint> tripPoints;
};

// The state of one zone (a thermal_state_value), or absent without a signal.
std::optional<int> zoneThermalState(const ThermalZoneReading& zone);

// The state of the machine (a thermal_state_value; unknown without signal).
int deriveThermalState(const FileRoot& root);

}  // namespace hv::platform::linux
