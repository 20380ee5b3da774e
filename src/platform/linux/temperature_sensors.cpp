/*
 * Scans the hwmon chips and thermal zones into one list of sensors, sorts out which of them speak
 * for the processor, and caches the result. Discovery reads names and labels only; temperatures
 * are read later, through the input path stored with each sensor. The role lists and the key map
 * hold positions in that one list, so they are built once it is complete. The catalog hands out
 * the finished inventory as a shared constant object and replaces it as a whole when it gets too
 * old.
 */
#include "platform/linux/temperature_sensors.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/smc_parameter_block.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace {

std::string lower(std::string_view value) {
  std::string out(value);
  // tolower is undefined for negative values other than EOF, which a plain char above 127 can be,
  // hence the cast to unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool endsWith(std::string_view value, std::string_view suffix) {
  return value.size() >= suffix.size() && value.substr(value.size() - suffix.size()) == suffix;
}

// The number after `prefix` in `label` ("Core 12" → 12, "Tccd3" → 3).
std::optional<int> numberAfter(std::string_view label, std::string_view prefix) {
  if (!text::startsWith(label, prefix)) return std::nullopt;
  auto n = text::parseUInt(label.substr(prefix.size()));
  // The cap keeps the narrowing to int from changing the value.
  if (!n || *n > 1'000'000) return std::nullopt;
  return static_cast<int>(*n);
}

// ARM SoC thermal sensors named "<block>_thermal" or "<block>-thermal",
// excluding blocks that are not the processor.
bool isSoCProcessorThermal(std::string_view name) {
  const std::string n = lower(name);
  if (!endsWith(n, "_thermal") && !endsWith(n, "-thermal")) return false;
  // Matching by prefix also excludes numbered or extended block names, such as "gpu0-thermal".
  for (std::string_view other : {"gpu", "npu", "vpu", "isp", "ddr", "dram", "mem", "modem", "wifi", "wlan",
                                 "battery", "charger", "camera", "display", "video", "pmic", "usb"}) {
    if (text::startsWith(n, other)) return false;
  }
  return true;
}

bool isControllerDriver(std::string_view chip) {
  return text::startsWith(chip, "applesmc") || text::startsWith(chip, "macsmc");
}

// "temp12_input" → 12.
std::optional<int> inputIndex(std::string_view entry) {
  if (!text::startsWith(entry, "temp") || !endsWith(entry, "_input")) return std::nullopt;
  // 4 and 6 are the lengths of "temp" and "_input": for the 12 characters of "temp12_input" this
  // takes 2 from position 4. The two checks above need at least 10 characters between them, so the
  // subtraction cannot wrap.
  auto n = text::parseUInt(entry.substr(4, entry.size() - 4 - 6));
  if (!n || *n > 1'000'000) return std::nullopt;
  return static_cast<int>(*n);
}

// "hwmon10" → 10 (for number order, so hwmon10 follows hwmon9).
std::optional<std::uint64_t> entryNumber(std::string_view entry, std::string_view prefix) {
  if (!text::startsWith(entry, prefix)) return std::nullopt;
  return text::parseUInt(entry.substr(prefix.size()));
}

std::vector<std::pair<std::uint64_t, std::string>> numberedEntries(const FileRoot& root, std::string_view directory,
                                                                   std::string_view prefix) {
  std::vector<std::pair<std::uint64_t, std::string>> out;
  for (std::string& entry : root.list(directory)) {
    if (auto n = entryNumber(entry, prefix)) out.emplace_back(*n, std::move(entry));
  }
  // Pairs compare by number first, so the order does not depend on how the directory was listed.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool isPlausibleCelsius(double celsius) { return std::isfinite(celsius) && celsius > -40.0 && celsius < 200.0; }

// The plausibility check runs after scaling: 65261850 becomes 65261.85 °C and is dropped, while
// 55000 becomes 55.0.
std::optional<double> parseMillidegrees(std::string_view value) {
  const auto milli = text::parseInt(value);
  if (!milli) return std::nullopt;
  const double celsius = static_cast<double>(*milli) / 1000.0;
  if (!isPlausibleCelsius(celsius)) return std::nullopt;
  return celsius;
}

// Each known driver's branch returns on its own, so an unknown label on such a chip ends as
// `other` and never reaches the name patterns further down.
SensorClass classifyHwmonInput(std::string_view chip, std::string_view label) {
  if (chip == "coretemp") {
    if (text::startsWith(label, "Package id") || text::startsWith(label, "Physical id")) {
      return {SensorRole::package, 0, 0};
    }
    if (auto core = numberAfter(label, "Core ")) return {SensorRole::core, 0, *core};
    return {};
  }
  if (chip == "k10temp" || chip == "zenpower") {
    if (label == "Tdie") return {SensorRole::package, 0, 0};
    // Priority 1 places this reading behind Tdie when both are present, yet ahead of the
    // x86_pkg_temp zone with its 2.
    if (label == "Tctl" || label.empty()) return {SensorRole::package, 1, 0};
    if (auto ccd = numberAfter(label, "Tccd")) return {SensorRole::core, 0, *ccd};
    return {};
  }
  if (isSoCProcessorThermal(chip)) return {SensorRole::package, 3, 0};
  if (chip == "acpitz") return {SensorRole::proximity, 0, 0};
  return {};
}

SensorClass classifyThermalZone(std::string_view type) {
  if (type == "x86_pkg_temp") return {SensorRole::package, 2, 0};
  if (type == "acpitz") return {SensorRole::proximity, 0, 0};
  if (isSoCProcessorThermal(type)) return {SensorRole::package, 3, 0};
  return {};
}

SensorInventory discoverSensors(const FileRoot& root) {
  SensorInventory inventory;
  for (const auto& [number, entry] : numberedEntries(root, "/sys/class/hwmon", "hwmon")) {
    const std::string base = "/sys/class/hwmon/" + entry;
    std::string attributes = base;
    auto chip = root.readValue(base + "/name");
    if (!chip || chip->empty()) {
      // Older drivers keep their name and attributes in the device directory.
      chip = root.readValue(base + "/device/name");
      if (chip && !chip->empty()) attributes = base + "/device";
    }
    // A chip without a readable name goes by its directory name, such as "hwmon3", which matches
    // no driver and so classifies as `other`.
    const std::string chipName = chip && !chip->empty() ? *chip : entry;
    std::vector<std::pair<int, std::string>> inputs;
    for (const std::string& file : root.list(attributes)) {
      if (auto index = inputIndex(file)) inputs.emplace_back(*index, file);
    }
    // A chip can have its name in the class directory but its inputs under device, so the name
    // alone does not settle where to look. `attributes` has to follow the inputs, because the
    // label and input paths are built from it.
    if (inputs.empty() && attributes == base) {
      for (const std::string& file : root.list(base + "/device")) {
        if (auto index = inputIndex(file)) inputs.emplace_back(*index, file);
      }
      if (!inputs.empty()) attributes = base + "/device";
    }
    std::sort(inputs.begin(), inputs.end());
    for (const auto& [index, file] : inputs) {
      const std::string label =
          root.readValue(attributes + "/temp" + std::to_string(index) + "_label").value_or(std::string());
      TemperatureSensor sensor;
      sensor.name = chipName + " " + (label.empty() ? "temp" + std::to_string(index) : label);
      sensor.inputPath = attributes + "/" + file;
      sensor.kind = classifyHwmonInput(chipName, label);
      // Only these drivers use keys as labels; a label from another chip must not enter the key
      // map.
      if (isControllerDriver(chipName)) sensor.controllerKey = smc::fourCC(label);
      inventory.sensors.push_back(std::move(sensor));
    }
  }
  for (const auto& [number, entry] : numberedEntries(root, "/sys/class/thermal", "thermal_zone")) {
    const std::string base = "/sys/class/thermal/" + entry;
    auto type = root.readValue(base + "/type");
    if (!type || type->empty()) continue;
    TemperatureSensor sensor;
    sensor.name = *type;
    sensor.inputPath = base + "/temp";
    sensor.kind = classifyThermalZone(*type);
    inventory.sensors.push_back(std::move(sensor));
  }

  // This has to wait for both scans, since a zone found last may be the one that rules out acpitz.
  const bool hasProcessorSensor = std::any_of(inventory.sensors.begin(), inventory.sensors.end(), [](const auto& s) {
    return s.kind.role == SensorRole::package || s.kind.role == SensorRole::core;
  });
  for (std::size_t i = 0; i < inventory.sensors.size(); ++i) {
    TemperatureSensor& sensor = inventory.sensors[i];
    // acpitz is the processor sensor of last resort only.
    if (sensor.kind.role == SensorRole::proximity && hasProcessorSensor) sensor.kind = {};
    switch (sensor.kind.role) {
      case SensorRole::package: inventory.packageSensors.push_back(i); break;
      case SensorRole::core: inventory.coreSensors.push_back(i); break;
      case SensorRole::proximity: inventory.proximitySensors.push_back(i); break;
      case SensorRole::other: break;
    }
    // emplace keeps the entry already there, so the first sensor in list order wins when two carry
    // the same key.
    if (sensor.controllerKey) inventory.labelledKeys.emplace(*sensor.controllerKey, i);
  }
  // Stability keeps list order among equal priorities: sensors 0, 1 and 4 with priorities 1, 0 and
  // 1 come out as 1, 0, 4.
  std::stable_sort(inventory.packageSensors.begin(), inventory.packageSensors.end(), [&](std::size_t a, std::size_t b) {
    return inventory.sensors[a].kind.priority < inventory.sensors[b].kind.priority;
  });
  return inventory;
}

std::optional<double> readCelsius(const FileRoot& root, const TemperatureSensor& sensor) {
  auto content = root.read(sensor.inputPath, 256);
  if (!content) return std::nullopt;
  return parseMillidegrees(*content);
}

TemperatureSensorCatalog::TemperatureSensorCatalog(FileRoot root, std::shared_ptr<const Clock> clock,
                                                   double refreshSeconds)
    : root_(std::move(root)), clock_(std::move(clock)), refreshSeconds_(refreshSeconds) {}

// Callers that find the inventory stale at the same moment each run a discovery, and the last to
// take the lock sets what is shared. An inventory already handed out stays alive and unchanged for
// as long as its holder keeps the pointer.
std::shared_ptr<const SensorInventory> TemperatureSensorCatalog::current() {
  const double now = clock_->uptime();
  {
    std::lock_guard guard(lock_);
    // The null check forces the first discovery: discoveredAt_ starts at 0, so shortly after boot
    // the age alone would look fresh.
    if (inventory_ && now - discoveredAt_ < refreshSeconds_) return inventory_;
  }
  auto fresh = std::make_shared<const SensorInventory>(discoverSensors(root_));
  std::lock_guard guard(lock_);
  inventory_ = fresh;
  // Age counts from before the scan, so a slow discovery does not extend the refresh period.
  discoveredAt_ = now;
  return fresh;
}

}  // namespace hv::platform::linux
