#pragma once

#include <array>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "platform/host_statistics.h"
#include "platform/load_average.h"
#include "tests/doubles/process_information.h"

namespace hv::testing {

// Host statistics from scripted values: the tick counters the next read
// sees, the virtual-memory page counts, failures; checks that each port
// obtained is released.
class ScriptedHostStatistics final : public platform::HostStatistics {
 public:
  using Words = std::array<std::uint32_t, 4>;  // user, system, idle, nice

  std::optional<Words> total;  // absent: the machine-wide call fails
  std::optional<std::vector<Words>> cores;  // absent: the per-processor call fails
  std::optional<std::uint32_t> reportedProcessorCount;  // overrides cores->size()
  std::uint32_t totalCountReturned = 4;

  std::array<std::uint32_t, 62> vmWords{};  // the record as 32-bit words
  int vmResult = 0;
  std::uint32_t vmCountReturned = 38;
  int pageSizeResult = 0;
  std::uint64_t pageSize = 16384;

  void setPages(std::size_t byteOffset, std::uint32_t pages) { vmWords[byteOffset / 4] = pages; }

  int portsHeld() const { return held_; }
  int portsObtained() const { return obtained_; }

  platform::HostPort hostSelf() override {
    ++held_;
    return static_cast<platform::HostPort>(++obtained_);
  }
  void deallocatePort(platform::HostPort) override { --held_; }
  int hostStatistics(platform::HostPort, int flavor, std::span<std::uint32_t> info, std::uint32_t& count) override {
    if (flavor != 3 || count != 4 || !total) return platform::kern_return::failure;
    std::copy(total->begin(), total->end(), info.begin());
    count = totalCountReturned;
    return 0;
  }
  int hostStatistics64(platform::HostPort, int flavor, std::span<std::uint8_t> info, std::uint32_t& count) override {
    if (flavor != 4 || count != 62 || info.size() != 248) return platform::kern_return::failure;
    if (vmResult != 0) return vmResult;
    std::memcpy(info.data(), vmWords.data(), 248);
    count = vmCountReturned;
    return 0;
  }
  int hostPageSize(platform::HostPort, std::uint64_t& size) override {
    if (pageSizeResult != 0) return pageSizeResult;
    size = pageSize;
    return 0;
  }
  int hostProcessorInfo(platform::HostPort, int flavor, std::uint32_t& processors,
                        std::vector<std::uint32_t>& info) override {
    if (flavor != 2 || !cores) return platform::kern_return::failure;
    info.clear();
    for (const Words& w : *cores) info.insert(info.end(), w.begin(), w.end());
    processors = reportedProcessorCount.value_or(static_cast<std::uint32_t>(cores->size()));
    return 0;
  }

 private:
  int held_ = 0, obtained_ = 0;
};

class ScriptedLoadAverage final : public platform::LoadAverage {
 public:
  std::vector<double> values{0.5, 0.25, 0.125};
  int returned = 3;  // what getloadavg returns
  int getloadavg(std::span<double> out) override {
    for (std::size_t i = 0; i < out.size() && i < values.size(); ++i) out[i] = values[i];
    return returned;
  }
};

// The processor counts and memory size of a fixed machine.
using FixedProcessInformation = ScriptedProcessInformation;

}  // namespace hv::testing
