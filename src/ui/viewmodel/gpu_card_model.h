#pragma once

// The GPU card's texts: the first device's load, temperature and video
// memory, the list of every device when there are several, and the empty
// state when the provider found none.

#include <optional>
#include <string>
#include <vector>

#include "model/platform_words.h"
#include "model/records.h"
#include "ui/viewmodel/empty_state_content.h"
#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {

struct GPUDeviceRow {
  std::string id;  // identity
  std::string name;
  std::string load;  // "12.5%" or "—"
  bool operator==(const GPUDeviceRow&) const = default;
};

struct GPUCardContent {
  std::string title;
  std::string subtitle;
  // Present when there is no device: the card shows only it.
  std::optional<EmptyStateContent> emptyState;
  double gaugeValue = 0;
  std::string gaugeTitle;
  std::string temperature;
  std::string vramUsed;
  std::string vramTotal;
  std::optional<std::string> recommendedWorkingSet;  // the row only when present
  std::vector<GPUDeviceRow> devices;                  // empty unless there are several
  bool operator==(const GPUCardContent&) const = default;
};

struct GPUCardModel {
  GPUCardModel() = delete;

  static constexpr const char* symbol = "display";
  static constexpr Color accent = VitalsTheme::purple;
  // The empty state's minimum height, points.
  static constexpr double emptyStateMinimumHeight = 220;

  static EmptyStateContent emptyState(const model::PlatformWords& words);
  static GPUCardContent content(const std::vector<model::GPUStats>& gpus, const model::PlatformWords& words);
};

}  // namespace hv::ui::viewmodel
