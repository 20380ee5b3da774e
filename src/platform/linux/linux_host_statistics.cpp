/*
 * Answers host statistics calls from procfs, with a port standing for one reading of the processor
 * counters. Both processor calls go through loadStat, so with the same port the totals and the
 * per-processor ticks come from the same moment; a new port from hostSelf brings new figures.
 * Memory figures are read on each call. One lock covers the port numbers, the buffers and the
 * parsed ticks.
 */
#include "platform/linux/linux_host_statistics.h"

#include <unistd.h>

#include <algorithm>

#include "platform/linux/meminfo.h"
#include "platform/linux/vm_statistics_record.h"

namespace hv::platform::linux {

namespace {
std::uint64_t systemPageSize() {
  const long size = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, and 4096 is used then.
  return size > 0 ? static_cast<std::uint64_t>(size) : 4096;
}
}  // namespace

LinuxHostStatistics::LinuxHostStatistics(FileRoot root, std::uint64_t pageSizeBytes)
    : root_(std::move(root)), pageSize_(pageSizeBytes != 0 ? pageSizeBytes : systemPageSize()) {}

HostPort LinuxHostStatistics::hostSelf() {
  std::lock_guard guard(lock_);
  const HostPort port = nextPort_++;
  // Port 0 means "no port" here and in loadStat, so the counter skips it when it wraps around.
  if (nextPort_ == 0) nextPort_ = 1;
  return port;
}

void LinuxHostStatistics::deallocatePort(HostPort port) {
  std::lock_guard guard(lock_);
  // Only the port whose reading is held matters; releasing another one leaves that reading in
  // place.
  if (statPort_ == port) statPort_ = 0;
}

bool LinuxHostStatistics::loadStat(HostPort port) {
  if (port == 0) return false;
  // A failed read is remembered too: the same port gets false again without another try.
  if (statPort_ == port) return statReadable_;
  // Just one port's reading is kept, so using ports 1, 2 and 1 in turn reads the file three times.
  statPort_ = port;
  statReadable_ = root_.readInto("/proc/stat", statBuffer_);
  if (statReadable_) {
    parseProcStat(statBuffer_, ticks_);
  } else {
    ticks_.hasTotal = false;
    ticks_.perProcessor.clear();
  }
  return statReadable_;
}

int LinuxHostStatistics::hostStatistics(HostPort port, int flavor, std::span<std::uint32_t> info,
                                        std::uint32_t& count) {
  if (flavor != host_flavor::cpuLoadInfo) return kern_return::invalidArgument;
  if (count < cpu_state::count || info.size() < cpu_state::count) return kern_return::failure;
  std::lock_guard guard(lock_);
  if (!loadStat(port) || !ticks_.hasTotal) return kern_return::failure;
  std::copy(ticks_.total.begin(), ticks_.total.end(), info.begin());
  count = cpu_state::count;
  return kern_return::success;
}

int LinuxHostStatistics::hostProcessorInfo(HostPort port, int flavor, std::uint32_t& processorCount,
                                           std::vector<std::uint32_t>& info) {
  if (flavor != processor_flavor::cpuLoadInfo) return kern_return::invalidArgument;
  std::lock_guard guard(lock_);
  if (!loadStat(port) || !ticks_.perProcessorValid || ticks_.perProcessor.empty()) return kern_return::failure;
  info.clear();
  info.reserve(ticks_.perProcessor.size() * cpu_state::count);
  // The words lie flat, processor after processor: state s of processor p is at p *
  // cpu_state::count + s.
  for (const TickWords& words : ticks_.perProcessor) info.insert(info.end(), words.begin(), words.end());
  processorCount = static_cast<std::uint32_t>(ticks_.perProcessor.size());
  return kern_return::success;
}

int LinuxHostStatistics::hostStatistics64(HostPort port, int flavor, std::span<std::uint8_t> info,
                                          std::uint32_t& count) {
  if (flavor != host_flavor::vmInfo64) return kern_return::invalidArgument;
  if (port == 0) return kern_return::invalidArgument;
  // count is in 4-byte words, and the smaller limit holds: count 10 with a 64-byte span gives 40
  // bytes. It is widened before multiplying so that a large count cannot overflow 32 bits.
  const std::size_t capacity = std::min<std::size_t>(info.size(), std::size_t{count} * 4);
  std::lock_guard guard(lock_);
  if (!root_.readInto("/proc/meminfo", meminfoBuffer_, 1 << 16)) return kern_return::failure;
  const MeminfoValues values = parseMeminfo(meminfoBuffer_);
  ZoneReserves zones;
  if (!values.memAvailable) {
    if (auto zoneinfo = root_.read("/proc/zoneinfo")) zones = parseZoneinfo(*zoneinfo);
  }
  if (!encodeVMStatistics(values, zones, pageSize_, info.first(capacity))) return kern_return::failure;
  // Reports the words of the record at most, however large the caller's buffer is.
  count = static_cast<std::uint32_t>(std::min(capacity, vm_statistics64::recordBytes) / 4);
  return kern_return::success;
}

int LinuxHostStatistics::hostPageSize(HostPort port, std::uint64_t& pageSize) {
  if (port == 0) return kern_return::invalidArgument;
  // Needs no lock, as the page size is set only in the constructor.
  pageSize = pageSize_;
  return kern_return::success;
}

}  // namespace hv::platform::linux
