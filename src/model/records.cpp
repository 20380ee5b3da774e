/*
 * Builds the placeholder values shown before the first readings arrive, and the macOS set of
 * platform words. Fields not assigned here keep the defaults of their declarations.
 */
#include "model/records.h"

namespace hv::model {

CPUStats CPUStats::empty() {
  CPUStats s;
  s.model = "Detecting processor…";
  return s;
}

NetworkStats NetworkStats::empty() {
  NetworkStats s;
  s.hostname = "Detecting host…";
  return s;
}

SystemInfoStats SystemInfoStats::placeholder(const PlatformWords& words) {
  SystemInfoStats s;
  s.hostName = "Detecting host…";
  s.hardwareModel = "Detecting hardware…";
  s.operatingSystem = "Detecting " + words.operatingSystem + "…";
  s.thermalState = thermal_state::unknown;
  return s;
}

// Only `system` needs the platform's words; `cpu` and `network` already start from their own
// empty() through the member defaults, and `power` stays absent.
SystemSnapshot SystemSnapshot::empty(const PlatformWords& words) {
  SystemSnapshot s;
  s.system = SystemInfoStats::placeholder(words);
  return s;
}

PlatformWords PlatformWords::macOS() {
  return PlatformWords{
      .operatingSystem = "macOS",
      .computer = "Mac",
      .processSource = "libproc",
      .graphicsFramework = "Metal",
      .deviceRegistry = "IORegistry",
      .translationLayer = "Rosetta",
  };
}

}  // namespace hv::model
