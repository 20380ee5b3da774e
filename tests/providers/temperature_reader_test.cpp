/*
 * Exercises temperature reading in three layers: choosing the platform and its key lists from
 * kernel parameters, reading SMC keys through a scripted controller, and reading HID sensors
 * through a scripted library. The doubles count opens, loads and requests, so the tests check
 * caching and cleanup as well as values. The HID tests move a manual clock to decide when a cached
 * list expires. Failures are expected to show as an empty optional or an empty list.
 */
#include <gtest/gtest.h>

#include <thread>
#include <utility>

#include "providers/hardware_temperature_reader.h"
#include "tests/doubles/hid_event_system.h"
#include "tests/doubles/kernel_parameters.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/smc_controller.h"

namespace hv::providers {
namespace {

using G = AppleSiliconGeneration;
using testing::ScriptedSMC;

TEST(HardwareTemperatureReader, DetectsPlatformFromBrandAndFlags) {
  // An empty optional leaves the kernel parameter unset, which differs from setting it to 0. The
  // generation number is compared as a whole, so "Apple M10" is unknown and not M1, and a number
  // beyond a signed 64-bit integer is unknown too. An arm64 flag of 0 or an Intel brand keeps the
  // platform off Apple silicon, even when "Apple M2" appears later in the brand.
  struct Case {
    const char* brand;
    std::optional<std::int32_t> translated, arm64;
    Platform expected;
  } cases[] = {
      {"Apple M2 Pro", {}, 1, {true, G::m2}},
      {"Apple M1", {}, 1, {true, G::m1}},
      {"Apple M5 Max", {}, 1, {true, G::m5}},
      {"Apple M10", {}, 1, {true, G::unknown}},
      {"Apple M", {}, 1, {true, G::unknown}},
      {"Apple M99999999999999999999", {}, 1, {true, G::unknown}},
      {"Apple A18 Pro", {}, 1, {true, G::a18}},
      {"Apple M3", {}, {}, {true, G::m3}},                  // the brand alone
      {"VirtualApple @ 2.50GHz", 1, {}, {true, G::unknown}},  // translated
      {"Intel(R) Core(TM) i7-8650U", {}, {}, {false, G::unknown}},
      {"Intel(R) Core(TM) i7 Apple M2", {}, 0, {false, G::unknown}},
      {"", {}, 1, {true, G::unknown}},                      // arm64 Linux without a brand
  };
  for (const Case& c : cases) {
    testing::ScriptedKernelParameters k;
    // This tests the first character, so an empty brand leaves the parameter absent instead of
    // setting it to an empty text.
    if (*c.brand) k.setText("machdep.cpu.brand_string", c.brand);
    if (c.translated) k.setInt32("sysctl.proc_translated", *c.translated);
    if (c.arm64) k.setInt32("hw.optional.arm64", *c.arm64);
    EXPECT_EQ(detectPlatform(Sysctl(k)), c.expected) << c.brand;
  }
  EXPECT_EQ(appleSiliconCPUKeys(G::m1).front(), "Tp09");
  EXPECT_EQ(appleSiliconCPUKeys(G::m5).size(), 18u);
  EXPECT_EQ(appleSiliconGPUKeys(G::m2), (std::vector<std::string>{"Tg0f", "Tg0j"}));
  // A generation without a key list gets an empty one and never borrows the keys of another
  // generation.
  EXPECT_TRUE(appleSiliconCPUKeys(G::a18).empty());
  EXPECT_TRUE(appleSiliconGPUKeys(G::unknown).empty());
}

TEST(HardwareTemperatureReader, PlatformAndKeysAreDetectedOnce) {
  auto k = std::make_shared<testing::ScriptedKernelParameters>();
  k->setText("machdep.cpu.brand_string", "Apple M4");
  k->setInt32("hw.optional.arm64", 1);
  HardwareTemperatureReader reader({k, std::make_shared<ScriptedSMC>(), std::make_shared<testing::ScriptedHIDLibrary>(),
                                    std::make_shared<testing::ManualClock>()});
  // This call comes before the brand changes, so the platform must be settled by now; the M1 brand
  // below then has no effect on either list.
  EXPECT_EQ(reader.cachedAppleSiliconGPUKeys().front(), "Tg0G");
  k->setText("machdep.cpu.brand_string", "Apple M1");
  EXPECT_EQ(reader.platform().chipGeneration, G::m4);
  EXPECT_EQ(reader.cachedAppleSiliconCPUKeys(), appleSiliconCPUKeys(G::m4));
}

TEST(SMCTemperatureReader, DecodesTheTwoValueTypes) {
  namespace smc = platform::smc;
  // SP78 is a signed big-endian number in 1/256 degrees: 0x2A80 is 10880, and 10880 / 256 = 42.5,
  // while 0xFF00 is -256 and gives -1. The float is little-endian, so these bytes form 0x42340000,
  // which is 45.
  const std::uint8_t sp78a[] = {0x2A, 0x80}, sp78b[] = {0xFF, 0x00}, flt[] = {0x00, 0x00, 0x34, 0x42};
  EXPECT_EQ(SMCTemperatureReader::decodeTemperature(smc::typeSP78, sp78a, 0, 2), 42.5);
  EXPECT_EQ(SMCTemperatureReader::decodeTemperature(smc::typeSP78, sp78b, 0, 2), -1.0);
  EXPECT_EQ(SMCTemperatureReader::decodeTemperature(smc::typeFloat, flt, 0, 4), 45.0);
  EXPECT_EQ(SMCTemperatureReader::decodeTemperature(smc::typeFloat, flt, 0, 3), std::nullopt);   // too few bytes
  // From byte 1 a two-byte value would need byte 2, which lies beyond the two given.
  EXPECT_EQ(SMCTemperatureReader::decodeTemperature(smc::typeSP78, sp78a, 1, 2), std::nullopt);  // past the end
  EXPECT_EQ(SMCTemperatureReader::decodeTemperature(smc::typeSP78, sp78a, -1, 2), std::nullopt);
  EXPECT_EQ(SMCTemperatureReader::decodeTemperature(*smc::fourCC("ui8 "), sp78a, 0, 2), std::nullopt);
  // The first character fills the highest byte: T is 0x54, C 0x43, 0 is 0x30 and P 0x50. A text of
  // three characters has no code.
  EXPECT_EQ(smc::fourCC("TC0P"), 0x54433050u);
  EXPECT_EQ(smc::fourCC("TC0"), std::nullopt);
}

TEST(SMCTemperatureReader, IntelKeysInTheirGroups) {
  auto controller = std::make_shared<ScriptedSMC>();
  SMCTemperatureReader reader(controller);
  // No die keys; per-core 0 reads 61 and 1 reads 64: the hottest core.
  controller->setSP78("TC0C", 61);
  controller->setSP78("TC1C", 64);
  controller->setSP78("TC0P", 40);
  EXPECT_EQ(reader.readIntelCPU(), 64.0);
  // A die key decides when present, even if cooler.
  controller->setSP78("TCXC", 50);
  // The cores still read 61 and 64, so 50 shows that the groups are tried in order and not merged
  // into one maximum.
  EXPECT_EQ(reader.readIntelCPU(), 50.0);
  // Proximity only when nothing else gives a value.
  auto proximityOnly = std::make_shared<ScriptedSMC>();
  proximityOnly->setSP78("TC1P", 38);
  EXPECT_EQ(SMCTemperatureReader(proximityOnly).readIntelCPU(), 38.0);
  // Reads that fall through several groups must still give back all they took from the controller.
  EXPECT_TRUE(controller->allReleased());
  EXPECT_TRUE(proximityOnly->allReleased());
}

TEST(SMCTemperatureReader, RangeSizeAndCacheRules) {
  auto controller = std::make_shared<ScriptedSMC>();
  SMCTemperatureReader reader(controller);
  controller->setSP78("Tp01", 150);   // exactly 150: out of range
  controller->setSP78("Tp05", -20);   // exactly −20: out of range
  controller->setSP78("Tp09", 71.5);
  controller->setKey("Tp0D", {platform::smc::typeSP78, 0, {}});    // size 0
  controller->setKey("Tp0H", {platform::smc::typeSP78, 33, {}});   // size 33
  controller->setKey("Tp0L", {*platform::smc::fourCC("ui16"), 2, {0, 50}});
  // Of these nine keys only Tp09 counts. Two are out of range, two have an unusable size, one has
  // an undecodable type, one is absent and two are not four characters long. An unusable key is
  // passed over without ending the scan.
  const std::vector<std::string> keys{"Tp01", "Tp05", "Tp09", "Tp0D", "Tp0H", "Tp0L", "Tp0X", "bad", "TooLong"};
  EXPECT_EQ(reader.readHottest(keys), 71.5);
  // The repeat is what makes the counts below meaningful: Tp09 is described once but read twice.
  EXPECT_EQ(reader.readHottest(keys), 71.5);
  // Known keys cost one call per read after the first; refused and
  // oversized keys are asked again every time.
  EXPECT_EQ(controller->keyInfoRequests("Tp09"), 1);
  EXPECT_EQ(controller->readRequests("Tp09"), 2);
  EXPECT_EQ(controller->keyInfoRequests("Tp0D"), 2);
  EXPECT_EQ(controller->keyInfoRequests("Tp0H"), 2);
  EXPECT_EQ(controller->keyInfoRequests("Tp0X"), 2);
  // Each readHottest() with keys opens the controller once for the whole list, not once per key.
  EXPECT_EQ(controller->opens(), 2);
  EXPECT_TRUE(controller->allReleased());

  EXPECT_EQ(reader.readHottest({}), std::nullopt);
  EXPECT_EQ(controller->opens(), 2);  // an empty list never opens the controller

  controller->answerLength = 49;  // shorter than 48 + the value's 2 bytes
  EXPECT_EQ(reader.readHottest(keys), std::nullopt);
  // The largest value is 32 bytes, so the longest answer is 48 + 32 = 80 and 81 is one too many.
  controller->answerLength = 81;
  EXPECT_EQ(reader.readHottest(keys), std::nullopt);
}

TEST(SMCTemperatureReader, NoControllerOrARefusedOpen) {
  auto controller = std::make_shared<ScriptedSMC>();
  controller->setSP78("TC0D", 60);
  SMCTemperatureReader reader(controller);
  controller->hasService = false;
  EXPECT_EQ(reader.readIntelCPU(), std::nullopt);
  controller->hasService = true;
  controller->refuseOpen = true;
  EXPECT_EQ(reader.readIntelCPU(), std::nullopt);
  EXPECT_TRUE(controller->allReleased());  // the service is released after a refused open
  controller->refuseOpen = false;
  controller->failCalls = true;
  EXPECT_EQ(reader.readIntelCPU(), std::nullopt);
  controller->failCalls = false;
  // The same reader recovers after a missing service, a refused open and failing calls, so none of
  // these failures may be remembered.
  EXPECT_EQ(reader.readIntelCPU(), 60.0);
}

TEST(HIDTemperatureReader, ReadingsAreCachedForAQuarterSecond) {
  auto library = std::make_shared<testing::ScriptedHIDLibrary>();
  auto clock = std::make_shared<testing::ManualClock>(100.0);
  library->add("PMU tdie1", 48.5);
  library->sensors.push_back({std::nullopt, 30.0});                          // no product: skipped
  library->sensors.push_back({platform::HIDPropertyValue(std::int64_t{3}), 30.0});  // not text: skipped
  library->add("", 30.0);                                                    // empty: skipped
  library->sensors.push_back({platform::HIDPropertyValue(std::string("NAND CH0 temp")), std::nullopt});  // no event
  library->add("gas gauge battery", 31.25);
  HIDTemperatureReader reader(library, clock);
  using R = HIDTemperatureReader::Reading;
  // Product names come back in lower case and in the library's order. The four unusable sensors
  // leave no gap or placeholder.
  const std::vector<R> expected{{"pmu tdie1", 48.5}, {"gas gauge battery", 31.25}};
  EXPECT_EQ(reader.readings(), expected);
  // A sensor added now acts as a marker: it can appear only if the library is loaded again.
  library->add("PMU tdie2", 50);
  clock->advance(0.1);
  EXPECT_EQ(reader.readings(), expected);  // 0.1 s later: the same list, no load
  EXPECT_EQ(library->loads, 1);
  // 0.1 + 0.2 = 0.3 s since the load, which is past the quarter second, so the list is read anew.
  clock->advance(0.2);
  EXPECT_EQ(reader.readings().size(), 3u);
  EXPECT_EQ(library->loads, 2);
  EXPECT_EQ(library->opens, 1);  // the library is opened once
}

TEST(HIDTemperatureReader, MissingFunctionsGiveAnEmptyListThatIsCachedToo) {
  // Lacking either function is enough to give up before a load is attempted.
  for (std::string_view name : {platform::hid::createName, platform::hid::getFloatValueName}) {
    auto library = std::make_shared<testing::ScriptedHIDLibrary>();
    library->add("PMU tdie1", 48.5);
    library->missing.insert(std::string(name));
    auto clock = std::make_shared<testing::ManualClock>();
    HIDTemperatureReader reader(library, clock);
    EXPECT_TRUE(reader.readings().empty());
    EXPECT_EQ(library->loads, 0);
  }
  auto library = std::make_shared<testing::ScriptedHIDLibrary>();
  library->libraryMissing = true;
  {
    // The inner scope destroys the reader before the closes are counted, so a close made by its
    // destructor would show.
    HIDTemperatureReader reader(library, std::make_shared<testing::ManualClock>());
    EXPECT_TRUE(reader.readings().empty());
  }
  EXPECT_EQ(library->closes, 0);  // a library that never opened is not closed
}

TEST(HIDTemperatureReader, ACallerArrivingDuringALoadGetsThePreviousList) {
  auto library = std::make_shared<testing::ScriptedHIDLibrary>();
  auto clock = std::make_shared<testing::ManualClock>(10.0);
  library->add("PMU tdie1", 40);
  HIDTemperatureReader reader(library, clock);
  ASSERT_EQ(reader.readings().size(), 1u);
  library->add("PMU tdie2", 41);
  // One second makes the cached list stale, so the next call has to load.
  clock->advance(1);
  std::vector<HIDTemperatureReader::Reading> duringLoad;
  bool fired = false;
  library->duringLoad = [&] {
    // The flag lets only the first run of this hook start a thread, however often the library
    // calls it.
    if (std::exchange(fired, true)) return;
    std::thread other([&] { duringLoad = reader.readings(); });  // another queue, same moment
    // Joining here holds the load open until the other caller has returned. If that caller had to
    // wait for the load, or for a lock held during it, the test would hang.
    other.join();
  };
  EXPECT_EQ(reader.readings().size(), 2u);
  EXPECT_EQ(duringLoad.size(), 1u);
  // One load for the first list and one for the second: the caller in between started none of its
  // own.
  EXPECT_EQ(library->loads, 2);
}

}  // namespace
}  // namespace hv::providers
