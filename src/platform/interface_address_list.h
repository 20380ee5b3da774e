#pragma once

// The interface-address list: one entry per address of every interface
// (link-layer, IPv4, IPv6), as a singly linked list that the caller releases
// after its walk. Values use the constants of network_constants.h.

#include <cstddef>
#include <cstdint>
#include <span>

namespace hv::platform {

struct InterfaceAddressEntry {
  const InterfaceAddressEntry* next = nullptr;
  const char* name = nullptr;  // null for an entry without a name
  std::uint32_t flags = 0;     // network::interfaceFlag* bits
  // A socket address (length byte, family byte, then the family's record);
  // empty when the entry has none.
  std::span<const std::uint8_t> address;
  // Link entries: the 32-bit link statistics record (network::linkDataSize
  // bytes); empty when the entry carries none.
  std::span<const std::uint8_t> data;
};

class InterfaceAddressList {
 public:
  virtual ~InterfaceAddressList() = default;
  // True with the head of the list (null for an empty list), or false when
  // the list cannot be read. The entries stay valid until freeifaddrs(head).
  virtual bool getifaddrs(const InterfaceAddressEntry*& head) = 0;
  virtual void freeifaddrs(const InterfaceAddressEntry* head) = 0;
};

}  // namespace hv::platform
