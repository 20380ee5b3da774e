#pragma once

// The power-source service the power reader calls: one snapshot of every
// power source, the list of their handles, and one description dictionary
// per source (keys and value kinds below).
//
// Ownership: the snapshot owns its list and its descriptions; a description
// is borrowed and lives as long as the snapshot. Thread-safe to call from the
// power provider queue; an implementation keeps no state between snapshots.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/property_value.h"

namespace hv::platform {

// Description keys and the value kinds readers rely on.
namespace power_source_key {
inline constexpr const char* type = "Type";                             // text
inline constexpr const char* currentCapacity = "Current Capacity";      // integer
inline constexpr const char* maxCapacity = "Max Capacity";              // integer
inline constexpr const char* powerSourceState = "Power Source State";   // text
inline constexpr const char* isCharging = "Is Charging";                // boolean
inline constexpr const char* timeToEmpty = "Time to Empty";             // integer, minutes, -1 while estimating
inline constexpr const char* timeToFullCharge = "Time to Full Charge";  // integer, minutes, -1 while estimating
inline constexpr const char* cycleCount = "Cycle Count";                // number
inline constexpr const char* name = "Name";                             // text
}  // namespace power_source_key

// Values of "Type" and "Power Source State".
namespace power_source_value {
inline constexpr const char* internalBatteryType = "InternalBattery";
inline constexpr const char* upsType = "UPS";
inline constexpr const char* accessoryType = "Accessory";
inline constexpr const char* acPower = "AC Power";
inline constexpr const char* batteryPower = "Battery Power";
}  // namespace power_source_value

// A source's handle in a snapshot's list; absent is a null handle.
using PowerSourceHandle = std::optional<std::size_t>;

class PowerSourcesSnapshot {
 public:
  virtual ~PowerSourcesSnapshot() = default;
  // The handles of every power source, in the platform's order; absent when
  // the list cannot be made.
  virtual std::optional<std::vector<PowerSourceHandle>> copyPowerSourcesList() const = 0;
  // The description of the source behind `handle`, or null.
  virtual const PropertyDictionary* powerSourceDescription(std::size_t handle) const = 0;
};

class PowerSources {
 public:
  virtual ~PowerSources() = default;
  // A snapshot of the power-source information, or null when it cannot be
  // read at all.
  virtual std::unique_ptr<PowerSourcesSnapshot> copyPowerSourcesInfo() const = 0;
};

}  // namespace hv::platform
