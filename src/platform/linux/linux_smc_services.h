#pragma once

// A system management controller served from the machine's temperature
// sensors (see temperature_sensors.h), through the same user-client calls
// and 80-byte parameter blocks the temperature reader uses on hardware that
// has one. Requests are decoded from the block; answers are encoded into it.
//
// Keys served, every value as "flt " (4 bytes, °C):
//   applesmc/macsmc inputs   under their own labels (machines whose firmware controller has a driver)
//   TC0D   the hottest package/die sensor of the best kind present
//   TCnC   per-core sensors: the hottest core whose number ends in digit n
//          (so the hottest of all cores is always among TC0C...TC9C)
//   TC0P, TC1P   the first and second acpitz zone, when it is the only
//                processor sensor
// A key the machine has no sensor for, or whose sensor gives no plausible
// reading now, is answered with the key-not-found result. Without any
// processor sensor there is no controller service at all.
//
// Thread-safe: each connection keeps the inventory it was opened with.

#include <map>
#include <memory>
#include <mutex>

#include "platform/io_service_client.h"
#include "platform/linux/temperature_sensors.h"
#include "platform/smc_parameter_block.h"

namespace hv::platform::linux {

class LinuxSMCServices final : public IOServiceClient {
 public:
  explicit LinuxSMCServices(std::shared_ptr<TemperatureSensorCatalog> catalog);

  std::optional<MatchingDictionary> serviceMatching(std::string_view className) override;
  IOObject getMatchingService(MatchingDictionary matching) override;
  int serviceOpen(IOObject service, std::uint32_t type, IOConnection& connection) override;
  int connectCallStructMethod(IOConnection connection, std::uint32_t selector, std::span<const std::uint8_t> input,
                              std::span<std::uint8_t> output, std::size_t& outputLength) override;
  int serviceClose(IOConnection connection) override;
  int objectRelease(IOObject object) override;

  // The answer of the controller over `inventory` to one request block.
  static smc::ParameterBlock answer(const FileRoot& root, const SensorInventory& inventory,
                                    const smc::ParameterBlock& request);

  static constexpr IOObject controllerService = 1;

 private:
  std::shared_ptr<TemperatureSensorCatalog> catalog_;
  std::mutex lock_;
  std::map<IOConnection, std::shared_ptr<const SensorInventory>> connections_;
  IOConnection nextConnection_ = 1;
};

}  // namespace hv::platform::linux
