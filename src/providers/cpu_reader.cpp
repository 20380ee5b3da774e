/*
 * Turns cumulative processor tick counters into usage fractions by subtracting the previous sample
 * from the current one. Each read takes the machine-wide ticks, then the per-core ticks into a
 * scratch buffer that is swapped with the stored baseline once used. Load average, cached hardware
 * facts and temperature are gathered only when a usable machine-wide delta exists. Reads without
 * one return nothing, though they may still move the baselines forward.
 */
#include "providers/cpu_reader.h"

#include <algorithm>
#include <cmath>

#include "providers/sysctl.h"

namespace hv::providers {

namespace {

// Widening to 64 bits before adding 2^32 undoes one wrap: previous 4294967290 and current 4 give
// 10.
std::uint64_t wrappingDelta(std::uint32_t current, std::uint32_t previous) {
  return current >= previous ? std::uint64_t{current} - previous
                             : std::uint64_t{current} + (std::uint64_t{1} << 32) - previous;
}

double clampFraction(double value) {
  // Written as a negation so that NaN, which fails every comparison, also becomes 0.
  if (!(value > 0)) return 0;
  return value > 1 ? 1 : value;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) { return s.size() >= p.size() && s.substr(s.size() - p.size()) == p; }

}  // namespace

TickDelta TickSet::delta(const TickSet& previous) const {
  return {wrappingDelta(user, previous.user), wrappingDelta(system, previous.system),
          wrappingDelta(idle, previous.idle), wrappingDelta(nice, previous.nice)};
}

// A delta of user 30, system 10, idle 50 and nice 10 gives user 0.4, system 0.1, total 0.5 and
// idle 0.5. The caller must rule out a zero sum, which is the divisor.
Percentages percentages(const TickDelta& d) {
  const double t = static_cast<double>(d.user) + static_cast<double>(d.system) + static_cast<double>(d.idle) +
                   static_cast<double>(d.nice);
  const double user = (static_cast<double>(d.user) + static_cast<double>(d.nice)) / t;
  const double system = static_cast<double>(d.system) / t;
  const double idle = static_cast<double>(d.idle) / t;
  return {clampFraction(user + system), clampFraction(user), clampFraction(system), clampFraction(idle)};
}

std::optional<double> hottestHIDProcessorReading(const std::vector<HIDTemperatureReader::Reading>& readings) {
  std::optional<double> hottest;
  for (const auto& reading : readings) {
    const std::string_view name = reading.normalizedName;
    // Matching is case-sensitive against lower-case literals. A "pmu tp" name counts only with a
    // final "s", so "pmu tp3s" passes and "pmu tp3g" does not.
    const bool isCPU = startsWith(name, "pmu tdie") || startsWith(name, "pmu tdev") ||
                       startsWith(name, "pacc mtr temp") || startsWith(name, "eacc mtr temp") ||
                       (startsWith(name, "pmu tp") && endsWith(name, "s")) || name.find("cpu") != std::string_view::npos;
    if (!isCPU || !std::isfinite(reading.value)) continue;
    double value = reading.value;
    // Scaling must come before the range check: a raw 12800 becomes 50 and is kept, while unscaled
    // it would be dropped.
    if (name.find("tdev") != std::string_view::npos && value > 130) value /= 256;
    if (!(value > 0 && value < 150)) continue;
    hottest = hottest ? std::max(*hottest, value) : value;
  }
  return hottest;
}

std::optional<double> cpuTemperature(HardwareTemperatureReader& temperatures) {
  const Platform& platform = temperatures.platform();
  if (!platform.isAppleSilicon) return temperatures.smc().readIntelCPU();
  // The HID sensors are read only when the controller keys give no value.
  if (auto value = temperatures.smc().readHottest(temperatures.cachedAppleSiliconCPUKeys())) return value;
  return hottestHIDProcessorReading(temperatures.hid().readings());
}

CPUReader::CPUReader(CPUReaderServices services) : services_(std::move(services)) {}

// Forgets only the tick history; the load average and hardware facts stay, as they do not depend
// on a baseline.
void CPUReader::resetDeltas() {
  previousTotalTicks_.reset();
  previousCoreTicks_.clear();
  lastCoreUsage_.clear();
}

std::optional<TickSet> CPUReader::readTotalTicks(platform::HostPort port) {
  std::array<std::uint32_t, platform::cpu_state::count> words{};
  std::uint32_t count = platform::cpu_state::count;
  // count goes in as the buffer's capacity and is tested after the call, so that a short answer is
  // not mistaken for real counters.
  if (services_.host->hostStatistics(port, platform::host_flavor::cpuLoadInfo, words, count) !=
          platform::kern_return::success ||
      count < platform::cpu_state::count) {
    return std::nullopt;
  }
  namespace s = platform::cpu_state;
  return TickSet{words[s::user], words[s::system], words[s::idle], words[s::nice]};
}

// Fills coreTickBuffer_ without touching the baseline; read() decides what becomes of it. On
// failure the buffer is left empty.
bool CPUReader::readPerCoreTicks(platform::HostPort port) {
  coreTickBuffer_.clear();
  std::uint32_t processors = 0;
  if (services_.host->hostProcessorInfo(port, platform::processor_flavor::cpuLoadInfo, processors,
                                        processorInfoBuffer_) != platform::kern_return::success) {
    return false;
  }
  // The product is computed in size_t so it cannot wrap at 32 bits, and the size test keeps the
  // pointer steps below inside the buffer.
  if (processors == 0 || processors > 0x3FFFFFFF ||
      processorInfoBuffer_.size() < std::size_t{processors} * platform::cpu_state::count) {
    return false;
  }
  coreTickBuffer_.reserve(processors);
  namespace s = platform::cpu_state;
  for (std::uint32_t i = 0; i < processors; ++i) {
    const std::uint32_t* w = processorInfoBuffer_.data() + std::size_t{i} * s::count;
    coreTickBuffer_.push_back({w[s::user], w[s::system], w[s::idle], w[s::nice]});
  }
  return true;
}

// Requires previousCoreTicks_ to be as long as current, since both are indexed together; read()
// checks this first.
std::vector<double> CPUReader::calculateCoreUsage(const std::vector<TickSet>& current) const {
  std::vector<double> usage;
  usage.reserve(current.size());
  for (std::size_t i = 0; i < current.size(); ++i) {
    const TickDelta d = current[i].delta(previousCoreTicks_[i]);
    const double busy = static_cast<double>(d.user) + static_cast<double>(d.system) + static_cast<double>(d.nice);
    const double all = busy + static_cast<double>(d.idle);
    // A core whose counters did not move reports 0 instead of dividing by zero.
    usage.push_back(all == 0 ? 0 : clampFraction(busy / all));
  }
  return usage;
}

void CPUReader::adoptCoreBaseline() {
  // Compared before the swap, while the old baseline is still in place. After a change in core
  // count, the last usage values no longer match the cores.
  if (previousCoreTicks_.size() != coreTickBuffer_.size()) lastCoreUsage_.clear();
  // Swapping hands the old baseline's storage to the scratch buffer, and clear() keeps its
  // capacity for the next read.
  std::swap(previousCoreTicks_, coreTickBuffer_);
  coreTickBuffer_.clear();
}

std::vector<double> CPUReader::readLoadAverage() {
  const int returned = services_.loadAverage->getloadavg(loadAverageBuffer_);
  // A failed call repeats the last good averages, or an empty list if there have been none.
  if (returned < 1) return lastLoadAverage_;
  const std::size_t n = std::min<std::size_t>(loadAverageBuffer_.size(), static_cast<std::size_t>(returned));
  for (std::size_t i = 0; i < n; ++i) {
    // One bad number discards the whole sample, so old and new averages are not mixed.
    if (!std::isfinite(loadAverageBuffer_[i]) || loadAverageBuffer_[i] < 0) return lastLoadAverage_;
  }
  lastLoadAverage_.assign(loadAverageBuffer_.begin(), loadAverageBuffer_.begin() + static_cast<std::ptrdiff_t>(n));
  return lastLoadAverage_;
}

const HardwareInfo& CPUReader::hardwareInfo() {
  // Filled on first use and kept for the reader's lifetime, including any fallback values chosen
  // then.
  if (!cachedHardwareInfo_) {
    const Sysctl sysctl(*services_.kernelParameters);
    HardwareInfo info;
    info.model = sysctl.string("machdep.cpu.brand_string")
                     .value_or(sysctl.string("hw.model").value_or("Unknown Processor"));
    auto logical = sysctl.int32("hw.logicalcpu");
    info.logicalCoreCount = logical ? *logical : services_.processInformation->processorCount();
    auto physical = sysctl.int32("hw.physicalcpu");
    info.physicalCoreCount = physical ? *physical : services_.processInformation->activeProcessorCount();
    info.nominalFrequencyHz = sysctl.uint64("hw.cpufrequency");
    cachedHardwareInfo_ = std::move(info);
  }
  return *cachedHardwareInfo_;
}

std::optional<model::CPUStats> CPUReader::read() {
  const platform::HostPort port = services_.host->hostSelf();
  // The destructor gives the port back on every return path below.
  struct Release {
    platform::HostStatistics& host;
    platform::HostPort port;
    ~Release() { host.deallocatePort(port); }
  } release{*services_.host, port};

  const std::optional<TickSet> previous = previousTotalTicks_;
  const std::optional<TickSet> current = readTotalTicks(port);
  // The baselines are untouched here, so the next successful read measures across the longer
  // interval.
  if (!current) return std::nullopt;
  // A per-core failure does not stop the read; the machine-wide figures are still reported.
  const bool coresRead = readPerCoreTicks(port);

  // With no earlier sample there is no rate to report, so both counters only get their starting
  // point.
  if (!previous) {
    previousTotalTicks_ = current;
    if (coresRead) adoptCoreBaseline();
    return std::nullopt;
  }
  const TickDelta delta = current->delta(*previous);
  previousTotalTicks_ = current;
  // No ticks passed, which would make percentages() divide by zero. The core baseline still
  // advances to stay in step with the total.
  if (delta.user + delta.system + delta.idle + delta.nice == 0) {
    if (coresRead) adoptCoreBaseline();
    return std::nullopt;
  }
  const Percentages fractions = percentages(delta);

  std::vector<double> perCore;
  if (!coresRead) {
    // The core baseline is kept as well, so the next successful core delta spans the gap.
    perCore = lastCoreUsage_;
  } else if (previousCoreTicks_.empty() || previousCoreTicks_.size() != coreTickBuffer_.size()) {
    // Cores cannot be paired with the old baseline, so this read reports an empty per-core list
    // and the next one has a matching baseline.
    adoptCoreBaseline();
    lastCoreUsage_.clear();
  } else {
    perCore = calculateCoreUsage(coreTickBuffer_);
    // Only after the usage is computed may the current ticks replace the baseline they were
    // compared with.
    std::swap(previousCoreTicks_, coreTickBuffer_);
    lastCoreUsage_ = perCore;
    coreTickBuffer_.clear();
  }

  model::CPUStats stats;
  stats.loadAverage = readLoadAverage();
  const HardwareInfo& info = hardwareInfo();
  // Without a temperature reader the field keeps its default.
  if (services_.temperatures) stats.temperatureCelsius = cpuTemperature(*services_.temperatures);
  stats.model = info.model;
  stats.logicalCoreCount = info.logicalCoreCount;
  stats.physicalCoreCount = info.physicalCoreCount;
  stats.nominalFrequencyHz = info.nominalFrequencyHz;
  stats.totalUsage = fractions.total;
  stats.userUsage = fractions.user;
  stats.systemUsage = fractions.system;
  stats.idleUsage = fractions.idle;
  stats.perCoreUsage = std::move(perCore);
  return stats;
}

}  // namespace hv::providers
