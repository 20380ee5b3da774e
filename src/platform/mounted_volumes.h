#pragma once

// The mounted-volume service the storage reader calls: the list of mounted
// volumes, and two sets of resource values per volume, a cheap
// classification (local, browsable) and the details (name, capacities,
// internal, removable, read-only) that only qualifying volumes are asked for.
//
// A resource-value read may fail (nullopt) for a volume that is busy or going
// away; a value inside a successful read may still be missing.
//
// Used on the storage provider queue only; an implementation may remember its
// last enumeration to answer the resource reads that follow it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hv::platform {

// Enumeration options (a bit set).
inline constexpr unsigned volumeEnumerationSkipHiddenVolumes = 2;

struct VolumeURL {
  std::string path;               // the mount point, "/" or "/media/user/Backup"
  std::string lastPathComponent;  // "Backup"; "/" for the root
  std::size_t handle = 0;         // the implementation's own reference to the volume
};

struct VolumeClassification {
  std::optional<bool> isLocal;
  std::optional<bool> isBrowsable;
};

struct VolumeDetails {
  std::optional<std::string> name;
  std::optional<std::int64_t> totalCapacity;      // bytes
  std::optional<std::int64_t> availableCapacity;  // bytes
  std::optional<bool> isInternal;
  std::optional<bool> isRemovable;
  std::optional<bool> isReadOnly;
};

class MountedVolumes {
 public:
  virtual ~MountedVolumes() = default;
  // The mounted volumes in the platform's order; absent when the list cannot
  // be had at all.
  virtual std::optional<std::vector<VolumeURL>> mountedVolumeURLs(unsigned options) = 0;
  virtual std::optional<VolumeClassification> classificationValues(const VolumeURL& volume) = 0;
  virtual std::optional<VolumeDetails> detailValues(const VolumeURL& volume) = 0;
};

}  // namespace hv::platform
