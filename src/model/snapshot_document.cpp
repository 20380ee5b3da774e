/*
 * Turns a snapshot into JSON text and back. Encoding goes through the value() overloads, which
 * build a JsonValue tree with ObjectBuilder that writeJson then prints. Decoding parses the text
 * into a json tree, which one ObjectReader per object walks with the decode functions. Those
 * readers share one failure slot: after the first problem the remaining reads give neutral values,
 * and decodedSnapshot checks the slot before it returns anything. Member names are spelled once on
 * each side and have to agree.
 */
#include "model/snapshot_document.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/iso8601_date.h"
#include "model/json_writer.h"

namespace hv::model {

namespace {

// ---- Encoding: each record lists its members in field order; the writer
// puts every object in document order.

JsonValue value(const std::string& v) { return JsonValue::text(v); }
// Overloads are chosen by the exact type of a field. A string literal passed as a value would land
// here, since a pointer converts to bool before it converts to std::string; pass text as
// std::string.
JsonValue value(bool v) { return JsonValue::boolean(v); }
JsonValue value(double v) { return JsonValue::number(v); }
JsonValue value(std::int32_t v) { return JsonValue::integer(v); }
JsonValue value(std::int64_t v) { return JsonValue::integer(v); }
JsonValue value(std::uint64_t v) { return JsonValue::unsignedInteger(v); }
// Declared ahead for ObjectBuilder::add, which has to find it for lists such as
// std::vector<double>; the definition follows the builder because it needs nothing from it but the
// same overloads.
template <class T>
JsonValue value(const std::vector<T>& list);
// Declared before their first use in templates: the records live in another
// namespace, so argument-dependent lookup would not find these.
JsonValue value(const CPUStats& c);
JsonValue value(const MemoryStats& m);
JsonValue value(const NetworkInterfaceStats& i);
JsonValue value(const NetworkStats& n);
JsonValue value(const GPUStats& g);
JsonValue value(const VolumeStats& v);
JsonValue value(const ProcessStats& p);
JsonValue value(const SystemInfoStats& s);
JsonValue value(const PowerStats& p);

// Gathers the members of one object in call order. The chained calls work on a temporary, which
// lives until the end of the full expression, so build() has to close the same chain.
class ObjectBuilder {
 public:
  // The capacity is the number of add() calls in the chain, optional members included, so that
  // adding never reallocates. Fewer members may result when optionals are absent.
  explicit ObjectBuilder(std::size_t capacity) { members_.reserve(capacity); }

  template <class T>
  ObjectBuilder& add(std::string_view name, const T& v) {
    members_.push_back(JsonMember{name, value(v)});
    return *this;
  }
  // An optional value is a member only when present.
  template <class T>
  ObjectBuilder& add(std::string_view name, const std::optional<T>& v) {
    // Absent means no member at all, not null; a present zero is still written. The dereferenced
    // value goes to the overload above, as overload resolution prefers this one just for
    // std::optional.
    if (v) add(name, *v);
    return *this;
  }

  // Moves the members out, so it is the last call on a builder.
  JsonValue build() { return JsonValue::object(std::move(members_)); }

 private:
  JsonObject members_;
};

// Elements keep their list order. An empty list becomes an empty array rather than a missing
// member, which matters because the reader requires its arrays to be there.
template <class T>
JsonValue value(const std::vector<T>& list) {
  JsonArray elements;
  elements.reserve(list.size());
  for (const T& element : list) elements.push_back(value(element));
  return JsonValue::array(std::move(elements));
}

// A new field needs a line here and one in decodeCPU. If it is read there as required, documents
// written without it are refused; reading it as optional keeps them readable.
JsonValue value(const CPUStats& c) {
  return ObjectBuilder(11)
      .add("model", c.model)
      .add("totalUsage", c.totalUsage)
      .add("userUsage", c.userUsage)
      .add("systemUsage", c.systemUsage)
      .add("idleUsage", c.idleUsage)
      .add("perCoreUsage", c.perCoreUsage)
      .add("logicalCoreCount", c.logicalCoreCount)
      .add("physicalCoreCount", c.physicalCoreCount)
      .add("loadAverage", c.loadAverage)
      .add("nominalFrequencyHz", c.nominalFrequencyHz)
      .add("temperatureCelsius", c.temperatureCelsius)
      .build();
}

// Byte counts go through the unsigned overload, so values above the signed 64-bit maximum keep
// their exact digits.
JsonValue value(const MemoryStats& m) {
  return ObjectBuilder(7)
      .add("totalBytes", m.totalBytes)
      .add("usedBytes", m.usedBytes)
      .add("activeBytes", m.activeBytes)
      .add("wiredBytes", m.wiredBytes)
      .add("compressedBytes", m.compressedBytes)
      .add("cachedBytes", m.cachedBytes)
      .add("availableBytes", m.availableBytes)
      .build();
}

JsonValue value(const NetworkInterfaceStats& i) {
  return ObjectBuilder(8)
      .add("name", i.name)
      .add("ipv4Address", i.ipv4Address)
      .add("ipv6Address", i.ipv6Address)
      .add("receivedBytes", i.receivedBytes)
      .add("sentBytes", i.sentBytes)
      .add("downloadBytesPerSecond", i.downloadBytesPerSecond)
      .add("uploadBytesPerSecond", i.uploadBytesPerSecond)
      .add("isPointToPoint", i.isPointToPoint)
      .build();
}

// The interface list is encoded by the vector template, which calls the overload for one interface
// on each element.
JsonValue value(const NetworkStats& n) {
  return ObjectBuilder(7)
      .add("hostname", n.hostname)
      .add("primaryInterfaceName", n.primaryInterfaceName)
      .add("primaryIPv4Address", n.primaryIPv4Address)
      .add("primaryIPv6Address", n.primaryIPv6Address)
      .add("downloadBytesPerSecond", n.downloadBytesPerSecond)
      .add("uploadBytesPerSecond", n.uploadBytesPerSecond)
      .add("interfaces", n.interfaces)
      .build();
}

// Five of the eight members are optional: a GPU with no readings is written with just `id`, `name`
// and `isUnifiedMemory`.
JsonValue value(const GPUStats& g) {
  return ObjectBuilder(8)
      .add("id", g.id)
      .add("name", g.name)
      .add("isUnifiedMemory", g.isUnifiedMemory)
      .add("utilization", g.utilization)
      .add("temperatureCelsius", g.temperatureCelsius)
      .add("vramUsedBytes", g.vramUsedBytes)
      .add("vramTotalBytes", g.vramTotalBytes)
      .add("recommendedWorkingSetBytes", g.recommendedWorkingSetBytes)
      .build();
}

JsonValue value(const VolumeStats& v) {
  return ObjectBuilder(7)
      .add("name", v.name)
      .add("path", v.path)
      .add("totalBytes", v.totalBytes)
      .add("availableBytes", v.availableBytes)
      .add("isInternal", v.isInternal)
      .add("isRemovable", v.isRemovable)
      .add("isReadOnly", v.isReadOnly)
      .build();
}

JsonValue value(const ProcessStats& p) {
  return ObjectBuilder(5)
      .add("pid", p.pid)
      .add("name", p.name)
      .add("command", p.command)
      .add("cpuPercent", p.cpuPercent)
      .add("residentMemoryBytes", p.residentMemoryBytes)
      .build();
}

// The thermal state travels as its text, in both directions, without being matched against the
// thermal_state constants.
JsonValue value(const SystemInfoStats& s) {
  return ObjectBuilder(9)
      .add("hostName", s.hostName)
      .add("hardwareModel", s.hardwareModel)
      .add("operatingSystem", s.operatingSystem)
      .add("kernelVersion", s.kernelVersion)
      .add("architecture", s.architecture)
      .add("isRunningUnderRosetta", s.isRunningUnderRosetta)
      .add("uptimeSeconds", s.uptimeSeconds)
      .add("thermalState", s.thermalState)
      .add("lowPowerModeEnabled", s.lowPowerModeEnabled)
      .build();
}

JsonValue value(const PowerStats& p) {
  return ObjectBuilder(6)
      .add("name", p.name)
      .add("chargeFraction", p.chargeFraction)
      .add("isCharging", p.isCharging)
      .add("isConnectedToAC", p.isConnectedToAC)
      .add("timeRemainingMinutes", p.timeRemainingMinutes)
      .add("cycleCount", p.cycleCount)
      .build();
}

// ---- Reading back. The first problem found is kept and ends the reading;
// the getters return neutral values after it so that the code reads as a
// list of members.

using nlohmann::json;

// Reads the members of one JSON object. It owns neither the object nor the failure slot, so the
// parsed tree and the slot have to outlive it. Required getters return a neutral value only once a
// failure is recorded, so a caller can tell a real zero from a failed read by the slot alone.
class ObjectReader {
 public:
  // A null `object` is accepted silently: it comes from a member lookup that has already recorded
  // its failure, or from a reading that has already ended.
  ObjectReader(const json* object, std::string path, std::optional<DecodingError>& failure)
      : object_(object), path_(std::move(path)), failure_(failure) {
    if (object_ && !object_->is_object()) {
      // Only the root has an empty path. The text "[1]" gives "the document is not an object",
      // while an array under `cpu` gives "cpu is not an object".
      fail(path_.empty() ? "the document is not an object" : path_ + " is not an object");
      object_ = nullptr;
    }
  }

  // The required getters wrap the optional ones with `required` set, which turns absence into a
  // failure; the fallback is then never part of a returned snapshot.
  std::string text(std::string_view name) { return optionalText(name, true).value_or(""); }
  std::optional<std::string> optionalText(std::string_view name, bool required = false) {
    const json* v = member(name, required);
    if (!v) return std::nullopt;
    if (!v->is_string()) {
      wrongType(name, "a string");
      return std::nullopt;
    }
    return v->get<std::string>();
  }

  bool boolean(std::string_view name) {
    const json* v = member(name, true);
    if (!v) return false;
    // No conversion is attempted: 0, 1 and "true" are all refused.
    if (!v->is_boolean()) {
      wrongType(name, "a boolean");
      return false;
    }
    return v->get<bool>();
  }

  double number(std::string_view name) { return optionalNumber(name, true).value_or(0); }
  // Whole numbers are accepted too, so 2 reads as 2.0.
  std::optional<double> optionalNumber(std::string_view name, bool required = false) {
    const json* v = member(name, required);
    if (!v) return std::nullopt;
    return asNumber(*v, qualified(name));
  }

  std::int64_t integer(std::string_view name) { return optionalInteger(name, true).value_or(0); }
  std::optional<std::int64_t> optionalInteger(std::string_view name, bool required = false) {
    const json* v = member(name, required);
    if (!v) return std::nullopt;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so both
    // forms are handled. 42 passes here and -5 passes the next test. 9223372036854775808 is one
    // above the signed maximum and fails both, as does 2.0, which is stored as floating point.
    if (v->is_number_unsigned() &&
        v->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(v->get<std::uint64_t>());
    }
    // is_number_integer() is true for unsigned values as well; without the second condition an
    // unsigned value too large for the test above would be converted and wrap to a negative
    // number.
    if (v->is_number_integer() && !v->is_number_unsigned()) return v->get<std::int64_t>();
    wrongType(name, "a signed 64-bit integer");
    return std::nullopt;
  }

  std::int32_t integer32(std::string_view name) {
    const std::optional<std::int64_t> v = optionalInteger(name, true);
    // The failure is already recorded here, by the lookup or by the 64-bit check.
    if (!v) return 0;
    // Checked before the narrowing cast: 2147483648 fits 64 bits but is refused here instead of
    // becoming a different pid.
    if (*v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max()) {
      wrongType(name, "a signed 32-bit integer");
      return 0;
    }
    return static_cast<std::int32_t>(*v);
  }

  std::uint64_t count(std::string_view name) { return optionalCount(name, true).value_or(0); }
  std::optional<std::uint64_t> optionalCount(std::string_view name, bool required = false) {
    const json* v = member(name, required);
    if (!v) return std::nullopt;
    // Negative numbers are stored as signed and fail this test; so do 5.0 and integers above the
    // unsigned 64-bit maximum, which the parser keeps as floating point.
    if (!v->is_number_unsigned()) {
      wrongType(name, "an unsigned integer");
      return std::nullopt;
    }
    return v->get<std::uint64_t>();
  }

  // Fails in two steps: a missing or non-text member is reported by optionalText, a text that does
  // not parse is reported here. Either way the result is distantPast.
  Date date(std::string_view name) {
    const std::optional<std::string> t = optionalText(name, true);
    if (!t) return distantPast;
    if (auto d = parseISO8601(*t)) return *d;
    wrongType(name, "an ISO 8601 date");
    return distantPast;
  }

  std::vector<double> numbers(std::string_view name) {
    std::vector<double> out;
    const json* v = array(name);
    if (!v) return out;
    for (std::size_t i = 0; i < v->size(); ++i) {
      // A bad element is pushed as 0 and the loop goes on; this is harmless because the failure
      // discards the whole snapshot, and fail() keeps the first message, such as
      // "cpu.perCoreUsage[3] is not a number".
      out.push_back(asNumber((*v)[i], indexed(name, i)).value_or(0));
    }
    return out;
  }

  // A nested object read by `decode(ObjectReader&)`.
  template <class Decode>
  auto object(std::string_view name, Decode decode) {
    // `decode` runs even when the member is missing: the nested reader then has no object and
    // every getter returns its neutral value. Passing on `failure_` makes a problem inside the
    // nested object stop the outer reading too.
    ObjectReader nested(member(name, true), qualified(name), failure_);
    return decode(nested);
  }
  template <class Decode>
  auto optionalObject(std::string_view name, Decode decode) -> std::optional<decltype(decode(*this))> {
    // Missing and null both give an absent result without a failure; a present value that is not
    // an object fails in the nested reader's constructor.
    const json* v = member(name, false);
    if (!v) return std::nullopt;
    ObjectReader nested(v, qualified(name), failure_);
    return decode(nested);
  }
  template <class Decode>
  auto objects(std::string_view name, Decode decode) {
    // The element type is whatever `decode` returns. The list itself is required, though it may be
    // empty.
    std::vector<decltype(decode(*this))> out;
    const json* v = array(name);
    if (!v) return out;
    out.reserve(v->size());
    // Stops at the first bad element, since each further one would only be decoded into neutral
    // values.
    for (std::size_t i = 0; i < v->size() && !failure_; ++i) {
      ObjectReader nested(&(*v)[i], indexed(name, i), failure_);
      out.push_back(decode(nested));
    }
    return out;
  }

 private:
  // Builds the path used in messages: `cpu` at the root, `cpu.model` one level down. With
  // indexed() this gives paths such as `network.interfaces[0].name`.
  std::string qualified(std::string_view name) const {
    return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
  }
  std::string indexed(std::string_view name, std::size_t i) const {
    return qualified(name) + "[" + std::to_string(i) + "]";
  }

  // The first message wins; later calls, such as those from code that continues after a failure,
  // leave it unchanged.
  void fail(std::string message) {
    if (!failure_) failure_ = DecodingError{std::move(message)};
  }

  // Any error so far makes every further member absent, so a reading stops
  // at its first problem. An optional member given as null reads as absent,
  // as other readers of such documents take it; a required one is then of
  // the wrong type.
  const json* member(std::string_view name, bool required) {
    if (failure_ || !object_) return nullptr;
    // Lookup is by name, so member order in the document does not matter and members that no
    // getter asks for are ignored.
    const auto it = object_->find(name);
    if (it == object_->end()) {
      if (required) fail(qualified(name) + " is missing");
      return nullptr;
    }
    // A required null passes through to the caller's type check, which reports for instance
    // "cpu.model is not a string" rather than "is missing".
    if (!required && it->is_null()) return nullptr;
    // Points into the parsed tree, which stays unmodified during the reading.
    return &*it;
  }

  // Null means that a failure is recorded, now or earlier, so callers simply return an empty list.
  const json* array(std::string_view name) {
    const json* v = member(name, true);
    if (v && !v->is_array()) {
      wrongType(name, "an array");
      return nullptr;
    }
    return v;
  }

  // Takes the finished path rather than a member name, because it also serves array elements,
  // whose path carries an index. Integers beyond 2^53 may be rounded by the conversion to double.
  std::optional<double> asNumber(const json& v, const std::string& where) {
    if (v.is_number()) return v.get<double>();
    fail(where + " is not a number");
    return std::nullopt;
  }

  void wrongType(std::string_view name, std::string_view kind) {
    fail(qualified(name) + " is not " + std::string(kind));
  }

  // Null when there is nothing to read; member() then reports every member as absent.
  const json* object_;
  std::string path_;
  // A reference, so that all nested readers and decodedSnapshot see the same slot.
  std::optional<DecodingError>& failure_;
};

// The order of the reads decides which problem is reported: if both `model` and `totalUsage` are
// missing, the message is "cpu.model is missing". The other decode functions work in the same way.
CPUStats decodeCPU(ObjectReader& r) {
  CPUStats c;
  c.model = r.text("model");
  c.totalUsage = r.number("totalUsage");
  c.userUsage = r.number("userUsage");
  c.systemUsage = r.number("systemUsage");
  c.idleUsage = r.number("idleUsage");
  c.perCoreUsage = r.numbers("perCoreUsage");
  c.logicalCoreCount = r.integer("logicalCoreCount");
  c.physicalCoreCount = r.integer("physicalCoreCount");
  c.loadAverage = r.numbers("loadAverage");
  // The optional getters here mirror the std::optional fields, which the encoder leaves out when
  // absent; a required getter would refuse such documents.
  c.nominalFrequencyHz = r.optionalCount("nominalFrequencyHz");
  c.temperatureCelsius = r.optionalNumber("temperatureCelsius");
  return c;
}

MemoryStats decodeMemory(ObjectReader& r) {
  MemoryStats m;
  m.totalBytes = r.count("totalBytes");
  m.usedBytes = r.count("usedBytes");
  m.activeBytes = r.count("activeBytes");
  m.wiredBytes = r.count("wiredBytes");
  m.compressedBytes = r.count("compressedBytes");
  m.cachedBytes = r.count("cachedBytes");
  m.availableBytes = r.count("availableBytes");
  return m;
}

NetworkInterfaceStats decodeInterface(ObjectReader& r) {
  NetworkInterfaceStats i;
  i.name = r.text("name");
  i.ipv4Address = r.optionalText("ipv4Address");
  i.ipv6Address = r.optionalText("ipv6Address");
  i.receivedBytes = r.count("receivedBytes");
  i.sentBytes = r.count("sentBytes");
  i.downloadBytesPerSecond = r.number("downloadBytesPerSecond");
  i.uploadBytesPerSecond = r.number("uploadBytesPerSecond");
  i.isPointToPoint = r.boolean("isPointToPoint");
  return i;
}

NetworkStats decodeNetwork(ObjectReader& r) {
  NetworkStats n;
  n.hostname = r.text("hostname");
  n.primaryInterfaceName = r.optionalText("primaryInterfaceName");
  n.primaryIPv4Address = r.optionalText("primaryIPv4Address");
  n.primaryIPv6Address = r.optionalText("primaryIPv6Address");
  n.downloadBytesPerSecond = r.number("downloadBytesPerSecond");
  n.uploadBytesPerSecond = r.number("uploadBytesPerSecond");
  // Each element gets its own nested reader, so a problem in the second interface is reported
  // under `network.interfaces[1]`.
  n.interfaces = r.objects("interfaces", decodeInterface);
  return n;
}

GPUStats decodeGPU(ObjectReader& r) {
  GPUStats g;
  g.id = r.text("id");
  g.name = r.text("name");
  g.isUnifiedMemory = r.boolean("isUnifiedMemory");
  g.utilization = r.optionalNumber("utilization");
  g.temperatureCelsius = r.optionalNumber("temperatureCelsius");
  g.vramUsedBytes = r.optionalCount("vramUsedBytes");
  g.vramTotalBytes = r.optionalCount("vramTotalBytes");
  g.recommendedWorkingSetBytes = r.optionalCount("recommendedWorkingSetBytes");
  return g;
}

VolumeStats decodeVolume(ObjectReader& r) {
  VolumeStats v;
  v.name = r.text("name");
  v.path = r.text("path");
  v.totalBytes = r.count("totalBytes");
  v.availableBytes = r.count("availableBytes");
  v.isInternal = r.boolean("isInternal");
  v.isRemovable = r.boolean("isRemovable");
  v.isReadOnly = r.boolean("isReadOnly");
  return v;
}

ProcessStats decodeProcess(ObjectReader& r) {
  ProcessStats p;
  // The one 32-bit field of the document, hence the getter with the narrower range check.
  p.pid = r.integer32("pid");
  p.name = r.text("name");
  p.command = r.text("command");
  p.cpuPercent = r.number("cpuPercent");
  p.residentMemoryBytes = r.count("residentMemoryBytes");
  return p;
}

SystemInfoStats decodeSystem(ObjectReader& r) {
  SystemInfoStats s;
  s.hostName = r.text("hostName");
  s.hardwareModel = r.text("hardwareModel");
  s.operatingSystem = r.text("operatingSystem");
  s.kernelVersion = r.text("kernelVersion");
  s.architecture = r.text("architecture");
  s.isRunningUnderRosetta = r.boolean("isRunningUnderRosetta");
  s.uptimeSeconds = r.number("uptimeSeconds");
  s.thermalState = r.text("thermalState");
  s.lowPowerModeEnabled = r.boolean("lowPowerModeEnabled");
  return s;
}

PowerStats decodePower(ObjectReader& r) {
  PowerStats p;
  p.name = r.text("name");
  p.chargeFraction = r.number("chargeFraction");
  p.isCharging = r.boolean("isCharging");
  p.isConnectedToAC = r.boolean("isConnectedToAC");
  // Read as signed to match the field, so negative values are accepted; `cycleCount` is treated
  // alike.
  p.timeRemainingMinutes = r.optionalInteger("timeRemainingMinutes");
  p.cycleCount = r.optionalInteger("cycleCount");
  return p;
}

}  // namespace

// Fails only when the writer does, which happens for a number that is not finite; a single NaN
// usage value therefore means no document at all.
Result<std::string, EncodingError> encodedSnapshot(const SystemSnapshot& s, SnapshotLayout layout) {
  // The timestamp's text must outlive the tree, which only refers to it.
  const std::string timestamp = formatISO8601(s.timestamp);
  // An absent `power` is left out entirely, while empty lists of GPUs, volumes or processes still
  // appear as empty arrays.
  const JsonValue document = ObjectBuilder(9)
                                 .add("timestamp", timestamp)
                                 .add("cpu", s.cpu)
                                 .add("memory", s.memory)
                                 .add("network", s.network)
                                 .add("gpus", s.gpus)
                                 .add("volumes", s.volumes)
                                 .add("processes", s.processes)
                                 .add("system", s.system)
                                 .add("power", s.power)
                                 .build();
  auto text = writeJson(document, layout == SnapshotLayout::compact ? JsonLayout::compact : JsonLayout::pretty);
  // Only the message is carried over, into the error type of this function's callers.
  if (!text) return EncodingError{text.error().message};
  // Calling value() on the moved result selects the rvalue overload, so the text is moved out
  // instead of copied.
  return std::move(text).value();
}

// Returns either a complete snapshot or the first problem, never a partly filled record.
Result<SystemSnapshot, DecodingError> decodedSnapshot(std::string_view document) {
  // With exceptions off, malformed or empty text yields a discarded value instead of a throw.
  // `root` has to stay alive for the whole function, as the readers keep pointers into it.
  const json root = json::parse(document, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return DecodingError{"the document is not valid JSON"};

  std::optional<DecodingError> failure;
  // The empty path marks the root, so its members are named without a leading dot.
  ObjectReader r(&root, "", failure);
  SystemSnapshot s;
  s.timestamp = r.date("timestamp");
  s.cpu = r.object("cpu", decodeCPU);
  s.memory = r.object("memory", decodeMemory);
  s.network = r.object("network", decodeNetwork);
  s.gpus = r.objects("gpus", decodeGPU);
  s.volumes = r.objects("volumes", decodeVolume);
  s.processes = r.objects("processes", decodeProcess);
  s.system = r.object("system", decodeSystem);
  s.power = r.optionalObject("power", decodePower);
  // The single check for all reads above; until it passes, `s` may hold neutral values in place of
  // data that could not be read.
  if (failure) return *failure;
  return s;
}

}  // namespace hv::model
