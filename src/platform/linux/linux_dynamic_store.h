#pragma once

// The two dynamic-store keys the network reader asks for, answered from the
// kernel's routing tables: "State:/Network/Global/IPv4" is the default route
// (destination and mask 0, up, not a reject route) with the lowest metric in
// /proc/net/route, "State:/Network/Global/IPv6" the same in
// /proc/net/ipv6_route; each answers {"PrimaryInterface": its interface}.
// Any other key, or no default route, is absent. Reads under the FileRoot.
// Stateless, thread-safe.

#include <string>

#include "platform/dynamic_store.h"
#include "platform/linux/file_root.h"

namespace hv::platform::linux {

class LinuxDynamicStore final : public DynamicStore {
 public:
  explicit LinuxDynamicStore(FileRoot root);
  std::optional<PropertyDictionary> copyValue(std::string_view key) override;

  // The interface of the lowest-metric default route in the text of
  // /proc/net/route or /proc/net/ipv6_route; absent when there is none.
  static std::optional<std::string> defaultRouteInterfaceIPv4(std::string_view routeTable);
  static std::optional<std::string> defaultRouteInterfaceIPv6(std::string_view routeTable);

 private:
  FileRoot root_;
};

}  // namespace hv::platform::linux
