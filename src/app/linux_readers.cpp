#include "app/linux_readers.h"

#include "platform/linux/linux_graphics.h"
#include "platform/linux/linux_hid_event_system.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_mounted_volumes.h"
#include "platform/linux/linux_power_sources.h"
#include "platform/linux/linux_process_information.h"
#include "platform/linux/linux_smc_services.h"
#include "platform/linux/nvidia_management.h"
#include "platform/linux/platform_words.h"
#include "platform/linux/temperature_sensors.h"
#include "providers/gpu_reader.h"
#include "providers/hardware_temperature_reader.h"
#include "providers/power_reader.h"
#include "providers/storage_reader.h"
#include "providers/system_info_reader.h"

namespace hv::app {

sampling::SamplerReaders makeLinuxReaders(const ReaderEnvironment& environment) {
  sampling::SamplerReaders readers;
  (void)environment;
  // Each provider binds its reader below, in sampler order:
  // cpu, memory, network, system, processes, gpu, storage, power.
  readers.systemInfo = [reader = std::make_shared<providers::SystemInfoReader>(providers::SystemInfoReader::Services{
                            std::make_shared<platform::linux::LinuxKernelParameters>(environment.root),
                            std::make_shared<platform::linux::LinuxProcessInformation>(environment.root),
                            environment.clock, platform::linux::platformWords()})] { return reader->read(); };
  {
    // The temperature primitives are shared by the CPU and GPU queues: one
    // instance for the whole composition.
    auto catalog = std::make_shared<platform::linux::TemperatureSensorCatalog>(environment.root, environment.clock);
    auto temperatures = std::make_shared<providers::HardwareTemperatureReader>(providers::TemperatureServices{
        std::make_shared<platform::linux::LinuxKernelParameters>(environment.root),
        std::make_shared<platform::linux::LinuxSMCServices>(catalog),
        std::make_shared<platform::linux::LinuxHIDEventSystem>(catalog), environment.clock});
    auto graphics = std::make_shared<platform::linux::LinuxGraphics>(
        environment.root, std::make_shared<platform::linux::LoadedNvidiaManagement>());
    readers.gpus = [reader = std::make_shared<providers::GPUReader>(
                        providers::GPUReader::Services{graphics, graphics, temperatures, environment.clock})] {
      return reader->read();
    };
  }
  readers.volumes = [reader = std::make_shared<providers::StorageReader>(
                         std::make_shared<platform::linux::LinuxMountedVolumes>(
                             environment.root, std::make_shared<platform::linux::LiveVolumeSystemCalls>()))] {
    return reader->read();
  };
  readers.power = [sources = std::make_shared<platform::linux::LinuxPowerSources>(environment.root)] {
    return providers::PowerReader::read(*sources);
  };
  return readers;
}

}  // namespace hv::app
