/*
 * Turns the DRM cards into graphics devices and accelerator services. Each public query lists the
 * cards afresh, so cards that come or go show up in the next call. Both views take the registry ID
 * from the card and the name from deviceName, which lets a reader match a device with its service.
 * The statistics come from the management library or from the card's own files, depending on the
 * driver.
 */
#include "platform/linux/linux_graphics.h"

#include <algorithm>

namespace hv::platform::linux {

namespace {

// Holds the values gathered for one card. forEachMatchingService creates it on the stack for a
// single call of the body, so the body must copy what it needs and not keep the reference.
class CardService final : public AcceleratorService {
 public:
  CardService(std::uint64_t id, std::string model, PropertyDictionary statistics)
      : id_(id), model_(std::move(model)), statistics_(std::move(statistics)) {}

  std::optional<std::uint64_t> registryEntryID() const override { return id_; }
  std::optional<PropertyValue> createProperty(std::string_view key) const override {
    if (key == modelKey) return PropertyValue(model_);
    if (key == performanceStatisticsKey) return PropertyValue(statistics_);
    return std::nullopt;
  }

 private:
  std::uint64_t id_;
  std::string model_;
  PropertyDictionary statistics_;
};

// Saturates at INT64_MAX, since a plain cast of a larger count would come out negative.
std::int64_t asInteger(std::uint64_t v) {
  return v > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(v);
}

}  // namespace

// The root is copied into root_ before it is moved into names_. This relies on root_ being
// declared before names_, because members are initialised in declaration order.
LinuxGraphics::LinuxGraphics(FileRoot root, std::shared_ptr<NvidiaManagement> nvidia, std::string pciIdsPath)
    : root_(root), nvidia_(std::move(nvidia)), names_(std::move(root), std::move(pciIdsPath)) {}

std::string LinuxGraphics::deviceName(const DrmCard& card, const std::vector<DrmCard>& cards) {
  if (card.vendorID && card.deviceID) {
    std::vector<PciIdNames::Device> present;
    for (const DrmCard& c : cards) {
      if (c.vendorID && c.deviceID) present.push_back({*c.vendorID, *c.deviceID});
    }
    const PciIdDatabase& db = names_.database(present);
    return graphicsDeviceName(db.vendorName(*card.vendorID), db.deviceName(*card.vendorID, *card.deviceID),
                              *card.vendorID, *card.deviceID);
  }
  // Without both PCI ids the driver stands in: a card driven by vc4 becomes "Graphics device
  // (vc4)".
  return card.driver.empty() ? "Graphics device" : "Graphics device (" + card.driver + ")";
}

GraphicsDevice LinuxGraphics::device(const DrmCard& card, const std::vector<DrmCard>& cards) {
  const bool awake = !isAsleep(root_, card);
  return GraphicsDevice{card.registryID(), deviceName(card, cards), sharesSystemMemory(root_, card, awake), 0};
}

std::vector<GraphicsDevice> LinuxGraphics::copyAllDevices() {
  std::vector<GraphicsDevice> devices;
  const std::vector<DrmCard> cards = listDrmCards(root_);
  for (const DrmCard& card : cards) devices.push_back(device(card, cards));
  return devices;
}

std::optional<GraphicsDevice> LinuxGraphics::createSystemDefaultDevice() {
  const std::vector<DrmCard> cards = listDrmCards(root_);
  if (cards.empty()) return std::nullopt;
  // With no card marked as boot display the first one is taken; the list is known not to be empty
  // here.
  auto boot = std::find_if(cards.begin(), cards.end(), [](const DrmCard& c) { return c.isBootDisplay; });
  return device(boot != cards.end() ? *boot : cards.front(), cards);
}

PropertyDictionary LinuxGraphics::performanceStatistics(const DrmCard& card) {
  PropertyDictionary stats;
  if (isAsleep(root_, card)) return stats;
  std::optional<std::int64_t> busy;
  std::optional<std::uint64_t> used, total;
  std::optional<double> temperature;
  if (card.driver == "nvidia") {
    // The slot name is the key for the library's lookup. Without it, or without the library, the
    // four values stay unset and the dictionary stays empty.
    if (nvidia_ && !card.pciSlotName.empty()) {
      if (auto s = nvidia_->statistics(card.pciSlotName)) {
        if (s->utilizationPercent) busy = *s->utilizationPercent;
        used = s->memoryUsedBytes;
        total = s->memoryTotalBytes;
        if (s->temperatureCelsius) temperature = *s->temperatureCelsius;
      }
    }
  } else {
    const DrmCardStatistics s = readDrmCardStatistics(root_, card);
    busy = s.busyPercent;
    used = s.vramUsedBytes;
    total = s.vramTotalBytes;
    temperature = s.temperatureCelsius;
  }
  // A missing reading leaves its key out instead of storing 0, so an idle card (0 %) differs from
  // one that gives no figure.
  if (busy) stats.set("Device Utilization %", *busy);
  if (used) stats.set("VRAM Used", asInteger(*used));
  if (total) stats.set("VRAM Total", asInteger(*total));
  if (temperature) stats.set("GPU Temperature", *temperature);
  return stats;
}

bool LinuxGraphics::forEachMatchingService(std::string_view className,
                                           const std::function<void(const AcceleratorService&)>& body) {
  if (className != acceleratorClassName) return true;  // no services of another class here
  const std::vector<DrmCard> cards = listDrmCards(root_);
  for (const DrmCard& card : cards) {
    const CardService service(card.registryID(), deviceName(card, cards), performanceStatistics(card));
    body(service);
  }
  return true;
}

}  // namespace hv::platform::linux
