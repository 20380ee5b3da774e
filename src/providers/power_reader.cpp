#include "providers/power_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv::providers {

namespace key = platform::power_source_key;
namespace value = platform::power_source_value;

namespace {

const platform::PropertyValue* valueOf(const platform::PropertyDictionary& d, const char* name) {
  auto it = d.find(std::string_view(name));
  return it == d.end() ? nullptr : &it->second;
}

std::optional<std::int64_t> integerValue(const platform::PropertyDictionary& d, const char* name) {
  const platform::PropertyValue* v = valueOf(d, name);
  const std::int64_t* i = v ? std::get_if<std::int64_t>(v) : nullptr;
  return i ? std::optional(*i) : std::nullopt;
}

const std::string* textValue(const platform::PropertyDictionary& d, const char* name) {
  const platform::PropertyValue* v = valueOf(d, name);
  return v ? std::get_if<std::string>(v) : nullptr;
}

// Minutes as the platform reports them; -1 (still estimating) and any other
// negative value are absent.
std::optional<std::int64_t> minutesValue(const platform::PropertyDictionary& d, const char* name) {
  auto minutes = integerValue(d, name);
  if (!minutes || *minutes < 0) return std::nullopt;
  return minutes;
}

std::optional<std::int64_t> cycleCountValue(const platform::PropertyDictionary& d) {
  if (auto i = integerValue(d, key::cycleCount)) return *i >= 0 ? i : std::nullopt;
  const platform::PropertyValue* v = valueOf(d, key::cycleCount);
  const double* n = v ? std::get_if<double>(v) : nullptr;
  // A floating-point count converts toward zero; one that no integer holds
  // is as unusable as a missing one.
  if (!n || !std::isfinite(*n) || *n < 0 || *n >= 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(*n);
}

}  // namespace

std::optional<model::PowerStats> PowerReader::stats(const platform::PropertyDictionary& description) {
  auto current = integerValue(description, key::currentCapacity);
  if (!current || *current < 0) return std::nullopt;
  auto max = integerValue(description, key::maxCapacity);
  if (!max || *max < 1) return std::nullopt;
  const std::string* state = textValue(description, key::powerSourceState);
  if (!state) return std::nullopt;

  model::PowerStats stats;
  stats.isConnectedToAC = *state == value::acPower;
  if (const platform::PropertyValue* charging = valueOf(description, key::isCharging)) {
    const bool* flag = std::get_if<bool>(charging);
    stats.isCharging = flag && *flag;
  }
  if (stats.isCharging) {
    stats.timeRemainingMinutes = minutesValue(description, key::timeToFullCharge);
  } else if (!stats.isConnectedToAC) {
    stats.timeRemainingMinutes = minutesValue(description, key::timeToEmpty);
  }
  stats.cycleCount = cycleCountValue(description);
  const std::string* name = textValue(description, key::name);
  stats.name = name ? *name : "Battery";
  stats.chargeFraction =
      std::clamp(static_cast<double>(*current) / static_cast<double>(*max), 0.0, 1.0);
  return stats;
}

model::PowerReadResult PowerReader::read(const platform::PowerSources& sources) {
  std::unique_ptr<platform::PowerSourcesSnapshot> snapshot = sources.copyPowerSourcesInfo();
  if (!snapshot) return model::PowerReadResult::failure();
  auto list = snapshot->copyPowerSourcesList();
  if (!list) return model::PowerReadResult::failure();
  if (list->empty()) return model::PowerReadResult::update(std::nullopt);

  bool incomplete = false;
  bool internalBatteryUnreadable = false;
  std::optional<model::PowerStats> firstOther;
  for (const platform::PowerSourceHandle& handle : *list) {
    if (!handle) return model::PowerReadResult::failure();
    const platform::PropertyDictionary* description = snapshot->powerSourceDescription(*handle);
    const std::string* type = description ? textValue(*description, key::type) : nullptr;
    if (!type) {
      incomplete = true;
      continue;
    }
    const bool isInternalBattery = *type == value::internalBatteryType;
    auto record = stats(*description);
    if (!record) {
      incomplete = true;
      internalBatteryUnreadable = internalBatteryUnreadable || isInternalBattery;
      continue;
    }
    if (isInternalBattery) return model::PowerReadResult::update(std::move(record));
    if (!firstOther) firstOther = std::move(record);
  }
  if (incomplete || internalBatteryUnreadable) return model::PowerReadResult::failure();
  return model::PowerReadResult::update(std::move(firstOther));
}

}  // namespace hv::providers
