#pragma once

// The CPU card's texts and colours: the gauge and its figures, one tile per
// logical processor coloured by its load, the load averages.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "ui/viewmodel/paint.h"

namespace hv::ui::viewmodel {

struct CoreTile {
  std::string number;  // i + 1
  Paint fill;
  Paint numberPaint;
  std::string toolTip;  // "Core 3: 42.0%"
  bool operator==(const CoreTile&) const = default;
};

struct CPUCardContent {
  std::string title;
  std::string subtitle;
  double gaugeValue = 0;
  std::string gaugeTitle;
  std::string temperature;
  std::string user;
  std::string system;
  std::optional<std::string> nominal;  // the row is shown only when present
  std::string loadAverage;
  std::vector<CoreTile> tiles;
  bool operator==(const CPUCardContent&) const = default;
};

struct CPUCardModel {
  CPUCardModel() = delete;

  static constexpr const char* symbol = "cpu";
  static constexpr Color accent = VitalsTheme::cyan;
  // Below this load a core is drawn as idle.
  static constexpr double busyThreshold = 0.01;
  // The mini list shows this many of the processes by CPU.
  static constexpr std::size_t topProcessCount = 5;

  // "8 physical • 16 logical cores".
  static std::string coreSubtitle(const model::CPUStats& stats);
  // "Load avg 1.52  1.38  1.20" from the first three values; "Load avg —".
  static std::string loadAverageText(const std::vector<double>& loadAverage);
  // "3.23 GHz"; absent for no frequency or 0 (no row then).
  static std::optional<std::string> nominalFrequencyText(std::optional<std::uint64_t> hertz);
  static CoreTile coreTile(std::size_t index, double usage);

  static CPUCardContent content(const model::CPUStats& stats);
};

}  // namespace hv::ui::viewmodel
