/*
 * Presents the native interface list as a linked list in the platform's own record layout.
 * getifaddrs walks the native list twice, first to count and then to fill one node per entry, and
 * files the result under the head it returns. The caller hands that same head to freeifaddrs,
 * which releases the nodes and the native list together; until then the entries stay valid.
 */
#include "platform/linux/linux_interface_address_list.h"

#include <ifaddrs.h>
#include <linux/if_link.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/interface_records.h"
#include "platform/network_constants.h"

namespace hv::platform::linux {

namespace net = platform::network;

namespace {

// The entry's spans point into the two arrays beside it, so a filled node must not be copied or
// moved. The address array also takes the link and IPv4 records, which have to fit in it.
struct Node {
  InterfaceAddressEntry entry;
  std::array<std::uint8_t, net::socketAddressInet6Size> address{};
  std::array<std::uint8_t, net::linkDataSize> data{};
};

// Translates flag by flag; native flags not named here are dropped.
std::uint32_t presentedFlags(unsigned int flags) {
  std::uint32_t out = 0;
  if (flags & IFF_UP) out |= net::interfaceFlagUp;
  if (flags & IFF_LOOPBACK) out |= net::interfaceFlagLoopback;
  if (flags & IFF_POINTOPOINT) out |= net::interfaceFlagPointToPoint;
  if (flags & IFF_RUNNING) out |= net::interfaceFlagRunning;
  return out;
}

// Fills the node's address (and link data) from the native entry; returns the
// presented address length (0: no address).
std::size_t present(const ifaddrs& native, Node& node) {
  // getifaddrs may list an interface without an address; its entry then keeps only name and flags.
  if (native.ifa_addr == nullptr) return 0;
  switch (native.ifa_addr->sa_family) {
    case AF_PACKET: {
      const auto link = net::socketAddressLink();
      std::memcpy(node.address.data(), link.data(), link.size());
      if (native.ifa_data != nullptr) {
        const auto* stats = static_cast<const rtnl_link_stats*>(native.ifa_data);
        node.data = net::linkData(stats->rx_bytes, stats->tx_bytes, stats->rx_packets, stats->tx_packets);
        // Refers to the node's array, which is why the record is stored there first: a span over
        // the returned temporary would dangle.
        node.entry.data = node.data;
      }
      return link.size();
    }
    case AF_INET: {
      sockaddr_in in{};
      // Copied into a local of the right type instead of being read through a cast pointer, which
      // avoids alignment and aliasing trouble.
      std::memcpy(&in, native.ifa_addr, sizeof in);
      std::array<std::uint8_t, 4> bytes{};
      std::memcpy(bytes.data(), &in.sin_addr, 4);
      const auto record = net::socketAddressInet(bytes);
      std::memcpy(node.address.data(), record.data(), record.size());
      return record.size();
    }
    case AF_INET6: {
      sockaddr_in6 in6{};
      std::memcpy(&in6, native.ifa_addr, sizeof in6);
      std::array<std::uint8_t, 16> bytes{};
      std::memcpy(bytes.data(), &in6.sin6_addr, 16);
      const auto record = net::socketAddressInet6(bytes, in6.sin6_scope_id);
      std::memcpy(node.address.data(), record.data(), record.size());
      return record.size();
    }
    default:
      return 0;
  }
}

}  // namespace

struct LinuxInterfaceAddressList::List {
  ifaddrs* native = nullptr;  // owns the names the entries point to
  std::vector<Node> nodes;
  ~List() {
    if (native) ::freeifaddrs(native);
  }
};

LinuxInterfaceAddressList::LinuxInterfaceAddressList() = default;
// Defined here, where List is complete, because destroying the map's unique_ptr members needs its
// full definition.
LinuxInterfaceAddressList::~LinuxInterfaceAddressList() = default;

bool LinuxInterfaceAddressList::getifaddrs(const InterfaceAddressEntry*& head) {
  head = nullptr;
  auto list = std::make_unique<List>();
  if (::getifaddrs(&list->native) != 0) {
    // After a failure the pointer's value is not to be relied on, so it is cleared to keep the
    // destructor from freeing it.
    list->native = nullptr;
    return false;
  }
  std::size_t count = 0;
  for (ifaddrs* e = list->native; e != nullptr; e = e->ifa_next) ++count;
  // An empty list is a success with a null head, and nothing is recorded for it.
  if (count == 0) return true;
  list->nodes.resize(count);  // no reallocation after this: entries point into nodes
  std::size_t i = 0;
  for (ifaddrs* e = list->native; e != nullptr; e = e->ifa_next, ++i) {
    Node& node = list->nodes[i];
    node.entry.name = e->ifa_name;
    node.entry.flags = presentedFlags(e->ifa_flags);
    const std::size_t length = present(*e, node);
    if (length > 0) node.entry.address = std::span<const std::uint8_t>(node.address.data(), length);
    node.entry.next = i + 1 < count ? &list->nodes[i + 1].entry : nullptr;
  }
  head = &list->nodes.front().entry;
  std::lock_guard lock(mutex_);
  // Moving the unique_ptr leaves the List where it is, so head still points at its first entry.
  outstanding_.emplace(head, std::move(list));
  return true;
}

void LinuxInterfaceAddressList::freeifaddrs(const InterfaceAddressEntry* head) {
  // Declared outside the locked block so that the list is freed after the mutex is released.
  std::unique_ptr<List> list;
  {
    std::lock_guard lock(mutex_);
    auto it = outstanding_.find(head);
    // A head that is null, unknown or already freed is ignored.
    if (it == outstanding_.end()) return;
    list = std::move(it->second);
    outstanding_.erase(it);
  }
}

}  // namespace hv::platform::linux
