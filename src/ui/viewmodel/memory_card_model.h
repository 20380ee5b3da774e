#pragma once

// The memory card's texts: the used fraction for the gauge and the four
// memory figures.

#include <cstddef>
#include <string>

#include "model/records.h"
#include "ui/viewmodel/vitals_theme.h"

namespace hv::ui::viewmodel {

struct MemoryCardContent {
  std::string title;
  std::string subtitle;  // "16 GB installed"
  double gaugeValue = 0;
  std::string gaugeTitle;
  std::string active;
  std::string wired;
  std::string compressed;
  std::string available;
  bool operator==(const MemoryCardContent&) const = default;
};

struct MemoryCardModel {
  MemoryCardModel() = delete;

  static constexpr const char* symbol = "memorychip";
  static constexpr Color accent = VitalsTheme::pink;
  static constexpr std::size_t topProcessCount = 6;

  // used ÷ total within 0...1; 0 when the total is 0.
  static double usedFraction(const model::MemoryStats& stats);
  static MemoryCardContent content(const model::MemoryStats& stats);
};

}  // namespace hv::ui::viewmodel
