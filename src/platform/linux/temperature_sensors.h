#pragma once

// The temperature sensors of a Linux machine and which of them measure the
// processor. Sources: every temperature input of the hwmon chips listed in
// /sys/class/hwmon, and every thermal zone of /sys/class/thermal. Nothing is
// walked recursively: only those two class directories are listed, and only
// fixed names are opened inside each entry, so sysfs's link loops are never
// followed.
//
// Processor sensors are chosen by driver name and label, never by index:
//   package/die  coretemp "Package id N" (older kernels: "Physical id N");
//                k10temp and zenpower "Tdie", else "Tctl" (an unlabelled
//                k10temp input is Tctl); then the x86_pkg_temp zone; then
//                ARM SoC sensors: hwmon chips and zones named "*_thermal" /
//                "*-thermal" other than GPU, NPU, memory and radio blocks
//                (cpu_thermal, soc_thermal, cpu-thermal, ...);
//   per core     coretemp "Core N", k10temp/zenpower "TccdN";
//   proximity    acpitz, only on a machine with none of the above.
// Where the system management controller has a Linux driver (applesmc,
// macsmc), the driver labels its inputs
// with the controller's own four-character keys; those are kept as keys.
//
// A reading is plausible when it lies strictly between −40 °C and 200 °C;
// sentinels (−273150 for "no reading", 65261850 for an unset limit) and
// broken sensors never count as a temperature.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/clock.h"
#include "platform/linux/file_root.h"

namespace hv::platform::linux {

enum class SensorRole { other, package, core, proximity };

struct SensorClass {
  SensorRole role = SensorRole::other;
  int priority = 0;  // package: 0 best (die/package), 1 Tctl, 2 x86_pkg_temp, 3 ARM SoC
  int order = 0;     // core: the core number of its label
  bool operator==(const SensorClass&) const = default;
};

SensorClass classifyHwmonInput(std::string_view chip, std::string_view label);
// Acpitz zones come back as `proximity`; the inventory drops that role when
// a better processor sensor exists.
SensorClass classifyThermalZone(std::string_view type);

// "55000\n" (millidegrees Celsius, NUL padding and spaces allowed) → 55.0;
// absent when the value is not a whole number or is not plausible.
std::optional<double> parseMillidegrees(std::string_view text);
bool isPlausibleCelsius(double celsius);

struct TemperatureSensor {
  std::string name;       // "chip label" (label "tempN" when unlabelled), or the zone type
  std::string inputPath;  // machine path of the millidegree file
  SensorClass kind;
  std::optional<std::uint32_t> controllerKey;  // applesmc/macsmc four-character key
};

struct SensorInventory {
  std::vector<TemperatureSensor> sensors;  // hwmon chips in number order, inputs in number order, then zones
  std::vector<std::size_t> packageSensors;   // indices, best priority first
  std::vector<std::size_t> coreSensors;
  std::vector<std::size_t> proximitySensors;
  std::unordered_map<std::uint32_t, std::size_t> labelledKeys;

  bool isCPU(std::size_t index) const { return sensors[index].kind.role != SensorRole::other; }
  // A controller exists when there is a processor sensor or a labelled key.
  bool hasController() const {
    return !packageSensors.empty() || !coreSensors.empty() || !proximitySensors.empty() || !labelledKeys.empty();
  }
};

SensorInventory discoverSensors(const FileRoot& root);

// The sensor's current plausible reading in °C.
std::optional<double> readCelsius(const FileRoot& root, const TemperatureSensor& sensor);

// The inventory shared by the controller and HID services: discovered on
// first use and again when it is older than `refreshSeconds` (drivers load
// late; sensors rarely come and go). Thread-safe; the lock only guards the
// pointer swap, discovery runs outside it.
class TemperatureSensorCatalog {
 public:
  TemperatureSensorCatalog(FileRoot root, std::shared_ptr<const Clock> clock, double refreshSeconds = 10.0);

  std::shared_ptr<const SensorInventory> current();
  const FileRoot& root() const { return root_; }

 private:
  FileRoot root_;
  std::shared_ptr<const Clock> clock_;
  double refreshSeconds_;
  std::mutex lock_;
  std::shared_ptr<const SensorInventory> inventory_;
  double discoveredAt_ = 0;
};

}  // namespace hv::platform::linux
