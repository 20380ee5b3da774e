#pragma once

// Scripted process-information facts; counts how often the operating system
// was asked for (it belongs to the once-computed identity).

#include <atomic>

#include "platform/process_information.h"

namespace hv::testing {

class ScriptedProcessInformation final : public platform::ProcessInformation {
 public:
  std::string host = "host.example";
  platform::OperatingSystemDescription os;
  int thermal = platform::thermal_state_value::nominal;
  bool lowPower = false;
  mutable std::atomic<int> operatingSystemCalls{0};

  std::string hostName() const override { return host; }
  platform::OperatingSystemDescription operatingSystem() const override {
    ++operatingSystemCalls;
    return os;
  }
  int thermalState() const override { return thermal; }
  bool isLowPowerModeEnabled() const override { return lowPower; }
};

}  // namespace hv::testing
