/*
 * Turns the sysfs entries of graphics cards into DrmCard records and reads the figures that change
 * while a card runs. listDrmCards builds the records; the later functions take one and rebuild its
 * device path from card.name, so nothing is cached between calls. isAsleep touches just the power
 * files, which lets a caller settle that question before readDrmCardStatistics or
 * sharesSystemMemory opens files that would wake the device. A file that is missing leaves its
 * field absent or at its default and does not drop the card.
 */
#include "platform/linux/drm_cards.h"

#include <algorithm>
#include <array>

#include "platform/linux/sysfs_names.h"
#include "platform/linux/temperature_sensors.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace {

using namespace std::string_view_literals;

constexpr std::array firmwareFramebufferDrivers = {"simpledrm"sv, "efidrm"sv, "vesadrm"sv, "ofdrm"sv};
constexpr std::uint16_t intelVendor = 0x8086;

// "card12" -> 12; absent for connectors ("card0-DP-1"), render nodes and the rest.
std::optional<int> cardNumber(std::string_view name) {
  // One to four characters may follow "card", so n stays at or below 9999 and cannot overflow.
  // "card0-DP-1" already fails on its length of 10; a shorter name with a dash fails in the loop.
  if (!text::startsWith(name, "card") || name.size() == 4 || name.size() > 8) return std::nullopt;
  int n = 0;
  for (char c : name.substr(4)) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<std::uint16_t> idFile(const FileRoot& root, const std::string& path) {
  auto v = root.readValue(path);
  if (!v) return std::nullopt;
  auto id = text::parseHex(*v);
  // A wider value counts as absent, because the cast would drop its high bits and yield some other
  // id.
  if (!id || *id > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*id);
}

}  // namespace

std::optional<PCIAddress> parsePCIAddress(std::string_view s) {
  // dddd:bb:dd.f
  if (s.size() != 12 || s[4] != ':' || s[7] != ':' || s[10] != '.') return std::nullopt;
  // The size and separator check fixes where each field starts, so no substr can run out of range:
  // 0, 5, 8 and 11.
  auto domain = fixedHex(s.substr(0, 4));
  auto bus = fixedHex(s.substr(5, 2));
  auto device = fixedHex(s.substr(8, 2));
  auto function = fixedHex(s.substr(11, 1));
  // Two hex digits reach 255 and one reaches 15, but device has five bits and function three.
  // registryID shifts by those widths, so larger values would spill into the neighbouring field.
  if (!domain || !bus || !device || !function || *device > 31 || *function > 7) return std::nullopt;
  return PCIAddress{*domain, static_cast<std::uint8_t>(*bus), static_cast<std::uint8_t>(*device),
                    static_cast<std::uint8_t>(*function)};
}

std::uint64_t DrmCard::registryID() const {
  // A parsed domain has four hex digits, so the largest ID here is 2^32 - 1 and cannot meet the
  // range below, which starts at 2^32. For example, 0000:03:00.1 gives 3 * 256 + 1 = 769, and a
  // card1 that is not on PCI gives 4294967297.
  if (pciAddress) {
    return (std::uint64_t{pciAddress->domain} << 16) | (std::uint64_t{pciAddress->bus} << 8) |
           (std::uint64_t{pciAddress->device} << 3) | pciAddress->function;
  }
  return (std::uint64_t{1} << 32) + static_cast<std::uint64_t>(number);
}

std::vector<DrmCard> listDrmCards(const FileRoot& root) {
  std::vector<DrmCard> cards;
  for (const std::string& name : root.list("/sys/class/drm")) {
    const auto number = cardNumber(name);
    if (!number) continue;
    const std::string device = "/sys/class/drm/" + name + "/device";
    DrmCard card;
    card.name = name;
    card.number = *number;
    if (auto uevent = root.read(device + "/uevent", 1 << 14)) {
      text::forEachLine(*uevent, [&](std::string_view line) {
        line = text::trim(line);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "DRIVER") {
          card.driver = std::string(value);
        } else if (key == "PCI_SLOT_NAME") {
          card.pciSlotName = std::string(value);
        } else if (key == "PCI_ID" && value.size() == 9 && value[4] == ':') {
          auto v = fixedHex(value.substr(0, 4)), d = fixedHex(value.substr(5, 4));
          // Both halves must parse before either is stored, so uevent supplies the ids as a pair
          // or not at all.
          if (v && d) {
            card.vendorID = static_cast<std::uint16_t>(*v);
            card.deviceID = static_cast<std::uint16_t>(*d);
          }
        }
      });
    }
    if (!card.vendorID || !card.deviceID) {
      card.vendorID = idFile(root, device + "/vendor");
      card.deviceID = idFile(root, device + "/device");
    }
    // The driver link's last path component is the driver's name.
    if (card.driver.empty()) {
      if (auto link = root.readLink(device + "/driver")) card.driver = std::string(baseName(*link));
    }
    if (card.pciSlotName.empty()) {
      // For a PCI card the device link ends in the slot address. On another bus the last component
      // does not parse, and the slot name stays empty.
      if (auto link = root.readLink(device); link && parsePCIAddress(baseName(*link))) {
        card.pciSlotName = std::string(baseName(*link));
      }
    }
    card.pciAddress = parsePCIAddress(card.pciSlotName);
    // Keeps the two fields in step: pciSlotName is non-empty exactly when pciAddress is set.
    if (!card.pciAddress) card.pciSlotName.clear();
    // This test has to follow the driver link fallback, since uevent may not have named the
    // driver.
    if (std::find(firmwareFramebufferDrivers.begin(), firmwareFramebufferDrivers.end(), card.driver) !=
        firmwareFramebufferDrivers.end()) {
      continue;
    }
    // An absent boot_vga compares unequal to "1", so it gives false.
    card.isBootDisplay = root.readValue(device + "/boot_vga") == "1";
    cards.push_back(std::move(card));
  }
  // The directory listing is in text order, which puts card10 before card2.
  std::sort(cards.begin(), cards.end(), [](const DrmCard& a, const DrmCard& b) { return a.number < b.number; });
  return cards;
}

bool isAsleep(const FileRoot& root, const DrmCard& card) {
  const std::string device = "/sys/class/drm/" + card.name + "/device";
  // The prefix covers both D3hot and D3cold. Any other state, or no file, leaves the decision to
  // the runtime status; with neither file present the card counts as awake.
  if (auto state = root.readValue(device + "/power_state"); state && text::startsWith(*state, "D3")) return true;
  const auto runtime = root.readValue(device + "/power/runtime_status");
  return runtime == "suspended" || runtime == "suspending";
}

std::optional<double> readCardTemperature(const FileRoot& root, const DrmCard& card) {
  const std::string hwmonDir = "/sys/class/drm/" + card.name + "/device/hwmon";
  std::vector<std::pair<int, std::string>> chips;
  for (const std::string& chip : root.list(hwmonDir)) {
    if (!text::startsWith(chip, "hwmon")) continue;
    // The bound keeps the number within int. Pairing it with the name makes the sort numeric, so
    // hwmon10 comes after hwmon2.
    if (auto n = text::parseUInt(std::string_view(chip).substr(5)); n && *n < 100000) {
      chips.emplace_back(static_cast<int>(*n), chip);
    }
  }
  std::sort(chips.begin(), chips.end());
  for (const auto& [unused, chip] : chips) {
    const std::string dir = hwmonDir + "/" + chip + "/";
    // Inputs by number (temp10 after temp2).
    std::vector<int> inputs;
    for (const std::string& file : root.list(dir)) {
      // "temp" and "_input" take 10 characters, so a name needs at least 11 to hold a number.
      // "temp12_input" has 12, and the substr below takes 12 - 10 = 2 characters from offset 4,
      // "12".
      if (!text::startsWith(file, "temp") || file.size() <= 10 || file.substr(file.size() - 6) != "_input") continue;
      auto n = text::parseUInt(std::string_view(file).substr(4, file.size() - 10));
      if (n && *n <= 10000) inputs.push_back(static_cast<int>(*n));
    }
    std::sort(inputs.begin(), inputs.end());
    auto value = [&](int n) {
      const auto raw = root.read(dir + "temp" + std::to_string(n) + "_input", 64);
      return raw ? parseMillidegrees(*raw) : std::nullopt;
    };
    // The whole-GPU sensor first; labels are read only until it is found.
    for (int n : inputs) {
      const auto label = root.readValue(dir + "temp" + std::to_string(n) + "_label");
      if (label != "edge" && label != "pkg") continue;
      // A labelled sensor without a usable reading does not end the search; the remaining inputs,
      // and then the unlabelled fallback, still get their turn.
      if (auto celsius = value(n)) return celsius;
    }
    // If no input of this chip gives a reading either, the outer loop moves on to the next chip.
    for (int n : inputs) {
      if (auto celsius = value(n)) return celsius;
    }
  }
  return std::nullopt;
}

DrmCardStatistics readDrmCardStatistics(const FileRoot& root, const DrmCard& card) {
  DrmCardStatistics stats;
  const std::string device = "/sys/class/drm/" + card.name + "/device/";
  if (card.driver == "amdgpu") {
    stats.busyPercent = root.readInt(device + "gpu_busy_percent");
    stats.vramUsedBytes = root.readUInt(device + "mem_info_vram_used");
    stats.vramTotalBytes = root.readUInt(device + "mem_info_vram_total");
  }
  stats.temperatureCelsius = readCardTemperature(root, card);
  return stats;
}

bool sharesSystemMemory(const FileRoot& root, const DrmCard& card, bool awake) {
  if (!card.pciAddress) return true;
  if (card.vendorID == intelVendor && card.pciAddress->domain == 0 && card.pciAddress->bus == 0) return true;
  if (card.driver == "amdgpu" && awake) {
    // metrics_table_header: structure_size (16 bits), format_revision, content_revision.
    auto header = root.read("/sys/class/drm/" + card.name + "/device/gpu_metrics", 4);
    // Only the third byte matters, so a read of three bytes is enough. A header of 80 00 02 01 has
    // format 2 and returns true; a missing or shorter one falls through to false.
    if (header && header->size() >= 3) {
      const auto format = static_cast<unsigned char>((*header)[2]);
      return format == 2 || format == 3;
    }
  }
  return false;
}

}  // namespace hv::platform::linux
