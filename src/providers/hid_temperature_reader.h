#pragma once

// Temperature sensors of the HID event system, listed through functions
// looked up by name at run time. The list is loaded at most once per 0.25 s
// for every caller together: a caller arriving while another loads gets the
// previous list at once. The readings cache is locked only for a few field
// updates; the load itself runs outside the lock.

#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/hid_event_system.h"

namespace hv::providers {

class HIDTemperatureReader {
 public:
  struct Reading {
    std::string normalizedName;  // the sensor's product name in lower case
    double value = 0;            // °C as the sensor reports it, unfiltered
    bool operator==(const Reading&) const = default;
  };

  HIDTemperatureReader(std::shared_ptr<platform::HIDEventSystemLibrary> library,
                       std::shared_ptr<const platform::Clock> clock);
  ~HIDTemperatureReader();
  HIDTemperatureReader(const HIDTemperatureReader&) = delete;
  HIDTemperatureReader& operator=(const HIDTemperatureReader&) = delete;

  // The sensor list, at most 0.25 s old.
  std::vector<Reading> readings();

  static constexpr double reloadIntervalSeconds = 0.25;

 private:
  struct HIDAPI {
    std::optional<platform::HIDClientCreate> create;
    std::optional<platform::HIDClientSetMatching> setMatching;
    std::optional<platform::HIDClientCopyServices> copyServices;
    std::optional<platform::HIDServiceCopyProperty> copyProperty;
    std::optional<platform::HIDServiceCopyEvent> copyEvent;
    std::optional<platform::HIDEventGetFloatValue> getFloatValue;
  };
  const HIDAPI& api();
  std::vector<Reading> loadReadings();

  std::shared_ptr<platform::HIDEventSystemLibrary> library_;
  std::shared_ptr<const platform::Clock> clock_;
  // The library handle (0 when opening failed) and the functions, resolved
  // once on first use and kept until destruction, which closes the library.
  std::once_flag apiOnce_;
  platform::HIDEventSystemLibrary::Handle libraryHandle_ = 0;
  HIDAPI api_;

  struct ReadingsCache {
    std::mutex lock;
    double lastReadUptime = std::numeric_limits<double>::lowest();
    std::vector<Reading> cached;
    bool loadInProgress = false;
  } readingsCache_;
};

}  // namespace hv::providers
