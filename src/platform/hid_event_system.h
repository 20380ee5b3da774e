#pragma once

// The HID event-system functions that list temperature sensors, looked up
// by name at run time in a library that may be missing. A function that
// cannot be found is absent; callers use none of them unless all are there.
//
// Objects handed out (clients, services, events) are owned references:
// dropping the last copy releases them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hv::platform {

namespace hid {
inline constexpr std::string_view libraryPath = "/System/Library/Frameworks/IOKit.framework/IOKit";
// Lazy binding, local visibility.
inline constexpr int libraryOpenMode = 5;

inline constexpr std::string_view createName = "IOHIDEventSystemClientCreate";
inline constexpr std::string_view setMatchingName = "IOHIDEventSystemClientSetMatching";
inline constexpr std::string_view copyServicesName = "IOHIDEventSystemClientCopyServices";
inline constexpr std::string_view copyPropertyName = "IOHIDServiceClientCopyProperty";
inline constexpr std::string_view copyEventName = "IOHIDServiceClientCopyEvent";
inline constexpr std::string_view getFloatValueName = "IOHIDEventGetFloatValue";

inline constexpr std::string_view primaryUsagePageKey = "PrimaryUsagePage";
inline constexpr std::string_view primaryUsageKey = "PrimaryUsage";
inline constexpr std::int32_t vendorUsagePage = 0xFF00;
inline constexpr std::int32_t temperatureSensorUsage = 5;
inline constexpr std::string_view productKey = "Product";
inline constexpr std::int64_t temperatureEventType = 15;
// The temperature-level field: the event type shifted left by 16.
inline constexpr std::int32_t temperatureLevelField = 15 << 16;
}  // namespace hid

using HIDObject = std::shared_ptr<const void>;
// A property value as the services hand it out.
using HIDPropertyValue = std::variant<std::string, std::int64_t, double, bool>;
// {"PrimaryUsagePage": 0xFF00, "PrimaryUsage": 5}: 32-bit signed numbers by key.
using HIDMatchingDictionary = std::map<std::string, std::int32_t, std::less<>>;

using HIDClientCreate = std::function<HIDObject()>;  // default allocator
using HIDClientSetMatching = std::function<void(const HIDObject& client, const HIDMatchingDictionary&)>;
// Absent entries of the array are null objects.
using HIDClientCopyServices = std::function<std::optional<std::vector<HIDObject>>(const HIDObject& client)>;
using HIDServiceCopyProperty =
    std::function<std::optional<HIDPropertyValue>(const HIDObject& service, std::string_view key)>;
using HIDServiceCopyEvent =
    std::function<HIDObject(const HIDObject& service, std::int64_t type, std::int32_t options, std::uint32_t flags)>;
using HIDEventGetFloatValue = std::function<double(const HIDObject& event, std::int32_t field)>;

using HIDFunction = std::variant<HIDClientCreate, HIDClientSetMatching, HIDClientCopyServices, HIDServiceCopyProperty,
                                 HIDServiceCopyEvent, HIDEventGetFloatValue>;

// Opening the library and looking its functions up by name.
class HIDEventSystemLibrary {
 public:
  using Handle = std::uintptr_t;  // 0 when the library could not be opened

  virtual ~HIDEventSystemLibrary() = default;
  virtual Handle open(std::string_view path, int mode) = 0;
  virtual std::optional<HIDFunction> symbol(Handle library, std::string_view name) = 0;
  virtual void close(Handle library) = 0;
};

}  // namespace hv::platform
