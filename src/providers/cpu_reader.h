#pragma once

// Processor usage from the kernel's cumulative tick counters, machine-wide
// and per logical processor, with the load average, the processor facts
// (read once) and the processor temperature. Usage is a rate: the first read
// after creation or resetDeltas() only records a baseline. Owned by the
// composition and used only on the CPU queue, one read at a time; holds no
// lock. The counter lists are exchanged and emptied with their storage
// kept, so a read allocates only the lists it reports.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/host_statistics.h"
#include "platform/kernel_parameters.h"
#include "platform/load_average.h"
#include "platform/process_information.h"
#include "providers/hardware_temperature_reader.h"

namespace hv::providers {

struct TickDelta {
  std::uint64_t user = 0, system = 0, idle = 0, nice = 0;
};

struct TickSet {
  std::uint32_t user = 0, system = 0, idle = 0, nice = 0;
  // Each field current − previous modulo 2^32 (a counter that wrapped once
  // gives the small positive difference).
  TickDelta delta(const TickSet& previous) const;
  bool operator==(const TickSet&) const = default;
};

struct Percentages {
  double total = 0, user = 0, system = 0, idle = 0;
};

struct HardwareInfo {
  std::string model;
  std::int64_t logicalCoreCount = 0;
  std::int64_t physicalCoreCount = 0;
  std::optional<std::uint64_t> nominalFrequencyHz;
};

// Machine-wide fractions of a delta whose four fields do not sum to 0; nice
// counts as user time; each clamped to 0...1.
Percentages percentages(const TickDelta& delta);

// The CPU temperature from the temperature primitives: the controller's Intel
// keys off Apple silicon; on Apple silicon the generation's controller keys,
// else the hottest HID processor sensor.
std::optional<double> cpuTemperature(HardwareTemperatureReader& temperatures);
// The HID half of that: the hottest reading whose name marks a processor
// sensor, "tdev" values above 130 taken as 1/256 °C, kept within (0, 150).
std::optional<double> hottestHIDProcessorReading(const std::vector<HIDTemperatureReader::Reading>& readings);

struct CPUReaderServices {
  std::shared_ptr<platform::HostStatistics> host;
  std::shared_ptr<platform::LoadAverage> loadAverage;
  std::shared_ptr<const platform::KernelParameters> kernelParameters;
  std::shared_ptr<const platform::ProcessInformation> processInformation;
  std::shared_ptr<HardwareTemperatureReader> temperatures;  // may be null: no temperature
};

class CPUReader {
 public:
  explicit CPUReader(CPUReaderServices services);

  std::optional<model::CPUStats> read();
  void resetDeltas();

 private:
  std::optional<TickSet> readTotalTicks(platform::HostPort port);
  bool readPerCoreTicks(platform::HostPort port);
  std::vector<double> calculateCoreUsage(const std::vector<TickSet>& current) const;
  void adoptCoreBaseline();
  std::vector<double> readLoadAverage();
  const HardwareInfo& hardwareInfo();

  CPUReaderServices services_;

  std::optional<TickSet> previousTotalTicks_;
  std::vector<TickSet> previousCoreTicks_;
  std::vector<TickSet> coreTickBuffer_;
  std::vector<double> lastCoreUsage_;
  std::vector<double> lastLoadAverage_;
  std::array<double, 3> loadAverageBuffer_{};
  std::optional<HardwareInfo> cachedHardwareInfo_;
  // Where the per-processor service writes its words; kept between reads.
  std::vector<std::uint32_t> processorInfoBuffer_;
};

}  // namespace hv::providers
