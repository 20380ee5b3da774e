// The PCI id database from any bytes (every name, or with an odd first byte
// only the names of ids the input itself names), then lookups of those ids
// and the display names built from what they find.

#include <cstdint>
#include <string_view>

#include "platform/linux/pci_id_database.h"

using namespace hv::platform::linux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PciIdDatabase::Filter keep;
  if (size > 0 && (data[0] & 1)) {
    keep = [&](std::uint16_t vendor, std::optional<std::uint16_t> device) {
      return size > 4 && (vendor & 0xFF) == data[1] && (!device || (*device & 0xFF) == data[2]);
    };
  }
  const PciIdDatabase db = PciIdDatabase::parse(text, keep);
  if (db.vendorCount() > size || db.deviceCount() > size) __builtin_trap();
  for (std::size_t i = 0; i + 4 <= size; i += 3) {
    const auto vendor = static_cast<std::uint16_t>(data[i] << 8 | data[i + 1]);
    const auto device = static_cast<std::uint16_t>(data[i + 2] << 8 | data[i + 3]);
    const auto vendorName = db.vendorName(vendor);
    const auto deviceName = db.deviceName(vendor, device);
    if ((vendorName && vendorName->empty()) || (deviceName && deviceName->empty())) __builtin_trap();
    const std::string name = graphicsDeviceName(vendorName, deviceName, vendor, device);
    if (name.empty()) __builtin_trap();
  }
  return 0;
}
