/*
 * Binds a few NVML functions at run time and turns their answers into optional figures for one
 * card. A statistics() request first passes isAvailable(), which runs load() once; that leaves
 * initialised_ true only if the library opened, both required functions were found and init
 * succeeded. The remaining functions are optional, so a missing or failing one just leaves its own
 * fields absent.
 */
#include "platform/linux/nvidia_management.h"

#include <dlfcn.h>

#include <type_traits>

namespace hv::platform::linux {

namespace {

// The library's C interface, as its documentation gives it.
using Return = int;  // nvmlReturn_t; 0 is success
constexpr Return success = 0;
using Device = struct DeviceOpaque*;  // nvmlDevice_t
constexpr int temperatureSensorGPU = 0;  // NVML_TEMPERATURE_GPU

// The library writes into this struct and Memory through a pointer, so field order and types must
// match its C layout.
struct Utilization {  // nvmlUtilization_t
  unsigned int gpu;
  unsigned int memory;
};
struct Memory {  // nvmlMemory_t, bytes
  unsigned long long total;
  unsigned long long free;
  unsigned long long used;
};

}  // namespace

// A null slot means the symbol was not found.
struct LoadedNvidiaManagement::Functions {
  Return (*init)() = nullptr;
  Return (*shutdown)() = nullptr;
  Return (*handleByPciBusId)(const char*, Device*) = nullptr;
  Return (*utilizationRates)(Device, Utilization*) = nullptr;
  Return (*memoryInfo)(Device, Memory*) = nullptr;
  Return (*temperature)(Device, int, unsigned int*) = nullptr;
};

LoadedNvidiaManagement::LoadedNvidiaManagement(std::string libraryName) : libraryName_(std::move(libraryName)) {}

// Shutdown must precede dlclose, which may unmap the code it calls. A true initialised_ implies
// functions_ is set, so the first test also guards the dereference.
LoadedNvidiaManagement::~LoadedNvidiaManagement() {
  if (initialised_ && functions_->shutdown) functions_->shutdown();
  if (handle_) ::dlclose(handle_);
}

void LoadedNvidiaManagement::load() {
  handle_ = ::dlopen(libraryName_.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle_) return;
  auto f = std::make_unique<Functions>();
  auto bind = [&](auto& slot, const char* name) {
    slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(handle_, name));
  };
  bind(f->init, "nvmlInit_v2");
  bind(f->shutdown, "nvmlShutdown");
  bind(f->handleByPciBusId, "nvmlDeviceGetHandleByPciBusId_v2");
  bind(f->utilizationRates, "nvmlDeviceGetUtilizationRates");
  bind(f->memoryInfo, "nvmlDeviceGetMemoryInfo");
  bind(f->temperature, "nvmlDeviceGetTemperature");
  functions_ = std::move(f);
  // The order matters: init runs only when card lookup is possible too, so a library that cannot
  // find cards is never started and needs no shutdown.
  initialised_ = functions_->init && functions_->handleByPciBusId && functions_->init() == success;
}

bool LoadedNvidiaManagement::isAvailable() {
  std::call_once(once_, [this] { load(); });
  return initialised_;
}

std::optional<NvidiaCardStatistics> LoadedNvidiaManagement::statistics(const std::string& pciBusID) {
  if (!isAvailable()) return std::nullopt;
  Device device = nullptr;
  if (functions_->handleByPciBusId(pciBusID.c_str(), &device) != success) return std::nullopt;
  NvidiaCardStatistics stats;
  if (Utilization u{}; functions_->utilizationRates && functions_->utilizationRates(device, &u) == success) {
    stats.utilizationPercent = u.gpu;
  }
  if (Memory m{}; functions_->memoryInfo && functions_->memoryInfo(device, &m) == success) {
    stats.memoryUsedBytes = m.used;
    stats.memoryTotalBytes = m.total;
  }
  if (unsigned int t = 0;
      functions_->temperature && functions_->temperature(device, temperatureSensorGPU, &t) == success) {
    stats.temperatureCelsius = t;
  }
  return stats;
}

}  // namespace hv::platform::linux
