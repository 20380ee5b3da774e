#include "platform/linux/linux_mounted_volumes.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <sstream>
#include <set>

#include "providers/storage_reader.h"
#include "tests/doubles/capture_tree.h"
#include "tests/doubles/standard_tools.h"
#include "tests/doubles/temporary_tree.h"
#include "tests/doubles/volume_system_calls.h"

namespace hv::platform::linux {
namespace {

const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures";
using testing::ScriptedVolumeSystemCalls;

std::vector<std::string> urlPaths(MountedVolumes& volumes) {
  std::vector<std::string> out;
  const auto urls = volumes.mountedVolumeURLs(volumeEnumerationSkipHiddenVolumes);
  for (const auto& url : urls.value()) out.push_back(url.path);
  return out;
}

std::vector<std::string> volumePaths(const std::optional<std::vector<model::VolumeStats>>& list) {
  std::vector<std::string> out;
  for (const auto& v : list.value()) out.push_back(v.path);
  return out;
}

TEST(LinuxMountedVolumes, CapturedTables) {
  const std::string vsan =
      "/var/lib/kubelet/plugins/kubernetes.io/vsphere-volume/mounts/[vsanDatastore] "
      "bafb9e5a-8856-7e6c-699c-801844e77a4a/kubernetes-dynamic-pvc-3eba5bba-48a3-11e8-89ab-005056b92113.vmdk";
  const std::string overlay = "/var/lib/containers/storage/overlay";
  auto calls = std::make_shared<ScriptedVolumeSystemCalls>();
  calls->capacities = {{"/", {1000, 400}}, {overlay, {2000, 100}}, {vsan, {3000, 3000}}};

  {  // procfs: pseudo filesystems and the three NFS mounts stacked on one point.
    testing::CaptureTree capture("procfs/fixtures");  // proc/self is a link to 26231
    auto volumes = std::make_shared<LinuxMountedVolumes>(FileRoot(capture.root()), calls);
    EXPECT_EQ(urlPaths(*volumes), (std::vector<std::string>{"/", "/mnt/nfs/test", overlay}));
    providers::StorageReader reader(volumes);
    auto list = reader.read();
    EXPECT_EQ(volumePaths(list), (std::vector<std::string>{"/", overlay}));
    EXPECT_EQ(list->at(0), (model::VolumeStats{"/", "/", 1000, 400, true, false, false}));
    EXPECT_EQ(list->at(1).name, "overlay");
  }
  {  // node_exporter: /boot, an automount under binfmt_misc, a bind repeat of
     // /dev/sda, the gvfs user mount (neither block-backed nor in a user area).
    testing::TemporaryTree tree;
    tree.symlink(captures + "/node_exporter/proc/1/mountinfo", "/proc/self/mountinfo");
    auto volumes = std::make_shared<LinuxMountedVolumes>(FileRoot(tree.root()), calls);
    EXPECT_EQ(urlPaths(*volumes), (std::vector<std::string>{"/", "/run/user/1000/gvfs", vsan, overlay}));
    providers::StorageReader reader(volumes);
    EXPECT_EQ(volumePaths(reader.read()), (std::vector<std::string>{"/", vsan, overlay}));
  }
  // Network mounts were never touched: no statvfs, no permission probe.
  for (const auto& p : calls->capacityAsked) EXPECT_EQ(p.find("/mnt/nfs"), std::string::npos) << p;
  for (const auto& p : calls->enterAsked) EXPECT_EQ(p.find("/mnt/nfs"), std::string::npos) << p;
}

// A small machine: an NVMe root with a label, a USB stick, a USB disk, an SD
// card, an encrypted volume on a USB disk, a bind mount, hidden mounts.
struct SyntheticMachine : ::testing::Test {
  testing::TemporaryTree tree;
  std::shared_ptr<ScriptedVolumeSystemCalls> calls = std::make_shared<ScriptedVolumeSystemCalls>();

  void SetUp() override {
    tree.write("/proc/self/mountinfo",
               "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
               "23 22 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw\n"
               "24 22 259:2 /srv/www /var/www rw - ext4 /dev/nvme0n1p2 rw\n"          // bind repeat
               "25 22 8:1 / /media/me/STICK rw,nosuid - vfat /dev/sda1 rw\n"
               "26 22 8:17 / /mnt/backup ro,relatime - ext4 /dev/sdb1 ro\n"
               "27 22 179:1 / /media/me/CARD rw - exfat /dev/mmcblk0p1 rw\n"
               "28 22 253:0 / /home/me/vault rw - ext4 /dev/mapper/vault rw\n"
               "29 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
               "30 22 0:50 / /mnt/over rw - overlay overlay rw,lowerdir=/a\n"
               "31 22 8:33 / /mnt/quiet rw - ext4 /dev/sdc1 rw,x-gvfs-hide\n"
               "32 22 8:49 / /mnt/utab\\040hidden rw - ext4 /dev/sdd1 rw\n"
               "33 22 8:65 / /run/media/other/PRIVATE rw - ext4 /dev/sde1 rw\n"
               "34 22 0:60 / /srv/zfs rw - zfs tank/srv rw\n"
               "35 22 0:61 / /mnt/nas rw - cifs //nas/share rw\n"
               "36 22 0:62 / /var/lib/docker/zfs rw - zfs tank/docker rw\n");
    tree.write("/run/mount/utab", "SRC=/dev/sdd1 TARGET=/mnt/utab\\040hidden ROOT=/ OPTS=x-gvfs-hide\n");
    disk("nvme0n1", "../devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", "0");
    partition("nvme0n1", "nvme0n1p2", "259:2");
    disk("sda", "../devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sda", "1");
    partition("sda", "sda1", "8:1");
    disk("sdb", "../devices/pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/host7/target7:0:0/7:0:0:0/block/sdb", "0");
    partition("sdb", "sdb1", "8:17");
    disk("mmcblk0", "../devices/pci0000:00/0000:00:14.5/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0", "0");
    tree.write("/sys/" + links["mmcblk0"] + "/device/type", "SD\n");
    partition("mmcblk0", "mmcblk0p1", "179:1");
    // The encrypted volume sits on a partition of the USB disk.
    disk("dm-0", "../devices/virtual/block/dm-0", "0");
    tree.symlink("../../devices/virtual/block/dm-0", "/sys/dev/block/253:0");
    tree.symlink("../../devices/virtual/block/dm-0", "/sys/class/block/dm-0");
    tree.symlink("../../../../" + links["sdb"] + "/sdb1", "/sys/devices/virtual/block/dm-0/slaves/sdb1");
    disk("sde", "../devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sde", "0");
    partition("sde", "sde1", "8:65");
    tree.symlink("../../nvme0n1p2", "/dev/disk/by-label/System\\x20Disk");
    tree.symlink("../../sda1", "/dev/disk/by-label/STICK");
    tree.symlink("../../sdb1", "/dev/disk/by-label/Bad\\xff");  // a label that is not UTF-8 loses that byte
    calls->enterAll = false;
    for (const char* p : {"/", "/var/www", "/media/me/STICK", "/mnt/backup", "/media/me/CARD", "/home/me/vault",
                          "/srv/zfs", "/var/lib/docker/zfs"}) {
      calls->enterable.insert(p);
      calls->capacities[p] = {1000, 100};
    }
    calls->capacities["/mnt/backup"] = {5000, 6000};
  }
  // A disk as sysfs has it: /sys/block/<disk> links to its device
  // directory ("../devices/…/block/sda"), which holds "removable".
  void disk(const std::string& name, const std::string& target, const char* removable) {
    tree.write("/sys/" + target.substr(3) + "/removable", std::string(removable) + "\n");
    tree.symlink(target, "/sys/block/" + name);
    links[name] = target.substr(3);
  }
  // A partition: a directory inside its disk's with a "partition" file, and
  // the class and device-number links to it.
  void partition(const std::string& diskName, const std::string& part, const std::string& numbers) {
    const std::string device = links[diskName] + "/" + part;
    tree.write("/sys/" + device + "/partition", "1\n");
    tree.symlink("../../" + device, "/sys/class/block/" + part);
    tree.symlink("../../" + device, "/sys/dev/block/" + numbers);
  }
  std::map<std::string, std::string> links;
};

TEST_F(SyntheticMachine, ClassificationAndDetails) {
  auto volumes = std::make_shared<LinuxMountedVolumes>(FileRoot(tree.root()), calls);
  EXPECT_EQ(urlPaths(*volumes),
            (std::vector<std::string>{"/", "/media/me/STICK", "/mnt/backup", "/media/me/CARD", "/home/me/vault",
                                      "/run/media/other/PRIVATE", "/srv/zfs", "/mnt/nas", "/var/lib/docker/zfs"}));
  auto urls = *volumes->mountedVolumeURLs(volumeEnumerationSkipHiddenVolumes);
  auto classify = [&](const std::string& path) {
    for (const auto& u : urls) {
      if (u.path == path) return *volumes->classificationValues(u);
    }
    ADD_FAILURE() << path;
    return VolumeClassification{};
  };
  EXPECT_EQ(classify("/mnt/nas").isLocal, false);
  EXPECT_EQ(classify("/srv/zfs").isBrowsable, true);             // a user area
  EXPECT_EQ(classify("/var/lib/docker/zfs").isBrowsable, false);  // not block-backed, not a user area
  EXPECT_EQ(classify("/run/media/other/PRIVATE").isBrowsable, false);  // another user's, not enterable
  EXPECT_EQ(classify("/").isBrowsable, true);

  providers::StorageReader reader(volumes);
  auto list = reader.read();
  ASSERT_TRUE(list);
  std::map<std::string, model::VolumeStats> byPath;
  for (const auto& v : *list) byPath[v.path] = v;
  // The root, the internal ones, then the external ones by name.
  EXPECT_EQ(volumePaths(list), (std::vector<std::string>{"/", "/srv/zfs", "/mnt/backup", "/media/me/CARD",
                                                         "/media/me/STICK", "/home/me/vault"}));
  EXPECT_EQ(byPath["/"], (model::VolumeStats{"System Disk", "/", 1000, 100, true, false, false}));
  // A USB stick (removable media on USB), a USB disk (not removable media,
  // read-only mount), an SD card, a volume whose disk below is on USB.
  EXPECT_EQ(byPath["/media/me/STICK"], (model::VolumeStats{"STICK", "/media/me/STICK", 1000, 100, false, true, false}));
  EXPECT_EQ(byPath["/mnt/backup"], (model::VolumeStats{"Bad", "/mnt/backup", 5000, 5000, false, false, true}));
  EXPECT_EQ(byPath["/media/me/CARD"], (model::VolumeStats{"CARD", "/media/me/CARD", 1000, 100, false, true, false}));
  EXPECT_EQ(byPath["/home/me/vault"], (model::VolumeStats{"vault", "/home/me/vault", 1000, 100, false, false, false}));
  // No disk at all: internal and not removable.
  EXPECT_EQ(byPath["/srv/zfs"], (model::VolumeStats{"zfs", "/srv/zfs", 1000, 100, true, false, false}));
}

TEST_F(SyntheticMachine, AFailingStatvfsKeepsTheLastList) {
  auto volumes = std::make_shared<LinuxMountedVolumes>(FileRoot(tree.root()), calls);
  providers::StorageReader reader(volumes);
  ASSERT_TRUE(reader.read());
  calls->capacities.erase("/media/me/CARD");  // statvfs fails now
  EXPECT_EQ(reader.read(), std::nullopt);
  // Without mountinfo there is no enumeration.
  std::filesystem::remove(tree.path("/proc/self/mountinfo"));
  EXPECT_EQ(reader.read(), std::nullopt);
}

std::set<std::string> liveMountPointsOfType(const std::set<std::string>& types) {
  std::set<std::string> out;
  auto text = FileRoot("/").read("/proc/self/mountinfo");
  for (const auto& e : parseMountInfo(text.value())) {
    if (types.count(e.fileSystemType)) out.insert(e.mountPoint);
  }
  return out;
}

TEST(LinuxMountedVolumes, LiveMachineMatchesStatvfsAndDf) {
  auto volumes = std::make_shared<LinuxMountedVolumes>(FileRoot("/"), std::make_shared<LiveVolumeSystemCalls>());
  providers::StorageReader reader(volumes);
  auto list = reader.read();
  ASSERT_TRUE(list);
  ASSERT_FALSE(list->empty());
  const model::VolumeStats& root = list->front();
  ASSERT_EQ(root.path, "/");

  struct statvfs st {};
  ASSERT_EQ(::statvfs("/", &st), 0);
  EXPECT_EQ(root.totalBytes, std::uint64_t{st.f_blocks} * st.f_frsize);
  // Other builds write to this disk while the test runs: free space moves a little.
  const double available = double(std::uint64_t{st.f_bavail} * st.f_frsize);
  EXPECT_NEAR(double(root.availableBytes), available, 256.0 * 1024 * 1024);

  // The same figures df prints.
  unsigned long long dfSize = 0, dfAvail = 0;
  std::istringstream df(testing::commandOutput("df -B1 --output=size,avail / | tail -1"));
  ASSERT_TRUE(df >> dfSize >> dfAvail);
  EXPECT_EQ(root.totalBytes, dfSize);
  EXPECT_NEAR(double(root.availableBytes), double(dfAvail), 256.0 * 1024 * 1024);

  // None of the machine's pseudo mounts is listed.
  const auto pseudo = liveMountPointsOfType({"proc", "sysfs", "tmpfs", "devtmpfs", "devpts", "cgroup", "cgroup2",
                                             "mqueue", "overlay", "autofs", "squashfs"});
  for (const auto& v : *list) {
    if (v.path != "/") {
      EXPECT_EQ(pseudo.count(v.path), 0u) << v.path;
    }
  }
}

}  // namespace
}  // namespace hv::platform::linux
