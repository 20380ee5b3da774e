#pragma once

// Lists the mounted volumes a user would browse, the start-up volume first.
//
// Classification can fail for a volume that is busy or going away, so the
// reader remembers the paths it last published and answers with no list
// (instead of a shorter one) whenever a volume it showed cannot be
// classified, or an eligible volume's figures are incomplete; the monitor
// then keeps the previous list.
//
// Confined to the storage provider queue; one read at a time.

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/records.h"
#include "platform/mounted_volumes.h"

namespace hv::providers {

class StorageReader {
 public:
  explicit StorageReader(std::shared_ptr<platform::MountedVolumes> volumes);

  std::optional<std::vector<model::VolumeStats>> read();

  const std::unordered_set<std::string>& lastEligiblePaths() const { return lastEligiblePaths_; }

 private:
  std::shared_ptr<platform::MountedVolumes> volumes_;
  std::unordered_set<std::string> lastEligiblePaths_;
};

}  // namespace hv::providers
