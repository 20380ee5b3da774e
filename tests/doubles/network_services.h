#pragma once

// Scripted network services: a 64-bit interface table served as the message
// stream (with failures, growth between probe and read and padding), an
// interface-address list built from readable descriptions, a numeric name
// service over inet_ntop/inet_pton, a dynamic store that counts its lookups,
// and the process information that gives the host name.

#include <arpa/inet.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/byte_layout.h"
#include "platform/dynamic_store.h"
#include "platform/interface_address_list.h"
#include "platform/interface_records.h"
#include "platform/interface_statistics.h"
#include "platform/network_constants.h"
#include "platform/numeric_name_service.h"
#include "providers/network_reader.h"
#include "tests/doubles/process_information.h"

namespace hv::testing {

namespace net = platform::network;

class FakeInterfaceStatistics final : public platform::InterfaceStatistics {
 public:
  struct Row {
    std::string name;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
  };
  std::map<unsigned, Row> table;  // by interface index
  // Bytes of non-interface messages appended to the stream (skipped by the
  // parser; they make the valid length large).
  std::size_t paddingBytes = 0;
  // When set, the stream is exactly these bytes (malformed streams).
  std::optional<std::vector<std::uint8_t>> rawStream;
  // Probes answer this size instead of the stream's, while set.
  std::optional<std::size_t> probeSize;
  bool failProbe = false;
  // Error numbers the next reads return, in order (0: behave normally).
  std::deque<int> readErrors;
  // Bytes the value grows by after each probe (so a read that follows finds
  // the buffer too small).
  std::size_t growthAfterProbe = 0;

  int probes = 0;
  std::vector<std::size_t> readBufferSizes;  // the buffer size of each read

  void set(unsigned index, std::string name, std::uint64_t received, std::uint64_t sent) {
    table[index] = {std::move(name), received, sent};
  }

  std::vector<std::uint8_t> stream() const {
    if (rawStream) return *rawStream;
    std::vector<std::uint8_t> out;
    for (const auto& [index, row] : table)
      net::appendInterfaceMessage2(out, static_cast<std::uint16_t>(index), row.received, row.sent);
    std::size_t left = paddingBytes;
    while (left > 0) {
      const std::size_t chunk = std::min<std::size_t>(left < 4 ? 4 : left, 60000);
      const std::size_t start = out.size();
      out.resize(start + chunk, 0);
      platform::bytes::store<std::uint16_t>(std::span<std::uint8_t>(out.data() + start, chunk), 0,
                                            static_cast<std::uint16_t>(chunk));
      out[start + 2] = net::routeMessageVersion;
      out[start + 3] = 14;  // another message type
      left = chunk >= left ? 0 : left - chunk;
    }
    return out;
  }

  int sysctl(std::span<const int> name, std::uint8_t* buffer, std::size_t* length) override {
    if (name.size() != 6 || !std::equal(name.begin(), name.end(), std::begin(net::interfaceListName))) return 2;
    const auto bytes = stream();
    if (buffer == nullptr) {
      ++probes;
      if (failProbe) return 1;
      *length = probeSize ? *probeSize : bytes.size() + extra_;
      extra_ += growthAfterProbe;
      return 0;
    }
    readBufferSizes.push_back(*length);
    if (!readErrors.empty()) {
      const int error = readErrors.front();
      readErrors.pop_front();
      if (error != 0) return error;
    }
    const std::size_t needed = bytes.size() + extra_;
    if (needed > *length) return platform::kernel_parameter_result::noMemory;
    std::memcpy(buffer, bytes.data(), bytes.size());
    *length = bytes.size();
    return 0;
  }

  const char* if_indextoname(unsigned index, char* nameBuffer) override {
    auto it = table.find(index);
    if (it == table.end()) return nullptr;
    std::strncpy(nameBuffer, it->second.name.c_str(), net::interfaceNameSize - 1);
    return nameBuffer;
  }

 private:
  std::size_t extra_ = 0;
};

// One described entry of the address list.
struct FakeAddress {
  std::optional<std::string> name;
  std::uint32_t flags = net::interfaceFlagUp | net::interfaceFlagRunning;
  enum class Kind { none, link, ipv4, ipv6 } kind = Kind::none;
  std::string address;  // ipv4/ipv6: numeric text
  std::optional<std::pair<std::uint32_t, std::uint32_t>> linkCounters;  // link: 32-bit rx, tx
};

inline constexpr std::uint32_t upRunning = net::interfaceFlagUp | net::interfaceFlagRunning;

inline FakeAddress linkEntry(std::string name, std::uint32_t flags = upRunning,
                             std::optional<std::pair<std::uint32_t, std::uint32_t>> counters = std::nullopt) {
  return {std::move(name), flags, FakeAddress::Kind::link, {}, counters};
}
inline FakeAddress ipv4Entry(std::string name, std::string address, std::uint32_t flags = upRunning) {
  return {std::move(name), flags, FakeAddress::Kind::ipv4, std::move(address), std::nullopt};
}
inline FakeAddress ipv6Entry(std::string name, std::string address, std::uint32_t flags = upRunning) {
  return {std::move(name), flags, FakeAddress::Kind::ipv6, std::move(address), std::nullopt};
}

class FakeInterfaceAddressList final : public platform::InterfaceAddressList {
 public:
  std::vector<FakeAddress> entries;
  bool fail = false;
  int outstanding = 0;  // lists handed out and not yet released

  bool getifaddrs(const platform::InterfaceAddressEntry*& head) override {
    head = nullptr;
    if (fail) return false;
    nodes_.clear();
    nodes_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const FakeAddress& in = entries[i];
      Node& node = nodes_[i];
      node.entry.name = in.name ? in.name->c_str() : nullptr;
      node.entry.flags = in.flags;
      if (in.kind == FakeAddress::Kind::link) {
        node.address.assign({2, net::addressFamilyLink});
        if (in.linkCounters) {
          const auto data = net::linkData(in.linkCounters->first, in.linkCounters->second);
          node.data.assign(data.begin(), data.end());
        }
      } else if (in.kind == FakeAddress::Kind::ipv4) {
        std::array<std::uint8_t, 4> bytes{};
        ::inet_pton(AF_INET, in.address.c_str(), bytes.data());
        const auto record = net::socketAddressInet(bytes);
        node.address.assign(record.begin(), record.end());
      } else if (in.kind == FakeAddress::Kind::ipv6) {
        std::array<std::uint8_t, 16> bytes{};
        ::inet_pton(AF_INET6, in.address.c_str(), bytes.data());
        const auto record = net::socketAddressInet6(bytes, 0);
        node.address.assign(record.begin(), record.end());
      }
      node.entry.address = node.address;
      node.entry.data = node.data;
      node.entry.next = i + 1 < entries.size() ? &nodes_[i + 1].entry : nullptr;
    }
    if (!nodes_.empty()) {
      head = &nodes_.front().entry;
      ++outstanding;
    }
    return true;
  }
  void freeifaddrs(const platform::InterfaceAddressEntry* head) override {
    if (head != nullptr) --outstanding;
  }

 private:
  struct Node {
    platform::InterfaceAddressEntry entry;
    std::vector<std::uint8_t> address;
    std::vector<std::uint8_t> data;
  };
  std::vector<Node> nodes_;
};

// Numeric texts through inet_ntop; the listed texts fail their lookup.
class FakeNumericNameService final : public platform::NumericNameService {
 public:
  std::set<std::string> failing;

  int getnameinfo(std::span<const std::uint8_t> address, char* host, std::size_t hostSize, int) override {
    char text[64] = {};
    if (address.size() == net::socketAddressInetSize && address[1] == net::addressFamilyInet)
      ::inet_ntop(AF_INET, address.data() + net::socketAddressInetAddressOffset, text, sizeof text);
    else if (address.size() == net::socketAddressInet6Size && address[1] == net::addressFamilyInet6)
      ::inet_ntop(AF_INET6, address.data() + net::socketAddressInet6AddressOffset, text, sizeof text);
    else
      return 1;
    if (failing.count(text)) return 1;
    std::strncpy(host, text, hostSize - 1);
    return 0;
  }
  int inet_pton(std::uint8_t family, const char* text, std::uint8_t* out) override {
    if (family == net::addressFamilyInet) return ::inet_pton(AF_INET, text, out);
    if (family == net::addressFamilyInet6) return ::inet_pton(AF_INET6, text, out);
    return -1;
  }
};

class FakeDynamicStore final : public platform::DynamicStore {
 public:
  std::map<std::string, platform::PropertyDictionary, std::less<>> values;
  int lookups = 0;

  void setPrimary(const std::string& family, const std::string& name) {
    values["State:/Network/Global/" + family] = platform::PropertyDictionary{{"PrimaryInterface", name}};
  }
  std::optional<platform::PropertyDictionary> copyValue(std::string_view key) override {
    ++lookups;
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

// One set of fakes and the services struct that points at them.
struct FakeNetwork {
  std::shared_ptr<FakeInterfaceStatistics> statistics = std::make_shared<FakeInterfaceStatistics>();
  std::shared_ptr<FakeInterfaceAddressList> addresses = std::make_shared<FakeInterfaceAddressList>();
  std::shared_ptr<FakeNumericNameService> numericNames = std::make_shared<FakeNumericNameService>();
  std::shared_ptr<FakeDynamicStore> dynamicStore = std::make_shared<FakeDynamicStore>();
  std::shared_ptr<ScriptedProcessInformation> processInformation = [] {
    auto info = std::make_shared<ScriptedProcessInformation>();
    info->host = "studio.local";
    return info;
  }();

  providers::NetworkServices services() const {
    return {statistics, addresses, numericNames, dynamicStore, processInformation};
  }
};

}  // namespace hv::testing
