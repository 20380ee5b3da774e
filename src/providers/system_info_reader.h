#pragma once

// Fills the SystemInfoStats record: host name, hardware model, operating
// system, kernel build, architecture, translation state, uptime, thermal
// state and low-power mode. Facts that cannot change while the application
// runs form the Identity, computed once (thread-safe) on the first read; the
// rest is read at every call. Callable from any queue.

#include <memory>
#include <mutex>
#include <string>

#include "model/platform_words.h"
#include "model/records.h"
#include "platform/clock.h"
#include "platform/process_information.h"
#include "platform/system_version.h"
#include "providers/sysctl.h"

namespace hv::providers {

class SystemInfoReader {
 public:
  struct Identity {
    std::string hardwareModel;
    std::string operatingSystem;
    std::string kernelVersion;
    std::string architecture;
    bool isRunningUnderRosetta = false;
    bool operator==(const Identity&) const = default;
  };

  struct Services {
    std::shared_ptr<const platform::KernelParameters> kernelParameters;
    std::shared_ptr<const platform::ProcessInformation> processInformation;
    std::shared_ptr<const platform::Clock> clock;
    model::PlatformWords words;
    std::string architecture = platform::applicationArchitecture();
    // The running system's version, for the behaviour that depends on it.
    platform::SystemVersion systemVersion = platform::SystemVersion::current();
  };

  explicit SystemInfoReader(Services services);

  model::SystemInfoStats read();
  const Identity& identity();

  // "Nominal", "Fair", "Serious", "Critical", else "Unknown".
  static std::string thermalStateText(int state);

 private:
  Services services_;
  Sysctl sysctl_;
  std::once_flag identityOnce_;
  Identity identity_;
};

}  // namespace hv::providers
