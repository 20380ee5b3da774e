// The controller's 80-byte parameter block: decoding and re-encoding any
// bytes, the reader's value decoding at any type, offset and count, and the
// Linux controller answering any request block.

#include <cstdint>
#include <cstring>
#include <span>

#include "platform/linux/linux_smc_services.h"
#include "platform/smc_parameter_block.h"
#include "providers/smc_temperature_reader.h"

using namespace hv;

// Inputs of 12 bytes or more also reach the value decoding, whether or not they decode as a block.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto block = platform::smc::decode(bytes)) {
    std::array<std::uint8_t, 80> encoded{};
    platform::smc::encode(*block, encoded);
    // Both sides are optionals, so a re-encoded block that decode refuses traps just like one that
    // comes back changed.
    if (platform::smc::decode(encoded) != block) __builtin_trap();

    // The inventory lists one package sensor, index 0 in sensors, whose input file does not exist,
    // so a request is answered with a sensor known but no file to read.
    platform::linux::SensorInventory inventory;
    platform::linux::TemperatureSensor sensor;
    sensor.name = "coretemp Package id 0";
    sensor.inputPath = "/nonexistent/temp1_input";
    sensor.kind = {platform::linux::SensorRole::package, 0, 0};
    inventory.sensors.push_back(sensor);
    inventory.packageSensors.push_back(0);
    const auto reply = platform::linux::LinuxSMCServices::answer(platform::linux::FileRoot("/nonexistent"),
                                                                 inventory, *block);
    if (reply.key != block->key) __builtin_trap();
  }
  // Twelve bytes are the type, offset and count at 4 each; the rest is the payload. Offset and
  // count go in raw first, then as remainders by 90, which keep their sign: -100 becomes -10, so
  // values just outside a short payload are tried often.
  if (size >= 12) {
    std::uint32_t type;
    std::int32_t offset, count;
    std::memcpy(&type, data, 4);
    std::memcpy(&offset, data + 4, 4);
    std::memcpy(&count, data + 8, 4);
    (void)providers::SMCTemperatureReader::decodeTemperature(type, bytes.subspan(12), offset, count);
    (void)providers::SMCTemperatureReader::decodeTemperature(platform::smc::typeSP78, bytes.subspan(12), offset % 90,
                                                             count % 90);
    (void)providers::SMCTemperatureReader::decodeTemperature(platform::smc::typeFloat, bytes.subspan(12), offset % 90,
                                                             count % 90);
  }
  (void)platform::smc::fourCC(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
