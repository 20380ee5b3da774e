#pragma once

// Scripted process-information facts; counts how often the operating system
// (it belongs to the once-computed identity) and the host name were asked for.

#include <atomic>

#include "platform/process_information.h"

namespace hv::testing {

class ScriptedProcessInformation final : public platform::ProcessInformation {
 public:
  std::int64_t processors = 12, active = 10;
  std::uint64_t memory = 8ull << 30;
  std::string host = "host.example";
  platform::OperatingSystemDescription os;
  int thermal = platform::thermal_state_value::nominal;
  bool lowPower = false;
  mutable std::atomic<int> operatingSystemCalls{0};
  mutable std::atomic<int> hostNameCalls{0};

  std::int64_t processorCount() const override { return processors; }
  std::int64_t activeProcessorCount() const override { return active; }
  std::uint64_t physicalMemory() const override { return memory; }
  std::string hostName() const override {
    ++hostNameCalls;
    return host;
  }
  platform::OperatingSystemDescription operatingSystem() const override {
    ++operatingSystemCalls;
    return os;
  }
  int thermalState() const override { return thermal; }
  bool isLowPowerModeEnabled() const override { return lowPower; }
};

}  // namespace hv::testing
