/*
 * Parses mount tables made of space-separated fields in which special characters are written as
 * octal escapes. Lines are split first and unescaped afterwards, field by field, so an escaped
 * space in a path cannot break the path in two. A line that does not have the expected form is
 * dropped and the rest are still read. Entries keep the order of the input.
 */
#include "platform/linux/mount_info.h"

#include "platform/text.h"

namespace hv::platform::linux {

namespace {

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// Compares whole entries, so "ro" is not found in "rw,errors=remount-ro".
bool optionListHas(std::string_view list, std::string_view option) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (list.substr(0, comma) == option) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// "8:1" gives major 8 and minor 1. Both outputs are written together or not at all.
bool parseDeviceNumbers(std::string_view field, std::uint32_t& major, std::uint32_t& minor) {
  const std::size_t colon = field.find(':');
  if (colon == std::string_view::npos) return false;
  auto ma = text::parseUInt(field.substr(0, colon));
  auto mi = text::parseUInt(field.substr(colon + 1));
  if (!ma || !mi || *ma > 0xFFFFFFFFu || *mi > 0xFFFFFFFFu) return false;
  major = static_cast<std::uint32_t>(*ma);
  minor = static_cast<std::uint32_t>(*mi);
  return true;
}

// Fields separated by single spaces or runs of spaces (tabs are escaped in
// these files, so only spaces separate).
void splitOnSpaces(std::string_view line, std::vector<std::string_view>& out) {
  // Clearing keeps the capacity, so one vector serves all lines of a file. The views point into
  // the line and last only as long as its text.
  out.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    out.push_back(line.substr(start, i - start));
  }
}

}  // namespace

bool MountInfoEntry::hasOption(std::string_view option) const {
  return optionListHas(mountOptions, option) || optionListHas(superOptions, option);
}

std::string unescapeMountField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // All three digits must be there; a backslash followed by anything else is copied as it
    // stands.
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) &&
        isOctal(field[i + 3])) {
      const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      // "\040" gives 4 * 8 = 32, a space. "\777" would be 511, which fits no byte, so its
      // characters stay as they are.
      if (value <= 0xFF) {
        out.push_back(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

std::vector<MountInfoEntry> parseMountInfo(std::string_view content) {
  std::vector<MountInfoEntry> entries;
  std::vector<std::string_view> f;
  text::forEachLine(content, [&](std::string_view line) {
    splitOnSpaces(line, f);
    // Six fixed fields, the separator, then type and source at least.
    if (f.size() < 9) return;
    // Optional fields of varying number may precede the "-", so it is searched for from index 6.
    // In "29 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw" it is at 7, with the type at 8 and the
    // source at 9.
    std::size_t separator = 6;
    while (separator < f.size() && f[separator] != "-") ++separator;
    // Without a "-" the index has reached f.size(), so this one test also rejects a line that has
    // no separator.
    if (separator + 2 >= f.size()) return;
    auto id = text::parseUInt(f[0]);
    auto parent = text::parseUInt(f[1]);
    MountInfoEntry e;
    if (!id || !parent || !parseDeviceNumbers(f[2], e.major, e.minor)) return;
    e.mountID = *id;
    e.parentID = *parent;
    e.root = unescapeMountField(f[3]);
    e.mountPoint = unescapeMountField(f[4]);
    e.mountOptions = std::string(f[5]);
    e.fileSystemType = std::string(f[separator + 1]);
    e.source = unescapeMountField(f[separator + 2]);
    // Super options may be missing; they then stay empty and the entry is kept.
    if (separator + 3 < f.size()) e.superOptions = std::string(f[separator + 3]);
    entries.push_back(std::move(e));
  });
  return entries;
}

std::vector<MountUserOptions> parseMountUserOptions(std::string_view content) {
  std::vector<MountUserOptions> out;
  std::vector<std::string_view> f;
  text::forEachLine(content, [&](std::string_view line) {
    splitOnSpaces(line, f);
    MountUserOptions entry;
    for (std::string_view field : f) {
      if (text::startsWith(field, "TARGET=")) entry.mountPoint = unescapeMountField(field.substr(7));
      else if (text::startsWith(field, "OPTS=")) entry.options = unescapeMountField(field.substr(5));
    }
    // An entry without a target cannot be matched to a mount and is dropped; one without options
    // is kept with an empty string.
    if (!entry.mountPoint.empty()) out.push_back(std::move(entry));
  });
  return out;
}

}  // namespace hv::platform::linux
