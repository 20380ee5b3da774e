#pragma once

// The storage card's texts and colours: the first seven volumes with their
// fill, used and free space, and the empty state without volumes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/platform_words.h"
#include "model/records.h"
#include "platform/system_version.h"
#include "ui/viewmodel/empty_state_content.h"
#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {

struct VolumeRow {
  std::string path;  // identity
  std::string name;
  std::string symbol;  // internal or external drive
  Color symbolColor;
  double usedFraction = 0;
  std::string percent;
  Color barColor;
  std::string usedText;  // "12 GB used"
  std::string freeText;  // "3 GB free"
  bool dividerAfter = false;
  bool operator==(const VolumeRow&) const = default;
};

struct StorageCardContent {
  std::string title;
  std::string subtitle;  // "9 mounted volumes"
  std::optional<EmptyStateContent> emptyState;
  std::vector<VolumeRow> rows;
  bool operator==(const StorageCardContent&) const = default;
};

struct StorageCardModel {
  StorageCardModel() = delete;

  static constexpr const char* symbol = "internaldrive";
  static constexpr Color accent = VitalsTheme::blue;
  static constexpr std::size_t maximumRows = 7;
  // A fill above this fraction is drawn red.
  static constexpr double fullThreshold = 0.9;
  static constexpr double emptyStateMinimumHeight = 220;

  // total − available, or 0 when more is available than the total.
  static std::uint64_t usedBytes(const model::VolumeStats& volume);
  // Used ÷ total within 0...1; 0 for a total of 0.
  static double usedFraction(const model::VolumeStats& volume);
  static Color barColor(double usedFraction);
  // "1 mounted volume", "0 mounted volumes", "9 mounted volumes".
  static std::string subtitle(std::size_t volumeCount);
  static EmptyStateContent emptyState(const model::PlatformWords& words, platform::SystemVersion version);

  static StorageCardContent content(const std::vector<model::VolumeStats>& volumes,
                                    const model::PlatformWords& words, platform::SystemVersion version);
};

}  // namespace hv::ui::viewmodel
