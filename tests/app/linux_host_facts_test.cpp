// Host facts, graphics processors, volumes and power taken through the
// monitor without a display, with the real readers: on this machine against
// the standard tools, and on captured trees.

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "app/headless_session.h"
#include "app/snapshot_command.h"
#include "model/volatile_defaults_store.h"
#include "platform/linux/file_root.h"
#include "platform/linux/os_release.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/file_state.h"
#include "tests/doubles/standard_tools.h"

namespace hv::app {
namespace {

using sampling::Provider;

const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures";

std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

void expectDelivered(const std::vector<Provider>& missing) {
  for (Provider p : {Provider::system, Provider::gpu, Provider::storage, Provider::power}) {
    // (A captured tree's counters stand still, so its processor and network
    // providers never deliver a rate and a session on one runs to its
    // timeout; only these four are checked.)
    EXPECT_EQ(std::count(missing.begin(), missing.end(), p), 0) << sampling::providerName(p);
  }
}

TEST(LinuxHostFacts, ThisMachineThroughTheMonitor) {
  HeadlessSession session(SessionOptions{});
  const auto missing = session.runUntilDelivered(10);
  expectDelivered(missing);
  const model::SystemSnapshot& s = session.monitor().dashboardState().snapshot;

  std::string osRelease = testing::readFile("/etc/os-release");
  if (osRelease.empty()) osRelease = testing::readFile("/usr/lib/os-release");
  EXPECT_EQ(s.system.operatingSystem, platform::linux::prettyName(osRelease).value_or("Linux"));
  EXPECT_EQ(s.system.kernelVersion, trimmed(testing::commandOutput("uname -r")));
  EXPECT_EQ(s.system.hostName, trimmed(testing::commandOutput("hostname")));

  // "/" is listed with what statvfs gives df.
  auto root = std::find_if(s.volumes.begin(), s.volumes.end(), [](const auto& v) { return v.path == "/"; });
  ASSERT_NE(root, s.volumes.end());
  struct statvfs st {};
  ASSERT_EQ(::statvfs("/", &st), 0);
  EXPECT_EQ(root->totalBytes, std::uint64_t{st.f_blocks} * st.f_frsize);
  EXPECT_NEAR(double(root->availableBytes), double(std::uint64_t{st.f_bavail} * st.f_frsize), 256.0 * 1024 * 1024);
  for (const auto& v : s.volumes) {
    for (const char* pseudo : {"/proc", "/sys", "/dev", "/dev/shm", "/dev/pts", "/run/netns", "/sys/fs/cgroup"}) {
      EXPECT_NE(v.path, pseudo);
    }
  }

  // No graphics card and no battery here: an empty list and no record, both
  // delivered (the monitor committed them).
  const platform::linux::FileRoot live("/");
  if (live.list("/sys/class/drm").empty()) EXPECT_TRUE(s.gpus.empty());
  if (live.list("/sys/class/power_supply").empty()) EXPECT_EQ(s.power, std::nullopt);
}

TEST(LinuxHostFacts, SnapshotDocumentOfThisMachine) {
  CommandLine command{.mode = CommandLine::Mode::snapshot, .timeoutSeconds = 10};
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ASSERT_EQ(runSnapshotCommand(command, std::make_shared<model::VolatileDefaultsStore>(), out, err), 0);
  std::rewind(out);
  const auto json = nlohmann::json::parse(out);
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(json["system"]["hostName"], trimmed(testing::commandOutput("hostname")));
  EXPECT_EQ(json["system"]["kernelVersion"], trimmed(testing::commandOutput("uname -r")));
  bool rootListed = false;
  for (const auto& v : json["volumes"]) rootListed = rootListed || v["path"] == "/";
  EXPECT_TRUE(rootListed);
  EXPECT_TRUE(json["gpus"].is_array());
}

TEST(LinuxHostFacts, CapturedMachinesThroughTheMonitor) {
  {  // procfs: an amdgpu and an i915 card, a discharging battery, no os-release.
    testing::CaptureTree capture("procfs/fixtures");
    capture.tree().symlink(captures + "/LACT/snapshots/pci.ids", "/usr/share/misc/pci.ids");
    HeadlessSession session(SessionOptions{.sysroot = capture.root()});
    expectDelivered(session.runUntilDelivered(4));
    const model::SystemSnapshot& s = session.monitor().dashboardState().snapshot;
    ASSERT_EQ(s.gpus.size(), 2u);
    EXPECT_NE(s.gpus[0].name.find("Vega 56/64"), std::string::npos);  // named from the capture's pci.ids
    ASSERT_TRUE(s.gpus[0].utilization);
    EXPECT_DOUBLE_EQ(*s.gpus[0].utilization, 0.04);
    EXPECT_EQ(s.gpus[0].vramUsedBytes, 1490378752u);
    EXPECT_EQ(s.gpus[0].vramTotalBytes, 8573157376u);
    EXPECT_TRUE(s.gpus[1].isUnifiedMemory);
    ASSERT_TRUE(s.power);
    EXPECT_DOUBLE_EQ(s.power->chargeFraction, 49450000.0 / 50060000.0);
    EXPECT_EQ(s.power->timeRemainingMinutes, 614);
    EXPECT_FALSE(s.power->isConnectedToAC);
    EXPECT_EQ(s.system.operatingSystem, "Linux");
    EXPECT_EQ(s.system.hardwareModel, trimmed(testing::readFile(capture.root() + "/sys/class/dmi/id/product_name")));
    // The capture's mount points do not exist on this machine: only "/" can
    // be entered, with this machine's figures.
    ASSERT_EQ(s.volumes.size(), 1u);
    EXPECT_EQ(s.volumes[0].path, "/");
  }
  {  // node_exporter: a battery with its AC adapter offline, os-release in /usr/lib.
    testing::CaptureTree capture("node_exporter");
    // This capture keeps proc/self as a file naming the process ("10"); as a
    // link it makes /proc/self/mountinfo readable.
    std::filesystem::remove(capture.tree().path("/proc/self"));
    capture.tree().symlink("10", "/proc/self");
    HeadlessSession session(SessionOptions{.sysroot = capture.root()});
    expectDelivered(session.runUntilDelivered(4));
    const model::SystemSnapshot& s = session.monitor().dashboardState().snapshot;
    EXPECT_EQ(s.system.operatingSystem,
              platform::linux::prettyName(testing::readFile(capture.root() + "/usr/lib/os-release")));
    EXPECT_FALSE(s.system.operatingSystem.empty());
    ASSERT_EQ(s.volumes.size(), 1u);
    EXPECT_EQ(s.volumes[0].path, "/");
    ASSERT_TRUE(s.power);
    EXPECT_EQ(s.power->name, "LNV-45N1");
    EXPECT_DOUBLE_EQ(s.power->chargeFraction, 36580000.0 / 45070000.0);
    EXPECT_EQ(s.power->timeRemainingMinutes, 438);
    EXPECT_EQ(s.power->cycleCount, 0);
    EXPECT_TRUE(s.gpus.empty());
  }
}

}  // namespace
}  // namespace hv::app
