#include "providers/power_reader.h"

#include <gtest/gtest.h>

#include "tests/doubles/power_sources.h"

namespace hv::providers {
namespace {

using platform::PropertyDictionary;
using platform::PropertyValue;
namespace key = platform::power_source_key;
namespace value = platform::power_source_value;

PropertyDictionary battery(std::int64_t current, std::int64_t max, const char* state, bool charging) {
  return {{key::type, std::string(value::internalBatteryType)},
          {key::currentCapacity, current},
          {key::maxCapacity, max},
          {key::powerSourceState, std::string(state)},
          {key::isCharging, charging},
          {key::name, std::string("InternalBattery-0")}};
}

// The description with `name` set to `v` (replacing what was there).
PropertyDictionary with(PropertyDictionary d, const char* name, PropertyValue v) {
  d.insert_or_assign(name, std::move(v));
  return d;
}

PropertyDictionary without(PropertyDictionary d, const char* name) {
  d.erase(std::string(name));
  return d;
}

TEST(PowerReader, NoSourcesIsAnUpdateWithoutRecord) {
  testing::ScriptedPowerSources sources;
  EXPECT_EQ(PowerReader::read(sources), model::PowerReadResult::update(std::nullopt));
}

TEST(PowerReader, MissingSnapshotOrListFails) {
  testing::ScriptedPowerSources sources;
  sources.snapshotAvailable = false;
  EXPECT_TRUE(PowerReader::read(sources).isFailure());
  sources.snapshotAvailable = true;
  sources.listAvailable = false;
  sources.descriptions = {battery(1, 2, value::acPower, false)};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());
  // The snapshot is released on every path.
  EXPECT_EQ(sources.snapshotsTaken, sources.snapshotsReleased);
}

TEST(PowerReader, RecordFromOneDescription) {
  struct Case {
    const char* what;
    PropertyDictionary description;
    std::optional<model::PowerStats> expected;
  };
  const auto full = battery(8000, 8000, value::acPower, false);
  const auto onBattery = battery(3000, 6000, value::batteryPower, false);
  const auto charging = battery(3000, 6000, value::acPower, true);
  const std::vector<Case> cases = {
      {"full on AC, not charging: no time", with(full, key::timeToEmpty, std::int64_t{300}),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, std::nullopt}},
      {"on battery, estimating", with(onBattery, key::timeToEmpty, std::int64_t{-1}),
       model::PowerStats{"InternalBattery-0", 0.5, false, false, std::nullopt, std::nullopt}},
      {"on battery, zero minutes left", with(onBattery, key::timeToEmpty, std::int64_t{0}),
       model::PowerStats{"InternalBattery-0", 0.5, false, false, 0, std::nullopt}},
      {"charging uses the time to full", with(with(charging, key::timeToFullCharge, std::int64_t{45}), key::timeToEmpty, std::int64_t{99}),
       model::PowerStats{"InternalBattery-0", 0.5, true, true, 45, std::nullopt}},
      {"charging while not on AC still uses time to full",
       with(battery(1, 2, value::batteryPower, true), key::timeToFullCharge, std::int64_t{7}),
       model::PowerStats{"InternalBattery-0", 0.5, true, false, 7, std::nullopt}},
      {"current above max clamps", battery(9000, 8000, value::batteryPower, false),
       model::PowerStats{"InternalBattery-0", 1.0, false, false, std::nullopt, std::nullopt}},
      {"a time that is not an integer is absent", with(onBattery, key::timeToEmpty, 12.5),
       model::PowerStats{"InternalBattery-0", 0.5, false, false, std::nullopt, std::nullopt}},
      {"cycle count as integer", with(full, key::cycleCount, std::int64_t{312}),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, 312}},
      {"cycle count as floating point converts", with(full, key::cycleCount, 41.9),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, 41}},
      {"negative cycle count is absent", with(full, key::cycleCount, std::int64_t{-1}),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, std::nullopt}},
      {"cycle count as text is absent", with(full, key::cycleCount, std::string("12")),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, std::nullopt}},
      {"cycle count as boolean is absent", with(full, key::cycleCount, true),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, std::nullopt}},
      {"missing name is Battery", without(full, key::name),
       model::PowerStats{"Battery", 1.0, false, true, std::nullopt, std::nullopt}},
      {"Is Charging of another type is false", with(charging, key::isCharging, std::int64_t{1}),
       model::PowerStats{"InternalBattery-0", 0.5, false, true, std::nullopt, std::nullopt}},
      {"max capacity 0", battery(0, 0, value::acPower, false), std::nullopt},
      {"max capacity missing", without(full, key::maxCapacity), std::nullopt},
      {"negative current capacity", battery(-1, 10, value::acPower, false), std::nullopt},
      {"capacity as floating point", with(full, key::currentCapacity, 5.0),
       std::nullopt},
      {"state not text", with(full, key::powerSourceState, std::int64_t{1}), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PowerReader::stats(c.description), c.expected) << c.what;
  }
}

TEST(PowerReader, InternalBatteryWinsOverEarlierIncompleteSources) {
  testing::ScriptedPowerSources sources;
  PropertyDictionary accessory{{key::name, std::string("Mouse")}};  // an unreadable accessory: no Type
  sources.descriptions = {accessory, std::nullopt, battery(50, 100, value::batteryPower, false)};
  auto result = PowerReader::read(sources);
  ASSERT_TRUE(result.isUpdate());
  ASSERT_TRUE(result.power());
  EXPECT_DOUBLE_EQ(result.power()->chargeFraction, 0.5);
}

TEST(PowerReader, OtherSourcesAndFailures) {
  PropertyDictionary ups = with(with(battery(40, 80, value::acPower, false), key::type, std::string(value::upsType)),
                                key::name, std::string("Back-UPS"));
  PropertyDictionary mouse =
      with(battery(9, 10, value::batteryPower, false), key::type, std::string(value::accessoryType));

  testing::ScriptedPowerSources sources;
  sources.descriptions = {ups, mouse};
  auto result = PowerReader::read(sources);
  ASSERT_TRUE(result.isUpdate() && result.power());
  EXPECT_EQ(result.power()->name, "Back-UPS");  // the first other source

  // An unreadable internal battery fails the read even when another source is fine.
  sources.descriptions = {ups, battery(1, 0, value::batteryPower, false)};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());

  // A source without a description makes the read incomplete.
  sources.descriptions = {ups, std::nullopt};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());

  // A "Type" that is not text makes the read incomplete too.
  sources.descriptions = {ups, with(mouse, key::type, std::int64_t{3})};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());

  // A null handle fails at once, even before an internal battery.
  sources.descriptions = {ups, battery(1, 2, value::acPower, false)};
  sources.nullHandles = {0};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());
  EXPECT_EQ(sources.snapshotsTaken, sources.snapshotsReleased);
}

}  // namespace
}  // namespace hv::providers
