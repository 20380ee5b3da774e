#pragma once

// The two system calls the mounted-volume service makes on the live machine
// (they have no file form, so they never go through a FileRoot): the
// capacity figures of a mounted filesystem, and whether the user can enter
// its mount point. An interface so tests can answer for mount points that
// exist only in a captured tree.
//
// Either call can block for as long as the filesystem behind the path does
// not answer; callers make them only for local filesystems.

#include <cstdint>
#include <optional>
#include <string>

namespace hv::platform::linux {

struct FileSystemCapacity {
  std::uint64_t totalBytes = 0;      // f_blocks × f_frsize, as df counts
  std::uint64_t availableBytes = 0;  // f_bavail × f_frsize: what an unprivileged user may still write
};

class VolumeSystemCalls {
 public:
  virtual ~VolumeSystemCalls() = default;
  // statvfs(3) of the path; absent when it fails.
  virtual std::optional<FileSystemCapacity> capacity(const std::string& path) const = 0;
  // Whether the path is a directory this process may enter (search
  // permission on it and on every directory above it).
  virtual bool canEnterDirectory(const std::string& path) const = 0;
};

// The live machine's answers.
class LiveVolumeSystemCalls final : public VolumeSystemCalls {
 public:
  std::optional<FileSystemCapacity> capacity(const std::string& path) const override;
  bool canEnterDirectory(const std::string& path) const override;
};

}  // namespace hv::platform::linux
