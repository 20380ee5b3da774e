#pragma once

// The temperature primitives the CPU and GPU readers compose their
// temperatures from: the detected platform and its controller key lists,
// the controller reader and the HID sensor reader. One instance is owned by
// the composition and shared by the CPU and GPU queues; everything in it is
// created once on first use (thread-safe) and lives as long as it does.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/hid_event_system.h"
#include "platform/io_service_client.h"
#include "platform/kernel_parameters.h"
#include "providers/hid_temperature_reader.h"
#include "providers/smc_temperature_reader.h"
#include "providers/sysctl.h"

namespace hv::providers {

enum class AppleSiliconGeneration { m1, m2, m3, m4, m5, a18, unknown };

struct Platform {
  bool isAppleSilicon = false;
  AppleSiliconGeneration chipGeneration = AppleSiliconGeneration::unknown;
  bool operator==(const Platform&) const = default;
};

// Apple silicon when the process runs translated, the hardware reports the
// 64-bit ARM option, or the brand begins with "Apple "; the generation from
// "Apple A18" or the number right after the first "Apple M".
Platform detectPlatform(const Sysctl& sysctl);
AppleSiliconGeneration generationFromBrand(std::string_view brand);

const std::vector<std::string>& appleSiliconCPUKeys(AppleSiliconGeneration generation);
const std::vector<std::string>& appleSiliconGPUKeys(AppleSiliconGeneration generation);

struct TemperatureServices {
  std::shared_ptr<const platform::KernelParameters> kernelParameters;
  std::shared_ptr<platform::IOServiceClient> ioServices;
  std::shared_ptr<platform::HIDEventSystemLibrary> hidLibrary;
  std::shared_ptr<const platform::Clock> clock;
};

class HardwareTemperatureReader {
 public:
  explicit HardwareTemperatureReader(TemperatureServices services);

  const Platform& platform();
  const std::vector<std::string>& cachedAppleSiliconCPUKeys();
  const std::vector<std::string>& cachedAppleSiliconGPUKeys();

  SMCTemperatureReader& smc() { return smc_; }
  HIDTemperatureReader& hid() { return hid_; }

 private:
  std::shared_ptr<const platform::KernelParameters> kernelParameters_;
  std::once_flag platformOnce_;
  Platform platform_;
  SMCTemperatureReader smc_;
  HIDTemperatureReader hid_;
};

}  // namespace hv::providers
