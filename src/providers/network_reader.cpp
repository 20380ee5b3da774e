/*
 * Builds the network record in a fixed order. The 64-bit counter table is read first, because the
 * address walk looks up each interface's counters in it; the walk then fills one accumulator per
 * active interface. The read compares these with the samples of the previous read to get rates,
 * stores the new samples, sorts the interfaces and picks the one that supplies the summary.
 * Lookups of the primary interface and the host name are cached by uptime. The helpers pass
 * results through member buffers, so each depends on the step before it having run in the same
 * read.
 */
#include "providers/network_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/localized_standard_compare.h"
#include "platform/byte_layout.h"

namespace hv::providers {

namespace net = platform::network;

namespace {

// A probed size is usable when it is neither 0 nor above the buffer bound.
bool usableSize(std::size_t size) { return size > 0 && size <= NetworkReader::maximumRouteBufferSize; }

// A rate that is not a finite, non-negative number becomes 0.
double rate(std::uint64_t delta, double elapsed) {
  // Written as a negation so that a NaN elapsed time is caught as well as zero and negative ones.
  if (!(elapsed > 0)) return 0;
  const double value = static_cast<double>(delta) / elapsed;
  return std::isfinite(value) && value >= 0 ? value : 0;
}

// `names` must be sorted in byte order. The transparent comparison lets the view be compared
// without building a string.
bool sortedContains(const std::vector<std::string>& names, std::string_view name) {
  return std::binary_search(names.begin(), names.end(), name, std::less<>{});
}

}  // namespace

NetworkReader::NetworkReader(NetworkServices services) : services_(std::move(services)) {}

bool NetworkReader::isLinkLocalIPv4(platform::NumericNameService& names, const std::string& address) {
  std::uint8_t bytes[16] = {};
  return names.inet_pton(net::addressFamilyInet, address.c_str(), bytes) == 1 && bytes[0] == 169 &&
         bytes[1] == 254;
}

// Only the first group matters, and it must be hexadecimal right up to the colon. The mask keeps
// its top ten bits: fe80 and febf both give 0xFE80 and match, while fec0 gives 0xFEC0 and does
// not. A text such as "::1", with an empty first group, is not link-local.
bool NetworkReader::isLinkLocalIPv6(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::uint16_t group = 0;
  const char* first = address.data();
  const char* last = first + colon;
  auto [end, error] = std::from_chars(first, last, group, 16);
  if (error != std::errc{} || end != last) return false;
  return (group & 0xFFC0) == 0xFE80;
}

// ---- Step 1: the 64-bit counter table ------------------------------------

bool NetworkReader::parseInterfaceMessages(std::span<const std::uint8_t> stream,
                                           platform::InterfaceStatistics& statistics,
                                           std::array<char, net::interfaceNameSize>& nameBuffer,
                                           NameTable<InterfaceCounters>& counters) {
  // Every break in the loop below leaves `offset` short of the stream's end, and the check after
  // the loop takes that as the sign of a malformed stream. An empty stream therefore succeeds with
  // an empty table.
  counters.clear();
  std::size_t offset = 0;
  while (offset < stream.size()) {
    const std::size_t left = stream.size() - offset;
    if (left < 4) break;
    const auto message = stream.subspan(offset);
    const std::size_t length = platform::bytes::load<std::uint16_t>(message, 0);
    // A message must cover its own four header bytes, or a length of 0 would keep the loop in
    // place for ever. It must also end inside the stream, so `offset` can reach the end but not
    // pass it.
    if (length < 4 || length > left) break;
    if (message[2] == net::routeMessageVersion && message[3] == net::routeMessageInterfaceInfo2) {
      // The fixed fields read below must lie inside this message, not merely inside the stream.
      if (length < net::interfaceMessage2Size) break;
      const unsigned index = platform::bytes::load<std::uint16_t>(message, net::interfaceMessageIndexOffset);
      const auto received = platform::bytes::load<std::uint64_t>(message, net::interfaceMessageInputBytesOffset);
      const auto sent = platform::bytes::load<std::uint64_t>(message, net::interfaceMessageOutputBytesOffset);
      nameBuffer.fill(0);
      const char* name = statistics.if_indextoname(index, nameBuffer.data());
      if (name == nullptr) break;
      // The length is bounded by the buffer size, so a name without a terminator is not read past
      // its end.
      counters[std::string_view(name, ::strnlen(name, net::interfaceNameSize))] = {received, sent};
    }
    // Messages of another version or type are stepped over by their own length, without being
    // interpreted.
    offset += length;
  }
  if (offset < stream.size()) {
    counters.clear();
    return false;
  }
  return true;
}

bool NetworkReader::read64BitInterfaceCounters() {
  // Any failure restarts the oversize count, so only an unbroken run of successful reads can lead
  // to a trim.
  auto fail = [this] {
    routeBufferOversizeSuccesses = 0;
    return false;
  };
  auto& statistics = *services_.statistics;
  const std::span<const int> name(net::interfaceListName);

  std::size_t probed = 0;
  if (statistics.sysctl(name, nullptr, &probed) != 0 || !usableSize(probed)) return fail();
  // The buffer only grows here; a larger one left from an earlier read is used at its full size.
  if (routeBuffer.size() < probed) routeBuffer.assign(probed, 0);

  std::size_t length = 0;
  // The table can grow between the size probe and the read, so a reply that does not fit is
  // retried with more room, up to three reads in all. `length` is reset each time because the call
  // overwrites it with the size of the reply.
  for (int reads = 1;; ++reads) {
    length = routeBuffer.size();
    const int error = statistics.sysctl(name, routeBuffer.data(), &length);
    if (error == 0) break;
    if (error != platform::kernel_parameter_result::noMemory || reads >= 3) return fail();
    std::size_t again = 0;
    if (statistics.sysctl(name, nullptr, &again) != 0 || !usableSize(again)) return fail();
    // Takes the larger of double the buffer and the new probe, within the maximum: a 64 KiB buffer
    // and a probe of 70 KiB give 128 KiB. If the buffer is already at the maximum it cannot grow,
    // and the read fails.
    const std::size_t grown = std::min(std::max(2 * routeBuffer.size(), again), maximumRouteBufferSize);
    if (grown <= routeBuffer.size()) return fail();
    routeBuffer.assign(grown, 0);
  }
  if (length > routeBuffer.size()) return fail();

  if (!parseInterfaceMessages(std::span<const std::uint8_t>(routeBuffer.data(), length), statistics,
                              interfaceNameBuffer, interfaceCounterBuffer))
    return fail();
  // Must come after parsing, which reads from a span over this buffer; trimming replaces the
  // contents and may move the storage.
  trimRouteBufferIfPersistentlyOversized(length);
  return true;
}

// A buffer is oversized when it exceeds both four times the reply and the floor. The eighth
// oversized success in a row trims it. For example, a 1 MiB buffer with 200 KiB replies exceeds
// 800 KiB and is cut to 400 KiB; with 40 KiB replies it is cut to the 256 KiB floor.
void NetworkReader::trimRouteBufferIfPersistentlyOversized(std::size_t validLength) {
  const std::size_t size = routeBuffer.size();
  if (size <= std::max(4 * validLength, routeBufferFloorSize)) {
    routeBufferOversizeSuccesses = 0;
    return;
  }
  if (++routeBufferOversizeSuccesses < oversizedReadsBeforeTrim) return;
  const std::size_t trimmed =
      validLength < routeBufferFloorSize / 2 ? routeBufferFloorSize : std::min(2 * validLength, maximumRouteBufferSize);
  routeBuffer.assign(trimmed, 0);
  // Assigning a smaller size keeps the old capacity, so giving memory back needs this separate
  // request.
  routeBuffer.shrink_to_fit();
  routeBufferOversizeSuccesses = 0;
}

// ---- Step 2: the interface walk --------------------------------------------

void NetworkReader::chooseAddress(std::optional<std::string>& chosen, bool ipv6) {
  const std::string_view text(numericHostBuffer.data(), ::strnlen(numericHostBuffer.data(), numericHostBuffer.size()));
  auto linkLocal = [&](const std::string& value) {
    return ipv6 ? isLinkLocalIPv6(value) : isLinkLocalIPv4(*services_.numericNames, value);
  };
  if (!chosen) {
    chosen.emplace(text);
    return;
  }
  if (!linkLocal(*chosen)) return;
  std::string candidate(text);
  if (!linkLocal(candidate)) chosen = std::move(candidate);
}

bool NetworkReader::interfaceAccumulators() {
  const platform::InterfaceAddressEntry* head = nullptr;
  if (!services_.addresses->getifaddrs(head)) return false;
  if (head == nullptr) return false;

  interfaceAccumulatorBuffer.clear();
  // An interface can appear in several entries, one per address, and they all add to the same
  // accumulator. It is created before the address is examined, so an active interface without a
  // usable address is still listed.
  for (const auto* entry = head; entry != nullptr; entry = entry->next) {
    if (entry->name == nullptr) continue;
    const std::uint32_t flags = entry->flags;
    if (!(flags & net::interfaceFlagUp) || !(flags & net::interfaceFlagRunning) ||
        (flags & net::interfaceFlagLoopback))
      continue;
    InterfaceAccumulator& accumulator = interfaceAccumulatorBuffer[entry->name];
    if (accumulator.name.empty()) accumulator.name = entry->name;
    accumulator.isPointToPoint = (flags & net::interfaceFlagPointToPoint) != 0;

    const auto address = entry->address;
    // The first byte of a socket address is its length and the second its family, so both must be
    // present.
    if (address.size() < 2) continue;
    const std::uint8_t family = address[1];
    if (family == net::addressFamilyLink) {
      // This relies on the counter table filled earlier in the same read.
      if (const InterfaceCounters* counters = interfaceCounterBuffer.find(entry->name)) {
        accumulator.received = counters->received;
        accumulator.sent = counters->sent;
        accumulator.uses64BitCounters = true;
      } else if (entry->data.size() >= net::linkDataOutputBytesOffset + 4) {
        // These counters are only 32 bits wide and wrap at 4 GiB. `uses64BitCounters` stays false,
        // so the rate step can tell the two kinds of sample apart.
        accumulator.received = platform::bytes::load<std::uint32_t>(entry->data, net::linkDataInputBytesOffset);
        accumulator.sent = platform::bytes::load<std::uint32_t>(entry->data, net::linkDataOutputBytesOffset);
      }
    } else if (family == net::addressFamilyInet || family == net::addressFamilyInet6) {
      // The lookup takes the address at its own length.
      const std::size_t length = address[0];
      if (length < 2 || length > address.size()) continue;
      numericHostBuffer.fill(0);
      if (services_.numericNames->getnameinfo(address.first(length), numericHostBuffer.data(),
                                              numericHostBuffer.size(), net::nameInfoNumericHost) != 0)
        continue;
      numericHostBuffer.back() = 0;
      const bool ipv6 = family == net::addressFamilyInet6;
      chooseAddress(ipv6 ? accumulator.ipv6Address : accumulator.ipv4Address, ipv6);
    }
  }
  // Names, addresses and counters have been copied into the accumulators by now, so nothing kept
  // refers to the list.
  services_.addresses->freeifaddrs(head);
  return true;
}

// ---- Steps 5 and 8: the cached lookups --------------------------------------

const std::optional<std::string>& NetworkReader::primaryInterfaceName(double uptime) {
  if (uptime - lastPrimaryInterfaceLookupUptime < primaryInterfaceLookupInterval) return cachedPrimaryInterfaceName;
  // Stamped before the lookup, so an unsuccessful one is also not repeated for 5 seconds. The
  // initial lowest() value makes the first call look the name up.
  lastPrimaryInterfaceLookupUptime = uptime;
  // The IPv4 entry takes precedence; the IPv6 one is consulted only when the first gives no usable
  // name.
  for (const char* key : {"State:/Network/Global/IPv4", "State:/Network/Global/IPv6"}) {
    const auto dictionary = services_.dynamicStore->copyValue(key);
    if (!dictionary) continue;
    const platform::PropertyValue* entry = dictionary->find("PrimaryInterface");
    if (!entry) continue;
    const std::string* name = entry->text();
    if (name && !name->empty()) {
      cachedPrimaryInterfaceName = *name;
      return cachedPrimaryInterfaceName;
    }
  }
  cachedPrimaryInterfaceName.reset();
  return cachedPrimaryInterfaceName;
}

// The returned reference is to the cached string, which a later call may replace.
const std::string& NetworkReader::hostname(double uptime) {
  if (!cachedHostname || uptime - lastHostnameLookupUptime >= hostnameLookupInterval) {
    cachedHostname = services_.processInformation->hostName();
    lastHostnameLookupUptime = uptime;
  }
  return *cachedHostname;
}

// ---- The read ------------------------------------------------------------------

std::optional<model::NetworkStats> NetworkReader::read(bool includePointToPointInterfaces, double uptime) {
  if (!read64BitInterfaceCounters()) return std::nullopt;
  if (!interfaceAccumulators()) return std::nullopt;

  // Step 3: baselines of interfaces that are gone.
  staleInterfaceNameBuffer.clear();
  // Names are collected first and erased afterwards, because erasing from the table's vector would
  // invalidate the iterators of this loop.
  for (const auto& [name, sample] : previousSamples) {
    if (!interfaceAccumulatorBuffer.contains(name)) staleInterfaceNameBuffer.push_back(name);
  }
  for (const auto& name : staleInterfaceNameBuffer) previousSamples.erase(name);

  // Step 4: rates, and the new baselines (also for interfaces not shown).
  measuredRateInterfaceBuffer.clear();
  std::vector<model::NetworkInterfaceStats> interfaces;
  interfaces.reserve(interfaceAccumulatorBuffer.size());
  for (const auto& [name, accumulator] : interfaceAccumulatorBuffer) {
    const std::uint64_t rx = accumulator.received, tx = accumulator.sent;
    std::uint64_t receiveDelta = 0, sendDelta = 0;
    double elapsed = 0;
    // An interface without an earlier sample keeps zero deltas and is not marked as measured.
    if (const CounterSample* previous = previousSamples.find(name)) {
      elapsed = uptime - previous->uptime;
      if (!(elapsed > 0)) elapsed = 0;
      // Comparing across widths could show a false burst: a 32-bit count that had wrapped to 1
      // GiB, followed by a 64-bit count of 9 GiB, would look like 8 GiB of traffic.
      if (accumulator.uses64BitCounters != previous->uses64BitCounters) {
        // No delta across a change of counter width.
      } else if (rx < previous->received) {
        // A counter that went down gives no delta, while the other direction still gets its own.
        // Such an interface is not marked as measured in this read.
        if (tx >= previous->sent) sendDelta = tx - previous->sent;
      } else {
        // Example: 1000 bytes received before and 5000 now, 2 seconds apart, give a delta of 4000
        // and a rate of 2000 bytes per second.
        receiveDelta = rx - previous->received;
        if (tx >= previous->sent) {
          sendDelta = tx - previous->sent;
          if (elapsed > 0) measuredRateInterfaceBuffer.push_back(name);  // map order keeps it sorted
        }
      }
    }
    // Stored before the point-to-point filter, and kept even if this read ends without a record.
    // The next read can therefore measure against it, also when hidden interfaces are then
    // included.
    previousSamples[name] = {rx, tx, uptime, accumulator.uses64BitCounters};

    if (!includePointToPointInterfaces && accumulator.isPointToPoint) continue;
    interfaces.push_back({.name = accumulator.name,
                          .ipv4Address = accumulator.ipv4Address,
                          .ipv6Address = accumulator.ipv6Address,
                          .receivedBytes = rx,
                          .sentBytes = tx,
                          .downloadBytesPerSecond = rate(receiveDelta, elapsed),
                          .uploadBytesPerSecond = rate(sendDelta, elapsed),
                          .isPointToPoint = accumulator.isPointToPoint});
  }

  // Step 5 and 6: the primary interface first, then interfaces with an
  // address, then the busier ones, then natural name order (case-insensitive,
  // digit runs by value: en2 before en10).
  const std::optional<std::string>& primary = primaryInterfaceName(uptime);
  // The comparison needs a consistent order, which a NaN rate would break; `rate` returns no NaN.
  std::stable_sort(interfaces.begin(), interfaces.end(),
                   [&primary](const model::NetworkInterfaceStats& a, const model::NetworkInterfaceStats& b) {
                     if (primary) {
                       const bool aPrimary = a.name == *primary, bPrimary = b.name == *primary;
                       if (aPrimary != bPrimary) return aPrimary;
                     }
                     const bool aAddress = a.ipv4Address || a.ipv6Address;
                     const bool bAddress = b.ipv4Address || b.ipv6Address;
                     if (aAddress != bAddress) return aAddress;
                     const double aTotal = a.downloadBytesPerSecond + a.uploadBytesPerSecond;
                     const double bTotal = b.downloadBytesPerSecond + b.uploadBytesPerSecond;
                     if (aTotal != bTotal) return aTotal > bTotal;
                     return platform::localizedStandardCompare(a.name, b.name) < 0;
                   });

  // Step 7: the summary interface.
  model::NetworkStats stats;
  const model::NetworkInterfaceStats* summary = nullptr;
  if (primary) {
    // The primary interface may be missing from the list, for example when it is filtered out as
    // point-to-point. The first entry of the sorted list then supplies the summary.
    for (const auto& entry : interfaces) {
      if (entry.name == *primary) {
        summary = &entry;
        break;
      }
    }
  }
  if (summary == nullptr && !interfaces.empty()) summary = &interfaces.front();
  if (summary != nullptr) {
    // Having a rate of 0 is not the same as being unmeasured: an idle interface with an earlier
    // sample passes this check, while one seen for the first time does not.
    if (!sortedContains(measuredRateInterfaceBuffer, summary->name)) return std::nullopt;
    stats.primaryInterfaceName = summary->name;
    stats.primaryIPv4Address = summary->ipv4Address;
    stats.primaryIPv6Address = summary->ipv6Address;
    stats.downloadBytesPerSecond = summary->downloadBytesPerSecond;
    stats.uploadBytesPerSecond = summary->uploadBytesPerSecond;
  }

  // Steps 8 and 9.
  stats.hostname = hostname(uptime);
  // `summary` points into this vector, so its fields are copied out before the move.
  stats.interfaces = std::move(interfaces);
  return stats;
}

}  // namespace hv::providers
