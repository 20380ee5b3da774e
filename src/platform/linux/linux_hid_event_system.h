#pragma once

// The HID temperature-sensor functions, answered from the machine's sensors
// (see temperature_sensors.h): every hwmon temperature input is a service
// whose product name is "chip label", every thermal zone one named by its
// type. A processor sensor whose name does not say so carries " (cpu)"
// after it, so that readers matching sensor names find the processor on
// boards whose SoC zones are called soc_thermal and the like. A sensor
// without a plausible reading at the moment gives no event.
//
// "Opening" the library succeeds for the HID library's path only; the six
// functions are found by their names. Thread-safe.

#include <memory>

#include "platform/hid_event_system.h"
#include "platform/linux/temperature_sensors.h"

namespace hv::platform::linux {

class LinuxHIDEventSystem final : public HIDEventSystemLibrary {
 public:
  explicit LinuxHIDEventSystem(std::shared_ptr<TemperatureSensorCatalog> catalog);

  Handle open(std::string_view path, int mode) override;
  std::optional<HIDFunction> symbol(Handle library, std::string_view name) override;
  void close(Handle library) override;

  // The product name a sensor is listed under.
  static std::string productName(const SensorInventory& inventory, std::size_t index);

  static constexpr Handle libraryHandle = 1;

 private:
  std::shared_ptr<TemperatureSensorCatalog> catalog_;
};

}  // namespace hv::platform::linux
