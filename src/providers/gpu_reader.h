#pragma once

// The graphics processors as GPUStats records, from two sources: the
// graphics device list (identity, name, unified memory, working set) and the
// accelerator services of the device registry, whose "PerformanceStatistics"
// give utilization, temperature and video memory under driver-specific keys
// found by searching the flattened key paths for known terms. Registry
// entries are paired with devices by registry ID, else by name, else by a
// single-device fallback. Unified-memory devices without a registry
// temperature ask the temperature provider.
//
// Owned by the sampler and used only on the GPU provider queue, one read at
// a time; the buffers keep their storage between reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/records.h"
#include "platform/accelerator_registry.h"
#include "platform/clock.h"
#include "platform/graphics_devices.h"
#include "providers/hardware_temperature_reader.h"

namespace hv::providers {

class GPUReader {
 public:
  struct MetalDeviceMetadata {
    std::string id;  // registryEntryID as unsigned decimal text
    std::uint64_t registryEntryID = 0;
    std::string name;
    std::string normalizedName;
    bool isUnifiedMemory = false;
    std::optional<std::uint64_t> recommendedWorkingSetBytes;  // absent when the device reports 0
    bool operator==(const MetalDeviceMetadata&) const = default;
  };

  struct RegistryStats {
    std::optional<std::uint64_t> registryEntryID;
    std::optional<double> utilization;  // fraction 0...1
    std::optional<double> temperature;  // °C
    std::optional<std::uint64_t> vramUsed;
    std::optional<std::uint64_t> vramTotal;
    std::optional<std::string> name;
    std::string normalizedName;
    bool operator==(const RegistryStats&) const = default;
  };

  using FlattenedValues = std::vector<std::pair<std::string, double>>;

  struct Services {
    std::shared_ptr<platform::GraphicsDevices> devices;
    std::shared_ptr<platform::AcceleratorRegistry> registry;
    // Shared with the CPU queue; absent: no temperature fallback.
    std::shared_ptr<HardwareTemperatureReader> temperatures;
    std::shared_ptr<const platform::Clock> clock;
  };

  explicit GPUReader(Services services);

  std::optional<std::vector<model::GPUStats>> read();

  std::vector<MetalDeviceMetadata> metalDeviceMetadata();
  std::optional<std::vector<RegistryStats>> readRegistryStats();

  // The search operations over flattened (lower-cased path, number) pairs.
  static std::optional<double> percentValue(const FlattenedValues& values, const std::vector<std::string>& keys);
  static std::optional<double> temperatureValue(const FlattenedValues& values);
  static std::optional<std::uint64_t> byteValue(const FlattenedValues& values, const std::vector<std::string>& terms);
  // Appends the numbers (not booleans) of `dictionary`, at most 512 pairs from
  // at most four nesting levels.
  static void appendNumericValues(const platform::PropertyDictionary& dictionary, const std::string& prefix,
                                  int depth, FlattenedValues& result);
  static platform::PropertyDictionary stringKeyedDictionary(const platform::PropertyDictionary& dictionary);
  static platform::PropertyDictionary performanceStatistics(const platform::AcceleratorService& service);
  static std::optional<std::string> deviceName(const platform::AcceleratorService& service);
  // Lower case, letters and numbers only: "Chip M2 Max" -> "chipm2max".
  static std::string normalizedName(std::string_view name);
  static std::optional<std::size_t> matchingRegistryStatsIndex(const MetalDeviceMetadata& device,
                                                               std::size_t fallbackIndex,
                                                               const std::vector<RegistryStats>& registry,
                                                               const std::vector<MetalDeviceMetadata>& metal,
                                                               const std::unordered_set<std::size_t>& excluding);

  static const std::vector<std::string>& utilizationKeys();
  static const std::vector<std::string>& temperatureTerms();
  static const std::vector<std::string>& usedMemoryTerms();
  static const std::vector<std::string>& totalMemoryTerms();

  static constexpr double metalRefreshIntervalSeconds = 10.0;

 private:
  std::optional<double> gpuTemperatureFallback();

  Services services_;
  std::vector<MetalDeviceMetadata> cachedMetalDevices_;
  std::optional<double> lastMetalMetadataRefreshUptime_;
  std::vector<RegistryStats> registryStatsBuffer_;
  FlattenedValues flattenedValueBuffer_;
  std::unordered_set<std::size_t> matchedRegistryIndexBuffer_;
};

}  // namespace hv::providers
