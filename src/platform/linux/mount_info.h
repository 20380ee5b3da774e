#pragma once

// /proc/[pid]/mountinfo, one entry per line (proc(5)):
//
//   36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue
//   id parent major:minor root mount-point options [optional fields...] - type source super-options
//
// Fields are separated by spaces; a run of several spaces counts as one
// separator, so no field is ever empty. Space, tab, newline and backslash
// inside the root, the mount point and the source arrive as the octal escapes
// \040, \011, \012 and \134, which are decoded. A line that lacks a field,
// lacks the "-" separator or has a malformed number is skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv::platform::linux {

struct MountInfoEntry {
  std::uint64_t mountID = 0;
  std::uint64_t parentID = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::string root;        // the mounted directory within its filesystem
  std::string mountPoint;  // where it is mounted, as this process sees it
  std::string mountOptions;
  std::string fileSystemType;  // "ext4", "fuse.sshfs"
  std::string source;          // "/dev/sda1", "server:/export", "tmpfs"
  std::string superOptions;

  // Whether `option` is one of the comma-separated mount or super options.
  bool hasOption(std::string_view option) const;
};

std::vector<MountInfoEntry> parseMountInfo(std::string_view text);

// Decodes the octal escapes the kernel writes into mount fields; any other
// backslash stays as it is.
std::string unescapeMountField(std::string_view field);

// /run/mount/utab (kept by the mount tools): the user-space options of mounts
// ("x-gvfs-hide" and the like), by mount point. Lines are space-separated
// KEY=value fields with the same escapes as mountinfo.
struct MountUserOptions {
  std::string mountPoint;
  std::string options;
};
std::vector<MountUserOptions> parseMountUserOptions(std::string_view text);

}  // namespace hv::platform::linux
