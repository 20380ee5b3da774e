#pragma once

// Statistics of the nvidia driver's cards through the GPU vendor's
// management library (libnvidia-ml), loaded at run time with dlopen when it
// is installed; never through a command. The library is opened and initialised once, on the
// first request, and kept until this object goes; when it is missing or
// will not initialise, every request is absent.
//
// Used on the GPU provider queue only. Asking for a card wakes it: callers
// ask only for cards that are awake.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace hv::platform::linux {

struct NvidiaCardStatistics {
  std::optional<std::uint32_t> utilizationPercent;
  std::optional<std::uint64_t> memoryUsedBytes;
  std::optional<std::uint64_t> memoryTotalBytes;
  std::optional<std::uint32_t> temperatureCelsius;
};

class NvidiaManagement {
 public:
  virtual ~NvidiaManagement() = default;
  // The card at the PCI address ("0000:09:00.0"); absent when the library
  // is not available or does not know the card.
  virtual std::optional<NvidiaCardStatistics> statistics(const std::string& pciBusID) = 0;
};

class LoadedNvidiaManagement final : public NvidiaManagement {
 public:
  explicit LoadedNvidiaManagement(std::string libraryName = "libnvidia-ml.so.1");
  ~LoadedNvidiaManagement() override;
  LoadedNvidiaManagement(const LoadedNvidiaManagement&) = delete;
  LoadedNvidiaManagement& operator=(const LoadedNvidiaManagement&) = delete;

  std::optional<NvidiaCardStatistics> statistics(const std::string& pciBusID) override;
  bool isAvailable();

 private:
  struct Functions;
  void load();

  std::string libraryName_;
  std::once_flag once_;
  void* handle_ = nullptr;
  std::unique_ptr<Functions> functions_;
  bool initialised_ = false;
};

}  // namespace hv::platform::linux
