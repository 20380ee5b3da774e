/*
 * Turns power supply attributes, read through a callback, into the property dictionaries that
 * describe power sources. parsePowerSupply() fills one record whose numbers stay optional, so a
 * missing reading is not confused with zero. describePowerSupplies() then sorts the records into
 * groups and passes them through combine() and describe(). Internal batteries merge into a single
 * entry, while UPSes and peripheral batteries get one each. An online external supply puts the
 * internal batteries and the UPSes on AC power, but has no say over peripherals.
 */
#include "platform/linux/power_supply.h"

#include <cmath>
#include <cstdlib>

#include "platform/linux/firmware_text.h"
#include "platform/power_sources.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace key = power_source_key;
namespace value = power_source_value;

// The prefix match takes in types such as USB_C and USB_PD along with plain USB.
bool PowerSupply::isExternalSupply() const { return type == "Mains" || text::startsWith(type, "USB"); }

namespace {

std::optional<std::int64_t> intAttribute(const AttributeReader& attribute, std::string_view name) {
  auto content = attribute(name);
  return content ? text::parseInt(*content) : std::nullopt;
}

// Treats a negative reading as unknown; zero is a valid reading and is kept.
std::optional<std::int64_t> nonNegative(std::optional<std::int64_t> v) {
  return v && *v >= 0 ? v : std::nullopt;
}

std::optional<bool> flagAttribute(const AttributeReader& attribute, std::string_view name) {
  auto v = intAttribute(attribute, name);
  if (!v) return std::nullopt;
  return *v != 0;
}

// A missing attribute and a blank one both give an empty string.
std::string textAttribute(const AttributeReader& attribute, std::string_view name) {
  auto content = attribute(name);
  return content ? std::string(text::trim(*content)) : std::string();
}

// Magnitude of a rate: some drivers report power or current negative while
// discharging.
std::optional<double> magnitude(std::optional<std::int64_t> v) {
  if (!v) return std::nullopt;
  return std::fabs(static_cast<double>(*v));
}

// Rounds down, so 59.9 gives 59. The upper bound keeps the cast within the 64-bit range, where an
// oversized double would be undefined behaviour, and -1 stands for unknown.
std::int64_t wholeMinutes(double minutes) {
  if (!std::isfinite(minutes) || minutes < 0 || minutes > 1e15) return -1;
  return static_cast<std::int64_t>(std::floor(minutes));
}

// What one source (one battery, or several combined) amounts to.
struct Combined {
  // The unit depends on what combine() could use: energy, charge or percentage points. The two
  // values share it, so their ratio is what can be compared between sources.
  std::optional<std::int64_t> current, max;  // Current/Max Capacity
  std::optional<double> now, full, rate;     // energy or charge, and its rate, for estimates
  std::string status;
  std::optional<std::int64_t> timeToEmptySeconds, timeToFullSeconds;  // only for a single member
  std::optional<std::int64_t> cycleCount;
  std::string name;
};

// Expects at least one member; with none, the flags below would stay true and give a capacity of 0
// of 0.
Combined combine(const std::vector<const PowerSupply*>& members) {
  Combined c;
  bool allEnergy = true, allCharge = true, allCapacity = true, allPower = true, allCurrent = true;
  for (const PowerSupply* m : members) {
    // A unit is usable only if all members report it with a full value above zero. A single
    // battery without energy readings rules out energy for the group, since adding energy to
    // charge would mean nothing.
    allEnergy = allEnergy && nonNegative(m->energyNow) && m->energyFull && *m->energyFull > 0;
    allCharge = allCharge && nonNegative(m->chargeNow) && m->chargeFull && *m->chargeFull > 0;
    allCapacity = allCapacity && nonNegative(m->capacity);
    allPower = allPower && m->powerNow;
    allCurrent = allCurrent && m->currentNow;
  }
  std::int64_t now = 0, full = 0;
  double rate = 0;
  if (allEnergy || allCharge) {
    for (const PowerSupply* m : members) {
      // Energy is preferred when both units are complete. Batteries at 20 of 50 and 30 of 40 add
      // up to 50 of 90, so the larger one weighs more.
      now += allEnergy ? *m->energyNow : *m->chargeNow;
      full += allEnergy ? *m->energyFull : *m->chargeFull;
      // Energy goes with power and charge with current, so that amount divided by rate comes out
      // in hours. Magnitudes are taken before adding, so opposite signs do not cancel: 10 and -5
      // give 15. If one member lacks its rate, the total stays unset, as a partial sum would make
      // the estimate too long.
      if (allEnergy ? allPower : allCurrent) rate += *magnitude(allEnergy ? m->powerNow : m->currentNow);
    }
    c.current = now;
    c.max = full;
    c.now = static_cast<double>(now);
    c.full = static_cast<double>(full);
    if (allEnergy ? allPower : allCurrent) c.rate = rate;
  } else if (allCapacity) {
    // Last resort, with equal weight for the members: 80 and 40 percent become 120 of 200. The
    // fields now, full and rate stay unset here, so times can come only from the driver's own
    // values.
    std::int64_t sum = 0;
    for (const PowerSupply* m : members) sum += *m->capacity;
    c.current = sum;
    c.max = 100 * static_cast<std::int64_t>(members.size());
  }

  // One charging member makes the whole group charging, ahead of any that discharge. If there is
  // neither, the first member's status stands, for example "Full".
  for (const PowerSupply* m : members) {
    if (m->status == "Charging") c.status = "Charging";
  }
  if (c.status.empty()) {
    for (const PowerSupply* m : members) {
      if (m->status == "Discharging") c.status = "Discharging";
    }
  }
  if (c.status.empty() && !members.empty()) c.status = members.front()->status;

  // A driver's estimate covers its own battery alone, so with several members it is left out and
  // the time is worked out from the summed rate.
  if (members.size() == 1) {
    c.timeToEmptySeconds = nonNegative(members.front()->timeToEmptySeconds);
    c.timeToFullSeconds = nonNegative(members.front()->timeToFullSeconds);
  }
  // The first reported count is used; counts are not added up.
  for (const PowerSupply* m : members) {
    if (!c.cycleCount && m->cycleCount) c.cycleCount = m->cycleCount;
  }
  if (!members.empty()) {
    const PowerSupply* first = members.front();
    c.name = first->modelName.empty() ? first->name : first->modelName;
  }
  return c;
}

// Minutes to empty while discharging and to full while charging; -1 while it
// cannot be estimated (no rate yet, or the source is in neither state).
std::int64_t timeToEmptyMinutes(const Combined& c) {
  if (c.status != "Discharging") return -1;
  // The driver's estimate comes first: 5400 seconds give 90 minutes. Otherwise 30 left at a rate
  // of 12 is 2.5 hours, or 150 minutes.
  if (c.timeToEmptySeconds) return *c.timeToEmptySeconds / 60;
  if (c.now && c.rate && *c.rate > 0) return wholeMinutes(*c.now / *c.rate * 60.0);
  return -1;
}

std::int64_t timeToFullMinutes(const Combined& c) {
  if (c.status != "Charging") return -1;
  if (c.timeToFullSeconds) return *c.timeToFullSeconds / 60;
  if (c.now && c.full && c.rate && *c.rate > 0) {
    // The amount now can exceed the full value, and the clamp turns that into 0 minutes instead of
    // a negative time. With 35 of 50 at a rate of 10, the result is 90 minutes.
    return wholeMinutes(std::max(0.0, *c.full - *c.now) / *c.rate * 60.0);
  }
  return -1;
}

// Capacity and cycle count are left out when unknown, whereas both times are always set, with -1
// for unknown.
PropertyDictionary describe(const Combined& c, const char* type, bool onACPower) {
  PropertyDictionary d;
  d.set(key::type, type);
  d.set(key::name, c.name);
  if (c.current) d.set(key::currentCapacity, *c.current);
  if (c.max) d.set(key::maxCapacity, *c.max);
  d.set(key::powerSourceState, onACPower ? value::acPower : value::batteryPower);
  d.set(key::isCharging, c.status == "Charging");
  d.set(key::timeToEmpty, timeToEmptyMinutes(c));
  d.set(key::timeToFullCharge, timeToFullMinutes(c));
  if (c.cycleCount) d.set(key::cycleCount, *c.cycleCount);
  return d;
}

}  // namespace

PowerSupply parsePowerSupply(std::string name, const AttributeReader& attribute) {
  PowerSupply s;
  s.name = std::move(name);
  s.type = textAttribute(attribute, "type");
  s.scope = textAttribute(attribute, "scope");
  s.status = textAttribute(attribute, "status");
  s.present = flagAttribute(attribute, "present");
  s.online = flagAttribute(attribute, "online");
  s.energyNow = intAttribute(attribute, "energy_now");
  s.energyFull = intAttribute(attribute, "energy_full");
  s.chargeNow = intAttribute(attribute, "charge_now");
  s.chargeFull = intAttribute(attribute, "charge_full");
  s.capacity = intAttribute(attribute, "capacity");
  s.powerNow = intAttribute(attribute, "power_now");
  s.currentNow = intAttribute(attribute, "current_now");
  s.timeToEmptySeconds = intAttribute(attribute, "time_to_empty_now");
  s.timeToFullSeconds = intAttribute(attribute, "time_to_full_now");
  s.cycleCount = nonNegative(intAttribute(attribute, "cycle_count"));
  if (auto model = attribute("model_name")) s.modelName = cleanFirmwareText(*model);
  return s;
}

std::vector<PropertyDictionary> describePowerSupplies(const std::vector<PowerSupply>& supplies) {
  bool externalOnline = false;
  std::vector<const PowerSupply*> internal, ups, peripherals, unknown;
  for (const PowerSupply& s : supplies) {
    // Checked before the presence test, so an online external supply counts whatever its present
    // flag says.
    if (s.isExternalSupply() && s.online.value_or(false)) externalOnline = true;
    // True only for an explicit 0: a missing flag is an empty optional, which does not equal
    // false, so that supply is kept.
    if (s.present == false) continue;
    // The lists hold pointers into the caller's vector, which must stay unchanged during the call.
    // A supply with a type that matches none of these tests gets no entry.
    if (s.type.empty()) unknown.push_back(&s);
    else if (s.isInternalBattery()) internal.push_back(&s);
    else if (s.isUPS()) ups.push_back(&s);
    else if (s.isBattery()) peripherals.push_back(&s);
  }

  std::vector<PropertyDictionary> out;
  if (!internal.empty()) {
    out.push_back(describe(combine(internal), value::internalBatteryType, externalOnline));
  }
  for (const PowerSupply* s : ups) {
    // A UPS is itself the machine's path to the mains: it is on line power
    // unless it says it is discharging.
    const Combined c = combine({s});
    out.push_back(describe(c, value::upsType, externalOnline || c.status != "Discharging"));
  }
  for (const PowerSupply* s : peripherals) {
    // A peripheral's own battery is on outside power only while it charges
    // (or sits full on its cable), whatever powers the machine.
    const Combined c = combine({s});
    out.push_back(describe(c, value::accessoryType, c.status == "Charging" || c.status == "Full"));
  }
  for (const PowerSupply* s : unknown) {
    // An entry whose type could not be read (it went away while being read):
    // a description without a type, which the reader counts as unreadable.
    PropertyDictionary d;
    d.set(key::name, s->name);
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace hv::platform::linux
