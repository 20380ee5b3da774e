#pragma once

// The interface-address list from getifaddrs(3). Linux lists each interface's
// link layer as a packet-family entry whose data are the kernel's 32-bit link
// statistics; those entries are presented in the link family with a link
// statistics record, and IPv4/IPv6 addresses in the socket-address layout of
// network_constants.h. Entries of other families carry no address. Always
// the live system (the list has no file form). Thread-safe.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/interface_address_list.h"

namespace hv::platform::linux {

class LinuxInterfaceAddressList final : public InterfaceAddressList {
 public:
  LinuxInterfaceAddressList();
  ~LinuxInterfaceAddressList() override;
  bool getifaddrs(const InterfaceAddressEntry*& head) override;
  void freeifaddrs(const InterfaceAddressEntry* head) override;

 private:
  struct List;  // one outstanding list: the native list and its presented entries
  std::mutex mutex_;
  std::unordered_map<const InterfaceAddressEntry*, std::unique_ptr<List>> outstanding_;
};

}  // namespace hv::platform::linux
