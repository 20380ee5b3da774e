#pragma once

// The graphics cards of /sys/class/drm: the cardN entries (not their
// connectors "cardN-DP-1", not render nodes), each with its driver, PCI ids
// and address as its device's uevent gives them (DRIVER, PCI_ID,
// PCI_SLOT_NAME; else the vendor/device files and the device and driver
// links), its power state, and the statistics its driver publishes.
//
// Only fixed names are opened inside each card; nothing is walked
// recursively, so sysfs's link loops are never followed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/file_root.h"

namespace hv::platform::linux {

struct PCIAddress {
  std::uint32_t domain = 0;
  std::uint8_t bus = 0;
  std::uint8_t device = 0;    // 0...31
  std::uint8_t function = 0;  // 0...7
  bool operator==(const PCIAddress&) const = default;
};

// "0000:09:00.0" (domain, bus, device and function in hex); absent for
// anything else.
std::optional<PCIAddress> parsePCIAddress(std::string_view text);

struct DrmCard {
  std::string name;    // "card0"
  int number = 0;      // 0
  std::string driver;  // "amdgpu", "i915", "xe", "nvidia", ...; empty when unknown
  std::optional<std::uint16_t> vendorID;
  std::optional<std::uint16_t> deviceID;
  std::string pciSlotName;  // "0000:09:00.0"; empty when the card is not on PCI
  std::optional<PCIAddress> pciAddress;
  bool isBootDisplay = false;  // the firmware's display device (boot_vga 1)

  // The registry ID shared by the card's device and accelerator entries:
  // from its PCI address, domain << 16 | bus << 8 | device << 3 | function
  // (0000:09:00.0 -> 2304); a card that is not on PCI gets 2^32 + its number.
  std::uint64_t registryID() const;
};

// The cards in number order. Cards of the firmware's framebuffer drivers
// (simpledrm, efidrm, vesadrm, ofdrm) are no graphics processors and are
// left out.
std::vector<DrmCard> listDrmCards(const FileRoot& root);

// Whether the card's device sleeps: its PCI power state is D3 (hot or cold)
// or its runtime power status is suspended. Reading a sleeping card's
// statistics would wake it, so nothing else of it is read.
bool isAsleep(const FileRoot& root, const DrmCard& card);

// The statistics a card's driver publishes (each absent when not published).
struct DrmCardStatistics {
  std::optional<std::int64_t> busyPercent;  // amdgpu gpu_busy_percent
  std::optional<std::uint64_t> vramUsedBytes;
  std::optional<std::uint64_t> vramTotalBytes;
  std::optional<double> temperatureCelsius;  // the card's hwmon sensor
};

// Reads them; call only for a card that is awake.
DrmCardStatistics readDrmCardStatistics(const FileRoot& root, const DrmCard& card);

// The card's main hwmon temperature: the input labelled "edge" (amdgpu) or
// "pkg" (xe), else the lowest-numbered input, of the first hwmon chip of the
// card's device that has a plausible reading.
std::optional<double> readCardTemperature(const FileRoot& root, const DrmCard& card);

// Whether the card shares the processor's memory (unified memory): a card
// that is not on PCI (a system-on-chip's GPU); graphics of PCI vendor
// 0x8086 (the i915 and xe drivers' parts) on bus 0 of domain 0, the
// processor's own root complex, where that vendor's integrated graphics
// always sits (its discrete cards sit behind a PCIe port, on a bus above 0); an amdgpu card whose gpu_metrics
// table has the APU layout (format revision 2 or 3). gpu_metrics is read
// only when `awake` (reading it from a sleeping card would wake it).
bool sharesSystemMemory(const FileRoot& root, const DrmCard& card, bool awake);

}  // namespace hv::platform::linux
