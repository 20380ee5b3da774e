/*
 * Enumerates mounts, then classifies and describes individual ones on request. mountedVolumeURLs
 * parses the mount table into entries_ and gives out each volume with its index there as the
 * handle; classificationValues and detailValues go back through that handle, so they need an
 * earlier enumeration. Details follow a chain from mount to block device to whole disk, and
 * through stacked devices to the disks below. Labels are loaded on first need and marked stale by
 * the next enumeration.
 */
#include "platform/linux/linux_mounted_volumes.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

#include "platform/linux/firmware_text.h"
#include "platform/linux/sysfs_names.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace {

using namespace std::string_view_literals;

// Matched against the whole type name and used only for hiding; an enumeration that does not skip
// hidden volumes still lists these.
constexpr std::array pseudoFileSystems = {
    "proc"sv,      "sysfs"sv,     "cgroup"sv,      "cgroup2"sv,  "tmpfs"sv,      "devtmpfs"sv,  "devpts"sv,
    "debugfs"sv,   "tracefs"sv,   "securityfs"sv,  "bpf"sv,      "pstore"sv,     "efivarfs"sv,  "configfs"sv,
    "fusectl"sv,   "mqueue"sv,    "hugetlbfs"sv,   "autofs"sv,   "binfmt_misc"sv, "nsfs"sv,     "ramfs"sv,
    "rootfs"sv,    "rpc_pipefs"sv, "nfsd"sv,       "selinuxfs"sv, "squashfs"sv,
};

// FUSE types are matched with their subtype, so a FUSE filesystem that is not named here counts as
// local and its directory will be probed.
constexpr std::array networkFileSystems = {
    "nfs"sv,        "nfs4"sv,       "cifs"sv,        "smb3"sv,        "smbfs"sv,       "ncpfs"sv,
    "afs"sv,        "9p"sv,         "ceph"sv,        "glusterfs"sv,   "lustre"sv,      "gpfs"sv,
    "orangefs"sv,   "pvfs2"sv,      "coda"sv,        "davfs"sv,       "fuse.sshfs"sv,  "fuse.rclone"sv,
    "fuse.s3fs"sv,  "fuse.gcsfuse"sv, "fuse.glusterfs"sv, "fuse.davfs2"sv, "fuse.curlftpfs"sv, "fuse.ceph"sv,
};

constexpr std::array hiddenMountPoints = {"/boot"sv, "/boot/efi"sv, "/efi"sv};
constexpr std::array userMountAreas = {"/home"sv, "/media"sv, "/mnt"sv, "/run/media"sv, "/srv"sv};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The character after the area must be a slash, so "/home/data" is under "/home" but "/homework"
// is not.
bool isUnder(std::string_view path, std::string_view area) {
  return path == area || (text::startsWith(path, area) && path.size() > area.size() && path[area.size()] == '/');
}

bool isNetwork(const MountInfoEntry& e) { return contains(networkFileSystems, e.fileSystemType); }

bool isHidden(const MountInfoEntry& e, const std::vector<MountUserOptions>& userOptions) {
  if (contains(pseudoFileSystems, e.fileSystemType)) return true;
  // Container layers mount overlays in many places, while an overlay at "/" is the system's own
  // root and has to stay visible.
  if (e.fileSystemType == "overlay" && e.mountPoint != "/") return true;
  if (contains(hiddenMountPoints, e.mountPoint)) return true;
  if (e.hasOption("x-gvfs-hide")) return true;
  for (const MountUserOptions& u : userOptions) {
    if (u.mountPoint != e.mountPoint) continue;
    std::string_view list = u.options;
    // Walks the comma-separated list and compares whole options, so a longer option that merely
    // contains the text does not hide the mount.
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      if (list.substr(0, comma) == "x-gvfs-hide") return true;
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  return false;
}

// udev writes unsafe bytes of a label as \xHH ("My\x20Disk").
std::string unescapeUdev(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // An escape takes four characters, and the bound makes sure all of them exist. A cut-off or
    // invalid escape is copied through literally, one character at a time.
    const auto byte = i + 3 < name.size() && name[i] == '\\' && name[i + 1] == 'x' ? fixedHex(name.substr(i + 2, 2))
                                                                               : std::nullopt;
    if (byte) {
      out.push_back(static_cast<char>(*byte));
      i += 3;
      continue;
    }
    out.push_back(name[i]);
  }
  return out;
}

// Sizes beyond the signed 64-bit maximum are clamped to it, since a plain cast would turn them
// negative.
std::int64_t toCapacity(std::uint64_t bytes) {
  return bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
             ? std::numeric_limits<std::int64_t>::max()
             : static_cast<std::int64_t>(bytes);
}

}  // namespace

LinuxMountedVolumes::LinuxMountedVolumes(FileRoot root, std::shared_ptr<const VolumeSystemCalls> calls)
    : root_(std::move(root)), calls_(std::move(calls)) {}

std::optional<std::vector<VolumeURL>> LinuxMountedVolumes::mountedVolumeURLs(unsigned options) {
  // On failure entries_ is left untouched, so handles from the previous enumeration still resolve.
  if (!root_.readInto("/proc/self/mountinfo", buffer_)) return std::nullopt;
  entries_ = parseMountInfo(buffer_);
  labelsLoaded_ = false;
  std::vector<MountUserOptions> userOptions;
  if (root_.readInto("/run/mount/utab", buffer_)) userOptions = parseMountUserOptions(buffer_);

  const bool skipHidden = (options & volumeEnumerationSkipHiddenVolumes) != 0;
  const std::size_t n = entries_.size();
  std::vector<bool> listed(n, true);
  if (skipHidden) {
    // A later mount on the same point covers an earlier one.
    std::unordered_map<std::string_view, std::size_t> topmost;
    // The last write wins: with entries 2 and 5 both on "/mnt", the map holds 5 and entry 2 is
    // dropped. The keys are views into entries_, which must not change while the map is in use.
    for (std::size_t i = 0; i < n; ++i) topmost[entries_[i].mountPoint] = i;
    for (std::size_t i = 0; i < n; ++i) {
      listed[i] = topmost[entries_[i].mountPoint] == i && !isHidden(entries_[i], userOptions);
    }
    // One volume per device: the mount at "/", else the one showing the
    // filesystem's own root, else the first.
    auto rank = [&](std::size_t k) { return entries_[k].mountPoint == "/" ? 0 : entries_[k].root == "/" ? 1 : 2; };
    // Runs after covered and hidden mounts are dropped, so neither can be chosen to represent a
    // device and then leave it unlisted.
    std::unordered_map<std::uint64_t, std::size_t> representative;
    for (std::size_t i = 0; i < n; ++i) {
      if (!listed[i]) continue;
      // The major number fills the upper 32 bits and the minor the lower, so 8:1 and 1:8 get
      // different keys. The second loop must build the key the same way.
      const std::uint64_t device = (std::uint64_t{entries_[i].major} << 32) | entries_[i].minor;
      auto [it, inserted] = representative.try_emplace(device, i);
      // The strict comparison keeps the earlier mount when ranks are equal.
      if (!inserted && rank(i) < rank(it->second)) it->second = i;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!listed[i]) continue;
      const std::uint64_t device = (std::uint64_t{entries_[i].major} << 32) | entries_[i].minor;
      listed[i] = representative[device] == i;
    }
  }

  std::vector<VolumeURL> urls;
  for (std::size_t i = 0; i < n; ++i) {
    if (!listed[i]) continue;
    const std::string& path = entries_[i].mountPoint;
    urls.push_back(VolumeURL{path, path == "/" ? std::string("/") : std::string(baseName(path)), i});
  }
  return urls;
}

const MountInfoEntry* LinuxMountedVolumes::entryFor(const VolumeURL& volume) const {
  // Checking the path as well as the range catches a handle from an older enumeration whose index
  // now belongs to another mount.
  if (volume.handle >= entries_.size() || entries_[volume.handle].mountPoint != volume.path) return nullptr;
  return &entries_[volume.handle];
}

std::optional<VolumeClassification> LinuxMountedVolumes::classificationValues(const VolumeURL& volume) {
  const MountInfoEntry* e = entryFor(volume);
  if (!e) return std::nullopt;
  VolumeClassification c;
  c.isLocal = !isNetwork(*e);
  // Some filesystems on real disks, btrfs among them, report major 0, so a source under /dev/ is
  // accepted as well.
  bool browsable = e->mountPoint == "/" || e->major != 0 || text::startsWith(e->source, "/dev/");
  for (std::string_view area : userMountAreas) browsable = browsable || isUnder(e->mountPoint, area);
  // Only a local filesystem is ever touched: a network mount may hang.
  if (browsable && *c.isLocal) browsable = calls_->canEnterDirectory(e->mountPoint);
  c.isBrowsable = browsable;
  return c;
}

std::optional<std::string> LinuxMountedVolumes::blockDeviceName(const MountInfoEntry& e) const {
  // The device number is tried first because it does not depend on how the source was spelled. The
  // source is the fallback for major 0 or a missing link.
  if (e.major != 0) {
    const std::string link = "/sys/dev/block/" + std::to_string(e.major) + ":" + std::to_string(e.minor);
    if (auto target = root_.readLink(link)) return std::string(baseName(*target));
  }
  if (text::startsWith(e.source, "/dev/")) {
    // /dev/mapper/root -> ../dm-0, /dev/disk/by-uuid/… -> ../../sda1
    std::string name(baseName(e.source));
    if (auto target = root_.readLink(e.source)) name = std::string(baseName(*target));
    // The name is returned only if sysfs knows it, since later steps build sysfs paths from it.
    if (root_.exists("/sys/class/block/" + name)) return name;
  }
  return std::nullopt;
}

std::string LinuxMountedVolumes::diskOf(const std::string& blockDevice) const {
  // Only partitions have this file. For sda1 the link target ends in "sda/sda1", so the parent
  // directory names the disk sda; a whole disk or dm-0 is returned unchanged.
  if (!root_.exists("/sys/class/block/" + blockDevice + "/partition")) return blockDevice;
  if (auto target = root_.readLink("/sys/class/block/" + blockDevice)) {
    const std::string_view parent = baseName(parentOf(*target));
    if (!parent.empty() && parent != "." && parent != "..") return std::string(parent);
  }
  return blockDevice;
}

// Combines a device with everything beneath it: one external disk makes the whole stack external,
// and one removable disk makes it removable. For an encrypted volume on a USB stick, dm-0 looks
// internal by itself, but its slave sdb1 leads to sdb, whose link runs through USB.
LinuxMountedVolumes::DiskFacts LinuxMountedVolumes::diskFacts(const std::string& disk, int depth) const {
  const std::string dir = "/sys/block/" + disk;
  const bool removableMedia = root_.readInt(dir + "/removable").value_or(0) == 1;
  bool usb = false;
  if (auto target = root_.readLink(dir)) usb = target->find("/usb") != std::string::npos;
  // Built-in eMMC storage shares the mmcblk prefix but reports another type, so the name alone
  // would not do.
  const bool sdCard = text::startsWith(disk, "mmcblk") && root_.readValue(dir + "/device/type") == "SD";
  DiskFacts facts{!removableMedia && !usb && !sdCard, removableMedia || sdCard};
  // Device-mapper and RAID devices: the disks below decide.
  if (depth < 4) {
    for (const std::string& slave : root_.list(dir + "/slaves")) {
      const DiskFacts below = diskFacts(diskOf(slave), depth + 1);
      facts.isInternal = facts.isInternal && below.isInternal;
      facts.isRemovable = facts.isRemovable || below.isRemovable;
    }
  }
  return facts;
}

void LinuxMountedVolumes::loadLabels() {
  // Set even if the directory turns out empty, so a machine without labels is not scanned again
  // for each volume.
  labelsLoaded_ = true;
  labels_.clear();
  for (const std::string& entry : root_.list("/dev/disk/by-label")) {
    auto target = root_.readLink("/dev/disk/by-label/" + entry);
    if (!target) continue;
    std::string label = cleanFirmwareText(unescapeUdev(entry));
    // If several labels point at one device, emplace keeps the first one listed.
    if (!label.empty()) labels_.emplace(std::string(baseName(*target)), std::move(label));
  }
}

// A stale handle or a failed capacity query gives no details at all. A missing block device or
// label only leaves the defaults in place. The filesystem type is not checked here, so the caller
// must consult classificationValues before asking about a network mount.
std::optional<VolumeDetails> LinuxMountedVolumes::detailValues(const VolumeURL& volume) {
  const MountInfoEntry* e = entryFor(volume);
  if (!e) return std::nullopt;
  auto capacity = calls_->capacity(e->mountPoint);
  if (!capacity) return std::nullopt;

  VolumeDetails d;
  d.totalCapacity = toCapacity(capacity->totalBytes);
  d.availableCapacity = toCapacity(capacity->availableBytes);
  d.isReadOnly = e->hasOption("ro");
  DiskFacts facts;
  if (auto device = blockDeviceName(*e)) {
    if (!labelsLoaded_) loadLabels();
    if (auto it = labels_.find(*device); it != labels_.end()) d.name = it->second;
    facts = diskFacts(diskOf(*device), 0);
  }
  d.isInternal = facts.isInternal;
  d.isRemovable = facts.isRemovable;
  return d;
}

}  // namespace hv::platform::linux
