/*
 * Builds the card's content from the list of devices. The first device supplies the title, gauge
 * and memory texts, and a list of rows is added only when there are several. With no device, the
 * content carries an empty state instead.
 */
#include "ui/viewmodel/gpu_card_model.h"

#include "ui/viewmodel/formatters.h"
#include "ui/viewmodel/metric_texts.h"

namespace hv::ui::viewmodel {

EmptyStateContent GPUCardModel::emptyState(const model::PlatformWords& words) {
  return EmptyStateContent{
      .title = "No " + words.graphicsFramework + " Device",
      .systemImage = "display.trianglebadge.exclamationmark",
      .message = "The active graphics driver did not expose a " + words.graphicsFramework + " device.",
  };
}

GPUCardContent GPUCardModel::content(const std::vector<model::GPUStats>& gpus, const model::PlatformWords& words) {
  GPUCardContent c;
  if (gpus.empty()) {
    c.title = "Graphics";
    c.subtitle = "Waiting for graphics data";
    c.emptyState = emptyState(words);
    // Returns before front(), which needs a non-empty list; the gauge stays 0 and the figures stay
    // empty.
    return c;
  }
  const model::GPUStats& g = gpus.front();
  c.title = g.name;
  c.subtitle = g.isUnifiedMemory ? "Unified memory architecture" : "Discrete graphics";
  // An unknown load puts the gauge at 0, and the dash in its title tells it apart from a real 0%.
  c.gaugeValue = g.utilization.value_or(0);
  c.gaugeTitle = g.utilization ? Formatters::percent(*g.utilization, 0) : std::string("—");
  c.temperature = temperatureText(g.temperatureCelsius);
  c.vramUsed = optionalBytesText(g.vramUsedBytes);
  c.vramTotal = optionalBytesText(g.vramTotalBytes);
  if (g.recommendedWorkingSetBytes) c.recommendedWorkingSet = Formatters::bytes(*g.recommendedWorkingSetBytes);
  if (gpus.size() > 1) {
    c.devices.reserve(gpus.size());
    // The first device is listed again here, now with one fraction digit.
    for (const model::GPUStats& d : gpus) {
      c.devices.push_back(GPUDeviceRow{d.id, d.name,
                                       d.utilization ? Formatters::percent(*d.utilization, 1) : std::string("—")});
    }
  }
  return c;
}

}  // namespace hv::ui::viewmodel
