/*
 * Checks what the Linux side reports about the system: its name, its thermal state, its low power
 * mode and the combined system record. The parsers and the trip point rule are first tested on
 * plain values, then the same logic is run over temporary trees or captures through a FileRoot
 * that stands in for the real root directory. The last test reads the running machine and compares
 * the result with standard commands and files, so it needs uname, hostname and /proc there.
 */
#include "platform/linux/linux_process_information.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>

#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/os_release.h"
#include "platform/linux/platform_words.h"
#include "platform/linux/thermal_zones.h"
#include "providers/system_info_reader.h"
#include "tests/doubles/file_state.h"
#include "tests/doubles/standard_tools.h"
#include "tests/doubles/temporary_tree.h"

namespace hv::platform::linux {
namespace {

namespace value = thermal_state_value;
const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures";

// Each text goes straight to the parser. The last assignment of the key wins, an empty value
// counts as no name, and an opening quote without its partner stays in the result. Unprintable and
// non-UTF-8 bytes are removed without a replacement, which leaves the two spaces in "Bad  bytes".
TEST(OSRelease, PrettyNameAndTraps) {
  struct Case {
    std::string text;
    std::optional<std::string> pretty;
  };
  // The padded case passes its length because the literal holds NUL bytes: 20 characters of
  // assignment, a newline and three NULs make 24.
  const std::vector<Case> cases = {
      {"NAME=Example\nPRETTY_NAME=\"Example Linux 12 (codename)\"\n", "Example Linux 12 (codename)"},
      {"PRETTY_NAME='Single quoted'", "Single quoted"},                         // no final newline
      {"PRETTY_NAME=Unquoted\r\n", "Unquoted"},                                   // CRLF
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\n", "Say \"hi\" \\ $HOME"},  // escapes in double quotes
      {std::string("PRETTY_NAME=\"Padded\"\n\0\0\0", 24), "Padded"},             // NUL padding
      {"# PRETTY_NAME=\"comment\"\n  \nPRETTY_NAME=\"\"\n", std::nullopt},        // empty value
      {"pretty_name=\"lower\"\nPRETTY NAME=x\n=y\nNAME\n", std::nullopt},        // not the key
      {"PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Second\"\n", "Second"},
      {"PRETTY_NAME=\"Bad \x01\xff bytes\"\n", "Bad  bytes"},
      {"PRETTY_NAME=\"unterminated\n", "\"unterminated"},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(prettyName(c.text), c.pretty) << c.text;
}

TEST(LinuxProcessInformation, OperatingSystemFromEtcElseUsrLib) {
  // node_exporter has only usr/lib/os-release.
  const auto name = LinuxProcessInformation(FileRoot(captures + "/node_exporter")).operatingSystem().name;
  EXPECT_EQ(name, prettyName(testing::readFile(captures + "/node_exporter/usr/lib/os-release")));
  // The expected value above comes from the same parser, so a known part of the text is checked as
  // well; otherwise two missing names would compare equal.
  EXPECT_TRUE(name && name->find("20.04.2") != std::string::npos);
  testing::TemporaryTree tree;
  tree.write("/usr/lib/os-release", "PRETTY_NAME=\"Vendor\"\n");
  // The vendor file has a usable name, so falling back to it would give "Vendor" instead of no
  // value.
  tree.write("/etc/os-release", "NAME=Local\n");
  // /etc/os-release exists, so it is the only file read, PRETTY_NAME or not.
  EXPECT_EQ(LinuxProcessInformation(FileRoot(tree.root())).operatingSystem().name, std::nullopt);
  testing::TemporaryTree bare;
  EXPECT_EQ(LinuxProcessInformation(FileRoot(bare.root())).operatingSystem().name, std::nullopt);
}

// The state comes from the most severe trip point reached, and reaching it exactly is enough: 60
// at an active trip of 60 is fair. At 95 both active 60 and passive 90 are passed, and passive
// decides. Without a trip of a known type there is no state, which differs from nominal.
TEST(ThermalZones, StateFromTripPoints) {
  struct Case {
    const char* what;
    ThermalZoneReading zone;
    std::optional<int> state;
  };
  const std::vector<Case> cases = {
      {"no trip points", {50, {}}, std::nullopt},
      {"below all", {40, {{"active", 60}, {"passive", 90}, {"critical", 105}}}, value::nominal},
      {"fans on", {60, {{"active", 60}, {"passive", 90}, {"critical", 105}}}, value::fair},
      {"throttling", {95, {{"active", 60}, {"passive", 90}, {"critical", 105}}}, value::serious},
      {"hot", {100, {{"passive", 90}, {"hot", 100}}}, value::critical},
      {"critical", {106, {{"critical", 105}}}, value::critical},
      {"unknown trip types say nothing", {106, {{"user", 20}}}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(zoneThermalState(c.zone), c.state) << c.what;
}

// The zones are added to one tree step by step, so each expectation covers all zones written so
// far and the worst usable one decides.
TEST(ThermalZones, MachineStateFromZoneFiles) {
  testing::TemporaryTree tree;
  // The captures' zones have no trip points: no signal.
  EXPECT_EQ(deriveThermalState(FileRoot(captures + "/procfs/fixtures")), value::unknown);
  EXPECT_EQ(deriveThermalState(FileRoot(tree.root())), value::unknown);

  // Writes a zone as sysfs lays it out, with numbered pairs of type and temperature files. Values
  // are in thousandths of a degree Celsius, so "45000" is 45 degrees.
  auto zone = [&](int n, const char* temp, std::vector<std::pair<const char*, const char*>> trips) {
    const std::string dir = "/sys/class/thermal/thermal_zone" + std::to_string(n) + "/";
    tree.write(dir + "temp", temp);
    for (std::size_t i = 0; i < trips.size(); ++i) {
      tree.write(dir + "trip_point_" + std::to_string(i) + "_type", std::string(trips[i].first) + "\n");
      tree.write(dir + "trip_point_" + std::to_string(i) + "_temp", std::string(trips[i].second) + "\n");
    }
  };
  zone(0, "45000\n", {{"critical", "105000"}});
  EXPECT_EQ(deriveThermalState(FileRoot(tree.root())), value::nominal);
  // 71000 reaches the active trip at 70000, giving fair. If the critical trip at -273150 were
  // counted, it would be reached as well and the state would be critical.
  zone(1, "71000\n", {{"active", "70000"}, {"critical", "-273150"}});  // an unset trip is ignored
  EXPECT_EQ(deriveThermalState(FileRoot(tree.root())), value::fair);
  // 91000 is past the passive trip, which raises the machine from fair to serious; the missing
  // newline must not matter.
  zone(2, "91000", {{"passive", "90000"}});
  EXPECT_EQ(deriveThermalState(FileRoot(tree.root())), value::serious);
  // A disabled zone and a zone whose reading is a sentinel say nothing.
  zone(3, "120000\n", {{"critical", "100000"}});
  // Zone 3 is 20 degrees above its critical trip, so only its mode keeps the machine from being
  // critical.
  tree.write("/sys/class/thermal/thermal_zone3/mode", "disabled\n");
  zone(4, "-273150\n", {{"critical", "100000"}});
  zone(5, "garbage", {{"critical", "1"}});
  EXPECT_EQ(deriveThermalState(FileRoot(tree.root())), value::serious);
  // Changing nothing but the mode makes the same reading count.
  tree.write("/sys/class/thermal/thermal_zone3/mode", "enabled\n");
  EXPECT_EQ(deriveThermalState(FileRoot(tree.root())), value::critical);
}

TEST(LinuxProcessInformation, LowPowerFromPlatformProfile) {
  testing::TemporaryTree tree;
  // One object serves all the cases while the file changes beneath it, so the profile has to be
  // read again on each call.
  LinuxProcessInformation info{FileRoot(tree.root())};
  EXPECT_FALSE(info.isLowPowerModeEnabled());  // no platform profile
  // Only low-power counts, with or without a final newline; quiet does not.
  for (auto [profile, expected] : {std::pair{"low-power\n", true}, std::pair{"balanced\n", false},
                                   std::pair{"quiet", false}, std::pair{"low-power", true}}) {
    tree.write("/sys/firmware/acpi/platform_profile", profile);
    EXPECT_EQ(info.isLowPowerModeEnabled(), expected) << profile;
  }
}

// Command output ends in a newline that the reported values lack. The empty check comes first
// because back() needs at least one character.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

TEST(LinuxProcessInformation, LiveMachineMatchesStandardTools) {
  // All sources read from the real root here, and the reader combines them into one record.
  providers::SystemInfoReader reader({std::make_shared<LinuxKernelParameters>(FileRoot("/")),
                                      std::make_shared<LinuxProcessInformation>(FileRoot("/")),
                                      std::make_shared<LinuxClock>(), platformWords()});
  const model::SystemInfoStats s = reader.read();

  std::string content = testing::readFile("/etc/os-release");
  // Repeats the order of the two files in the test's own terms, with an empty text taken as a
  // missing file.
  if (content.empty()) content = testing::readFile("/usr/lib/os-release");
  // Without a usable name the record says "Linux" and does not stay empty.
  EXPECT_EQ(s.operatingSystem, prettyName(content).value_or("Linux"));
  EXPECT_EQ(s.kernelVersion, trimmed(testing::commandOutput("uname -r")));
  EXPECT_EQ(s.hostName, trimmed(testing::commandOutput("hostname")));
#if defined(__x86_64__)
  EXPECT_EQ(s.architecture, "x86_64");
#elif defined(__aarch64__)
  // The record uses arm64 where the compiler macro says aarch64.
  EXPECT_EQ(s.architecture, "arm64");
#endif
  EXPECT_FALSE(s.isRunningUnderRosetta);
  // Uptime is /proc/uptime's first figure.
  std::ifstream uptime("/proc/uptime");
  double procUptime = 0;
  uptime >> procUptime;
  // The file is read after the record was made, so the two differ by the time in between; one
  // second is allowed.
  EXPECT_NEAR(s.uptimeSeconds, procUptime, 1.0);
  // This machine has no thermal zones with trip points: no signal.
  if (deriveThermalState(FileRoot("/")) == value::unknown) {
    // Checked only if the machine gives no thermal signal, since the state of other machines
    // cannot be known in advance.
    EXPECT_EQ(s.thermalState, "Unknown");
  }
}

}  // namespace
}  // namespace hv::platform::linux
