#pragma once

// Memory figures from the virtual-memory statistics record: active, wired
// and compressed pages are used; inactive and purgeable pages are cached;
// the rest of physical memory is available. Keeps nothing between reads
// except the physical memory size, computed once (thread-safe) on first use.
// Called on the memory queue.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "model/records.h"
#include "platform/host_statistics.h"
#include "platform/kernel_parameters.h"
#include "platform/process_information.h"

namespace hv::providers {

class MemoryReader {
 public:
  MemoryReader(std::shared_ptr<platform::HostStatistics> host,
               std::shared_ptr<const platform::KernelParameters> kernelParameters,
               std::shared_ptr<const platform::ProcessInformation> processInformation);

  // Absent when the statistics or the page size cannot be read, or a byte
  // figure would overflow 64 bits.
  std::optional<model::MemoryStats> read();

  // "hw.memsize", else the process-information service's physical memory.
  std::uint64_t totalMemoryBytes();

 private:
  std::shared_ptr<platform::HostStatistics> host_;
  std::shared_ptr<const platform::KernelParameters> kernelParameters_;
  std::shared_ptr<const platform::ProcessInformation> processInformation_;
  std::once_flag totalOnce_;
  std::uint64_t totalMemoryBytes_ = 0;
};

}  // namespace hv::providers
