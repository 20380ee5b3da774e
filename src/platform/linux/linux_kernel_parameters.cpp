/*
 * Turns a parameter name into a typed value read from procfs or sysfs and hands its bytes to the
 * caller. valueByName asks lookup for a variant, and the type held there fixes how many bytes are
 * reported and copied. Helpers return an empty optional when a source is missing or unusable,
 * which travels up unchanged and becomes notFound, so no made-up zero reaches the caller. Nothing
 * is cached between calls.
 */
#include "platform/linux/linux_kernel_parameters.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <variant>

#include "platform/linux/cpu_facts.h"
#include "platform/linux/meminfo.h"
#include "platform/text.h"

namespace hv::platform::linux {

namespace result = kernel_parameter_result;

namespace {

using Value = std::variant<std::int32_t, std::uint64_t, std::string>;

// Accepts "cpu0" and "cpu12" but not "cpufreq" or "cpuidle", which sit in the same sysfs
// directory, nor the bare "cpu" that starts the totals line of /proc/stat.
bool isProcessorEntry(std::string_view name) {
  if (!text::startsWith(name, "cpu") || name.size() == 3) return false;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<std::string> textValue(const FileRoot& root, std::string_view path) {
  auto value = root.readValue(path);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> onlineProcessors(const FileRoot& root) {
  if (auto list = root.read("/sys/devices/system/cpu/online", 1 << 16)) {
    // A list that is present but does not parse falls through to /proc/stat, just like a missing
    // one.
    if (auto count = countCPUList(*list)) return count;
  }
  // Without the sysfs list, /proc/stat has one cpuN line per online processor.
  auto stat = root.read("/proc/stat");
  if (!stat) return std::nullopt;
  std::int64_t count = 0;
  text::forEachLine(*stat, [&](std::string_view line) {
    const auto space = line.find(' ');
    if (isProcessorEntry(line.substr(0, space))) ++count;
  });
  // Zero matching lines means the file was not understood, so no value is given instead of a count
  // of 0.
  return count > 0 ? std::optional(count) : std::nullopt;
}

// Core ids repeat between packages, so the package is part of the key. Four processors with the
// pairs (0,0), (0,0), (0,1), (0,1) give 2 cores, since hardware threads of one core collapse in
// the set. A processor lacking either id is not counted.
std::optional<std::int64_t> physicalCores(const FileRoot& root) {
  std::set<std::pair<std::int64_t, std::int64_t>> cores;
  for (const std::string& entry : root.list("/sys/devices/system/cpu")) {
    if (!isProcessorEntry(entry)) continue;
    const std::string topology = "/sys/devices/system/cpu/" + entry + "/topology/";
    const auto package = root.readInt(topology + "physical_package_id");
    const auto core = root.readInt(topology + "core_id");
    if (package && core) cores.emplace(*package, *core);
  }
  if (cores.empty()) return std::nullopt;
  return static_cast<std::int64_t>(cores.size());
}

std::optional<std::uint64_t> nominalFrequency(const FileRoot& root) {
  std::vector<std::pair<std::uint64_t, std::string>> processors;
  for (const std::string& entry : root.list("/sys/devices/system/cpu")) {
    // Sorting by the parsed number puts cpu2 before cpu10, which a text sort would reverse. A
    // number too large to parse sorts last.
    if (isProcessorEntry(entry)) processors.emplace_back(text::parseUInt(std::string_view(entry).substr(3)).value_or(UINT64_MAX), entry);
  }
  std::sort(processors.begin(), processors.end());
  for (const auto& [index, entry] : processors) {
    const std::string cpufreq = "/sys/devices/system/cpu/" + entry + "/cpufreq/";
    for (const char* file : {"base_frequency", "cpuinfo_max_freq"}) {
      // Zero, or a value whose product with 1000 would overflow, counts as absent and the next
      // file is tried. A reading of 2400000 kHz is returned as 2400000000 Hz. Both files of one
      // processor are tried before the next processor, so cpu0's maximum wins over cpu1's base
      // frequency.
      if (auto kHz = root.readUInt(cpufreq + file); kHz && *kHz > 0 && *kHz <= UINT64_MAX / 1000) {
        return *kHz * 1000;
      }
    }
  }
  return std::nullopt;
}

// The alternative placed in the variant is part of the contract with callers: an int32 is copied
// out as 4 bytes and a uint64 as 8, so changing the type for a name changes its reported size.
std::optional<Value> lookup(const FileRoot& root, const KernelParameterOptions& options, std::string_view name) {
  auto asInt32 = [](std::optional<std::int64_t> v) -> std::optional<Value> {
    // A number outside the int32 range is not served at all, because truncating it would yield a
    // plausible but wrong value.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return Value(static_cast<std::int32_t>(*v));
  };
  auto asText = [](std::optional<std::string> v) -> std::optional<Value> {
    if (!v) return std::nullopt;
    return Value(std::move(*v));
  };
  if (name == "machdep.cpu.brand_string") {
    auto cpuinfo = root.read("/proc/cpuinfo");
    return asText(cpuinfo ? cpuinfoModelName(*cpuinfo) : std::nullopt);
  }
  if (name == "hw.model") {
    if (auto product = textValue(root, "/sys/class/dmi/id/product_name")) return Value(std::move(*product));
    return asText(textValue(root, "/proc/device-tree/model"));
  }
  if (name == "kern.osversion") return asText(textValue(root, "/proc/sys/kernel/osrelease"));
  if (name == "hw.logicalcpu") return asInt32(onlineProcessors(root));
  if (name == "hw.physicalcpu") return asInt32(physicalCores(root));
  if (name == "hw.optional.arm64") {
    if (options.architecture != "aarch64") return std::nullopt;
    return Value(std::int32_t{1});
  }
  if (name == "kern.maxproc") return asInt32(root.readInt("/proc/sys/kernel/pid_max"));
  if (name == "hw.cpufrequency") {
    auto hz = nominalFrequency(root);
    return hz ? std::optional<Value>(*hz) : std::nullopt;
  }
  if (name == "hw.memsize") {
    auto meminfo = root.read("/proc/meminfo");
    if (!meminfo) return std::nullopt;
    auto total = parseMeminfo(*meminfo).memTotal;
    // The limit keeps the multiplication from wrapping; 16384000 kB becomes 16777216000 bytes.
    if (!total || *total == 0 || *total > UINT64_MAX / 1024) return std::nullopt;
    return Value(*total * 1024);
  }
  if (name == "hw.tbfrequency") {
    if (options.clockTicksPerSecond == 0) return std::nullopt;
    return Value(options.clockTicksPerSecond);
  }
  return std::nullopt;
}

}  // namespace

std::string KernelParameterOptions::buildArchitecture() {
#if defined(__aarch64__)
  return "aarch64";
#elif defined(__x86_64__)
  return "x86_64";
#else
  struct utsname names {};
  if (::uname(&names) == 0) return names.machine;
  return "unknown";
#endif
}

std::uint64_t KernelParameterOptions::userHz() {
  const long ticks = ::sysconf(_SC_CLK_TCK);
  // sysconf reports failure as -1, which the cast would turn into a huge rate, so 100 stands in
  // for it.
  return ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100;
}

LinuxKernelParameters::LinuxKernelParameters(FileRoot root, KernelParameterOptions options)
    : root_(std::move(root)), options_(std::move(options)) {}

// A null value asks only for the size, which is stored in length. Otherwise length is the buffer's
// capacity on entry and the bytes written on success; with noMemory it is left as it was. A text
// such as "6.1.0" needs 6 bytes.
int LinuxKernelParameters::valueByName(std::string_view name, void* value, std::size_t& length) const {
  const std::optional<Value> found = lookup(root_, options_, name);
  if (!found) return result::notFound;
  // This points into found, so found has to stay alive and unmodified until the copy below.
  const void* bytes = nullptr;
  std::size_t size = 0;
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          bytes = v.c_str();
          size = v.size() + 1;  // with its terminating zero byte
        } else {
          bytes = &v;
          size = sizeof(T);
        }
      },
      *found);
  if (value == nullptr) {
    length = size;
    return result::success;
  }
  if (length < size) return result::noMemory;
  std::memcpy(value, bytes, size);
  length = size;
  return result::success;
}

}  // namespace hv::platform::linux
