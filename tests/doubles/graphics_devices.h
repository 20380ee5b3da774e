/*
 * Answers graphics queries from public members that a test fills in beforehand and may change
 * between calls. The two doubles share no state: a device and a service belong together only if
 * the test gives them the same registry ID.
 */
#pragma once

// A scripted graphics device list and accelerator registry. The registry's
// services carry their properties as given; enumeration can fail; the device
// list counts its enumerations (the reader throttles them).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/accelerator_registry.h"
#include "platform/graphics_devices.h"

namespace hv::testing {

class ScriptedGraphicsDevices final : public platform::GraphicsDevices {
 public:
  std::vector<platform::GraphicsDevice> devices;
  std::optional<std::uint64_t> defaultRegistryID;
  int enumerations = 0;

  std::vector<platform::GraphicsDevice> copyAllDevices() override {
    ++enumerations;
    return devices;
  }
  // Gives no device when defaultRegistryID is unset or matches none of the listed devices, so a
  // test can have devices without a default.
  std::optional<platform::GraphicsDevice> createSystemDefaultDevice() override {
    for (const auto& d : devices) {
      if (defaultRegistryID && d.registryID == *defaultRegistryID) return d;
    }
    return std::nullopt;
  }
};

class ScriptedAcceleratorRegistry final : public platform::AcceleratorRegistry {
 public:
  struct Service final : platform::AcceleratorService {
    std::optional<std::uint64_t> id;
    std::map<std::string, platform::PropertyValue> properties;

    std::optional<std::uint64_t> registryEntryID() const override { return id; }
    // A key that was not scripted reads as absent, which is how a service made without a model
    // name behaves.
    std::optional<platform::PropertyValue> createProperty(std::string_view key) const override {
      auto it = properties.find(std::string(key));
      if (it == properties.end()) return std::nullopt;
      return it->second;
    }
  };

  bool available = true;
  std::vector<Service> services;
  std::string askedClass;

  // A service with a model name and performance statistics.
  static Service service(std::optional<std::uint64_t> id, std::optional<std::string> model,
                         platform::PropertyDictionary stats) {
    Service s;
    s.id = id;
    if (model) s.properties["model"] = *model;
    s.properties["PerformanceStatistics"] = std::move(stats);
    return s;
  }

  // The class name is noted before the availability check, so it shows even for a failed
  // enumeration. It does not filter: each scripted service reaches `body`. An empty list still
  // returns true, unlike a failure.
  bool forEachMatchingService(std::string_view className,
                              const std::function<void(const platform::AcceleratorService&)>& body) override {
    askedClass = std::string(className);
    if (!available) return false;
    for (const Service& s : services) body(s);
    return true;
  }
};

}  // namespace hv::testing
