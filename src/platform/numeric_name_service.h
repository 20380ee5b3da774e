#pragma once

// Numeric address texts and their parsing, as the name-lookup service of the
// C library offers them. Stateless; any thread.

#include <cstddef>
#include <cstdint>
#include <span>

namespace hv::platform {

class NumericNameService {
 public:
  virtual ~NumericNameService() = default;
  // The host text of `address` (a socket address of exactly its own length
  // byte) into `host` (`hostSize` bytes, zero-terminated), with `flags`
  // (network::nameInfoNumericHost). 0 on success, another value on failure.
  // IPv6 link-scope addresses carry their scope suffix ("%eth0").
  virtual int getnameinfo(std::span<const std::uint8_t> address, char* host, std::size_t hostSize,
                          int flags) = 0;
  // 1 with the address bytes in `out` (4 for IPv4, 16 for IPv6) when `text`
  // is an address of `family`; 0 when it is not; -1 for an unknown family.
  virtual int inet_pton(std::uint8_t family, const char* text, std::uint8_t* out) = 0;
};

}  // namespace hv::platform
