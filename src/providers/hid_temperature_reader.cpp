/*
 * Reads temperature sensors through HID functions looked up at run time in a dynamic library.
 * readings() answers from a timed cache; once that is stale, one caller reloads it while others
 * keep getting the old list. A load resolves the functions on first use, asks for the matching
 * services and turns each usable one into a lower-cased name and a value. Missing functions or
 * services give a shorter or empty list, not an error, and that list is cached as well.
 */
#include "providers/hid_temperature_reader.h"

#include <cctype>

namespace hv::providers {

namespace hid = platform::hid;

HIDTemperatureReader::HIDTemperatureReader(std::shared_ptr<platform::HIDEventSystemLibrary> library,
                                           std::shared_ptr<const platform::Clock> clock)
    : library_(std::move(library)), clock_(std::move(clock)) {}

HIDTemperatureReader::~HIDTemperatureReader() {
  // 0 means never opened or failed to open. The resolved functions live in the library, so no
  // reading may be running now.
  if (libraryHandle_ != 0) library_->close(libraryHandle_);
}

const HIDTemperatureReader::HIDAPI& HIDTemperatureReader::api() {
  // Runs once even when the library or a function is missing; the empty slots then stay empty,
  // without another try.
  std::call_once(apiOnce_, [this] {
    libraryHandle_ = library_->open(hid::libraryPath, hid::libraryOpenMode);
    if (libraryHandle_ == 0) return;
    auto resolve = [this]<class Function>(std::optional<Function>& slot, std::string_view name) {
      auto found = library_->symbol(libraryHandle_, name);
      if (!found) return;
      // The slot's own type decides which signature is accepted; a symbol of another type or a
      // null pointer leaves it empty.
      if (auto* function = std::get_if<Function>(&*found); function && *function) slot = *function;
    };
    resolve(api_.create, hid::createName);
    resolve(api_.setMatching, hid::setMatchingName);
    resolve(api_.copyServices, hid::copyServicesName);
    resolve(api_.copyProperty, hid::copyPropertyName);
    resolve(api_.copyEvent, hid::copyEventName);
    resolve(api_.getFloatValue, hid::getFloatValueName);
  });
  return api_;
}

std::vector<HIDTemperatureReader::Reading> HIDTemperatureReader::readings() {
  const double now = clock_->uptime();
  bool load = false;
  std::vector<Reading> copy;
  {
    std::lock_guard guard(readingsCache_.lock);
    // While a load runs, other callers get the previous list, which is empty until the first load
    // finishes.
    if (now - readingsCache_.lastReadUptime > reloadIntervalSeconds && !readingsCache_.loadInProgress) {
      readingsCache_.loadInProgress = true;
      load = true;
    } else {
      copy = readingsCache_.cached;
    }
  }
  if (!load) return copy;
  // Runs outside the lock so that slow sensors do not block the other queue; loadInProgress keeps
  // a second load out.
  std::vector<Reading> fresh = loadReadings();
  // Taken after the load, so the interval counts from its end.
  const double loadedAt = clock_->uptime();
  std::lock_guard guard(readingsCache_.lock);
  readingsCache_.cached = fresh;
  readingsCache_.lastReadUptime = loadedAt;
  readingsCache_.loadInProgress = false;
  return fresh;
}

std::vector<HIDTemperatureReader::Reading> HIDTemperatureReader::loadReadings() {
  const HIDAPI& f = api();
  std::vector<Reading> out;
  // The functions are dereferenced below without further tests, so one missing function gives up
  // the whole load.
  if (!f.create || !f.setMatching || !f.copyServices || !f.copyProperty || !f.copyEvent || !f.getFloatValue) {
    return out;
  }
  const platform::HIDObject client = (*f.create)();
  if (!client) return out;
  (*f.setMatching)(client, {{std::string(hid::primaryUsagePageKey), hid::vendorUsagePage},
                            {std::string(hid::primaryUsageKey), hid::temperatureSensorUsage}});
  const auto services = (*f.copyServices)(client);
  if (!services) return out;
  out.reserve(services->size());
  for (const platform::HIDObject& service : *services) {
    if (!service) continue;
    const auto product = (*f.copyProperty)(service, hid::productKey);
    // Points into product, which must outlive the uses of name below.
    const std::string* name = product ? std::get_if<std::string>(&*product) : nullptr;
    if (!name || name->empty()) continue;
    const platform::HIDObject event = (*f.copyEvent)(service, hid::temperatureEventType, 0, 0);
    if (!event) continue;
    Reading reading;
    // Stored without a range check; callers must filter implausible or non-finite values.
    reading.value = (*f.getFloatValue)(event, hid::temperatureLevelField);
    reading.normalizedName.reserve(name->size());
    // The cast is needed because tolower is undefined for negative char values. Spaces stay, so
    // callers can match prefixes such as "pmu tp".
    for (char c : *name) reading.normalizedName.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    out.push_back(std::move(reading));
  }
  return out;
}

}  // namespace hv::providers
