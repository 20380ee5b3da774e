#pragma once

// Numeric address texts through getnameinfo(3) and inet_pton(3): the
// socket-address layout of network_constants.h is turned back into the
// native record first. Link-scope IPv6 addresses get their "%interface"
// suffix from the C library. Stateless, thread-safe.

#include "platform/numeric_name_service.h"

namespace hv::platform::linux {

class LinuxNumericNameService final : public NumericNameService {
 public:
  int getnameinfo(std::span<const std::uint8_t> address, char* host, std::size_t hostSize, int flags) override;
  int inet_pton(std::uint8_t family, const char* text, std::uint8_t* out) override;
};

}  // namespace hv::platform::linux
