/*
 * Walks one snapshot of the power sources and turns each description into a record. A readable
 * internal battery ends the walk at once; any other source is held back until the whole list has
 * been seen. An unreadable entry makes the result a failure unless an internal battery is found
 * later in the list.
 */
#include "providers/power_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv::providers {

namespace key = platform::power_source_key;
namespace value = platform::power_source_value;

namespace {

std::optional<std::int64_t> integerValue(const platform::PropertyDictionary& d, const char* name) {
  const platform::PropertyValue* v = d.find(name);
  return v ? v->integer() : std::nullopt;
}

// Minutes as the platform reports them; -1 (still estimating) and any other
// negative value are absent.
std::optional<std::int64_t> minutesValue(const platform::PropertyDictionary& d, const char* name) {
  auto minutes = integerValue(d, name);
  if (!minutes || *minutes < 0) return std::nullopt;
  return minutes;
}

// An integer is taken as it is unless negative; otherwise a floating-point number is accepted, so
// 312.7 becomes 312. The upper bound lies just below 2^63, which keeps the conversion defined.
std::optional<std::int64_t> cycleCountValue(const platform::PropertyDictionary& d) {
  const platform::PropertyValue* v = d.find(key::cycleCount);
  if (!v) return std::nullopt;
  if (auto i = v->integer()) return *i >= 0 ? std::optional(*i) : std::nullopt;
  auto n = v->number();
  // A floating-point count converts toward zero; one that no integer holds
  // is as unusable as a missing one.
  if (!n || !std::isfinite(*n) || *n < 0 || *n >= 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(*n);
}

}  // namespace

// Capacity must be at least 0 and its maximum at least 1, which rules out a division by zero
// below. The other fields are optional and do not make the record absent.
std::optional<model::PowerStats> PowerReader::stats(const platform::PropertyDictionary& description) {
  auto current = integerValue(description, key::currentCapacity);
  if (!current || *current < 0) return std::nullopt;
  auto max = integerValue(description, key::maxCapacity);
  if (!max || *max < 1) return std::nullopt;
  const platform::PropertyValue* state = description.find(key::powerSourceState);
  if (!state || !state->text()) return std::nullopt;

  model::PowerStats stats;
  stats.isConnectedToAC = *state->text() == value::acPower;
  if (const platform::PropertyValue* charging = description.find(key::isCharging)) {
    stats.isCharging = charging->boolean().value_or(false);
  }
  // The time means time to full while charging and time to empty on battery. A source on AC power
  // that is not charging gets neither.
  if (stats.isCharging) {
    stats.timeRemainingMinutes = minutesValue(description, key::timeToFullCharge);
  } else if (!stats.isConnectedToAC) {
    stats.timeRemainingMinutes = minutesValue(description, key::timeToEmpty);
  }
  stats.cycleCount = cycleCountValue(description);
  const platform::PropertyValue* name = description.find(key::name);
  stats.name = name && name->text() ? *name->text() : "Battery";
  // 4500 of 5000 gives 0.9; a reading of 5100 of 5000 is held at 1.0.
  stats.chargeFraction =
      std::clamp(static_cast<double>(*current) / static_cast<double>(*max), 0.0, 1.0);
  return stats;
}

model::PowerReadResult PowerReader::read(const platform::PowerSources& sources) {
  std::unique_ptr<platform::PowerSourcesSnapshot> snapshot = sources.copyPowerSourcesInfo();
  if (!snapshot) return model::PowerReadResult::failure();
  auto list = snapshot->copyPowerSourcesList();
  if (!list) return model::PowerReadResult::failure();
  // An empty list is a valid answer, unlike a missing one, and so reports no source instead of a
  // failure.
  if (list->empty()) return model::PowerReadResult::update(std::nullopt);

  bool incomplete = false;
  bool internalBatteryUnreadable = false;
  std::optional<model::PowerStats> firstOther;
  for (const platform::PowerSourceHandle& handle : *list) {
    if (!handle) return model::PowerReadResult::failure();
    const platform::PropertyDictionary* description = snapshot->powerSourceDescription(*handle);
    const platform::PropertyValue* type = description ? description->find(key::type) : nullptr;
    if (!type || !type->text()) {
      incomplete = true;
      continue;
    }
    const bool isInternalBattery = *type->text() == value::internalBatteryType;
    auto record = stats(*description);
    if (!record) {
      incomplete = true;
      internalBatteryUnreadable = internalBatteryUnreadable || isInternalBattery;
      continue;
    }
    // Returning here means that unreadable entries earlier in the list do not matter once the
    // internal battery has been read.
    if (isInternalBattery) return model::PowerReadResult::update(std::move(record));
    if (!firstOther) firstOther = std::move(record);
  }
  // With an unreadable internal battery and a readable external source, this reports a failure
  // instead of passing the external one off as the battery.
  if (incomplete || internalBatteryUnreadable) return model::PowerReadResult::failure();
  // The list was not empty and every entry gave a record, so `firstOther` is set here.
  return model::PowerReadResult::update(std::move(firstOther));
}

}  // namespace hv::providers
