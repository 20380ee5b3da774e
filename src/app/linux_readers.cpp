#include "app/linux_readers.h"

#include "platform/linux/linux_hid_event_system.h"
#include "platform/linux/linux_host_statistics.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_load_average.h"
#include "platform/linux/linux_process_information.h"
#include "platform/linux/linux_smc_services.h"
#include "platform/linux/temperature_sensors.h"
#include "providers/cpu_reader.h"
#include "providers/hardware_temperature_reader.h"
#include "providers/memory_reader.h"

namespace hv::app {

namespace linux = platform::linux;

sampling::SamplerReaders makeLinuxReaders(const ReaderEnvironment& environment) {
  sampling::SamplerReaders readers;
  const linux::FileRoot& root = environment.root;

  // Services several readers share (each thread-safe).
  auto kernelParameters = std::make_shared<linux::LinuxKernelParameters>(root);
  auto processInformation = std::make_shared<linux::LinuxProcessInformation>();
  // The temperature primitives with their process-wide caches, shared by the
  // CPU and GPU readers.
  auto sensors = std::make_shared<linux::TemperatureSensorCatalog>(root, environment.clock);
  auto temperatures = std::make_shared<providers::HardwareTemperatureReader>(providers::TemperatureServices{
      kernelParameters, std::make_shared<linux::LinuxSMCServices>(sensors),
      std::make_shared<linux::LinuxHIDEventSystem>(sensors), environment.clock});

  // Each provider binds its reader below, in sampler order:
  // cpu, memory, network, system, processes, gpu, storage, power.
  auto cpu = std::make_shared<providers::CPUReader>(providers::CPUReaderServices{
      std::make_shared<linux::LinuxHostStatistics>(root), std::make_shared<linux::LinuxLoadAverage>(root),
      kernelParameters, processInformation, temperatures});
  readers.cpu = [cpu] { return cpu->read(); };
  readers.resetCPU = [cpu] { cpu->resetDeltas(); };

  auto memory = std::make_shared<providers::MemoryReader>(std::make_shared<linux::LinuxHostStatistics>(root),
                                                          kernelParameters, processInformation);
  readers.memory = [memory] { return memory->read(); };

  return readers;
}

}  // namespace hv::app
