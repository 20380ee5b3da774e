#pragma once

// Temperatures from the system management controller, read by
// four-character key through its user client. Each operation opens its own
// connection and uses its own pair of 80-byte blocks for all its keys; the
// key-information table is shared by every caller (CPU and GPU queues) and
// locked only for a lookup or an insertion, never across a controller call.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/io_service_client.h"
#include "platform/smc_parameter_block.h"

namespace hv::providers {

class SMCTemperatureReader {
 public:
  explicit SMCTemperatureReader(std::shared_ptr<platform::IOServiceClient> services);

  // The largest valid temperature among `keys`; absent for an empty list
  // (without opening the controller) or when no key gives a value.
  std::optional<double> readHottest(std::span<const std::string> keys);
  // The die keys in order (first value wins), else the hottest per-core
  // key, else the proximity keys in order.
  std::optional<double> readIntelCPU();

  struct KeyInfo {
    std::int32_t dataSize = 0;  // 1...32
    std::uint32_t dataType = 0;
  };

  // The value of `count` data bytes at `offset` of `buffer` as `dataType`
  // ("sp78" needs 2 bytes, "flt " 4); absent for another type, too few
  // bytes, or a range outside the buffer.
  static std::optional<double> decodeTemperature(std::uint32_t dataType, std::span<const std::uint8_t> buffer,
                                                 std::ptrdiff_t offset, std::ptrdiff_t count);

  static const std::vector<std::string>& intelDieKeys();
  static const std::vector<std::string>& intelPerCoreKeys();
  static const std::vector<std::string>& intelProximityKeys();

 private:
  struct Workspace {
    std::array<std::uint8_t, platform::smc::parameterBlockSize> input{};
    std::array<std::uint8_t, platform::smc::parameterBlockSize> output{};
  };
  struct Connection {
    platform::IOObject service = 0;
    platform::IOConnection connection = 0;
  };

  std::optional<Connection> open();
  void close(const Connection& connection);
  std::optional<double> readTemperature(const std::string& key, platform::IOConnection connection,
                                        Workspace& workspace);
  std::optional<std::size_t> call(platform::IOConnection connection, Workspace& workspace);

  std::shared_ptr<platform::IOServiceClient> services_;
  struct KeyInfoCache {
    std::mutex lock;
    std::unordered_map<std::uint32_t, KeyInfo> values;
  } keyInfoCache_;
};

}  // namespace hv::providers
