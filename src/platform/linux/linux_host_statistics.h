#pragma once

// Host statistics from procfs under a FileRoot: tick counters from
// /proc/stat (proc_stat.h), the virtual-memory record from /proc/meminfo
// (vm_statistics_record.h; /proc/zoneinfo only when MemAvailable is
// missing), the page size of the running system.
//
// /proc/stat is read once per host port, into a buffer kept between reads,
// so one CPU read (machine-wide and per-processor counters) costs one read
// of the file and no allocation once the buffers have grown. Thread-safe,
// but meant to be owned by one reader: calls are serialised by a lock.

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/host_statistics.h"
#include "platform/linux/file_root.h"
#include "platform/linux/proc_stat.h"

namespace hv::platform::linux {

class LinuxHostStatistics final : public HostStatistics {
 public:
  // `pageSizeBytes` 0: the running system's page size.
  explicit LinuxHostStatistics(FileRoot root, std::uint64_t pageSizeBytes = 0);

  HostPort hostSelf() override;
  void deallocatePort(HostPort port) override;
  int hostStatistics(HostPort port, int flavor, std::span<std::uint32_t> info, std::uint32_t& count) override;
  int hostStatistics64(HostPort port, int flavor, std::span<std::uint8_t> info, std::uint32_t& count) override;
  int hostPageSize(HostPort port, std::uint64_t& pageSize) override;
  int hostProcessorInfo(HostPort port, int flavor, std::uint32_t& processorCount,
                        std::vector<std::uint32_t>& info) override;

 private:
  // Reads and parses /proc/stat unless this port already did; false when
  // the file cannot be read. Called with the lock held.
  bool loadStat(HostPort port);

  FileRoot root_;
  std::uint64_t pageSize_;
  std::mutex lock_;
  HostPort nextPort_ = 1;
  HostPort statPort_ = 0;
  bool statReadable_ = false;
  std::string statBuffer_;
  std::string meminfoBuffer_;
  ProcStatTicks ticks_;
};

}  // namespace hv::platform::linux
