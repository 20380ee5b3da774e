#pragma once

// The system's dynamic configuration store: values published under keys such
// as "State:/Network/Global/IPv4". Used on one reader's queue at a time.

#include <optional>
#include <string_view>

#include "platform/property_value.h"

namespace hv::platform {

class DynamicStore {
 public:
  virtual ~DynamicStore() = default;
  // The dictionary stored under `key`; absent when the key is missing or its
  // value is not a dictionary.
  virtual std::optional<PropertyDictionary> copyValue(std::string_view key) = 0;
};

}  // namespace hv::platform
