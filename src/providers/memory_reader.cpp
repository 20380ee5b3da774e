/*
 * Turns one kernel statistics reply into byte figures. A read takes a host port, fetches the
 * record and the page size through it, then scales page counts to bytes with overflow-checked
 * arithmetic and caps the used figure at physical memory. The first step that fails ends the read
 * without a record, and the port is released on every way out.
 */
#include "providers/memory_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "providers/sysctl.h"

namespace hv::providers {

namespace vm = platform::vm_statistics64;

namespace {

// The record is handled as raw bytes, so memcpy reads the count without needing an aligned address
// or a cast to another type.
std::uint32_t pageCount(const std::array<std::uint8_t, vm::bufferBytes>& buffer, std::size_t offset) {
  std::uint32_t value = 0;
  std::memcpy(&value, buffer.data() + offset, sizeof value);
  return value;
}

// The builtin returns true on overflow, so the result is inverted: true means `out` holds the
// exact product. After false, `out` is a wrapped value and must not be used.
bool multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& out) { return !__builtin_mul_overflow(a, b, &out); }
bool add(std::uint64_t a, std::uint64_t b, std::uint64_t& out) { return !__builtin_add_overflow(a, b, &out); }

}  // namespace

MemoryReader::MemoryReader(std::shared_ptr<platform::HostStatistics> host,
                           std::shared_ptr<const platform::KernelParameters> kernelParameters,
                           std::shared_ptr<const platform::ProcessInformation> processInformation)
    : host_(std::move(host)),
      kernelParameters_(std::move(kernelParameters)),
      processInformation_(std::move(processInformation)) {}

std::uint64_t MemoryReader::totalMemoryBytes() {
  std::call_once(totalOnce_, [this] {
    // value_or evaluates its argument first, so the process-information service is asked even when
    // the sysctl answers.
    totalMemoryBytes_ =
        Sysctl(*kernelParameters_).uint64("hw.memsize").value_or(processInformation_->physicalMemory());
  });
  return totalMemoryBytes_;
}

std::optional<model::MemoryStats> MemoryReader::read() {
  const platform::HostPort port = host_->hostSelf();
  struct Release {
    platform::HostStatistics& host;
    platform::HostPort port;
    ~Release() { host.deallocatePort(port); }
  } release{*host_, port};

  std::array<std::uint8_t, vm::bufferBytes> statistics{};
  // The count goes in as the buffer's capacity in words and comes back as the amount filled in; a
  // reply of 0 words counts as a failure.
  std::uint32_t count = vm::bufferWords;
  if (host_->hostStatistics64(port, platform::host_flavor::vmInfo64, statistics, count) !=
          platform::kern_return::success ||
      count == 0) {
    return std::nullopt;
  }
  std::uint64_t pageSize = 0;
  if (host_->hostPageSize(port, pageSize) != platform::kern_return::success) return std::nullopt;
  const std::uint64_t total = totalMemoryBytes();

  model::MemoryStats stats;
  stats.totalBytes = total;
  std::uint64_t cachedPages = 0;
  // With 16384-byte pages, 100000 active pages become 1638400000 bytes.
  if (!multiply(pageCount(statistics, vm::activeCount), pageSize, stats.activeBytes) ||
      !multiply(pageCount(statistics, vm::wireCount), pageSize, stats.wiredBytes) ||
      !multiply(pageCount(statistics, vm::compressorPageCount), pageSize, stats.compressedBytes) ||
      !add(pageCount(statistics, vm::purgeableCount), pageCount(statistics, vm::inactiveCount), cachedPages) ||
      !multiply(cachedPages, pageSize, stats.cachedBytes)) {
    return std::nullopt;
  }
  std::uint64_t used = 0;
  if (!add(stats.activeBytes, stats.wiredBytes, used) || !add(used, stats.compressedBytes, used)) return std::nullopt;
  // The cap keeps the unsigned subtraction below from wrapping: with 16 GiB in total and 17 GiB
  // counted as used, used becomes 16 GiB and available 0.
  stats.usedBytes = std::min(used, total);
  stats.availableBytes = total - stats.usedBytes;
  return stats;
}

}  // namespace hv::providers
