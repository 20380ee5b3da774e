#include "platform/linux/linux_power_sources.h"

#include <gtest/gtest.h>

#include "platform/linux/power_supply.h"
#include "providers/power_reader.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

namespace key = power_source_key;
namespace value = power_source_value;
using providers::PowerReader;

const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures";

TEST(LinuxPowerSources, CapturedBatteriesGiveTheFiguresTheirValuesImply) {
  // node_exporter: energy 36.58 of 45.07 Wh, drawing 5.002 W, AC offline:
  // 36.58 / 5.002 h = 438.78 minutes to empty.
  auto ne = PowerReader::read(LinuxPowerSources(FileRoot(captures + "/node_exporter")));
  ASSERT_TRUE(ne.isUpdate() && ne.power());
  EXPECT_DOUBLE_EQ(ne.power()->chargeFraction, 36580000.0 / 45070000.0);
  EXPECT_FALSE(ne.power()->isCharging);
  EXPECT_FALSE(ne.power()->isConnectedToAC);
  EXPECT_EQ(ne.power()->timeRemainingMinutes, 438);
  EXPECT_EQ(ne.power()->cycleCount, 0);
  EXPECT_EQ(ne.power()->name, "LNV-45N1");  // the capture's U+FFFD tail dropped

  // procfs: the supplies are links into sys/devices; energy 49.45 of
  // 50.06 Wh at 4.83 W: 614.29 minutes. Its uevent disagrees (capacity 85,
  // energy 40.73 Wh); the attribute files are what counts.
  testing::CaptureTree capture("procfs/fixtures");
  auto pf = PowerReader::read(LinuxPowerSources(FileRoot(capture.root())));
  ASSERT_TRUE(pf.isUpdate() && pf.power());
  EXPECT_DOUBLE_EQ(pf.power()->chargeFraction, 49450000.0 / 50060000.0);
  EXPECT_FALSE(pf.power()->isConnectedToAC);
  EXPECT_EQ(pf.power()->timeRemainingMinutes, 614);
  EXPECT_EQ(pf.power()->name, "LNV-45N1");
}

TEST(LinuxPowerSources, NoSupplyClassOrNoSysfs) {
  testing::TemporaryTree tree;
  tree.mkdir("/sys/class");
  // No power-supply class at all: no power source, an update without record.
  EXPECT_EQ(PowerReader::read(LinuxPowerSources(FileRoot(tree.root()))),
            model::PowerReadResult::update(std::nullopt));
  tree.mkdir("/sys/class/power_supply");
  EXPECT_EQ(PowerReader::read(LinuxPowerSources(FileRoot(tree.root()))),
            model::PowerReadResult::update(std::nullopt));
  // A mains supply alone is no power source either.
  tree.write("/sys/class/power_supply/AC/type", "Mains\n");
  tree.write("/sys/class/power_supply/AC/online", "1\n");
  EXPECT_EQ(PowerReader::read(LinuxPowerSources(FileRoot(tree.root()))),
            model::PowerReadResult::update(std::nullopt));
  // Without sysfs the information is not readable.
  testing::TemporaryTree empty;
  EXPECT_EQ(LinuxPowerSources(FileRoot(empty.root())).copyPowerSourcesInfo(), nullptr);
}

using Attributes = std::map<std::string, std::string>;

PowerSupply supply(const std::string& name, const Attributes& attributes) {
  return parsePowerSupply(name, [&](std::string_view a) -> std::optional<std::string> {
    auto it = attributes.find(std::string(a));
    if (it == attributes.end()) return std::nullopt;
    return it->second;
  });
}

std::optional<std::int64_t> integer(const PropertyDictionary& d, const char* k) {
  const PropertyValue* v = d.find(k);
  return v ? v->integer() : std::nullopt;
}
std::string textOf(const PropertyDictionary& d, const char* k) {
  const PropertyValue* v = d.find(k);
  return v && v->text() ? *v->text() : "<absent>";
}

TEST(PowerSupplyDescriptions, Rules) {
  const Attributes bat0 = {{"type", "Battery\n"},        {"status", "Discharging\n"}, {"present", "1\n"},
                           {"energy_now", "30000000\n"}, {"energy_full", "40000000\n"},
                           {"power_now", "10000000\n"},  {"model_name", "Pack A\n"}, {"cycle_count", "12\n"}};
  Attributes bat1 = bat0;
  bat1["energy_now"] = "10000000\n";
  bat1["energy_full"] = "20000000\n";
  bat1["power_now"] = "-5000000\n";  // negative while discharging on some drivers
  bat1["model_name"] = "Pack B\n";
  const Attributes mainsOff = {{"type", "Mains\n"}, {"online", "0\n"}};
  const Attributes usbOn = {{"type", "USB\n"}, {"online", "1\n"}};

  {  // Two internal packs are one source, energies and power summed:
     // 40 of 60 Wh at 15 W is 160 minutes.
    auto d = describePowerSupplies({supply("BAT0", bat0), supply("BAT1", bat1), supply("AC", mainsOff)});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(textOf(d[0], key::type), value::internalBatteryType);
    EXPECT_EQ(integer(d[0], key::currentCapacity), 40000000);
    EXPECT_EQ(integer(d[0], key::maxCapacity), 60000000);
    EXPECT_EQ(integer(d[0], key::timeToEmpty), 160);
    EXPECT_EQ(integer(d[0], key::timeToFullCharge), -1);
    EXPECT_EQ(textOf(d[0], key::powerSourceState), value::batteryPower);
    EXPECT_EQ(textOf(d[0], key::name), "Pack A");
    EXPECT_EQ(integer(d[0], key::cycleCount), 12);
  }
  {  // Charging from USB, charge units, the kernel's own time estimate in seconds.
    Attributes b = {{"type", "Battery"},          {"status", "Charging"},        {"charge_now", "1000"},
                    {"charge_full", "4000"},      {"current_now", "0"},          {"time_to_full_now", "5399"},
                    {"time_to_empty_now", "120"}, {"capacity", "25"}};
    auto d = describePowerSupplies({supply("BAT0", b), supply("usb", usbOn)});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(integer(d[0], key::currentCapacity), 1000);
    EXPECT_EQ(integer(d[0], key::maxCapacity), 4000);
    EXPECT_EQ(textOf(d[0], key::powerSourceState), value::acPower);
    EXPECT_EQ(d[0].find(key::isCharging)->boolean(), true);
    EXPECT_EQ(integer(d[0], key::timeToFullCharge), 89);
    EXPECT_EQ(integer(d[0], key::timeToEmpty), -1);  // not discharging
    EXPECT_EQ(textOf(d[0], key::name), "BAT0");      // no model name: the supply's name
  }
  {  // Only a percentage; no rate: capacity over 100, times not estimable.
    Attributes b = {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "67"}, {"energy_full", "0"}};
    auto d = describePowerSupplies({supply("BAT0", b)});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(integer(d[0], key::currentCapacity), 67);
    EXPECT_EQ(integer(d[0], key::maxCapacity), 100);
    EXPECT_EQ(integer(d[0], key::timeToEmpty), -1);
    EXPECT_EQ(d[0].find(key::cycleCount), nullptr);
  }
  {  // Peripherals and UPSes are other sources, after the internal battery;
     // an empty bay (present 0) is no source.
    Attributes mouse = {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}, {"capacity", "40"},
                        {"model_name", "Wireless Mouse"}};
    Attributes ups = {{"type", "UPS"}, {"status", "Full"}, {"capacity", "100"}};
    Attributes emptyBay = {{"type", "Battery"}, {"present", "0"}};
    auto d = describePowerSupplies({supply("BAT1", emptyBay), supply("hid-mouse", mouse), supply("ups", ups),
                                    supply("BAT0", bat0)});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(textOf(d[0], key::type), value::internalBatteryType);
    EXPECT_EQ(integer(d[0], key::maxCapacity), 40000000);  // BAT1 is not counted
    EXPECT_EQ(textOf(d[1], key::type), value::upsType);
    EXPECT_EQ(textOf(d[1], key::powerSourceState), value::acPower);  // a full UPS is on line power
    EXPECT_EQ(textOf(d[2], key::type), value::accessoryType);
    EXPECT_EQ(textOf(d[2], key::name), "Wireless Mouse");
    EXPECT_EQ(textOf(d[2], key::powerSourceState), value::batteryPower);
  }
  {  // Without an internal battery the reader reports the first other source.
    Attributes ups = {{"type", "UPS"}, {"status", "Discharging"}, {"capacity", "90"}, {"time_to_empty_now", "1800"}};
    auto d = describePowerSupplies({supply("ups", ups)});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(textOf(d[0], key::powerSourceState), value::batteryPower);
    EXPECT_EQ(integer(d[0], key::timeToEmpty), 30);
  }
}

TEST(PowerSupplyDescriptions, TrapsInAttributeFiles) {
  // NUL padding after the value, no newline, empty files, garbage numbers,
  // a model name with bytes that are not UTF-8 and control characters.
  Attributes b = {{"type", std::string("Battery\n\0\0\0", 11)},
                  {"status", "Discharging"},
                  {"energy_now", std::string("5000000\n\0\0", 10)},
                  {"energy_full", "10000000"},
                  {"power_now", ""},
                  {"cycle_count", "12ab"},
                  {"model_name", std::string("\x01Pack\xff\xfe 9\x1c\n", 11)}};
  const PowerSupply s = supply("BAT0", b);
  EXPECT_EQ(s.type, "Battery");
  EXPECT_EQ(s.energyNow, 5000000);
  EXPECT_EQ(s.powerNow, std::nullopt);
  EXPECT_EQ(s.cycleCount, std::nullopt);
  EXPECT_EQ(s.modelName, "Pack 9");
  auto d = describePowerSupplies({s});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(integer(d[0], key::timeToEmpty), -1);  // no rate
  auto stats = PowerReader::stats(d[0]);
  ASSERT_TRUE(stats);
  EXPECT_DOUBLE_EQ(stats->chargeFraction, 0.5);
}

}  // namespace
}  // namespace hv::platform::linux
