/*
 * Joins two views of the graphics hardware into one list of records. read() takes the device list,
 * cached for a few seconds, and makes a fresh pass over the accelerator services, whose statistics
 * are flattened to path and number pairs, searched by term and sorted. Devices then claim entries
 * in list order, and a device that finds none still gives a record with its identity fields.
 * Without devices the registry entries themselves become the records. The cache and buffers are
 * members used without a lock, so calls must not overlap.
 */
#include "providers/gpu_reader.h"

#include <algorithm>
#include <cmath>

#include "platform/unicode.h"
#include "providers/sysctl.h"

namespace hv::providers {

namespace {

// Pairs past this cap are dropped in dictionary order, so a term that first appears later in a
// huge dictionary is not found.
constexpr std::size_t maximumFlattenedPairs = 512;
// Depth starts at 0 for the outermost dictionary, so levels 0 to 3 are read and a dictionary at
// level 4 is skipped.
constexpr int maximumDepth = 3;

bool contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// Lower case for key paths (the terms are plain ASCII, but a driver may use
// any letters in its keys).
std::string lowerCased(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = platform::unicode::decode(text, i, cp);
    if (n == 0) {
      // A byte that does not decode is copied unchanged and stepped over singly, so the loop still
      // advances and the rest of the key is lowered.
      out.push_back(text[i]);
      ++i;
      continue;
    }
    platform::unicode::append(out, platform::unicode::toLower(cp));
    i += n;
  }
  return out;
}

// Two normalized names are related when both are non-empty and one contains
// the other.
bool related(const std::string& a, const std::string& b) {
  // An empty string is found in any string, so without the two empty tests a nameless entry would
  // be related to every device.
  return !a.empty() && !b.empty() && (a == b || contains(a, b) || contains(b, a));
}

}  // namespace

GPUReader::GPUReader(Services services) : services_(std::move(services)) {}

const std::vector<std::string>& GPUReader::utilizationKeys() {
  // The order is the preference: percentValue tries one term on all pairs before moving to the
  // next. Terms must be lower case because the paths they are compared with are.
  static const std::vector<std::string> keys = {"device utilization %", "gpu activity(%)", "gpu utilization",
                                                "gpu core utilization"};
  return keys;
}
const std::vector<std::string>& GPUReader::temperatureTerms() {
  // The bare "temperature" is contained in the other terms and must stay last. Placed first, it
  // would accept a "memory temperature" listed ahead of "gpu temperature".
  static const std::vector<std::string> terms = {"gpu temperature", "temperature(c)", "temperature c",
                                                 "temperature"};
  return terms;
}
const std::vector<std::string>& GPUReader::usedMemoryTerms() {
  static const std::vector<std::string> terms = {"vram used", "vram,used", "vram_used"};
  return terms;
}
const std::vector<std::string>& GPUReader::totalMemoryTerms() {
  static const std::vector<std::string> terms = {"vram total", "vram,total", "vram_total"};
  return terms;
}

// A name without letters or numbers gives an empty result, which related() matches with nothing.
std::string GPUReader::normalizedName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    const std::size_t n = platform::unicode::decode(name, i, cp);
    if (n == 0) {  // not UTF-8: the byte is neither letter nor number
      ++i;
      continue;
    }
    cp = platform::unicode::toLower(cp);
    if (platform::unicode::isLetterOrNumber(cp)) platform::unicode::append(out, cp);
    i += n;
  }
  return out;
}

// Filters one level; nested dictionaries are copied as they are and filtered when
// appendNumericValues descends into them.
platform::PropertyDictionary GPUReader::stringKeyedDictionary(const platform::PropertyDictionary& dictionary) {
  platform::PropertyDictionary out;
  for (const auto& entry : dictionary.entries()) {
    if (entry.textKey()) out.set(entry.key, entry.value);
  }
  return out;
}

// A missing property or one that is not a dictionary gives an empty result, so the service still
// gets a registry entry, without figures, and still counts during matching.
platform::PropertyDictionary GPUReader::performanceStatistics(const platform::AcceleratorService& service) {
  auto property = service.createProperty(platform::performanceStatisticsKey);
  if (!property) return {};
  const platform::PropertyDictionary* dictionary = property->dictionary();
  if (!dictionary) return {};
  // The property is local to this call, so its dictionary can be moved out; a filtered copy is
  // built just when some key is not text.
  if (dictionary->allKeysAreText()) return std::move(*std::get_if<platform::PropertyDictionary>(&property->storage));
  return stringKeyedDictionary(*dictionary);
}

void GPUReader::appendNumericValues(const platform::PropertyDictionary& dictionary, const std::string& prefix,
                                    int depth, FlattenedValues& result) {
  if (depth > maximumDepth || result.size() >= maximumFlattenedPairs) return;
  for (const auto& entry : dictionary.entries()) {
    // Checked again per entry because this loop or a nested call may have filled the result
    // meanwhile.
    if (result.size() >= maximumFlattenedPairs) return;
    const std::string* key = entry.textKey();
    if (!key) continue;
    // Joining with a dot keeps the inner key intact: "VRAM Used" inside "Memory" becomes
    // "memory.vram used", which still contains the term "vram used".
    const std::string path = prefix.empty() ? *key : prefix + "." + *key;
    if (auto number = entry.value.number()) {
      result.emplace_back(lowerCased(path), *number);
    } else if (const platform::PropertyDictionary* nested = entry.value.dictionary()) {
      if (nested->allKeysAreText()) appendNumericValues(*nested, path, depth + 1, result);
      else appendNumericValues(stringKeyedDictionary(*nested), path, depth + 1, result);
    }
  }
}

// Returns a fraction from 0 to 1. A match with an unusable value does not end the search: the next
// pair is tried, then the next term.
std::optional<double> GPUReader::percentValue(const FlattenedValues& values, const std::vector<std::string>& keys) {
  for (const std::string& preferred : keys) {
    for (const auto& [key, number] : values) {
      if (!contains(key, preferred)) continue;
      double v = number;
      // Without "%" in the path, a value from 0 to 1 is taken as a fraction: 0.37 becomes 37 and
      // returns as 0.37, and 1 means fully busy. With "%" in the path, 1 stays one percent and
      // returns 0.01.
      if (!contains(key, "%") && v >= 0 && v <= 1) v *= 100;
      if (std::isfinite(v) && v >= 0 && v <= 100) return v / 100;
    }
  }
  return std::nullopt;
}

std::optional<double> GPUReader::temperatureValue(const FlattenedValues& values) {
  for (const std::string& term : temperatureTerms()) {
    for (const auto& [key, v] : values) {
      // Both limits are accepted. A reading outside them is passed over, so a later pair or a
      // broader term can still answer.
      if (contains(key, term) && std::isfinite(v) && v >= -20 && v <= 150) return v;
    }
  }
  return std::nullopt;
}

// Returns bytes, scaled by a unit found anywhere in the path, or the plain number when there is
// none. "vram used mb" with 512 gives 536870912.
std::optional<std::uint64_t> GPUReader::byteValue(const FlattenedValues& values,
                                                  const std::vector<std::string>& terms) {
  for (const std::string& term : terms) {
    for (const auto& [key, v] : values) {
      if (!contains(key, term) || !std::isfinite(v) || v < 0) continue;
      double multiplier = 1;
      // GB, MB and KB are powers of 1024 here, the same as GiB, MiB and KiB; "gb" counts just
      // after a space.
      if (contains(key, "gib") || contains(key, " gb")) multiplier = 1073741824.0;
      else if (contains(key, "mib") || contains(key, "mb")) multiplier = 1048576.0;
      else if (contains(key, "kib") || contains(key, "kb")) multiplier = 1024.0;
      const double s = v * multiplier;
      // Converting a double of 2^64 or more to a 64-bit integer is undefined, so such values are
      // skipped. The limit is 2^64 itself because 2^64 - 1 has no exact double.
      if (s >= 18446744073709551616.0) continue;
      return static_cast<std::uint64_t>(s);
    }
  }
  return std::nullopt;
}

// The model property may be text or raw bytes; any other type gives no name.
std::optional<std::string> GPUReader::deviceName(const platform::AcceleratorService& service) {
  auto property = service.createProperty(platform::modelKey);
  if (!property) return std::nullopt;
  if (const std::string* text = property->text()) {
    if (text->empty()) return std::nullopt;
    return *text;
  }
  if (const platform::PropertyBytes* bytes = property->bytes()) {
    // Bytes count up to the first zero, or all of them when there is none, which drops padding
    // after a C string.
    auto end = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
    std::string text(bytes->begin(), end);
    if (!isValidUTF8(text)) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

std::vector<GPUReader::MetalDeviceMetadata> GPUReader::metalDeviceMetadata() {
  const double now = services_.clock->uptime();
  // The first call has no stored time and always refreshes. After a refresh at uptime 100, a call
  // at 109 gets the cache and one at 110 refreshes. An empty list is cached too.
  if (lastMetalMetadataRefreshUptime_ && now - *lastMetalMetadataRefreshUptime_ < metalRefreshIntervalSeconds) {
    return cachedMetalDevices_;
  }
  std::vector<platform::GraphicsDevice> devices = services_.devices->copyAllDevices();
  if (auto defaultDevice = services_.devices->createSystemDefaultDevice()) {
    auto it = std::find_if(devices.begin(), devices.end(), [&](const platform::GraphicsDevice& d) {
      return d.registryID == defaultDevice->registryID;
    });
    // Moves the default device to the front and keeps the others in order: a, b, c with default c
    // becomes c, a, b. The test against end() is needed because it + 1 would be invalid there.
    // This order is also the order of the records and of the claims in read().
    if (it != devices.end() && it != devices.begin()) std::rotate(devices.begin(), it, it + 1);
  }
  std::vector<MetalDeviceMetadata> metadata;
  metadata.reserve(devices.size());
  for (const platform::GraphicsDevice& d : devices) {
    metadata.push_back(MetalDeviceMetadata{
        std::to_string(d.registryID), d.registryID, d.name, normalizedName(d.name), d.hasUnifiedMemory,
        d.recommendedMaxWorkingSetSize ? std::optional(d.recommendedMaxWorkingSetSize) : std::nullopt});
  }
  cachedMetalDevices_ = metadata;
  lastMetalMetadataRefreshUptime_ = now;
  return metadata;
}

// Returns nullopt when the enumeration fails, but an empty list when it succeeds and finds no
// service; read() treats the two differently when there are no devices.
std::optional<std::vector<GPUReader::RegistryStats>> GPUReader::readRegistryStats() {
  registryStatsBuffer_.clear();
  const bool enumerated = services_.registry->forEachMatchingService(
      platform::acceleratorClassName, [&](const platform::AcceleratorService& service) {
        const platform::PropertyDictionary stats = performanceStatistics(service);
        // Cleared per service, so one service's figures cannot answer for another; the four
        // searches below all read this buffer.
        flattenedValueBuffer_.clear();
        appendNumericValues(stats, "", 0, flattenedValueBuffer_);
        RegistryStats entry;
        entry.name = deviceName(service);
        entry.registryEntryID = service.registryEntryID();
        entry.utilization = percentValue(flattenedValueBuffer_, utilizationKeys());
        entry.temperature = temperatureValue(flattenedValueBuffer_);
        entry.vramUsed = byteValue(flattenedValueBuffer_, usedMemoryTerms());
        entry.vramTotal = byteValue(flattenedValueBuffer_, totalMemoryTerms());
        // Needs entry.name from above; a nameless entry gets "", which rules it out of matching by
        // name.
        entry.normalizedName = normalizedName(entry.name.value_or(""));
        registryStatsBuffer_.push_back(std::move(entry));
        flattenedValueBuffer_.clear();
      });
  if (!enumerated) return std::nullopt;
  // A fixed order keeps the positions, and with them the "registry-fallback-" ids, independent of
  // enumeration order, except among entries equal in name and without an ID. Entries with an ID
  // precede those without.
  std::stable_sort(registryStatsBuffer_.begin(), registryStatsBuffer_.end(),
                   [](const RegistryStats& a, const RegistryStats& b) {
                     if (a.normalizedName != b.normalizedName) return a.normalizedName < b.normalizedName;
                     if (a.registryEntryID.has_value() != b.registryEntryID.has_value()) {
                       return a.registryEntryID.has_value();
                     }
                     // Here both IDs are present or both absent; two absent ones compare as equal.
                     return a.registryEntryID && *a.registryEntryID < *b.registryEntryID;
                   });
  return registryStatsBuffer_;
}

// Tries three rules from strict to loose and returns an index into registry. i is the device's
// position in metal, and excluding holds the indexes already claimed, which the caller must keep
// up to date.
std::optional<std::size_t> GPUReader::matchingRegistryStatsIndex(const MetalDeviceMetadata& device,
                                                                 std::size_t i,
                                                                 const std::vector<RegistryStats>& registry,
                                                                 const std::vector<MetalDeviceMetadata>& metal,
                                                                 const std::unordered_set<std::size_t>& excluding) {
  // 1. By registry ID.
  for (std::size_t k = 0; k < registry.size(); ++k) {
    // An entry without an ID never equals a device's ID, so it is left to the later rules.
    if (!excluding.count(k) && registry[k].registryEntryID == device.registryEntryID) return k;
  }
  // 2. By name, unless another device's name is related to this one's.
  const std::string& n = device.normalizedName;
  if (!n.empty()) {
    bool ambiguous = false;
    for (std::size_t j = 0; j < metal.size() && !ambiguous; ++j) {
      // Devices named "radeonpro" and "radeonprovega" are related, so neither is matched by name;
      // the same goes for two identical cards.
      ambiguous = j != i && related(metal[j].normalizedName, n);
    }
    if (!ambiguous) {
      std::vector<std::size_t> candidates;
      for (std::size_t k = 0; k < registry.size(); ++k) {
        const RegistryStats& entry = registry[k];
        bool claimedByOther = false, relatedToOther = false;
        for (std::size_t j = 0; j < metal.size(); ++j) {
          if (j == i) continue;
          // An entry carrying another device's ID is reserved for that device, even if its turn
          // comes later in read().
          claimedByOther = claimedByOther || entry.registryEntryID == metal[j].registryEntryID;
          relatedToOther = relatedToOther || related(entry.normalizedName, metal[j].normalizedName);
        }
        if (!claimedByOther && related(entry.normalizedName, n) && !relatedToOther) candidates.push_back(k);
      }
      // Already claimed entries are counted as candidates too, so two fitting entries give no
      // match even after one is taken.
      if (candidates.size() == 1 && !excluding.count(candidates.front())) return candidates.front();
    }
  }
  // 3. One device, one entry.
  if (metal.size() == 1 && registry.size() == 1 && i == 0 && !excluding.count(0)) {
    const std::string& r = registry[0].normalizedName;
    // Two known but unrelated names forbid the pairing; a missing name on either side allows it.
    if (!n.empty() && !r.empty() && !related(n, r)) return std::nullopt;
    return 0;
  }
  return std::nullopt;
}

// Asks the controller first and turns to the HID sensors when it gives nothing, as with a chip
// generation that has no key list. The value belongs to the chip, not to a particular device.
std::optional<double> GPUReader::gpuTemperatureFallback() {
  if (!services_.temperatures || !services_.temperatures->platform().isAppleSilicon) return std::nullopt;
  const std::vector<std::string>& keys = services_.temperatures->cachedAppleSiliconGPUKeys();
  if (auto hottest = services_.temperatures->smc().readHottest(keys)) return hottest;
  std::optional<double> best;
  for (const HIDTemperatureReader::Reading& reading : services_.temperatures->hid().readings()) {
    const std::string& name = reading.normalizedName;
    // These names are lowered but keep their spaces, unlike normalizedName() here. rfind(x, 0) ==
    // 0 tests for a prefix. "pmu tp2g" counts, "pmu tp2" does not.
    const bool isGPUSensor =
        name.rfind("gpu mtr temp sensor", 0) == 0 || name.rfind("pmu2 tdie", 0) == 0 ||
        name.rfind("pmu2 tdev", 0) == 0 || (name.rfind("pmu tp", 0) == 0 && !name.empty() && name.back() == 'g') ||
        contains(name, "gpu");
    if (!isGPUSensor || !std::isfinite(reading.value)) continue;
    double v = reading.value;
    // A large "tdev" value is taken as scaled by 256, so 10240 becomes 40. This must come before
    // the range test, which would reject it.
    if (contains(name, "tdev") && v > 130) v /= 256;
    if (v > 0 && v < 150) best = std::max(best.value_or(v), v);
  }
  return best;
}

// Returns nullopt when there are no devices and the enumeration failed; an empty list means that
// the enumeration worked but found nothing.
std::optional<std::vector<model::GPUStats>> GPUReader::read() {
  const std::vector<MetalDeviceMetadata> metal = metalDeviceMetadata();
  std::optional<std::vector<RegistryStats>> registry = readRegistryStats();

  bool fallbackComputed = false;
  std::optional<double> fallback;
  auto temperatureFallback = [&] {
    // The flag is separate because nullopt is a valid outcome; without it a failed lookup would be
    // repeated for further devices.
    if (!fallbackComputed) {
      fallback = gpuTemperatureFallback();
      fallbackComputed = true;
    }
    return fallback;
  };

  if (registry && metal.empty()) {
    std::vector<model::GPUStats> records;
    records.reserve(registry->size());
    for (std::size_t i = 0; i < registry->size(); ++i) {
      const RegistryStats& s = (*registry)[i];
      model::GPUStats g;
      g.id = s.registryEntryID ? "registry-" + std::to_string(*s.registryEntryID)
                               : "registry-fallback-" + std::to_string(i);
      g.name = s.name.value_or("Graphics Device");
      g.isUnifiedMemory = false;
      g.utilization = s.utilization;
      g.vramUsedBytes = s.vramUsed;
      g.vramTotalBytes = s.vramTotal;
      g.temperatureCelsius = s.temperature;
      // With several entries a chip-wide temperature could not be assigned to one of them.
      if (!g.temperatureCelsius && registry->size() == 1) g.temperatureCelsius = temperatureFallback();
      records.push_back(std::move(g));
    }
    return records;
  }
  if (!registry && metal.empty()) return std::nullopt;

  // With devices but a failed enumeration, an empty list lets the records go out without registry
  // figures. The pointer s below refers into this vector, so it must not change during the loop.
  const std::vector<RegistryStats> entries = registry ? std::move(*registry) : std::vector<RegistryStats>{};
  matchedRegistryIndexBuffer_.clear();
  matchedRegistryIndexBuffer_.reserve(std::min(entries.size(), metal.size()));
  std::vector<model::GPUStats> records;
  records.reserve(metal.size());
  for (std::size_t i = 0; i < metal.size(); ++i) {
    const MetalDeviceMetadata& d = metal[i];
    const RegistryStats* s = nullptr;
    if (auto k = matchingRegistryStatsIndex(d, i, entries, metal, matchedRegistryIndexBuffer_)) {
      // Claimed before the next device is matched, so that one entry cannot supply two records.
      matchedRegistryIndexBuffer_.insert(*k);
      s = &entries[*k];
    }
    model::GPUStats g;
    g.id = d.id;
    g.name = d.name;
    g.isUnifiedMemory = d.isUnifiedMemory;
    g.recommendedWorkingSetBytes = d.recommendedWorkingSetBytes;
    if (s) {
      g.utilization = s->utilization;
      g.vramUsedBytes = s->vramUsed;
      g.vramTotalBytes = s->vramTotal;
      g.temperatureCelsius = s->temperature;
    }
    // The fallback reads the Apple chip's own sensors, so a device with separate memory keeps an
    // absent temperature.
    if (!g.temperatureCelsius && d.isUnifiedMemory) g.temperatureCelsius = temperatureFallback();
    records.push_back(std::move(g));
  }
  return records;
}

}  // namespace hv::providers
