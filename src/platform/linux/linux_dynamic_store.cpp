/*
 * Answers a key by reading one routing table as text and picking the interface of its best default
 * route. copyValue chooses the table by key, the parser for that address family filters its lines,
 * and the lines that pass are offered to a Best, which keeps the lowest metric. The table is read
 * anew on each call, so an answer reflects the routes at that moment.
 */
#include "platform/linux/linux_dynamic_store.h"

#include <cstdint>

#include "platform/text.h"

namespace hv::platform::linux {

namespace {

constexpr std::uint64_t routeFlagUp = 0x0001;
constexpr std::uint64_t routeFlagReject = 0x0200;

struct Best {
  std::optional<std::string> interfaceName;
  std::uint64_t metric = 0;
  void offer(std::string_view name, std::uint64_t candidateMetric) {
    if (name.empty() || name == "lo") return;
    // The comparison is strict, so the earlier line wins a tie: eth0 at 100, wlan0 at 600 and eth1
    // at 100 leave eth0. The metric counts only once a name is set.
    if (!interfaceName || candidateMetric < metric) {
      interfaceName = std::string(name);
      metric = candidateMetric;
    }
  }
};

// Flags 0x0003 pass; 0x0201 is up but rejects, so it fails.
bool usable(std::uint64_t flags) { return (flags & routeFlagUp) && !(flags & routeFlagReject); }

}  // namespace

LinuxDynamicStore::LinuxDynamicStore(FileRoot root) : root_(std::move(root)) {}

// Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT,
// after one header line; addresses and flags in hexadecimal.
std::optional<std::string> LinuxDynamicStore::defaultRouteInterfaceIPv4(std::string_view routeTable) {
  Best best;
  bool header = true;
  text::forEachLine(routeTable, [&](std::string_view line) {
    if (header) {
      header = false;
      return;
    }
    const auto fields = text::splitFields(line);
    if (fields.size() < 8) return;
    const auto destination = text::parseHex(fields[1]);
    const auto flags = text::parseHex(fields[3]);
    // Decimal here, unlike the IPv6 table, where 00000400 means 1024.
    const auto metric = text::parseUInt(fields[6]);
    const auto mask = text::parseHex(fields[7]);
    if (!destination || !flags || !metric || !mask) return;
    if (*destination != 0 || *mask != 0 || !usable(*flags)) return;
    best.offer(fields[0], *metric);
  });
  return best.interfaceName;
}

// Destination, prefix length, source, source prefix length, next hop,
// metric, reference count, use, flags, device; numbers in hexadecimal.
std::optional<std::string> LinuxDynamicStore::defaultRouteInterfaceIPv6(std::string_view routeTable) {
  Best best;
  text::forEachLine(routeTable, [&](std::string_view line) {
    const auto fields = text::splitFields(line);
    if (fields.size() < 10 || fields[0].size() != 32) return;
    // 32 hex digits are 128 bits, too wide for a 64-bit integer, so zero is checked as text.
    if (fields[0].find_first_not_of('0') != std::string_view::npos) return;
    const auto prefix = text::parseHex(fields[1]);
    const auto metric = text::parseHex(fields[5]);
    const auto flags = text::parseHex(fields[8]);
    if (!prefix || !metric || !flags || *prefix != 0 || !usable(*flags)) return;
    best.offer(fields[9], *metric);
  });
  return best.interfaceName;
}

std::optional<PropertyDictionary> LinuxDynamicStore::copyValue(std::string_view key) {
  std::optional<std::string> name;
  if (key == "State:/Network/Global/IPv4") {
    if (auto table = root_.read("/proc/net/route")) name = defaultRouteInterfaceIPv4(*table);
  } else if (key == "State:/Network/Global/IPv6") {
    if (auto table = root_.read("/proc/net/ipv6_route")) name = defaultRouteInterfaceIPv6(*table);
  }
  // An unknown key, an unreadable table and a table without a default route all end here.
  if (!name) return std::nullopt;
  return PropertyDictionary{{"PrimaryInterface", PropertyValue(*name)}};
}

}  // namespace hv::platform::linux
