/*
 * Builds the system information record from facts computed once and values read on each call.
 * read() goes through identity() first, then adds host name, uptime, thermal state and low-power
 * mode from the services. identity_ is written only inside the call_once, so read() copies from it
 * without a lock.
 */
#include "providers/system_info_reader.h"

namespace hv::providers {

// sysctl_ refers to the object owned by services_.kernelParameters, so that pointer must not be
// null and services_ must stay declared before sysctl_.
SystemInfoReader::SystemInfoReader(Services services)
    : services_(std::move(services)), sysctl_(*services_.kernelParameters) {}

std::string SystemInfoReader::thermalStateText(int state) {
  namespace value = platform::thermal_state_value;
  switch (state) {
    case value::nominal: return model::thermal_state::nominal;
    case value::fair: return model::thermal_state::fair;
    case value::serious: return model::thermal_state::serious;
    case value::critical: return model::thermal_state::critical;
    default: return model::thermal_state::unknown;
  }
}

const SystemInfoReader::Identity& SystemInfoReader::identity() {
  // Concurrent first callers wait here until identity_ is filled; if the lambda throws, the next
  // call tries again.
  std::call_once(identityOnce_, [this] {
    const model::PlatformWords& words = services_.words;
    identity_.hardwareModel = sysctl_.string("hw.model").value_or("Unknown " + words.computer);

    // The platform's own full name when it gives one; otherwise its word for
    // the system and the version, all three numbers always written.
    const platform::OperatingSystemDescription os = services_.processInformation->operatingSystem();
    if (os.name && !os.name->empty()) {
      identity_.operatingSystem = *os.name;
    } else if (os.version) {
      // With the word "macOS" and version 14, 2, 0 this gives "macOS 14.2.0".
      identity_.operatingSystem = words.operatingSystem + " " + std::to_string(os.version->major) + "." +
                                  std::to_string(os.version->minor) + "." + std::to_string(os.version->patch);
    } else {
      identity_.operatingSystem = words.operatingSystem;
    }

    identity_.kernelVersion = sysctl_.string("kern.osversion").value_or("");
    identity_.architecture = services_.architecture;
    // An absent parameter compares unequal to 1 and so counts as not translated.
    identity_.isRunningUnderRosetta = sysctl_.int32("sysctl.proc_translated") == 1;
  });
  return identity_;
}

model::SystemInfoStats SystemInfoReader::read() {
  const Identity& id = identity();
  const platform::ProcessInformation& info = *services_.processInformation;
  model::SystemInfoStats stats;
  stats.hostName = info.hostName();
  stats.hardwareModel = id.hardwareModel;
  stats.operatingSystem = id.operatingSystem;
  stats.kernelVersion = id.kernelVersion;
  stats.architecture = id.architecture;
  stats.isRunningUnderRosetta = id.isRunningUnderRosetta;
  stats.uptimeSeconds = services_.clock->uptime();
  stats.thermalState = thermalStateText(info.thermalState());
  // On systems older than 12 the short circuit skips the query and the field is false.
  stats.lowPowerModeEnabled = services_.systemVersion.isAtLeast(12) && info.isLowPowerModeEnabled();
  return stats;
}

}  // namespace hv::providers
