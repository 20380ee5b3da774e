#pragma once

// Telemetry records: plain values filled by the providers, shown by the views
// and written by the snapshot document. Equality is field by field (defaulted),
// so a NaN in a floating-point field makes a record unequal even to its copy.
//
// Units: usage, utilization, charge and used-space values are fractions in
// 0...1; only ProcessStats::cpuPercent is a percentage of one processor. Byte
// counts are unsigned 64-bit, rates are bytes per second, temperatures degrees
// Celsius, durations seconds unless the name says minutes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/date.h"
#include "model/platform_words.h"

namespace hv::model {

struct CPUStats {
  std::string model;
  double totalUsage = 0;
  double userUsage = 0;
  double systemUsage = 0;
  double idleUsage = 1;
  std::vector<double> perCoreUsage;  // one busy fraction per logical processor
  std::int64_t logicalCoreCount = 0;
  std::int64_t physicalCoreCount = 0;
  std::vector<double> loadAverage;  // 1-, 5-, 15-minute, at most three values
  std::optional<std::uint64_t> nominalFrequencyHz;
  std::optional<double> temperatureCelsius;

  static CPUStats empty();
  bool operator==(const CPUStats&) const = default;
};

struct MemoryStats {
  std::uint64_t totalBytes = 0;
  std::uint64_t usedBytes = 0;
  std::uint64_t activeBytes = 0;
  std::uint64_t wiredBytes = 0;
  std::uint64_t compressedBytes = 0;
  std::uint64_t cachedBytes = 0;
  std::uint64_t availableBytes = 0;

  bool operator==(const MemoryStats&) const = default;
};

struct NetworkInterfaceStats {
  std::string name;  // identity
  std::optional<std::string> ipv4Address;
  std::optional<std::string> ipv6Address;
  std::uint64_t receivedBytes = 0;
  std::uint64_t sentBytes = 0;
  double downloadBytesPerSecond = 0;
  double uploadBytesPerSecond = 0;
  bool isPointToPoint = false;

  const std::string& identity() const { return name; }
  bool operator==(const NetworkInterfaceStats&) const = default;
};

struct NetworkStats {
  std::string hostname;
  std::optional<std::string> primaryInterfaceName;
  std::optional<std::string> primaryIPv4Address;
  std::optional<std::string> primaryIPv6Address;
  double downloadBytesPerSecond = 0;
  double uploadBytesPerSecond = 0;
  std::vector<NetworkInterfaceStats> interfaces;

  static NetworkStats empty();
  bool operator==(const NetworkStats&) const = default;
};

struct GPUStats {
  std::string id;  // identity (formed by the GPU provider)
  std::string name;
  bool isUnifiedMemory = false;
  std::optional<double> utilization;
  std::optional<double> temperatureCelsius;
  std::optional<std::uint64_t> vramUsedBytes;
  std::optional<std::uint64_t> vramTotalBytes;
  std::optional<std::uint64_t> recommendedWorkingSetBytes;

  const std::string& identity() const { return id; }
  bool operator==(const GPUStats&) const = default;
};

struct VolumeStats {
  std::string name;
  std::string path;  // identity
  std::uint64_t totalBytes = 0;
  std::uint64_t availableBytes = 0;  // never above totalBytes
  bool isInternal = false;
  bool isRemovable = false;
  bool isReadOnly = false;

  const std::string& identity() const { return path; }
  bool operator==(const VolumeStats&) const = default;
};

struct ProcessStats {
  std::int32_t pid = 0;  // identity
  std::string name;
  std::string command;
  double cpuPercent = 0;  // of one logical processor; may exceed 100
  std::uint64_t residentMemoryBytes = 0;

  std::int32_t identity() const { return pid; }
  bool operator==(const ProcessStats&) const = default;
};

// Thermal state texts, exactly as stored in SystemInfoStats::thermalState.
namespace thermal_state {
inline constexpr const char* nominal = "Nominal";
inline constexpr const char* fair = "Fair";
inline constexpr const char* serious = "Serious";
inline constexpr const char* critical = "Critical";
inline constexpr const char* unknown = "Unknown";
}  // namespace thermal_state

struct SystemInfoStats {
  std::string hostName;
  std::string hardwareModel;
  std::string operatingSystem;
  std::string kernelVersion;
  std::string architecture;
  bool isRunningUnderRosetta = false;
  double uptimeSeconds = 0;
  std::string thermalState = thermal_state::unknown;
  bool lowPowerModeEnabled = false;

  // The placeholder shown before the first reading; the operating-system
  // placeholder names the host platform.
  static SystemInfoStats placeholder(const PlatformWords& words);
  bool operator==(const SystemInfoStats&) const = default;
};

struct PowerStats {
  std::string name;
  double chargeFraction = 0;
  bool isCharging = false;
  bool isConnectedToAC = false;
  std::optional<std::int64_t> timeRemainingMinutes;
  std::optional<std::int64_t> cycleCount;

  bool operator==(const PowerStats&) const = default;
};

struct SystemSnapshot {
  Date timestamp = distantPast;
  CPUStats cpu = CPUStats::empty();
  MemoryStats memory;
  NetworkStats network = NetworkStats::empty();
  std::vector<GPUStats> gpus;
  std::vector<VolumeStats> volumes;
  std::vector<ProcessStats> processes;
  SystemInfoStats system;
  std::optional<PowerStats> power;

  // The placeholder snapshot; its system record carries the platform's words.
  static SystemSnapshot empty(const PlatformWords& words);
  bool operator==(const SystemSnapshot&) const = default;
};

// Result of one process read.
struct ProcessSample {
  std::vector<ProcessStats> all;
  std::vector<ProcessStats> sortedByCPU;
  std::vector<ProcessStats> sortedByMemory;

  static ProcessSample empty() { return {}; }
  bool operator==(const ProcessSample&) const = default;
};

// Result of one power read: either the service answered (`update`, whose
// payload is absent when it reports no battery) or it gave no answer
// (`failure`, the previous reading stays valid).
class PowerReadResult {
 public:
  static PowerReadResult update(std::optional<PowerStats> power) {
    return PowerReadResult(true, std::move(power));
  }
  static PowerReadResult failure() { return PowerReadResult(false, std::nullopt); }

  bool isUpdate() const { return isUpdate_; }
  bool isFailure() const { return !isUpdate_; }
  // The payload of an update; absent for a failure or a report of no battery.
  const std::optional<PowerStats>& power() const { return power_; }

  bool operator==(const PowerReadResult&) const = default;

 private:
  PowerReadResult(bool isUpdate, std::optional<PowerStats> power)
      : isUpdate_(isUpdate), power_(std::move(power)) {}
  bool isUpdate_;
  std::optional<PowerStats> power_;
};

}  // namespace hv::model
