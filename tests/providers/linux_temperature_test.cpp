// The temperature readers over the Linux sensor services, on captured and
// assembled sysfs trees.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/linux/linux_hid_event_system.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_smc_services.h"
#include "platform/linux/temperature_sensors.h"
#include "providers/hardware_temperature_reader.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::providers {
namespace {

namespace pl = platform::linux;
using testing::TemporaryTree;

// HV_FIXTURES_DIR comes from the build as a string literal, so the captures are found whatever the
// working directory is.
const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures/";

// A value of expected.tsv by its metric and labels.
std::optional<double> expectedValue(std::string_view metric, std::string_view labels) {
  // If the file cannot be opened the loop ends at once and the result is empty, the same as for an
  // unknown metric. Callers therefore have to assert that a value was found.
  std::ifstream in(captures + "expected.tsv");
  std::string line;
  while (std::getline(in, line)) {
    // The columns are metric, labels and value, separated by tabs. Without a third tab c is npos,
    // and substr then cuts the oversized length at the end of the line.
    auto a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    if (line.substr(0, a) == metric && line.substr(a + 1, b - a - 1) == labels) {
      return std::stod(line.substr(b + 1, c - b - 1));
    }
  }
  return std::nullopt;
}

// A temperature reader over the sensor files below one root. The controller and HID services share
// a catalog, which lets a test compare the two routes to the same sensor.
struct LinuxTemperatures {
  explicit LinuxTemperatures(const std::string& root, std::string architecture = "x86_64")
      : clock(std::make_shared<testing::ManualClock>()),
        catalog(std::make_shared<pl::TemperatureSensorCatalog>(pl::FileRoot(root), clock)),
        reader({std::make_shared<pl::LinuxKernelParameters>(pl::FileRoot(root),
                                                            pl::KernelParameterOptions{architecture, 100}),
                std::make_shared<pl::LinuxSMCServices>(catalog), std::make_shared<pl::LinuxHIDEventSystem>(catalog),
                clock}) {}
  // Declared before the catalog and the reader, which are both constructed with it.
  std::shared_ptr<testing::ManualClock> clock;
  std::shared_ptr<pl::TemperatureSensorCatalog> catalog;
  HardwareTemperatureReader reader;

  // Looks a sensor up by its normalized name, which is lower-case. The first match wins, and the
  // result is empty if the sensor gave no event.
  std::optional<double> reading(std::string_view name) {
    for (const auto& r : reader.hid().readings()) {
      if (r.normalizedName == name) return r.value;
    }
    return std::nullopt;
  }
};

TEST(LinuxTemperature, CoretempPackageOfTheCapture) {
  const auto package = expectedValue("node_exporter-e2e:node_hwmon_temp_celsius",
                                     "chip=\"platform_coretemp_0\",sensor=\"temp1\"");
  // Without this stop, a changed label in the table would lead to dereferencing an empty optional
  // below.
  ASSERT_TRUE(package);
  testing::CaptureTree capture("node_exporter");
  LinuxTemperatures t(capture.root());
  EXPECT_FALSE(t.reader.platform().isAppleSilicon);
  // The package reading must pass through the controller route unchanged; the HID route is checked
  // for the same value next.
  EXPECT_EQ(t.reader.smc().readIntelCPU(), *package);

  // Every hwmon input and zone is a HID sensor, named "chip label" or by type.
  EXPECT_EQ(t.reading("coretemp physical id 0 (cpu)"), *package);
  EXPECT_EQ(t.reading("coretemp core 3 (cpu)"), 50.0);
  EXPECT_EQ(t.reading("hwmon4 foosensor"), 55.0);       // no name file: the entry's name
  EXPECT_EQ(t.reading("mt7996_phy0_2 temp1"), 57.0);    // no label: the input's name
  EXPECT_EQ(t.reading("cpu-thermal"), 12.376);
  EXPECT_EQ(t.reader.hid().readings().size(), 2u * 5 + 2 + 3 + 1);
}

TEST(LinuxTemperature, SoCZoneOfTheOtherCaptureAndItsBrokenAcpiZone) {
  testing::CaptureTree capture("procfs/fixtures");
  LinuxTemperatures t(capture.root());
  // bcm2835_thermal is the SoC sensor; acpitz reads −44 °C, which is no
  // temperature, and would only count with no better sensor anyway.
  // Served as a single-precision "flt " value.
  EXPECT_NEAR(t.reader.smc().readIntelCPU().value_or(0), 49.925, 1e-5);
  // The HID route carries a double, so this comparison can be exact, unlike the single-precision
  // one above.
  EXPECT_EQ(t.reading("bcm2835_thermal (cpu)"), 49.925);
  EXPECT_EQ(t.reading("acpitz"), std::nullopt);
}

// Covers which sensor stands for the processor when a machine offers several. Kind comes before
// heat: Tdie at 60 is chosen although Tctl shows 70. Among cores the hottest counts, once
// implausible values are gone: 65261850 would be 65261.85 °C and is dropped, which leaves 77.
TEST(LinuxTemperature, ChosenByDriverAndLabel) {
  struct File {
    // Relative to /sys/class/, which the loop puts in front.
    const char* path;
    // A std::string and not a C string, because one case contains zero bytes. Its explicit length
    // of 9 covers five digits, the newline and three NULs, which would otherwise be cut off.
    std::string content;
  };
  struct Case {
    const char* what;
    std::vector<File> files;
    std::optional<double> expected;
  } cases[] = {
      {"Tdie before Tctl",
       {{"hwmon/hwmon0/name", "k10temp\n"},
        {"hwmon/hwmon0/temp1_input", "70000\n"}, {"hwmon/hwmon0/temp1_label", "Tctl\n"},
        {"hwmon/hwmon0/temp2_input", "60000\n"}, {"hwmon/hwmon0/temp2_label", "Tdie\n"},
        {"hwmon/hwmon0/temp3_input", "65000\n"}, {"hwmon/hwmon0/temp3_label", "Tccd1\n"}},
       60.0},
      {"a Tdie sentinel falls back to Tctl",
       {{"hwmon/hwmon0/name", "zenpower\n"},
        {"hwmon/hwmon0/temp1_input", "-273150\n"}, {"hwmon/hwmon0/temp1_label", "Tdie\n"},
        {"hwmon/hwmon0/temp2_input", "58000"}, {"hwmon/hwmon0/temp2_label", "Tctl"}},
       58.0},
      {"cores only: the hottest, core numbers above 9 included",
       {{"hwmon/hwmon0/name", "coretemp\n"},
        {"hwmon/hwmon0/temp2_input", "51000\n"}, {"hwmon/hwmon0/temp2_label", "Core 0\n"},
        {"hwmon/hwmon0/temp3_input", "77000\n"}, {"hwmon/hwmon0/temp3_label", "Core 12\n"},
        {"hwmon/hwmon0/temp4_input", "65261850\n"}, {"hwmon/hwmon0/temp4_label", "Core 4\n"}},
       77.0},
      {"the package zone without hwmon",
       {{"thermal/thermal_zone0/type", "acpitz\n"}, {"thermal/thermal_zone0/temp", "40000\n"},
        {"thermal/thermal_zone1/type", "x86_pkg_temp\n"}, {"thermal/thermal_zone1/temp", "63000\n"}},
       63.0},
      {"acpitz last, NUL padded",
       {{"thermal/thermal_zone3/type", "acpitz\n"}, {"thermal/thermal_zone3/temp", std::string("41000\n\0\0\0", 9)},
        {"hwmon/hwmon1/name", "nvme\n"}, {"hwmon/hwmon1/temp1_input", "43850\n"}},
       41.0},
      {"no processor sensor: no controller",
       {{"hwmon/hwmon1/name", "nvme\n"}, {"hwmon/hwmon1/temp1_input", "43850\n"},
        {"hwmon/hwmon2/name", "amdgpu\n"}, {"hwmon/hwmon2/temp1_input", "50000\n"},
        {"thermal/thermal_zone0/type", "gpu_thermal\n"}, {"thermal/thermal_zone0/temp", "50000\n"}},
       std::nullopt},
      {"a Mac running Linux: the controller's own keys",
       {{"hwmon/hwmon0/name", "applesmc\n"},
        {"hwmon/hwmon0/temp1_input", "47000\n"}, {"hwmon/hwmon0/temp1_label", "TC0P\n"},
        {"hwmon/hwmon0/temp2_input", "52000\n"}, {"hwmon/hwmon0/temp2_label", "TC0E\n"}},
       52.0},
      {"empty and unparsable inputs",
       {{"hwmon/hwmon0/name", "coretemp\n"},
        {"hwmon/hwmon0/temp1_input", ""}, {"hwmon/hwmon0/temp1_label", "Package id 0\n"},
        {"hwmon/hwmon0/temp2_input", "n/a\n"}, {"hwmon/hwmon0/temp2_label", "Core 0\n"}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // A new tree and new readers for each case, so neither files nor cached sensors carry over to
    // the next.
    TemporaryTree tree;
    // Created even for cases with thermal zones alone, so those see an empty hwmon directory and
    // not an absent one.
    tree.mkdir("/sys/class/hwmon");
    for (const File& f : c.files) tree.write(std::string("/sys/class/") + f.path, f.content);
    LinuxTemperatures t(tree.root());
    EXPECT_EQ(t.reader.smc().readIntelCPU(), c.expected) << c.what;
  }
}

TEST(LinuxTemperature, NeverFollowsLinkLoopsAndSortsByNumber) {
  TemporaryTree tree;
  // Mirrors sysfs, where the class directory holds links and the real entries live below
  // /sys/devices. The links in the class directory must be followed, but links inside an entry
  // must not be walked.
  const std::string dev = "/sys/devices/platform/coretemp.0/hwmon/";
  // As text, hwmon10 sorts before hwmon2. These two numbers therefore tell a numeric order from an
  // alphabetical one.
  for (int n : {2, 10}) {
    const std::string hw = dev + "hwmon" + std::to_string(n);
    tree.write(hw + "/name", "coretemp\n");
    tree.write(hw + "/temp1_label", "Package id " + std::to_string(n) + "\n");
    // Gives 42000 for entry 2 and 50000 for entry 10, so every reading can be traced to its
    // directory.
    tree.write(hw + "/temp1_input", std::to_string(40000 + n * 1000) + "\n");
    tree.symlink("../..", tree.path(hw).string() + "/device");      // a loop, as in real sysfs
    tree.symlink("../../../../../class/hwmon", tree.path(hw).string() + "/subsystem");  // dangling here
    // The target is relative to /sys/class/hwmon, so two steps up lead to /sys.
    tree.symlink("../../devices/platform/coretemp.0/hwmon/hwmon" + std::to_string(n),
                 "/sys/class/hwmon/hwmon" + std::to_string(n));
  }
  tree.symlink("thermal_zone0", "/sys/class/thermal/thermal_zone0/self");
  tree.write("/sys/class/thermal/thermal_zone0/type", "x86_pkg_temp\n");
  // Opening or reading a directory as a file yields no number, so the zone has a type but no
  // value.
  tree.mkdir("/sys/class/thermal/thermal_zone0/temp");  // unreadable: a directory
  LinuxTemperatures t(tree.root());
  // The 50.0 of entry 10 is reported, not the 42.0 of entry 2, although entry 2 comes first in the
  // order.
  EXPECT_EQ(t.reader.smc().readIntelCPU(), 50.0);
  const auto readings = t.reader.hid().readings();
  ASSERT_EQ(readings.size(), 2u);  // the zone without a reading gives no event
  EXPECT_EQ(readings[0].normalizedName, "coretemp package id 2 (cpu)");
  EXPECT_EQ(readings[1].normalizedName, "coretemp package id 10 (cpu)");
}

TEST(LinuxTemperature, Classification) {
  using R = pl::SensorRole;
  struct Case {
    const char* chip;
    const char* label;
    // The second field ranks package sensors with the preferred one lowest: Tdie 0, Tctl 1, the
    // x86_pkg_temp zone 2, a SoC sensor 3. The third is the number from the label, so "Core 7"
    // gives 7. Empty braces mean the input does not count as a processor sensor, as with "Core 1"
    // on an unknown chip or "Core x" without a number.
    pl::SensorClass expected;
  } hwmon[] = {
      {"coretemp", "Package id 1", {R::package, 0, 0}}, {"coretemp", "Physical id 0", {R::package, 0, 0}},
      {"coretemp", "Core 7", {R::core, 0, 7}},           {"coretemp", "Core x", {}},
      {"k10temp", "Tdie", {R::package, 0, 0}},           {"k10temp", "Tctl", {R::package, 1, 0}},
      {"k10temp", "", {R::package, 1, 0}},               {"zenpower", "Tccd8", {R::core, 0, 8}},
      {"cpu_thermal", "", {R::package, 3, 0}},           {"soc_thermal", "", {R::package, 3, 0}},
      {"gpu_thermal", "", {}},                           {"ddr_thermal", "", {}},
      {"nvme", "Composite", {}},                          {"amdgpu", "edge", {}},
      {"acpitz", "", {R::proximity, 0, 0}},              {"foosensor", "Core 1", {}},
  };
  for (const Case& c : hwmon) EXPECT_EQ(pl::classifyHwmonInput(c.chip, c.label), c.expected) << c.chip << c.label;
  // Zone types are matched with a hyphen here, while the hwmon name in the table above is spelled
  // with an underscore.
  EXPECT_EQ(pl::classifyThermalZone("cpu-thermal").role, R::package);
  EXPECT_EQ(pl::classifyThermalZone("x86_pkg_temp"), (pl::SensorClass{R::package, 2, 0}));
  EXPECT_EQ(pl::classifyThermalZone("acpitz").role, R::proximity);
  EXPECT_EQ(pl::classifyThermalZone("iwlwifi_1").role, R::other);
  EXPECT_EQ(pl::classifyThermalZone("INT3400 Thermal").role, R::other);

  EXPECT_EQ(pl::parseMillidegrees("55000\n"), 55.0);
  // The length of 7 keeps two trailing NULs after the five characters of the number; they are
  // ignored like the newline above.
  EXPECT_EQ(pl::parseMillidegrees(std::string("-5000\0\0", 7)), -5.0);
  // -273.15, 65261.85 and -44 °C are well-formed numbers outside the plausible range, while the -5
  // above is inside it.
  EXPECT_EQ(pl::parseMillidegrees("-273150"), std::nullopt);
  EXPECT_EQ(pl::parseMillidegrees("65261850"), std::nullopt);
  EXPECT_EQ(pl::parseMillidegrees("-44000"), std::nullopt);
  EXPECT_EQ(pl::parseMillidegrees(""), std::nullopt);
  // The input must be a whole number of millidegrees. Stopping at the point would turn this into
  // 0.055 °C.
  EXPECT_EQ(pl::parseMillidegrees("55.0"), std::nullopt);
}

TEST(LinuxTemperature, ControllerAnswersBlocksItCannotServe) {
  namespace smc = platform::smc;
  // An empty inventory over a root that does not exist: the answers depend on the request alone.
  pl::SensorInventory inventory;
  const pl::FileRoot root("/nonexistent");
  smc::ParameterBlock request;
  request.key = *smc::fourCC("TC0D");
  // The key is unknown as well, yet the answer is the bad command, so the command is checked
  // before the key.
  request.command = 7;
  EXPECT_EQ(pl::LinuxSMCServices::answer(root, inventory, request).result, smc::resultBadCommand);
  // With a supported command the same request gets as far as the key lookup, which finds nothing.
  request.command = smc::commandReadKeyInfo;
  EXPECT_EQ(pl::LinuxSMCServices::answer(root, inventory, request).result, smc::resultKeyNotFound);

  testing::CaptureTree capture("node_exporter");
  auto catalog = std::make_shared<pl::TemperatureSensorCatalog>(pl::FileRoot(capture.root()),
                                                                std::make_shared<testing::ManualClock>());
  pl::LinuxSMCServices services(catalog);
  platform::IOConnection connection = 0;
  ASSERT_EQ(services.serviceOpen(pl::LinuxSMCServices::controllerService, 0, connection), 0);
  // Request and reply blocks are both 80 bytes; the calls below show that a request of 79 is
  // refused.
  std::array<std::uint8_t, 80> in{}, out{};
  std::size_t length = 80;
  EXPECT_NE(services.connectCallStructMethod(connection, 3, in, out, length), 0);  // wrong selector
  EXPECT_NE(services.connectCallStructMethod(connection, 2, std::span(in).first(79), out, length), 0);
  EXPECT_EQ(services.serviceClose(connection), 0);
  // Selector and sizes are right this time, so the refusal is due to the closed connection.
  EXPECT_NE(services.connectCallStructMethod(connection, 2, in, out, length), 0);  // closed
  // Connection type 0 was accepted for the same service above; type 1 is not.
  EXPECT_NE(services.serviceOpen(pl::LinuxSMCServices::controllerService, 1, connection), 0);
}

}  // namespace
}  // namespace hv::providers
