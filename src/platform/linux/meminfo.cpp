/*
 * Reads the kernel's memory text files into numbers and combines them into an estimate of
 * available memory. The two parsers are independent of each other; their results meet in
 * estimateMemAvailable, which turns the zone reserves from pages into KiB before setting them
 * against the meminfo values. Damaged or absent input does not stop a parser: a meminfo value
 * stays absent and a zone value counts as 0. Sums and products that could pass 64 bits saturate.
 */
#include "platform/linux/meminfo.h"

#include <algorithm>

#include "platform/text.h"

namespace hv::platform::linux {

MeminfoValues parseMeminfo(std::string_view meminfo) {
  MeminfoValues values;
  // Pairs a name in the file with the member it fills, so supporting another line takes a new
  // member and one row in the table.
  struct Field {
    std::string_view name;
    std::optional<std::uint64_t> MeminfoValues::*member;
  };
  static constexpr Field fields[] = {
      {"MemTotal", &MeminfoValues::memTotal},         {"MemFree", &MeminfoValues::memFree},
      {"MemAvailable", &MeminfoValues::memAvailable}, {"Buffers", &MeminfoValues::buffers},
      {"Cached", &MeminfoValues::cached},             {"Active(file)", &MeminfoValues::activeFile},
      {"Inactive(file)", &MeminfoValues::inactiveFile}, {"SReclaimable", &MeminfoValues::sReclaimable},
      {"SUnreclaim", &MeminfoValues::sUnreclaim},     {"KReclaimable", &MeminfoValues::kReclaimable},
      {"KernelStack", &MeminfoValues::kernelStack},   {"PageTables", &MeminfoValues::pageTables},
      {"SecPageTables", &MeminfoValues::secPageTables}, {"Zswap", &MeminfoValues::zswap},
  };
  text::forEachLine(meminfo, [&](std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view name = line.substr(0, colon);
    std::string_view rest = text::trim(line.substr(colon + 1));
    // "MemTotal: 16384 kB" has become "16384 kB" here and leaves "16384" for the number.
    if (rest.size() < 2 || rest.substr(rest.size() - 2) != "kB") return;
    rest = text::trim(rest.substr(0, rest.size() - 2));
    for (const Field& field : fields) {
      if (field.name != name) continue;
      // The first line of a name counts; a repeated name is a damaged file.
      if (!(values.*field.member)) values.*field.member = text::parseUInt(rest);
      return;
    }
  });
  return values;
}

ZoneReserves parseZoneinfo(std::string_view zoneinfo) {
  ZoneReserves reserves;
  struct Zone {
    std::uint64_t low = 0, high = 0, managed = 0, protection = 0;
    bool open = false;
  } zone;
  // Adds the finished zone to the sums and resets it, so values cannot leak into the next zone.
  // Calling it with no zone open does nothing.
  auto close = [&] {
    if (!zone.open) return;
    reserves.lowWatermarkPages += zone.low;
    std::uint64_t reserve = zone.protection + zone.high;
    if (reserve < zone.high) reserve = UINT64_MAX;  // overflow: the cap below decides
    // A small zone cannot reserve more than it has: protection 5194 plus high 30 is 5224, which a
    // zone of 3840 managed pages cuts to 3840.
    reserves.totalReservePages += std::min(reserve, zone.managed);
    zone = Zone{};
  };
  text::forEachLine(zoneinfo, [&](std::string_view line) {
    if (text::startsWith(line, "Node ")) {
      close();
      // Other lines that start with "Node " end the current zone without opening one, and what
      // follows them is ignored.
      zone.open = line.find(", zone") != std::string_view::npos;
      return;
    }
    if (!zone.open) return;
    const std::string_view trimmed = text::trim(line);
    // Zone-level lines are "name value"; the per-CPU page sets use "name:
    // value" ("high:"), which must not be taken for the watermark.
    const auto space = trimmed.find_first_of(" \t");
    if (space == std::string_view::npos) return;
    const std::string_view key = trimmed.substr(0, space);
    const std::string_view value = text::trim(trimmed.substr(space));
    if (key == "low") {
      zone.low = text::parseUInt(value).value_or(0);
    } else if (key == "high") {
      zone.high = text::parseUInt(value).value_or(0);
    } else if (key == "managed") {
      zone.managed = text::parseUInt(value).value_or(0);
    } else if (key == "protection:") {
      // "(0, 3018, 5194, 5194, 5194)": the largest entry.
      std::string_view list = value;
      if (!list.empty() && list.front() == '(') list.remove_prefix(1);
      if (!list.empty() && list.back() == ')') list.remove_suffix(1);
      std::uint64_t largest = 0;
      // Takes one entry per round up to the next comma; an entry that does not parse counts as 0
      // and cannot lower the maximum.
      while (!list.empty()) {
        const auto comma = list.find(',');
        largest = std::max(largest, text::parseUInt(list.substr(0, comma)).value_or(0));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
      }
      zone.protection = largest;
    }
  });
  // No header line follows the last zone, so it has to be added here.
  close();
  return reserves;
}

// With 4 KiB pages, 1000000 KiB free, reserves of 20000 pages and low watermarks of 10000, the
// reserve is 80000 KiB and low is 40000. File pages of 500000 lose 40000, and reclaimable memory
// of 60000 loses half, 30000. The result is 1000000 - 80000 + 460000 + 30000 = 1410000, if
// MemTotal is at least that.
std::optional<std::uint64_t> estimateMemAvailable(const MeminfoValues& values, const ZoneReserves& zones,
                                                  std::uint64_t pageSizeBytes) {
  if (!values.memTotal || !values.memFree) return std::nullopt;
  // A page size below 1024, zero included, counts as 1 KiB, which also keeps the division below
  // from dividing by zero.
  const std::uint64_t pageKiB = std::max<std::uint64_t>(1, pageSizeBytes / 1024);
  auto pagesToKiB = [&](std::uint64_t pages) {
    return pages > UINT64_MAX / pageKiB ? UINT64_MAX : pages * pageKiB;
  };
  const std::uint64_t low = pagesToKiB(zones.lowWatermarkPages);
  const std::uint64_t reserve = pagesToKiB(zones.totalReservePages);

  // Signed arithmetic in KiB, as the kernel does in pages; the inputs are at
  // most 2^64 KiB each, so long double keeps the sums exact enough and never
  // overflows.
  long double available = static_cast<long double>(*values.memFree) - static_cast<long double>(reserve);
  std::uint64_t pagecache = values.activeFile.value_or(0);
  pagecache = pagecache + values.inactiveFile.value_or(0) < pagecache ? UINT64_MAX
                                                                      : pagecache + values.inactiveFile.value_or(0);
  // At most half is taken off, so the unsigned subtraction cannot wrap however high the watermark
  // is.
  pagecache -= std::min(pagecache / 2, low);
  available += static_cast<long double>(pagecache);
  // KReclaimable already includes SReclaimable, so adding both would count the slab part twice.
  std::uint64_t reclaimable = values.kReclaimable ? *values.kReclaimable : values.sReclaimable.value_or(0);
  reclaimable -= std::min(reclaimable / 2, low);
  available += static_cast<long double>(reclaimable);

  // Both limits are applied before the cast, because converting a negative or too large floating
  // value to an unsigned integer is undefined.
  if (available <= 0) return 0;
  if (available >= static_cast<long double>(*values.memTotal)) return *values.memTotal;
  return static_cast<std::uint64_t>(available);
}

}  // namespace hv::platform::linux
