#pragma once

// The graphics device list the GPU reader enumerates: each device's registry
// ID (shared with its accelerator entry), name, whether it shares memory with
// the processor, and its recommended working-set size. Enumeration may be
// costly; the reader throttles it. Called on the GPU provider queue only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hv::platform {

struct GraphicsDevice {
  std::uint64_t registryID = 0;
  std::string name;
  bool hasUnifiedMemory = false;
  std::uint64_t recommendedMaxWorkingSetSize = 0;  // bytes; 0 when the device gives none
  bool operator==(const GraphicsDevice&) const = default;
};

class GraphicsDevices {
 public:
  virtual ~GraphicsDevices() = default;
  virtual std::vector<GraphicsDevice> copyAllDevices() = 0;
  // The device the system draws with by default, when there is one.
  virtual std::optional<GraphicsDevice> createSystemDefaultDevice() = 0;
};

}  // namespace hv::platform
