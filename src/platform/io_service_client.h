#pragma once

// The services of the I/O registry that the temperature reader uses: find
// the controller's service by class name, open a user client on it, call its
// struct method with one parameter block, close and release. Handles are
// plain numbers; 0 is "none". Implementations are safe to call from any
// thread; each caller uses its own connection.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hv::platform {

using IOObject = std::uint32_t;
using IOConnection = std::uint32_t;

namespace io_return {
inline constexpr int success = 0;
inline constexpr int error = static_cast<int>(0xE00002BC);
inline constexpr int badArgument = static_cast<int>(0xE00002C2);
inline constexpr int notFound = static_cast<int>(0xE00002F0);
}  // namespace io_return

struct MatchingDictionary {
  std::string className;
};

class IOServiceClient {
 public:
  virtual ~IOServiceClient() = default;
  // A matching dictionary for the class, absent when none can be made.
  virtual std::optional<MatchingDictionary> serviceMatching(std::string_view className) = 0;
  // The first matching service on the default main port (the dictionary is
  // consumed), or 0.
  virtual IOObject getMatchingService(MatchingDictionary matching) = 0;
  // Opens a user client of `type` for the current task.
  virtual int serviceOpen(IOObject service, std::uint32_t type, IOConnection& connection) = 0;
  // Calls struct method `selector` with `input`; `outputLength` is the
  // output capacity on the way in and the length written on the way out.
  virtual int connectCallStructMethod(IOConnection connection, std::uint32_t selector,
                                      std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                                      std::size_t& outputLength) = 0;
  virtual int serviceClose(IOConnection connection) = 0;
  virtual int objectRelease(IOObject object) = 0;
};

}  // namespace hv::platform
