/*
 * Hands out the HID sensor functions as callable values over the sensor inventory. A caller
 * creates a client, sets its matching, copies the services, then asks each service for its name or
 * for an event, and reads the temperature from that event. The objects passed between these calls
 * are opaque to the caller and carry a Kind, which is checked on each use. A client keeps the
 * inventory it was created with, while temperatures are read when an event is copied.
 */
#include "platform/linux/linux_hid_event_system.h"

#include <cctype>

namespace hv::platform::linux {

namespace {

enum class Kind { client, service, event };

// as() looks at the kind through this base before it casts further, so each object handed out has
// to derive from it.
struct Object {
  explicit Object(Kind k) : kind(k) {}
  Kind kind;
};

struct Client : Object {
  explicit Client(std::shared_ptr<const SensorInventory> i) : Object(Kind::client), inventory(std::move(i)) {}
  std::shared_ptr<const SensorInventory> inventory;
  // Mutable because clients are handed out as const, yet the set-matching function has to change
  // this. It starts false, so a client without matching lists no services.
  mutable bool matchesTemperatureSensors = false;
};

// Carries its own copy of the sensor, so a service stays usable after its client is gone.
struct Service : Object {
  Service(std::string n, TemperatureSensor s) : Object(Kind::service), product(std::move(n)), sensor(std::move(s)) {}
  std::string product;
  TemperatureSensor sensor;
};

struct Event : Object {
  explicit Event(double c) : Object(Kind::event), celsius(c) {}
  double celsius;
};

// Gives null for an empty object or one of another kind. The kind passed must be the one T's
// constructor sets, as the cast itself checks nothing.
template <class T>
const T* as(const HIDObject& object, Kind kind) {
  if (!object || static_cast<const Object*>(object.get())->kind != kind) return nullptr;
  return static_cast<const T*>(object.get());
}

bool containsCPU(std::string_view name) {
  // Written as i + 3 <= size because size - 3 would wrap around for names shorter than three
  // characters.
  for (std::size_t i = 0; i + 3 <= name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(name[i])) == 'c' &&
        std::tolower(static_cast<unsigned char>(name[i + 1])) == 'p' &&
        std::tolower(static_cast<unsigned char>(name[i + 2])) == 'u') {
      return true;
    }
  }
  return false;
}

}  // namespace

LinuxHIDEventSystem::LinuxHIDEventSystem(std::shared_ptr<TemperatureSensorCatalog> catalog)
    : catalog_(std::move(catalog)) {}

HIDEventSystemLibrary::Handle LinuxHIDEventSystem::open(std::string_view path, int) {
  return path == hid::libraryPath ? libraryHandle : 0;
}

void LinuxHIDEventSystem::close(Handle) {}

std::string LinuxHIDEventSystem::productName(const SensorInventory& inventory, std::size_t index) {
  const TemperatureSensor& sensor = inventory.sensors[index];
  // A processor sensor "k10temp Tctl" is listed as "k10temp Tctl (cpu)", while "cpu_thermal" stays
  // as it is.
  if (inventory.isCPU(index) && !containsCPU(sensor.name)) return sensor.name + " (cpu)";
  return sensor.name;
}

std::optional<HIDFunction> LinuxHIDEventSystem::symbol(Handle library, std::string_view name) {
  if (library != libraryHandle) return std::nullopt;
  // Captured by value below, so the returned functions keep the catalog alive even after this
  // object is destroyed.
  std::shared_ptr<TemperatureSensorCatalog> catalog = catalog_;
  if (name == hid::createName) {
    return HIDFunction(HIDClientCreate([catalog]() -> HIDObject {
      return std::make_shared<const Client>(catalog->current());
    }));
  }
  if (name == hid::setMatchingName) {
    return HIDFunction(HIDClientSetMatching([](const HIDObject& object, const HIDMatchingDictionary& matching) {
      const Client* client = as<Client>(object, Kind::client);
      if (!client) return;
      auto page = matching.find(hid::primaryUsagePageKey);
      auto usage = matching.find(hid::primaryUsageKey);
      // Both keys must be present and equal. Each call replaces the earlier result, so a later
      // dictionary that lacks one turns the listing off again.
      client->matchesTemperatureSensors = page != matching.end() && page->second == hid::vendorUsagePage &&
                                          usage != matching.end() && usage->second == hid::temperatureSensorUsage;
    }));
  }
  if (name == hid::copyServicesName) {
    return HIDFunction(HIDClientCopyServices([](const HIDObject& object) -> std::optional<std::vector<HIDObject>> {
      const Client* client = as<Client>(object, Kind::client);
      // An object that is not a client gives no list at all, while a client with other matching
      // gives an empty one.
      if (!client) return std::nullopt;
      std::vector<HIDObject> services;
      if (!client->matchesTemperatureSensors) return services;
      const SensorInventory& inventory = *client->inventory;
      services.reserve(inventory.sensors.size());
      for (std::size_t i = 0; i < inventory.sensors.size(); ++i) {
        services.push_back(std::make_shared<const Service>(productName(inventory, i), inventory.sensors[i]));
      }
      return services;
    }));
  }
  if (name == hid::copyPropertyName) {
    return HIDFunction(HIDServiceCopyProperty(
        [](const HIDObject& object, std::string_view key) -> std::optional<HIDPropertyValue> {
          const Service* service = as<Service>(object, Kind::service);
          if (!service || key != hid::productKey) return std::nullopt;
          return HIDPropertyValue(service->product);
        }));
  }
  if (name == hid::copyEventName) {
    return HIDFunction(HIDServiceCopyEvent(
        [catalog](const HIDObject& object, std::int64_t type, std::int32_t, std::uint32_t) -> HIDObject {
          const Service* service = as<Service>(object, Kind::service);
          if (!service || type != hid::temperatureEventType) return nullptr;
          auto celsius = readCelsius(catalog->root(), service->sensor);
          if (!celsius) return nullptr;
          return std::make_shared<const Event>(*celsius);
        }));
  }
  if (name == hid::getFloatValueName) {
    return HIDFunction(HIDEventGetFloatValue([](const HIDObject& object, std::int32_t field) -> double {
      const Event* event = as<Event>(object, Kind::event);
      // A plain double leaves no room for absence, so a wrong object or field reads as 0.
      if (!event || field != hid::temperatureLevelField) return 0;
      return event->celsius;
    }));
  }
  return std::nullopt;
}

}  // namespace hv::platform::linux
