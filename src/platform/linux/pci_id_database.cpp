/*
 * Parses pci.ids text into a compact lookup table and builds display names for graphics devices.
 * PciIdNames reads and parses the file once, filtered to the devices present, and hands out the
 * same database afterwards. Lookups return views into the database's string pool, which
 * graphicsDeviceName() can then shorten and join.
 */
#include "platform/linux/pci_id_database.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/linux/firmware_text.h"
#include "platform/linux/sysfs_names.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace {

// Four hex digits followed by at least one space and a name.
bool parseIDAndName(std::string_view line, std::uint16_t& id, std::string_view& name) {
  // Six is the shortest useful line: four digits, a separator and one character of name. The test
  // also makes the access to line[4] valid.
  if (line.size() < 6) return false;
  const auto value = fixedHex(line.substr(0, 4));
  if (!value || (line[4] != ' ' && line[4] != '\t')) return false;
  name = text::trim(line.substr(5));
  if (name.empty()) return false;
  id = static_cast<std::uint16_t>(*value);
  return true;
}

}  // namespace

// The vendor variable carries over from line to line, because a device line holds just its own id
// and belongs to the last vendor line above it.
PciIdDatabase PciIdDatabase::parse(std::string_view content, const Filter& keep) {
  PciIdDatabase db;
  std::optional<std::uint16_t> vendor;
  bool done = false;
  auto add = [&](std::vector<Entry>& table, std::uint32_t key, std::string_view name) {
    const std::string clean = cleanFirmwareText(name);
    // Offsets and lengths are stored in 32 bits, so a name that would grow the pool past that
    // range is dropped rather than stored with a truncated offset.
    if (clean.empty() || db.pool_.size() + clean.size() > 0xFFFFFFFFu) return;
    table.push_back({key, static_cast<std::uint32_t>(db.pool_.size()), static_cast<std::uint32_t>(clean.size())});
    db.pool_ += clean;
  };
  text::forEachLine(content, [&](std::string_view line) {
    if (done || line.empty() || line.front() == '#') return;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::uint16_t id = 0;
    std::string_view name;
    // Must come before the single-tab test, which these lines would pass as well.
    if (line.size() >= 2 && line[0] == '\t' && line[1] == '\t') return;  // a subsystem
    if (line[0] == '\t') {
      if (vendor && parseIDAndName(line.substr(1), id, name) && (!keep || keep(*vendor, id))) {
        // Vendor 0x1002 and device 0x744c give the key 0x1002744c, so equal device ids of
        // different vendors stay apart.
        add(db.devices_, (std::uint32_t{*vendor} << 16) | id, name);
      }
      return;
    }
    if (line.size() >= 2 && line[0] == 'C' && line[1] == ' ') {  // the class lists follow: no vendor beyond
      // Later lines return at the first test. Without this, class entries indented by a tab could
      // be taken for devices of the last vendor.
      done = true;
      return;
    }
    if (parseIDAndName(line, id, name)) {
      // Set even when the filter rejects the vendor's name, since its devices are still offered to
      // the filter under this id.
      vendor = id;
      if (!keep || keep(id, std::nullopt)) add(db.vendors_, id, name);
    } else {
      vendor.reset();  // devices under a malformed vendor line are not that vendor's
    }
  });
  auto sortTable = [](std::vector<Entry>& table) {
    // The stable sort keeps file order among equal keys, so unique() leaves the first name of a
    // repeated id. The names of removed entries stay in the pool, unreferenced.
    std::stable_sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    table.erase(std::unique(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.key == b.key; }),
                table.end());
    table.shrink_to_fit();
  };
  sortTable(db.vendors_);
  sortTable(db.devices_);
  db.pool_.shrink_to_fit();
  return db;
}

// Needs the table sorted by key, as parse() leaves it. The returned view points into pool_ and
// must not outlive the database.
std::optional<std::string_view> PciIdDatabase::find(const std::vector<Entry>& table, std::uint32_t key) const {
  auto it = std::lower_bound(table.begin(), table.end(), key, [](const Entry& e, std::uint32_t k) { return e.key < k; });
  if (it == table.end() || it->key != key) return std::nullopt;
  return std::string_view(pool_).substr(it->offset, it->length);
}

std::optional<std::string_view> PciIdDatabase::vendorName(std::uint16_t vendor) const { return find(vendors_, vendor); }

std::optional<std::string_view> PciIdDatabase::deviceName(std::uint16_t vendor, std::uint16_t device) const {
  return find(devices_, (std::uint32_t{vendor} << 16) | device);
}

std::size_t PciIdDatabase::memoryBytes() const {
  return pool_.capacity() + (vendors_.capacity() + devices_.capacity()) * sizeof(Entry);
}

// When the read fails, database_ stays empty and is not tried again, because the once_flag is
// spent either way. The filter uses the caller's list during the parse alone, so the list need not
// live on.
const PciIdDatabase& PciIdNames::database(const std::vector<Device>& present) {
  std::call_once(once_, [&] {
    if (auto text = root_.read(path_, 64u << 20)) {
      database_ = PciIdDatabase::parse(*text, [&](std::uint16_t vendor, std::optional<std::uint16_t> device) {
        return std::any_of(present.begin(), present.end(), [&](const Device& d) {
          // Without a device id the question is about the vendor's name, which is kept if at least
          // one present device is from that vendor.
          return d.vendor == vendor && (!device || d.device == *device);
        });
      });
    }
  });
  return database_;
}

namespace {

// The last "[...]" of a name, when the name has one and it is not empty.
std::optional<std::string_view> bracketed(std::string_view name) {
  const std::size_t close = name.rfind(']');
  if (close == std::string_view::npos) return std::nullopt;
  const std::size_t open = name.rfind('[', close);
  // A distance of one is "[]", which counts as no bracket.
  if (open == std::string_view::npos || close - open < 2) return std::nullopt;
  return text::trim(name.substr(open + 1, close - open - 1));
}

// "Example Co., Ltd." is cut at the comma to "Example Co." and then loses " Co.", leaving
// "Example". A bracketed abbreviation wins over this and is cut at its first slash.
std::string vendorShortName(std::string_view vendor) {
  if (auto abbreviation = bracketed(vendor)) {
    return std::string(text::trim(abbreviation->substr(0, abbreviation->find('/'))));
  }
  std::string_view v = vendor.substr(0, vendor.find(','));
  static constexpr std::array<std::string_view, 8> suffixes = {" Corporation", " Corp.", " Corp", " Inc.",
                                                                " Inc", " Ltd.", " Limited", " Co."};
  // Repeats until a pass removes nothing, so stacked suffixes go too. The size comparison keeps a
  // suffix from consuming the whole name.
  for (bool stripped = true; stripped;) {
    stripped = false;
    v = text::trim(v);
    for (std::string_view s : suffixes) {
      if (v.size() > s.size() && v.substr(v.size() - s.size()) == s) {
        v.remove_suffix(s.size());
        stripped = true;
      }
    }
  }
  return std::string(text::trim(v));
}

}  // namespace

std::string graphicsDeviceName(std::optional<std::string_view> vendorName,
                               std::optional<std::string_view> deviceName, std::uint16_t vendor,
                               std::uint16_t device) {
  // Two 16-bit ids take nine characters with the colon, plus the terminator.
  char ids[16];
  std::snprintf(ids, sizeof ids, "%04x:%04x", vendor, device);
  const std::string shortVendor = vendorName ? vendorShortName(*vendorName) : std::string();
  if (!deviceName) {
    return shortVendor.empty() ? std::string("Graphics device ") + ids : shortVendor + " graphics device " + ids;
  }
  const std::string model(bracketed(*deviceName).value_or(text::trim(*deviceName)));
  // A model that already begins with the vendor's first word names it.
  const std::string firstWord = shortVendor.substr(0, shortVendor.find(' '));
  // The added space makes the match a whole word: with vendor "EXD", "EXD Vision" stays as it is
  // but "EXDAR" becomes "EXD EXDAR". Without a vendor name the model stands alone.
  if (shortVendor.empty() || text::startsWith(model, firstWord + " ") || model == firstWord) return model;
  return shortVendor + " " + model;
}

}  // namespace hv::platform::linux
