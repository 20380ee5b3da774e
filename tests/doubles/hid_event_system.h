/*
 * Imitates a dynamically loaded library: open() gives a handle, and symbol() gives lambdas by
 * function name. They pass state along through the objects they return: a client from create,
 * services copied from that client, an event copied from a service, and a number read from the
 * event. Matching must be set on the client before services are copied, or the list comes back
 * empty.
 */
#pragma once

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/hid_event_system.h"

namespace hv::testing {

// HID temperature services from a list. A sensor's product may be missing
// or not text; its event may be missing. Functions can be hidden by name;
// `loads` counts service-list copies. `duringLoad` runs inside each copy.
class ScriptedHIDLibrary final : public platform::HIDEventSystemLibrary {
 public:
  struct Sensor {
    std::optional<platform::HIDPropertyValue> product;
    std::optional<double> value;  // absent: no event
  };

  std::vector<Sensor> sensors;
  std::set<std::string, std::less<>> missing;
  bool libraryMissing = false;
  std::function<void()> duringLoad;
  std::atomic<int> loads{0};
  int opens = 0, closes = 0;

  void add(std::string product, double value) { sensors.push_back({platform::HIDPropertyValue(std::move(product)), value}); }

  // Gives handle 9 only for the expected path and mode 5, otherwise 0; a failed open is counted
  // too.
  Handle open(std::string_view path, int mode) override {
    ++opens;
    return libraryMissing || path != platform::hid::libraryPath || mode != 5 ? 0 : 9;
  }
  void close(Handle) override { ++closes; }

  std::optional<platform::HIDFunction> symbol(Handle, std::string_view name) override {
    namespace hid = platform::hid;
    using platform::HIDObject;
    if (missing.count(name)) return std::nullopt;
    // Shared by the lambdas below, which cast the untyped client object back to it.
    struct Client {
      bool matched = false;
    };
    if (name == hid::createName) {
      return platform::HIDFunction(platform::HIDClientCreate([] { return HIDObject(std::make_shared<Client>()); }));
    }
    if (name == hid::setMatchingName) {
      return platform::HIDFunction(platform::HIDClientSetMatching([](const HIDObject& c, const platform::HIDMatchingDictionary& m) {
        // The cast may drop const because the create function made the object as a non-const
        // Client. A later call with other criteria clears the match again.
        auto* client = const_cast<Client*>(static_cast<const Client*>(c.get()));
        client->matched = m.at("PrimaryUsagePage") == 0xFF00 && m.at("PrimaryUsage") == 5;
      }));
    }
    if (name == hid::copyServicesName) {
      // The hook runs after the count and before `sensors` is read, so a change it makes to the
      // list shows in this same copy. The lambda holds `this`, so the library must outlive the
      // function.
      return platform::HIDFunction(platform::HIDClientCopyServices([this](const HIDObject& c) {
        ++loads;
        if (duringLoad) duringLoad();
        std::vector<HIDObject> out;
        if (!static_cast<const Client*>(c.get())->matched) return std::optional(out);
        out.push_back(nullptr);  // an absent entry is skipped
        // Each service owns a copy of its sensor and stays valid when the list changes later.
        for (const Sensor& s : sensors) out.push_back(std::make_shared<Sensor>(s));
        return std::optional(out);
      }));
    }
    if (name == hid::copyPropertyName) {
      return platform::HIDFunction(platform::HIDServiceCopyProperty([](const HIDObject& s, std::string_view key) {
        return key == "Product" ? static_cast<const Sensor*>(s.get())->product : std::nullopt;
      }));
    }
    if (name == hid::copyEventName) {
      return platform::HIDFunction(platform::HIDServiceCopyEvent(
          [](const HIDObject& s, std::int64_t type, std::int32_t a, std::uint32_t b) -> HIDObject {
            const auto& v = static_cast<const Sensor*>(s.get())->value;
            // Wrong arguments look the same as a sensor without an event.
            if (!v || type != 15 || a != 0 || b != 0) return nullptr;
            return std::make_shared<double>(*v);
          }));
    }
    if (name == hid::getFloatValueName) {
      return platform::HIDFunction(platform::HIDEventGetFloatValue([](const HIDObject& e, std::int32_t field) {
        // Any other field reads as -1.0, so a wrong field number shows up in the result.
        return field == 0xF0000 ? *static_cast<const double*>(e.get()) : -1.0;
      }));
    }
    return std::nullopt;
  }
};

}  // namespace hv::testing
