#pragma once

// The PCI id database (pci.ids, /usr/share/misc/pci.ids here): vendor
// and device names by their 16-bit ids.
//
//   vendor  vendor_name
//   <tab>device  device_name
//   <tab><tab>subvendor subdevice  subsystem_name
//   C class  class_name  (the class lists, at the end)
//
// Only what naming devices needs is kept: the vendor and device names asked
// for, in one string pool with two sorted tables. Subsystems, classes,
// comments and the file's text are dropped. A malformed line is skipped; a
// repeated id keeps its first name.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/file_root.h"

namespace hv::platform::linux {

class PciIdDatabase {
 public:
  // Which names to keep: `keep(vendor, nullopt)` for a vendor's name,
  // `keep(vendor, device)` for a device's; every name when `keep` is empty.
  using Filter = std::function<bool(std::uint16_t vendor, std::optional<std::uint16_t> device)>;
  static PciIdDatabase parse(std::string_view text, const Filter& keep = nullptr);

  std::optional<std::string_view> vendorName(std::uint16_t vendor) const;
  std::optional<std::string_view> deviceName(std::uint16_t vendor, std::uint16_t device) const;

  std::size_t vendorCount() const { return vendors_.size(); }
  std::size_t deviceCount() const { return devices_.size(); }
  // Bytes held: the pool and the two tables.
  std::size_t memoryBytes() const;

 private:
  struct Entry {
    std::uint32_t key;  // vendor, or vendor << 16 | device
    std::uint32_t offset;
    std::uint32_t length;
  };
  std::optional<std::string_view> find(const std::vector<Entry>& table, std::uint32_t key) const;

  std::string pool_;
  std::vector<Entry> vendors_;
  std::vector<Entry> devices_;
};

// The machine's database under a root, parsed once, on the first lookup
// (thread-safe), keeping the names of the devices present then and of their
// vendors: a graphics card that appears later (plugged in while the
// application runs) gets the fallback name with its ids. An unreadable file
// gives an empty database.
class PciIdNames {
 public:
  struct Device {
    std::uint16_t vendor = 0;
    std::uint16_t device = 0;
  };

  explicit PciIdNames(FileRoot root, std::string path = "/usr/share/misc/pci.ids")
      : root_(std::move(root)), path_(std::move(path)) {}

  // `present`: the devices whose names are needed; only the first call's
  // list counts.
  const PciIdDatabase& database(const std::vector<Device>& present);

 private:
  FileRoot root_;
  std::string path_;
  std::once_flag once_;
  PciIdDatabase database_;
};

// The name shown for a graphics device: the vendor's short name (its
// bracketed abbreviation, "EXD" from "Example Devices, Inc. [EXD/EXA]",
// else the name without its company suffix) and the device's marketing name
// (its bracketed part, "Vision 56/64" from "Core 10 XL [Vision 56/64]", else
// the whole name). Unknown ids give a readable fallback with the ids: "EXD
// graphics device 1002:744c", "Graphics device 1234:5678".
std::string graphicsDeviceName(std::optional<std::string_view> vendorName,
                               std::optional<std::string_view> deviceName, std::uint16_t vendor,
                               std::uint16_t device);

}  // namespace hv::platform::linux
