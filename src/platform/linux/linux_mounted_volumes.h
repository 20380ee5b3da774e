#pragma once

// The mounted-volume service on Linux.
//
// Volumes are the lines of /proc/self/mountinfo. Hidden (left out of an
// enumeration that skips hidden volumes): pseudo filesystems, squashfs
// images, overlay mounts other than "/", mounts marked x-gvfs-hide (in the
// mount options or the mount tools' /run/mount/utab), /boot, /boot/efi and
// /efi, mounts covered by a later mount on the same point, and repeats of a
// device already listed (bind mounts; the mount at "/", else the one of the
// filesystem's own root, represents the device).
//
// Local: not a network filesystem. Browsable: "/", a filesystem on a block
// device, or a mount under /home, /media, /mnt, /run/media or /srv; and, for
// local ones, a directory this user may enter (a mount point inside another
// user's private directory is not browsable for this one).
//
// Details: capacities from statvfs (only ever asked for local, browsable
// volumes, so never for a network mount), the filesystem label from
// /dev/disk/by-label, internal and removable from the disk under the device
// (/sys/block/<disk>/removable, and whether it hangs off USB or is an SD
// card; device-mapper and RAID devices take them from the disks below them),
// read-only from the mount options. A volume on no known disk is internal
// and not removable.
//
// Files are read under the FileRoot; the two system calls go to the live
// machine through VolumeSystemCalls. Used on the storage queue only.

#include <memory>
#include <unordered_map>

#include "platform/linux/file_root.h"
#include "platform/linux/mount_info.h"
#include "platform/linux/volume_system_calls.h"
#include "platform/mounted_volumes.h"

namespace hv::platform::linux {

class LinuxMountedVolumes final : public MountedVolumes {
 public:
  LinuxMountedVolumes(FileRoot root, std::shared_ptr<const VolumeSystemCalls> calls);

  std::optional<std::vector<VolumeURL>> mountedVolumeURLs(unsigned options) override;
  std::optional<VolumeClassification> classificationValues(const VolumeURL& volume) override;
  std::optional<VolumeDetails> detailValues(const VolumeURL& volume) override;

 private:
  struct DiskFacts {
    bool isInternal = true;
    bool isRemovable = false;
  };
  const MountInfoEntry* entryFor(const VolumeURL& volume) const;
  std::optional<std::string> blockDeviceName(const MountInfoEntry& entry) const;
  std::string diskOf(const std::string& blockDevice) const;
  DiskFacts diskFacts(const std::string& disk, int depth) const;
  void loadLabels();

  FileRoot root_;
  std::shared_ptr<const VolumeSystemCalls> calls_;
  std::string buffer_;
  std::vector<MountInfoEntry> entries_;  // the last enumeration
  bool labelsLoaded_ = false;
  std::unordered_map<std::string, std::string> labels_;  // block device name -> label
};

}  // namespace hv::platform::linux
