/*
 * Turns the list of volumes into the storage card, with either rows or an empty state. Each row's
 * bar, percent and colour come from one limited fraction, while the byte texts are made from the
 * counts themselves. The helpers keep no state, and rows follow the order of the input.
 */
#include "ui/viewmodel/storage_card_model.h"

#include <algorithm>

#include "ui/viewmodel/formatters.h"

namespace hv::ui::viewmodel {

std::uint64_t StorageCardModel::usedBytes(const model::VolumeStats& volume) {
  // Compared before subtracting, because the unsigned result cannot hold a negative: 12 available
  // of 10 in total gives 0.
  return volume.totalBytes >= volume.availableBytes ? volume.totalBytes - volume.availableBytes : 0;
}

double StorageCardModel::usedFraction(const model::VolumeStats& volume) {
  if (volume.totalBytes == 0) return 0;
  const double f = static_cast<double>(usedBytes(volume)) / static_cast<double>(volume.totalBytes);
  return f <= 0 ? 0.0 : (f > 1 ? 1.0 : f);
}

Color StorageCardModel::barColor(double fraction) {
  // The comparison is strict, so exactly 0.9 stays blue.
  return fraction > fullThreshold ? VitalsTheme::red : VitalsTheme::blue;
}

std::string StorageCardModel::subtitle(std::size_t volumeCount) {
  return std::to_string(volumeCount) + " mounted volume" + (volumeCount == 1 ? "" : "s");
}

EmptyStateContent StorageCardModel::emptyState(const model::PlatformWords& words, platform::SystemVersion version) {
  return EmptyStateContent{
      .title = "No Volumes",
      .systemImage = version.isAtLeast(13) ? "externaldrive.badge.questionmark" : "externaldrive",
      .message = "No browsable mounted volume was returned by " + words.operatingSystem + ".",
  };
}

StorageCardContent StorageCardModel::content(const std::vector<model::VolumeStats>& volumes,
                                             const model::PlatformWords& words, platform::SystemVersion version) {
  StorageCardContent c;
  c.title = "Storage";
  // Counts all volumes, not only the rows shown: nine volumes give "9 mounted volumes" above seven
  // rows.
  c.subtitle = subtitle(volumes.size());
  if (volumes.empty()) {
    c.emptyState = emptyState(words, version);
    return c;
  }
  const std::size_t shown = std::min(volumes.size(), maximumRows);
  // The early return above guarantees at least one volume, so shown − 1 cannot wrap. Paths have to
  // be unique among the shown volumes, since an earlier row with this path would lose its divider
  // as well.
  const std::string& lastPath = volumes[shown - 1].path;
  c.rows.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    const model::VolumeStats& v = volumes[i];
    VolumeRow row;
    row.path = v.path;
    row.name = v.name;
    row.symbol = v.isInternal ? "internaldrive" : "externaldrive";
    row.symbolColor = v.isInternal ? VitalsTheme::blue : VitalsTheme::green;
    row.usedFraction = usedFraction(v);
    row.percent = Formatters::percent(row.usedFraction, 0);
    // Chosen from the fraction itself rather than from the percent text, which carries no
    // decimals.
    row.barColor = barColor(row.usedFraction);
    row.usedText = Formatters::bytes(usedBytes(v)) + " used";
    row.freeText = Formatters::bytes(v.availableBytes) + " free";
    // The last volume shown is recognised by its identity, the path.
    row.dividerAfter = v.path != lastPath;
    c.rows.push_back(std::move(row));
  }
  return c;
}

}  // namespace hv::ui::viewmodel
