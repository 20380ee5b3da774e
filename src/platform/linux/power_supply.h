#pragma once

// One entry of /sys/class/power_supply as the power-source service needs it,
// and how the entries become power-source descriptions.
//
// Units as the kernel's power-supply class reports them: energies in µWh,
// charges in µAh, power in µW, current in µA, capacity in percent, times in
// seconds. Every attribute may be missing; a value that is not a whole number
// is missing too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/property_value.h"

namespace hv::platform::linux {

struct PowerSupply {
  std::string name;    // the directory name, "BAT0"
  std::string type;    // "Battery", "UPS", "Mains", "USB", ...; empty when unreadable
  std::string scope;   // "System", "Device", "Unknown"; empty when not reported
  std::string status;  // "Charging", "Discharging", "Full", "Not charging", "Unknown"
  std::optional<bool> present;
  std::optional<bool> online;
  std::optional<std::int64_t> energyNow, energyFull;
  std::optional<std::int64_t> chargeNow, chargeFull;
  std::optional<std::int64_t> capacity;
  std::optional<std::int64_t> powerNow, currentNow;
  std::optional<std::int64_t> timeToEmptySeconds, timeToFullSeconds;
  std::optional<std::int64_t> cycleCount;
  std::string modelName;  // cleaned for display; empty when missing

  bool isBattery() const { return type == "Battery"; }
  bool isUPS() const { return type == "UPS"; }
  // Mains and USB supplies power the machine from outside.
  bool isExternalSupply() const;
  // A battery of the machine itself: every battery whose scope is not Device.
  bool isInternalBattery() const { return isBattery() && scope != "Device"; }
};

// Reads one attribute file of the supply by its name ("energy_now"); absent
// when the file is missing or unreadable.
using AttributeReader = std::function<std::optional<std::string>(std::string_view attribute)>;

PowerSupply parsePowerSupply(std::string name, const AttributeReader& attribute);

// The power-source descriptions of a set of supplies, in list order: the
// internal batteries combined into one (their energies or charges summed),
// then every UPS, then every peripheral battery. Batteries that report they
// are not present are left out; Mains and USB supplies only decide the
// power-source state.
std::vector<PropertyDictionary> describePowerSupplies(const std::vector<PowerSupply>& supplies);

}  // namespace hv::platform::linux
