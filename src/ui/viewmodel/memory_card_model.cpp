/*
 * Turns one memory sample into the card's display strings; the gauge value and its percent label
 * come from the same limited fraction, so the two cannot disagree.
 */
#include "ui/viewmodel/memory_card_model.h"

#include "ui/viewmodel/formatters.h"

namespace hv::ui::viewmodel {

double MemoryCardModel::usedFraction(const model::MemoryStats& stats) {
  if (stats.totalBytes == 0) return 0;
  const double f = static_cast<double>(stats.usedBytes) / static_cast<double>(stats.totalBytes);
  // Used bytes above the total, say 17 of 16, give 1.0625 and are held at 1.
  return f <= 0 ? 0.0 : (f > 1 ? 1.0 : f);
}

MemoryCardContent MemoryCardModel::content(const model::MemoryStats& stats) {
  MemoryCardContent c;
  c.title = "Memory";
  c.subtitle = Formatters::bytes(stats.totalBytes) + " installed";
  c.gaugeValue = usedFraction(stats);
  c.gaugeTitle = Formatters::percent(c.gaugeValue, 0);
  c.active = Formatters::bytes(stats.activeBytes);
  c.wired = Formatters::bytes(stats.wiredBytes);
  c.compressed = Formatters::bytes(stats.compressedBytes);
  c.available = Formatters::bytes(stats.availableBytes);
  return c;
}

}  // namespace hv::ui::viewmodel
