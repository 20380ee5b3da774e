/*
 * Turns one CPUStats record into the finished texts and paints of a card. content() fills the
 * fields through the smaller functions and makes one tile for each per-core load, in the order of
 * the record. The functions keep no state, so equal input gives equal content.
 */
#include "ui/viewmodel/cpu_card_model.h"

#include <algorithm>

#include "ui/viewmodel/formatters.h"
#include "ui/viewmodel/metric_texts.h"

namespace hv::ui::viewmodel {

std::string CPUCardModel::coreSubtitle(const model::CPUStats& stats) {
  return std::to_string(stats.physicalCoreCount) + " physical • " + std::to_string(stats.logicalCoreCount) +
         " logical cores";
}

std::string CPUCardModel::loadAverageText(const std::vector<double>& loadAverage) {
  if (loadAverage.empty()) return "Load avg —";
  std::string text = "Load avg ";
  // Fewer than three values are shown as they are, without filling up.
  const std::size_t n = std::min<std::size_t>(loadAverage.size(), 3);
  for (std::size_t i = 0; i < n; ++i) {
    if (i != 0) text += "  ";
    text += fixedText(loadAverage[i], 2);
  }
  return text;
}

std::optional<std::string> CPUCardModel::nominalFrequencyText(std::optional<std::uint64_t> hertz) {
  if (!hertz || *hertz == 0) return std::nullopt;
  return fixedText(static_cast<double>(*hertz) / 1'000'000'000.0, 2) + " GHz";
}

CoreTile CPUCardModel::coreTile(std::size_t index, double usage) {
  CoreTile tile;
  tile.number = std::to_string(index + 1);
  // NaN compares false, so it counts as idle.
  const bool busy = usage >= busyThreshold;
  // Opacity grows with load, starting near 0.55 so that a barely busy core still stands out from
  // an idle one: a load of 0.5 gives 0.55 + 0.225 = 0.775.
  if (busy) {
    // A load above 1 (not delivered by the provider) stays fully opaque.
    tile.fill = Paint::of(VitalsTheme::green, std::min(1.0, 0.55 + 0.45 * usage));
    tile.numberPaint = Paint::primary(0.86);
  } else {
    tile.fill = Paint::of(VitalsTheme::cyan, 0.18);
    tile.numberPaint = Paint::primary(0.76);
  }
  // percent() clamps, so a load of 1.2 reads 100.0%, and NaN reads as a dash on a tile painted
  // idle.
  tile.toolTip = "Core " + tile.number + ": " + Formatters::percent(usage, 1);
  return tile;
}

CPUCardContent CPUCardModel::content(const model::CPUStats& stats) {
  CPUCardContent c;
  c.title = stats.model;
  c.subtitle = coreSubtitle(stats);
  // The gauge takes the fraction as delivered; only the text below is clamped and rounded.
  c.gaugeValue = stats.totalUsage;
  c.gaugeTitle = Formatters::percent(stats.totalUsage, 0);
  c.temperature = temperatureText(stats.temperatureCelsius);
  c.user = Formatters::percent(stats.userUsage, 1);
  c.system = Formatters::percent(stats.systemUsage, 1);
  c.nominal = nominalFrequencyText(stats.nominalFrequencyHz);
  c.loadAverage = loadAverageText(stats.loadAverage);
  c.tiles.reserve(stats.perCoreUsage.size());
  for (std::size_t i = 0; i < stats.perCoreUsage.size(); ++i) c.tiles.push_back(coreTile(i, stats.perCoreUsage[i]));
  return c;
}

}  // namespace hv::ui::viewmodel
