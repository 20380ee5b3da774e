#pragma once

// Kernel parameters read by name: the shape of a by-name parameter query.
// A caller either probes the size (no value buffer) or hands a buffer with
// its capacity; the service answers with the value's length. Nothing is ever
// written to the kernel. Implementations are safe to call from any thread.

#include <cstddef>
#include <string_view>

namespace hv::platform {

// Results of a parameter query (the error numbers the readers tell apart).
namespace kernel_parameter_result {
inline constexpr int success = 0;
inline constexpr int notFound = 2;       // no parameter of that name
inline constexpr int noMemory = 12;      // the buffer is smaller than the value
inline constexpr int invalidArgument = 22;
}  // namespace kernel_parameter_result

class KernelParameters {
 public:
  virtual ~KernelParameters() = default;
  // With `value` null: stores the value's size in bytes in `length` and
  // returns success. With a buffer of `length` bytes: copies the value,
  // stores the number of bytes written in `length` and returns success, or
  // returns noMemory when the value does not fit (the value may have grown
  // since a probe). Any other failure returns a non-zero error number.
  // Text values are stored with their terminating zero byte.
  virtual int valueByName(std::string_view name, void* value, std::size_t& length) const = 0;
};

}  // namespace hv::platform
