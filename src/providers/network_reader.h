#pragma once

// NetworkReader: the network record (one entry per active interface with its
// addresses, cumulative byte counters and rates, the ordered list, a summary
// from the primary interface, the host name).
//
// A value owned by the sampler and used only on the network queue, one read
// at a time; no locks. Rates are differences between reads, so it keeps one
// counter sample per interface. Counters come from the kernel's 64-bit
// interface table; an interface missing from that table falls back to the
// 32-bit link counters of the address list. Scratch storage stays allocated
// between reads; the one large buffer (the interface-message reply) is
// shrunk again when it stays far larger than needed.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"
#include "platform/dynamic_store.h"
#include "platform/interface_address_list.h"
#include "platform/interface_statistics.h"
#include "platform/network_constants.h"
#include "platform/numeric_name_service.h"
#include "platform/process_information.h"
#include "providers/name_table.h"

namespace hv::providers {

// The platform services one network reader calls.
struct NetworkServices {
  std::shared_ptr<platform::InterfaceStatistics> statistics;
  std::shared_ptr<platform::InterfaceAddressList> addresses;
  std::shared_ptr<platform::NumericNameService> numericNames;
  std::shared_ptr<platform::DynamicStore> dynamicStore;
  std::shared_ptr<const platform::ProcessInformation> processInformation;  // the host name
};

// The last sample of one interface.
struct CounterSample {
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  double uptime = 0;  // seconds
  bool uses64BitCounters = false;
};

// One entry of the 64-bit table.
struct InterfaceCounters {
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
};

// What one read gathers about one interface while walking the address list.
struct InterfaceAccumulator {
  std::string name;
  std::optional<std::string> ipv4Address;
  std::optional<std::string> ipv6Address;
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  bool isPointToPoint = false;
  bool uses64BitCounters = false;
};

class NetworkReader {
 public:
  // Bounds of the interface-message reply buffer, in bytes.
  static constexpr std::size_t maximumRouteBufferSize = 16 * 1024 * 1024;
  static constexpr std::size_t routeBufferFloorSize = 256 * 1024;
  static constexpr int oversizedReadsBeforeTrim = 8;
  // Cadences of the costly lookups, in seconds of uptime.
  static constexpr double primaryInterfaceLookupInterval = 5;
  static constexpr double hostnameLookupInterval = 60;

  explicit NetworkReader(NetworkServices services);

  // The record, or absent when the 64-bit table or the address list cannot
  // be read, or when the summary interface has no measured rate in this read
  // (always so in the first read). `uptime`: system uptime in seconds, taken
  // just before the call.
  std::optional<model::NetworkStats> read(bool includePointToPointInterfaces, double uptime);

  // Drops every rate baseline (storage kept): the next read measures nothing.
  void resetBaselines() { previousSamples.clear(); }

  // Parses an interface-information message stream into `counters` (emptied
  // first), naming each index through `statistics`. False, with `counters`
  // empty, for a malformed stream or an index without a name.
  static bool parseInterfaceMessages(std::span<const std::uint8_t> stream, platform::InterfaceStatistics& statistics,
                                     std::array<char, platform::network::interfaceNameSize>& nameBuffer,
                                     NameTable<InterfaceCounters>& counters);

  // Link-local tests on numeric address texts (169.254.0.0/16, fe80::/10).
  static bool isLinkLocalIPv4(platform::NumericNameService& names, const std::string& address);
  static bool isLinkLocalIPv6(std::string_view address);

 private:
  bool read64BitInterfaceCounters();
  void trimRouteBufferIfPersistentlyOversized(std::size_t validLength);
  bool interfaceAccumulators();
  void chooseAddress(std::optional<std::string>& chosen, bool ipv6);
  const std::optional<std::string>& primaryInterfaceName(double uptime);
  const std::string& hostname(double uptime);

  NetworkServices services_;

  NameTable<CounterSample> previousSamples;
  std::optional<std::string> cachedHostname;
  double lastHostnameLookupUptime = std::numeric_limits<double>::lowest();
  std::optional<std::string> cachedPrimaryInterfaceName;
  double lastPrimaryInterfaceLookupUptime = std::numeric_limits<double>::lowest();
  std::vector<std::uint8_t> routeBuffer;
  int routeBufferOversizeSuccesses = 0;
  std::array<char, platform::network::interfaceNameSize> interfaceNameBuffer{};
  std::array<char, platform::network::maximumHostNameSize> numericHostBuffer{};
  NameTable<InterfaceAccumulator> interfaceAccumulatorBuffer;
  std::vector<std::string> staleInterfaceNameBuffer;
  std::vector<std::string> measuredRateInterfaceBuffer;  // kept sorted
  NameTable<InterfaceCounters> interfaceCounterBuffer;
};

}  // namespace hv::providers
