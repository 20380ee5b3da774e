/*
 * Checks how power source descriptions become one battery record, first through stats() on a
 * single dictionary and then through read() on a scripted set of sources. The descriptions start
 * from one complete battery, and copying helpers change single properties of it. Three outcomes of
 * read() are kept apart: an update with a record, an update without one, and a failure when the
 * sources could not be read fully. The fake counts snapshots taken and released, so ownership is
 * checked on failing reads as well.
 */
#include "providers/power_reader.h"

#include <gtest/gtest.h>

#include "tests/doubles/power_sources.h"

namespace hv::providers {
namespace {

using platform::PropertyDictionary;
using platform::PropertyValue;
namespace key = platform::power_source_key;
namespace value = platform::power_source_value;

// Sets no time and no cycle count, so both come out absent unless a case adds them.
PropertyDictionary battery(std::int64_t current, std::int64_t max, const char* state, bool charging) {
  PropertyDictionary d;
  d.set(key::type, value::internalBatteryType);
  d.set(key::currentCapacity, current);
  d.set(key::maxCapacity, max);
  d.set(key::powerSourceState, state);
  d.set(key::isCharging, charging);
  d.set(key::name, "InternalBattery-0");
  return d;
}

// Takes the dictionary by value, so the shared base descriptions stay unchanged and calls can be
// nested.
PropertyDictionary with(PropertyDictionary d, const char* name, PropertyValue v) {
  d.set(name, std::move(v));
  return d;
}

// Rebuilds the dictionary entry by entry and leaves out the named property.
PropertyDictionary without(const PropertyDictionary& d, const char* name) {
  PropertyDictionary out;
  for (const auto& e : d.entries()) {
    // A key need not be text, so textKey() is tested before it is dereferenced; an entry with
    // another kind of key is copied.
    if (e.textKey() && *e.textKey() == name) continue;
    out.set(e.key, e.value);
  }
  return out;
}

TEST(PowerReader, NoSourcesIsAnUpdateWithoutRecord) {
  testing::ScriptedPowerSources sources;
  // Having no power source is a valid answer, distinct from a failed read.
  EXPECT_EQ(PowerReader::read(sources), model::PowerReadResult::update(std::nullopt));
}

TEST(PowerReader, MissingSnapshotOrListFails) {
  testing::ScriptedPowerSources sources;
  sources.snapshotAvailable = false;
  EXPECT_TRUE(PowerReader::read(sources).isFailure());
  sources.snapshotAvailable = true;
  sources.listAvailable = false;
  // The battery is readable, so the failure comes from the missing list alone.
  sources.descriptions = {battery(1, 2, value::acPower, false)};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());
  // The snapshot is released on every path.
  EXPECT_EQ(sources.snapshotsTaken, sources.snapshotsReleased);
}

TEST(PowerReader, RecordFromOneDescription) {
  struct Case {
    const char* what;
    PropertyDictionary description;
    // The rows give name, charge fraction, charging, on AC, minutes and cycle count, in that
    // order; nullopt means that no record can be built.
    std::optional<model::PowerStats> expected;
  };
  // The bases give fractions of 8000 / 8000 = 1.0 and 3000 / 6000 = 0.5, which a double holds
  // exactly, so whole records can be compared for equality.
  const auto full = battery(8000, 8000, value::acPower, false);
  const auto onBattery = battery(3000, 6000, value::batteryPower, false);
  const auto charging = battery(3000, 6000, value::acPower, true);
  // Capacities and state are required: a missing, mistyped or out-of-range one gives no record.
  // Name, times, cycle count and the charging flag are optional and fall back to a default or to
  // absent. For example, 9000 of 8000 is 1.125 and clamps to 1.0, while a current capacity of -1
  // is rejected.
  const std::vector<Case> cases = {
      {"full on AC, not charging: no time", with(full, key::timeToEmpty, 300),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, std::nullopt}},
      {"on battery, estimating", with(onBattery, key::timeToEmpty, -1),
       model::PowerStats{"InternalBattery-0", 0.5, false, false, std::nullopt, std::nullopt}},
      {"on battery, zero minutes left", with(onBattery, key::timeToEmpty, 0),
       model::PowerStats{"InternalBattery-0", 0.5, false, false, 0, std::nullopt}},
      {"charging uses the time to full", with(with(charging, key::timeToFullCharge, 45), key::timeToEmpty, 99),
       model::PowerStats{"InternalBattery-0", 0.5, true, true, 45, std::nullopt}},
      {"charging while not on AC still uses time to full",
       with(battery(1, 2, value::batteryPower, true), key::timeToFullCharge, 7),
       model::PowerStats{"InternalBattery-0", 0.5, true, false, 7, std::nullopt}},
      {"current above max clamps", battery(9000, 8000, value::batteryPower, false),
       model::PowerStats{"InternalBattery-0", 1.0, false, false, std::nullopt, std::nullopt}},
      {"a time that is not an integer is absent", with(onBattery, key::timeToEmpty, 12.5),
       model::PowerStats{"InternalBattery-0", 0.5, false, false, std::nullopt, std::nullopt}},
      {"cycle count as integer", with(full, key::cycleCount, 312),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, 312}},
      {"cycle count as floating point converts", with(full, key::cycleCount, 41.9),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, 41}},
      {"negative cycle count is absent", with(full, key::cycleCount, -1),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, std::nullopt}},
      {"cycle count as text or boolean is absent", with(with(full, key::cycleCount, "12"), key::cycleCount, true),
       model::PowerStats{"InternalBattery-0", 1.0, false, true, std::nullopt, std::nullopt}},
      {"missing name is Battery", without(full, key::name),
       model::PowerStats{"Battery", 1.0, false, true, std::nullopt, std::nullopt}},
      {"Is Charging of another type is false", with(without(charging, key::isCharging), key::isCharging, 1),
       model::PowerStats{"InternalBattery-0", 0.5, false, true, std::nullopt, std::nullopt}},
      {"max capacity 0", battery(0, 0, value::acPower, false), std::nullopt},
      {"max capacity missing", without(full, key::maxCapacity), std::nullopt},
      {"negative current capacity", battery(-1, 10, value::acPower, false), std::nullopt},
      {"capacity as floating point", with(without(full, key::currentCapacity), key::currentCapacity, 5.0),
       std::nullopt},
      {"state not text", with(without(full, key::powerSourceState), key::powerSourceState, 1), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PowerReader::stats(c.description), c.expected) << c.what;
  }
}

// Neither of the first two sources can be used, yet the complete internal battery after them still
// decides the result.
TEST(PowerReader, InternalBatteryWinsOverEarlierIncompleteSources) {
  testing::ScriptedPowerSources sources;
  PropertyDictionary accessory;  // an unreadable accessory: no Type
  accessory.set(key::name, "Mouse");
  sources.descriptions = {accessory, std::nullopt, battery(50, 100, value::batteryPower, false)};
  auto result = PowerReader::read(sources);
  // These assertions stop the test before an absent record is dereferenced.
  ASSERT_TRUE(result.isUpdate());
  ASSERT_TRUE(result.power());
  EXPECT_DOUBLE_EQ(result.power()->chargeFraction, 0.5);
}

TEST(PowerReader, OtherSourcesAndFailures) {
  // The helper builds an internal battery, so type and name are removed and set again to make
  // another kind of source.
  PropertyDictionary ups = battery(40, 80, value::acPower, false);
  ups = with(without(ups, key::type), key::type, value::upsType);
  ups = with(without(ups, key::name), key::name, "Back-UPS");
  PropertyDictionary mouse = with(without(battery(9, 10, value::batteryPower, false), key::type), key::type,
                                  value::accessoryType);

  testing::ScriptedPowerSources sources;
  sources.descriptions = {ups, mouse};
  auto result = PowerReader::read(sources);
  ASSERT_TRUE(result.isUpdate() && result.power());
  EXPECT_EQ(result.power()->name, "Back-UPS");  // the first other source

  // An unreadable internal battery fails the read even when another source is fine.
  sources.descriptions = {ups, battery(1, 0, value::batteryPower, false)};
  // battery(1, 0) has a maximum of 0 and so gives no record; the readable first source does not
  // stand in for it.
  EXPECT_TRUE(PowerReader::read(sources).isFailure());

  // A source without a description makes the read incomplete.
  sources.descriptions = {ups, std::nullopt};
  // The same gap is tolerated when an internal battery is found; here there is none, so it cannot
  // be ruled out.
  EXPECT_TRUE(PowerReader::read(sources).isFailure());

  // A "Type" that is not text makes the read incomplete too.
  sources.descriptions = {ups, with(without(mouse, key::type), key::type, 3)};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());

  // A null handle fails at once, even before an internal battery.
  sources.descriptions = {ups, battery(1, 2, value::acPower, false)};
  // Entry 0 is ups. The battery after it is readable, with 1 of 2, and would have given an update
  // without the null handle.
  sources.nullHandles = {0};
  EXPECT_TRUE(PowerReader::read(sources).isFailure());
  // The totals cover the successful read and the failed ones above.
  EXPECT_EQ(sources.snapshotsTaken, sources.snapshotsReleased);
}

}  // namespace
}  // namespace hv::providers
