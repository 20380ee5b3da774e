#pragma once

// The kernel's interface list with 64-bit counters, read as the kernel
// parameter network::interfaceListName: a stream of interface-information
// messages (see interface_messages.h). Also turns interface indexes into
// names. Used on one reader's queue at a time.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/kernel_parameters.h"

namespace hv::platform {

class InterfaceStatistics {
 public:
  virtual ~InterfaceStatistics() = default;
  // With `buffer` null: stores in `*length` the size the value needs now.
  // Otherwise copies the value into `buffer` (`*length` bytes available) and
  // stores the count written. Returns 0, or an error number:
  // kernel_parameter_result::noMemory when the value does not fit.
  virtual int sysctl(std::span<const int> name, std::uint8_t* buffer, std::size_t* length) = 0;
  // The name of interface `index`, written zero-terminated into `nameBuffer`
  // (network::interfaceNameSize bytes) and returned; null for an unknown index.
  virtual const char* if_indextoname(unsigned index, char* nameBuffer) = 0;
};

}  // namespace hv::platform
