#include "platform/linux/mount_info.h"

#include <gtest/gtest.h>

#include "platform/linux/file_root.h"

namespace hv::platform::linux {
namespace {

const std::string captures = std::string(HV_FIXTURES_DIR) + "/captures";

const MountInfoEntry* byID(const std::vector<MountInfoEntry>& entries, std::uint64_t id) {
  for (const auto& e : entries) {
    if (e.mountID == id) return &e;
  }
  return nullptr;
}

TEST(MountInfo, CapturedTablesParseAsTheirToolsExpect) {
  // The rows procfs's own tests assert for procfs/fixtures/proc/self/mountinfo
  // (mount point | type | source), except id 1 (see the next test).
  auto text = FileRoot(captures + "/procfs/fixtures").read("/proc/26231/mountinfo");
  ASSERT_TRUE(text);
  const auto entries = parseMountInfo(*text);
  ASSERT_EQ(entries.size(), 8u);
  struct Row {
    std::uint64_t id;
    const char *mountPoint, *type, *source;
  };
  for (const Row& r : {Row{16, "/sys", "sysfs", "sysfs"}, Row{17, "/proc", "proc", "proc"},
                       Row{21, "/", "ext4", "/dev/sda1"}, Row{194, "/mnt/nfs/test", "nfs4", "192.168.1.1:/srv/test"},
                       Row{177, "/mnt/nfs/test", "nfs4", "192.168.1.1:/srv/test"},
                       Row{1398, "/mnt/nfs/test", "nfs", "192.168.1.1:/srv/test"},
                       Row{1128, "/var/lib/containers/storage/overlay", "xfs", "/dev/mapper/rhel-root"}}) {
    const MountInfoEntry* e = byID(entries, r.id);
    ASSERT_TRUE(e) << r.id;
    EXPECT_EQ(e->mountPoint, r.mountPoint) << r.id;
    EXPECT_EQ(e->fileSystemType, r.type) << r.id;
    EXPECT_EQ(e->source, r.source) << r.id;
  }
  const MountInfoEntry* root = byID(entries, 21);
  EXPECT_EQ(root->major, 8u);
  EXPECT_EQ(root->minor, 1u);
  EXPECT_EQ(root->parentID, 0u);
  EXPECT_TRUE(root->hasOption("errors=remount-ro"));  // a super option
  EXPECT_TRUE(root->hasOption("relatime"));           // a mount option
  EXPECT_FALSE(root->hasOption("ro"));
  // Zero optional fields before the separator.
  EXPECT_EQ(byID(entries, 1128)->root, "/var/lib/containers/storage/overlay");
}

TEST(MountInfo, TrapsOfTheCaptures) {
  auto text = FileRoot(captures + "/node_exporter").read("/proc/1/mountinfo");
  ASSERT_TRUE(text);
  const auto entries = parseMountInfo(*text);
  ASSERT_EQ(entries.size(), 32u);
  // \040 is a space and \011 a tab inside the mount point; brackets stay.
  EXPECT_EQ(byID(entries, 3148)->mountPoint,
            "/var/lib/kubelet/plugins/kubernetes.io/vsphere-volume/mounts/[vsanDatastore] "
            "bafb9e5a-8856-7e6c-699c-801844e77a4a/kubernetes-dynamic-pvc-3eba5bba-48a3-11e8-89ab-005056b92113.vmdk");
  EXPECT_NE(byID(entries, 3149)->mountPoint.find("]\tbafb"), std::string::npos);
  EXPECT_EQ(byID(entries, 3147)->fileSystemType, "fuse.gvfsd-fuse");
  EXPECT_EQ(byID(entries, 37)->mountPoint, "/sys/fs/cgroup/cpu,cpuacct");  // a comma inside a path
  // This capture has type and source of the automount swapped; fields are
  // taken by position, as the kernel writes them.
  EXPECT_EQ(byID(entries, 43)->fileSystemType, "systemd-1");
  EXPECT_EQ(byID(entries, 43)->source, "autofs");

  // Two spaces between root and mount point: runs of spaces are one
  // separator, so the mount point is /root (a parser splitting on every
  // single space would read an empty mount point and options "/root").
  const auto self = parseMountInfo(*FileRoot(captures + "/node_exporter").read("/proc/10/mountinfo"));
  ASSERT_EQ(self.size(), 7u);
  EXPECT_EQ(self[0].root, "/");
  EXPECT_EQ(self[0].mountPoint, "/root");
  EXPECT_EQ(self[0].mountOptions, "rw,nosuid");
  EXPECT_EQ(self[0].fileSystemType, "rootfs");
}

TEST(MountInfo, MalformedLinesAreSkipped) {
  const std::string text =
      "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
      "37 35 98:0 /mnt1 /mnt3 rw master:1 ext3 /dev/root rw\n"          // no separator
      "38 35 98 / /mnt4 rw - ext3 /dev/root rw\n"                       // no minor
      "x 35 98:1 / /mnt5 rw - ext3 /dev/root rw\n"                      // bad id
      "39 35 98:1 / /mnt6 rw -\n"                                       // nothing after the separator
      "40 35 98:1 / /mnt7 rw - ext4\n"                                  // no source
      "41 35 4294967296:1 / /mnt8 rw - ext4 /dev/x rw\n"                // major too large
      "\n"
      "42 35 98:2 /a\\134b /mnt\\0409 rw - ext4 /dev/\\04x\n"           // escapes, a broken one kept
      "43 35 98:3 / /mnt10 ro - xfs /dev/y";                            // no super options, no newline
  const auto entries = parseMountInfo(std::string(text) + std::string("\0garbage", 8));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].mountPoint, "/mnt2");
  EXPECT_EQ(entries[0].superOptions, "rw,errors=continue");
  EXPECT_EQ(entries[1].root, "/a\\b");
  EXPECT_EQ(entries[1].mountPoint, "/mnt 9");
  EXPECT_EQ(entries[1].source, "/dev/\\04x");
  EXPECT_EQ(entries[2].mountPoint, "/mnt10");
  EXPECT_EQ(entries[2].superOptions, "");
  EXPECT_TRUE(entries[2].hasOption("ro"));
}

TEST(MountInfo, UserOptionsOfTheMountTools) {
  const auto options = parseMountUserOptions(
      "SRC=/dev/sdb1 TARGET=/mnt/hidden\\040disk ROOT=/ OPTS=x-gvfs-hide,x-udisks-auth\n"
      "SRC=/dev/sdc1 ROOT=/ OPTS=x-gvfs-show\n"
      "TARGET=/media/x\n");
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(options[0].mountPoint, "/mnt/hidden disk");
  EXPECT_EQ(options[0].options, "x-gvfs-hide,x-udisks-auth");
  EXPECT_EQ(options[1].mountPoint, "/media/x");
  EXPECT_EQ(options[1].options, "");
}

}  // namespace
}  // namespace hv::platform::linux
