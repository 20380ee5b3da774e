/*
 * Lists the browsable local volumes with their capacities, and returns nothing at all when the
 * list could be misleadingly short. Each volume is first classified, then its details are read,
 * and three flags record what stayed unknown. The paths of the last accepted list are remembered,
 * so an unclear answer about a volume in it rejects the whole read.
 */
#include "providers/storage_reader.h"

#include <algorithm>

#include "platform/localized_standard_compare.h"

namespace hv::providers {

StorageReader::StorageReader(std::shared_ptr<platform::MountedVolumes> volumes)
    : volumes_(std::move(volumes)) {}

namespace {

// Stable order: the root volume first, then internal before external, then
// by name in the file browser's order.
bool comesBefore(const model::VolumeStats& a, const model::VolumeStats& b) {
  const bool aRoot = a.path == "/", bRoot = b.path == "/";
  if (aRoot != bRoot) return aRoot;
  if (a.isInternal != b.isInternal) return a.isInternal;
  return platform::localizedStandardCompare(a.name, b.name) < 0;
}

}  // namespace

std::optional<std::vector<model::VolumeStats>> StorageReader::read() {
  auto urls = volumes_->mountedVolumeURLs(platform::volumeEnumerationSkipHiddenVolumes);
  if (!urls) return std::nullopt;

  std::vector<model::VolumeStats> result;
  bool uncertain = false, keptVolumeUncertain = false, detailsIncomplete = false;
  for (const platform::VolumeURL& url : *urls) {
    auto classification = volumes_->classificationValues(url);
    // An unanswered question differs from a clear "no", which drops the volume below without
    // setting a flag.
    if (!classification || !classification->isBrowsable || !classification->isLocal) {
      uncertain = true;
      if (lastEligiblePaths_.count(url.path)) keptVolumeUncertain = true;
      continue;
    }
    if (!*classification->isBrowsable || !*classification->isLocal) continue;

    auto details = volumes_->detailValues(url);
    if (!details) {
      detailsIncomplete = true;
      continue;
    }
    // A missing or zero total skips just this volume, whereas the gaps checked next reject the
    // whole read.
    if (!details->totalCapacity || *details->totalCapacity <= 0) continue;
    if (!details->availableCapacity || *details->availableCapacity < 0 || !details->isInternal ||
        !details->isRemovable || !details->isReadOnly) {
      detailsIncomplete = true;
      continue;
    }
    model::VolumeStats volume;
    if (details->name) volume.name = *details->name;
    else volume.name = url.lastPathComponent.empty() ? url.path : url.lastPathComponent;
    volume.path = url.path;
    volume.totalBytes = static_cast<std::uint64_t>(*details->totalCapacity);
    // Available space is capped at the total: 120 of 100 becomes 100.
    volume.availableBytes =
        static_cast<std::uint64_t>(std::min(*details->availableCapacity, *details->totalCapacity));
    volume.isInternal = *details->isInternal;
    volume.isRemovable = *details->isRemovable;
    volume.isReadOnly = *details->isReadOnly;
    result.push_back(std::move(volume));
  }

  std::stable_sort(result.begin(), result.end(), comesBefore);

  // On rejection the remembered paths stay as they were. An empty list is still a valid result if
  // no volume was uncertain.
  if (detailsIncomplete || keptVolumeUncertain || (result.empty() && uncertain)) return std::nullopt;

  lastEligiblePaths_.clear();
  lastEligiblePaths_.reserve(result.size());
  for (const model::VolumeStats& volume : result) lastEligiblePaths_.insert(volume.path);
  return result;
}

}  // namespace hv::providers
