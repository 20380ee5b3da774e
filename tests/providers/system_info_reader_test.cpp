/*
 * Checks how SystemInfoReader turns kernel parameters, process information and a clock into one
 * reading, with scripted doubles standing in for the machine. The fixture owns the doubles and
 * lends them to readers through services(), so a test can change a double after a reader exists
 * and see whether the next read notices. Other tests build a new reader per case, because a reader
 * keeps the identity it has worked out.
 */
#include "providers/system_info_reader.h"

#include <gtest/gtest.h>

#include "tests/doubles/kernel_parameters.h"
#include "tests/doubles/manual_clock.h"
#include "tests/doubles/process_information.h"

namespace hv::providers {
namespace {

struct SystemInfoReaderTest : ::testing::Test {
  std::shared_ptr<testing::ScriptedKernelParameters> kernel = std::make_shared<testing::ScriptedKernelParameters>();
  std::shared_ptr<testing::ScriptedProcessInformation> info =
      std::make_shared<testing::ScriptedProcessInformation>();
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>(4321.5);

  // The doubles are shared, not copied, so a later change to them reaches readers already built.
  // The newest system version lets version-dependent fields through unless a test lowers it.
  SystemInfoReader::Services services(model::PlatformWords words = model::PlatformWords::macOS()) {
    return {kernel, info, clock, words, "arm64", platform::SystemVersion::newest()};
  }
};

TEST_F(SystemInfoReaderTest, IdentityAndLiveFields) {
  kernel->setText("hw.model", "Mac14,2");
  kernel->setText("kern.osversion", "23F79");
  info->os.version = platform::SystemVersion{13, 0, 0};
  info->thermal = platform::thermal_state_value::serious;
  info->lowPower = true;
  SystemInfoReader reader(services());
  auto s = reader.read();
  EXPECT_EQ(s.hostName, "host.example");
  EXPECT_EQ(s.hardwareModel, "Mac14,2");
  EXPECT_EQ(s.operatingSystem, "macOS 13.0.0");  // never "macOS 13.0"
  EXPECT_EQ(s.kernelVersion, "23F79");
  EXPECT_EQ(s.architecture, "arm64");
  EXPECT_FALSE(s.isRunningUnderRosetta);
  EXPECT_DOUBLE_EQ(s.uptimeSeconds, 4321.5);
  EXPECT_EQ(s.thermalState, "Serious");
  EXPECT_TRUE(s.lowPowerModeEnabled);

  // The identity is computed once; host name, uptime, thermal state and the
  // low-power flag are live.
  kernel->setText("hw.model", "Changed");
  info->host = "renamed";
  info->thermal = platform::thermal_state_value::nominal;
  clock->advance(10);
  auto t = reader.read();
  EXPECT_EQ(t.hardwareModel, "Mac14,2");
  EXPECT_EQ(t.hostName, "renamed");
  EXPECT_EQ(t.thermalState, "Nominal");
  EXPECT_DOUBLE_EQ(t.uptimeSeconds, 4331.5);
  // Two reads but one call for the system version, so the second read reused the stored identity.
  EXPECT_EQ(info->operatingSystemCalls.load(), 1);
}

TEST_F(SystemInfoReaderTest, Fallbacks) {
  // Nothing readable: the platform's words name the computer and the system.
  SystemInfoReader mac(services());
  // With no model set, the name is "Unknown " plus the platform's word for the computer. The
  // unreadable kernel version stays an empty string, while the architecture comes from the
  // services and needs no fallback.
  EXPECT_EQ(mac.identity(), (SystemInfoReader::Identity{"Unknown Mac", "macOS", "", "arm64", false}));

  model::PlatformWords linux{"Linux", "Linux computer", "procfs", "DRM", "sysfs", "emulation"};
  // When the system supplies a full name it is used whole, and the version 12.0.0 is not appended
  // to it.
  info->os.name = "Example Linux 12 (codename)";
  info->os.version = platform::SystemVersion{12, 0, 0};
  SystemInfoReader onLinux(services(linux));
  EXPECT_EQ(onLinux.identity().hardwareModel, "Unknown Linux computer");
  EXPECT_EQ(onLinux.identity().operatingSystem, "Example Linux 12 (codename)");  // the full name wins
}

TEST_F(SystemInfoReaderTest, TranslationState) {
  // Exactly 1 means translated; 2 is not treated as a general "true".
  for (auto [value, expected] : {std::pair{0, false}, std::pair{1, true}, std::pair{2, false}}) {
    kernel->setInt32("sysctl.proc_translated", value);
    EXPECT_EQ(SystemInfoReader(services()).identity().isRunningUnderRosetta, expected) << value;
  }
  kernel->setUInt64("sysctl.proc_translated", 1);  // wrong width: absent
  EXPECT_FALSE(SystemInfoReader(services()).identity().isRunningUnderRosetta);
}

TEST_F(SystemInfoReaderTest, LowPowerModeNeedsVersion12) {
  // The flag stays true in both halves, so the system version alone decides: 11.7.0 hides it and
  // 12.0.0 is already enough.
  info->lowPower = true;
  auto older = services();
  older.systemVersion = platform::SystemVersion{11, 7, 0};
  EXPECT_FALSE(SystemInfoReader(older).read().lowPowerModeEnabled);
  auto twelve = services();
  twelve.systemVersion = platform::SystemVersion{12, 0, 0};
  EXPECT_TRUE(SystemInfoReader(twelve).read().lowPowerModeEnabled);
}

TEST(SystemInfoReaderText, ThermalStates) {
  EXPECT_EQ(SystemInfoReader::thermalStateText(0), "Nominal");
  EXPECT_EQ(SystemInfoReader::thermalStateText(1), "Fair");
  EXPECT_EQ(SystemInfoReader::thermalStateText(2), "Serious");
  EXPECT_EQ(SystemInfoReader::thermalStateText(3), "Critical");
  // 4 and -1 lie just outside the four known states on either side, and both get a text instead of
  // failing.
  EXPECT_EQ(SystemInfoReader::thermalStateText(4), "Unknown");
  EXPECT_EQ(SystemInfoReader::thermalStateText(-1), "Unknown");
}

}  // namespace
}  // namespace hv::providers
