/*
 * Checks how GPUReader turns graphics devices and accelerator registry entries into GPU records.
 * The first tests call its static steps directly: nested statistics are flattened to lower-cased
 * key and number pairs, and searches over those pairs pick utilization, byte counts and
 * temperature. The fixture tests then run whole reads over scripted services, where devices are
 * paired with registry entries, the registry stands in when there are no devices, and hardware
 * sensors fill in a temperature for unified-memory devices. The device list is cached against a
 * manual clock, so a test that swaps devices has to advance the clock first.
 */
#include "providers/gpu_reader.h"

#include <gtest/gtest.h>

#include "tests/doubles/graphics_devices.h"
#include "tests/doubles/hid_event_system.h"
#include "tests/doubles/kernel_parameters.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/smc_controller.h"

namespace hv::providers {
namespace {

using platform::PropertyDictionary;
using platform::PropertyValue;
using testing::ScriptedAcceleratorRegistry;
using Flat = GPUReader::FlattenedValues;

// Takes the entries by value so that each property value can be moved into the dictionary,
// including nested dictionaries.
PropertyDictionary dict(std::vector<std::pair<std::string, PropertyValue>> entries) {
  PropertyDictionary d;
  for (auto& [k, v] : entries) d.set(k, std::move(v));
  return d;
}

// Starts at depth 0 with an empty prefix, which is why top-level keys come out without a leading
// dot.
Flat flatten(const PropertyDictionary& d) {
  Flat out;
  GPUReader::appendNumericValues(d, "", 0, out);
  return out;
}

TEST(GPUReaderSearch, Utilization) {
  struct Case {
    PropertyDictionary stats;
    std::optional<double> expected;
  };
  // A percent sign in the key means the value is always divided by 100, so 1 becomes 0.01. Without
  // the sign, a value up to 1 is taken as a fraction and a larger one as a percentage: 0.42 stays,
  // 40 becomes 0.40. A value out of range, such as 150 or -3, is skipped and the search goes on to
  // the next match.
  const std::vector<Case> cases = {
      {dict({{"Device Utilization %", 37}}), 0.37},
      {dict({{"GPU Core Utilization", 0.42}}), 0.42},
      {dict({{"gpu utilization", 1}}), 1.0},
      {dict({{"Device Utilization %", 1}}), 0.01},
      {dict({{"GPU utilization a", 150}, {"GPU utilization b", 40}}), 0.40},
      {dict({{"Device Utilization %", true}}), std::nullopt},  // booleans are no numbers
      {dict({{"GPU Activity(%)", -3}}), std::nullopt},
      {dict({{"Renderer Utilization %", 50}}), std::nullopt},  // not one of the keys
  };
  for (const Case& c : cases) {
    auto v = GPUReader::percentValue(flatten(c.stats), GPUReader::utilizationKeys());
    // Presence is compared first, so that both optionals can be dereferenced below.
    ASSERT_EQ(v.has_value(), c.expected.has_value());
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.expected);
    }
  }
  // Keys are searched in the list's order before the pairs' order.
  EXPECT_DOUBLE_EQ(*GPUReader::percentValue(flatten(dict({{"GPU Core Utilization", 20}, {"Device Utilization %", 30}})),
                                            GPUReader::utilizationKeys()),
                   0.30);
}

TEST(GPUReaderSearch, BytesAndTemperature) {
  // MB is read as a binary unit: 512 * 1048576 = 536870912.
  EXPECT_EQ(GPUReader::byteValue(flatten(dict({{"VRAM Used MB", 512}})), GPUReader::usedMemoryTerms()), 536870912u);
  // 1.5e20 is beyond the largest 64-bit count, about 1.8e19. It must be refused before the
  // conversion, which would be undefined for such a value.
  EXPECT_EQ(GPUReader::byteValue(flatten(dict({{"vram_used", 1.5e20}})), GPUReader::usedMemoryTerms()), std::nullopt);
  EXPECT_EQ(GPUReader::byteValue(flatten(dict({{"vram used gb", 2}})), GPUReader::usedMemoryTerms()), 2147483648u);
  // Punctuation in the key does not prevent a match, and the KiB suffix scales the value: 3 *
  // 1024.
  EXPECT_EQ(GPUReader::byteValue(flatten(dict({{"VRAM,total KiB", 3}})), GPUReader::totalMemoryTerms()), 3072u);
  EXPECT_EQ(GPUReader::byteValue(flatten(dict({{"vram total", -1}, {"vram_total", 7.9}})),
                                 GPUReader::totalMemoryTerms()),
            7u);  // negative skipped, truncation toward zero
  EXPECT_EQ(GPUReader::temperatureValue(flatten(dict({{"Temperature(C)", 151}}))), std::nullopt);
  // Temperatures below zero are accepted within the plausible range; 151 above is outside it.
  EXPECT_EQ(GPUReader::temperatureValue(flatten(dict({{"Temperature(C)", -20}}))), -20.0);
  // The more specific key wins although it comes second and its value is lower.
  EXPECT_EQ(GPUReader::temperatureValue(flatten(dict({{"hotspot temperature", 70}, {"GPU Temperature", 55}}))), 55.0);
}

TEST(GPUReaderSearch, FlatteningIsBoundedAndLowerCased) {
  // Nested deeper than four levels: only levels 0 to 3 are collected.
  PropertyDictionary level4 = dict({{"deep", 4}});
  // Mixed case here and in the top dictionary shows that lower-casing applies at each depth.
  PropertyDictionary level3 = dict({{"Three", 3}, {"next", level4}});
  PropertyDictionary level2 = dict({{"two", 2}, {"next", level3}});
  PropertyDictionary level1 = dict({{"one", 1}, {"next", level2}});
  PropertyDictionary top = dict({{"Zero", 0}, {"next", level1}, {"name", "text"}});
  const Flat f = flatten(top);
  // Zero, one, two and three remain: the text entry is no number, and "deep" sits at level 4, past
  // the depth limit.
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].first, "zero");
  // The path is built from the parent keys joined with dots, then the entry's own key.
  EXPECT_EQ(f[3].first, "next.next.next.three");

  // At most 512 pairs.
  PropertyDictionary many;
  // 600 numeric entries, all at one level, so the limit on pairs is what stops the collection and
  // not the depth.
  for (int i = 0; i < 600; ++i) many.set("k" + std::to_string(i), i);
  EXPECT_EQ(flatten(many).size(), 512u);

  // Entries whose key is not text are left out, at any level.
  PropertyDictionary mixed;
  // An integer key has no text to build a path from, so its number is dropped while its sibling is
  // kept.
  mixed.set(std::int64_t{5}, 1);
  mixed.set("kept", 2);
  PropertyDictionary outer = dict({{"inner", mixed}});
  EXPECT_EQ(flatten(outer), (Flat{{"inner.kept", 2}}));
  EXPECT_EQ(GPUReader::stringKeyedDictionary(mixed).size(), 1u);
}

TEST(GPUReaderNames, Normalized) {
  EXPECT_EQ(GPUReader::normalizedName("Chip M2 Max"), "chipm2max");
  EXPECT_EQ(GPUReader::normalizedName("EXD Vision™ 6800/6800 XT"), "exdvision68006800xt");
  EXPECT_EQ(GPUReader::normalizedName("Render\u00A04080 — Ti"), "render4080ti");
  // Letters outside ASCII are kept and lower-cased, so names that differ in such letters stay
  // distinct.
  EXPECT_EQ(GPUReader::normalizedName("ÉCRAN Ωmega Видео"), "écranωmegaвидео");
  // The invalid byte is dropped without losing the rest of the name. The space after \xff also
  // ends the escape, which would otherwise take in the b that follows.
  EXPECT_EQ(GPUReader::normalizedName("bad \xff bytes"), "badbytes");
  EXPECT_EQ(GPUReader::normalizedName(""), "");
}

// A reader over scripted services, with Apple silicon temperature sources.
struct GPUReaderTest : ::testing::Test {
  std::shared_ptr<testing::ScriptedGraphicsDevices> devices = std::make_shared<testing::ScriptedGraphicsDevices>();
  std::shared_ptr<ScriptedAcceleratorRegistry> registry = std::make_shared<ScriptedAcceleratorRegistry>();
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
  std::shared_ptr<testing::ScriptedKernelParameters> kernel = std::make_shared<testing::ScriptedKernelParameters>();
  std::shared_ptr<testing::ScriptedSMC> smc = std::make_shared<testing::ScriptedSMC>();
  std::shared_ptr<testing::ScriptedHIDLibrary> hid = std::make_shared<testing::ScriptedHIDLibrary>();
  // Built in SetUp once the kernel double describes the machine, hence a pointer and not a plain
  // member.
  std::unique_ptr<GPUReader> reader;

  void SetUp() override {
    kernel->setText("machdep.cpu.brand_string", "Apple M2 Max");  // what platform detection reads
    kernel->setInt32("hw.optional.arm64", 1);
    // The temperature reader and the GPU reader share one clock, so a single advance moves time
    // for both.
    auto temperatures = std::make_shared<HardwareTemperatureReader>(TemperatureServices{kernel, smc, hid, clock});
    reader = std::make_unique<GPUReader>(GPUReader::Services{devices, registry, temperatures, clock});
  }
  // Fields are filled by position: registry ID, name, unified memory flag, working set size.
  static platform::GraphicsDevice device(std::uint64_t id, std::string name, bool unified = false,
                                         std::uint64_t workingSet = 0) {
    return {id, std::move(name), unified, workingSet};
  }
};

TEST_F(GPUReaderTest, DevicesPairWithTheirRegistryEntries) {
  devices->devices = {device(11, "Discrete Pro 5500M", false, 4ull << 30), device(22, "Integrated UHD Graphics 630", true)};
  devices->defaultRegistryID = 22;  // the default device comes first
  // The entries carry no registry ID, so equal names pair them. They are listed discrete first
  // while the result starts with the integrated device, so pairing by position would swap the
  // figures.
  registry->services = {
      ScriptedAcceleratorRegistry::service(std::nullopt, "Discrete Pro 5500M",
                                           dict({{"Device Utilization %", 25}, {"VRAM Used Bytes", 1000},
                                                 {"VRAM Total Bytes", 4000}, {"Temperature(C)", 61}})),
      ScriptedAcceleratorRegistry::service(std::nullopt, "Integrated UHD Graphics 630",
                                           dict({{"Device Utilization %", 5}})),
  };
  auto gpus = reader->read();
  ASSERT_TRUE(gpus);
  ASSERT_EQ(gpus->size(), 2u);
  const model::GPUStats& integrated = (*gpus)[0];
  const model::GPUStats& discrete = (*gpus)[1];
  EXPECT_EQ(integrated.id, "22");
  EXPECT_TRUE(integrated.isUnifiedMemory);
  ASSERT_TRUE(integrated.utilization);
  EXPECT_DOUBLE_EQ(*integrated.utilization, 0.05);
  // Compares the full record: 25 % becomes 0.25, the three statistics come from the registry
  // entry, and the working set of 4 << 30 bytes comes from the device.
  EXPECT_EQ(discrete, (model::GPUStats{"11", "Discrete Pro 5500M", false, 0.25, 61.0, 1000u, 4000u, 4ull << 30}));
  EXPECT_EQ(registry->askedClass, "IOAccelerator");
}

TEST_F(GPUReaderTest, PairingRules) {
  // Registry IDs pair first, whatever the names.
  devices->devices = {device(7, "Chip M2")};
  // The names have nothing in common, so the shared ID 7 is what makes this pair.
  registry->services = {ScriptedAcceleratorRegistry::service(7, "Something else", dict({{"gpu utilization", 0.5}}))};
  EXPECT_DOUBLE_EQ(*reader->read()->front().utilization, 0.5);

  // Names that contain one another are no evidence: only IDs or nothing.
  clock->advance(20);
  // The clock was moved past the ten seconds for which a device list is cached; otherwise the read
  // would still work with the earlier device.
  devices->devices = {device(1, "Chip M2"), device(2, "Chip M2 Pro")};
  registry->services = {ScriptedAcceleratorRegistry::service(std::nullopt, "Chip M2 Pro", dict({{"gpu utilization", 0.5}}))};
  auto two = reader->read();
  EXPECT_EQ((*two)[0].utilization, std::nullopt);
  // Even this device, whose name equals the entry's, stays unpaired, since the entry's name also
  // contains the first device's name.
  EXPECT_EQ((*two)[1].utilization, std::nullopt);

  // One device, one entry, unrelated names: no pairing; without a name: paired.
  clock->advance(20);
  devices->devices = {device(1, "Chip M2")};
  registry->services = {ScriptedAcceleratorRegistry::service(std::nullopt, "Other GPU", dict({{"gpu utilization", 0.5}}))};
  EXPECT_EQ(reader->read()->front().utilization, std::nullopt);
  // No clock advance is needed here: registry entries are read afresh each time, unlike the device
  // list.
  registry->services = {ScriptedAcceleratorRegistry::service(std::nullopt, std::nullopt, dict({{"gpu utilization", 0.5}}))};
  EXPECT_DOUBLE_EQ(*reader->read()->front().utilization, 0.5);
}

TEST_F(GPUReaderTest, RegistryOnlyAndNothing) {
  // No devices are scripted, so the records are built from the registry alone. An entry without an
  // ID gets a numbered fallback ID, and one without a name gets a generic one.
  registry->services = {ScriptedAcceleratorRegistry::service(std::nullopt, std::nullopt, {}),
                        ScriptedAcceleratorRegistry::service(9, "Beta", dict({{"vram_total", 64}}))};
  auto gpus = reader->read();
  ASSERT_TRUE(gpus);
  // Sorted by normalized name: "" before "beta".
  EXPECT_EQ((*gpus)[0].id, "registry-fallback-0");
  EXPECT_EQ((*gpus)[0].name, "Graphics Device");
  EXPECT_EQ((*gpus)[1].id, "registry-9");
  EXPECT_EQ((*gpus)[1].vramTotalBytes, 64u);
  EXPECT_FALSE((*gpus)[1].isUnifiedMemory);

  registry->services.clear();
  EXPECT_EQ(reader->read(), std::vector<model::GPUStats>{});  // nothing at all: an empty list
  registry->available = false;
  EXPECT_EQ(reader->read(), std::nullopt);  // no devices and no registry: absent
}

TEST_F(GPUReaderTest, RegistrySortAndModelBytes) {
  auto bytesModel = ScriptedAcceleratorRegistry::service(5, std::nullopt, {});
  // The name ends at the first zero byte, so the trailing x must not appear.
  bytesModel.properties["model"] = platform::PropertyBytes{'Z', 'e', 't', 0, 'x'};
  auto badBytes = ScriptedAcceleratorRegistry::service(6, std::nullopt, {});
  // These bytes are not valid UTF-8, which leaves the entry without a name but does not remove it.
  badBytes.properties["model"] = platform::PropertyBytes{0xff, 0xfe};
  auto notDictionary = ScriptedAcceleratorRegistry::service(3, "Alpha", {});
  // Statistics of the wrong type count as none; the entry itself still takes its place in the
  // order.
  notDictionary.properties["PerformanceStatistics"] = 12;
  registry->services = {bytesModel, ScriptedAcceleratorRegistry::service(8, "Alpha", {}), badBytes, notDictionary,
                        ScriptedAcceleratorRegistry::service(std::nullopt, "Alpha", {})};
  auto stats = reader->readRegistryStats();
  ASSERT_TRUE(stats);
  std::vector<std::optional<std::uint64_t>> order;
  for (const auto& s : *stats) order.push_back(s.registryEntryID);
  // "" (invalid bytes), then "alpha" by ID with the one without ID last, then "zet".
  EXPECT_EQ(order, (std::vector<std::optional<std::uint64_t>>{6, 3, 8, std::nullopt, 5}));
  EXPECT_EQ(stats->back().name, "Zet");
}

TEST_F(GPUReaderTest, DeviceListIsThrottledAndTheDefaultComesFirst) {
  devices->devices = {device(1, "A"), device(2, "B"), device(3, "C")};
  devices->defaultRegistryID = 3;
  auto first = reader->metalDeviceMetadata();
  EXPECT_EQ(first[0].id, "3");
  EXPECT_EQ(first[1].id, "1");
  EXPECT_EQ(first[2].id, "2");
  devices->devices.push_back(device(4, "D"));
  // 9.9 seconds is still inside the cache period, so device 4 stays unseen. The next 0.1 reaches
  // ten seconds exactly, which already counts as expired.
  clock->advance(9.9);
  EXPECT_EQ(reader->metalDeviceMetadata().size(), 3u);
  clock->advance(0.1);
  EXPECT_EQ(reader->metalDeviceMetadata().size(), 4u);
  // Three calls, two enumerations: the middle call was answered from the cache.
  EXPECT_EQ(devices->enumerations, 2);
  // An empty list is cached too.
  devices->devices.clear();
  clock->advance(10);
  EXPECT_TRUE(reader->metalDeviceMetadata().empty());
  devices->devices = {device(1, "A")};
  // No time has passed since the empty result, so the new device is not looked for yet.
  EXPECT_TRUE(reader->metalDeviceMetadata().empty());
}

TEST_F(GPUReaderTest, TemperatureFallbackForUnifiedMemoryOnce) {
  devices->devices = {device(1, "Chip M2 Max", true), device(2, "Chip M2 Max Ext", true),
                      device(3, "Discrete", false)};
  hid->add("PMU tp3g", 45.5);
  // 12800 / 256 = 50, which beats the 45.5 of the other GPU sensor and becomes the fallback value.
  hid->add("PMU2 tdev1", 50 * 256.0);  // raw tdev values above 130 are in 1/256 °C
  hid->add("NAND CH0 temp", 99);       // not a GPU sensor
  hid->add("gpu sensor broken", 151);
  auto gpus = reader->read();
  ASSERT_TRUE(gpus);
  EXPECT_EQ((*gpus)[0].temperatureCelsius, 50.0);
  EXPECT_EQ((*gpus)[1].temperatureCelsius, 50.0);
  EXPECT_EQ((*gpus)[2].temperatureCelsius, std::nullopt);  // only unified-memory devices fall back
  // Two devices needed the fallback, yet the HID library was loaded a single time.
  EXPECT_EQ(hid->loads.load(), 1);                          // computed once per read

  // The controller's GPU keys win over the HID sensors.
  smc->setSP78("Tg0f", 58.0);
  clock->advance(1);
  EXPECT_EQ(reader->read()->front().temperatureCelsius, 58.0);
}

TEST_F(GPUReaderTest, NoFallbackAwayFromAppleSilicon) {
  kernel->remove("hw.optional.arm64");
  kernel->setText("machdep.cpu.brand_string", "Processor Model 7");
  auto temperatures = std::make_shared<HardwareTemperatureReader>(TemperatureServices{kernel, smc, hid, clock});
  // A separate reader over the same doubles, because the fixture's was built in SetUp while the
  // kernel double still described Apple silicon.
  GPUReader offAppleSilicon({devices, registry, temperatures, clock});
  devices->devices = {device(1, "Integrated Graphics", true)};
  hid->add("gpu", 40);
  EXPECT_EQ(offAppleSilicon.read()->front().temperatureCelsius, std::nullopt);
  // The sensors are not even loaded, although a unified-memory device without a temperature and a
  // matching sensor are both present.
  EXPECT_EQ(hid->loads.load(), 0);
}

}  // namespace
}  // namespace hv::providers
