/*
 * Composes Linux services into readers and hands them to the sampler as callable operations. The
 * shared services are built first, then one reader after another on top of them. The lambdas hold
 * shared pointers, so a reader lives as long as the operations that use it. Where a provider has
 * both a read and a reset, the two capture the same reader, so a reset acts on the state that the
 * next read uses. The network and process parts have functions of their own and can be built apart
 * from the full set.
 */
#include "app/linux_readers.h"

#include "platform/linux/linux_dynamic_store.h"
#include "platform/linux/linux_graphics.h"
#include "platform/linux/linux_hid_event_system.h"
#include "platform/linux/linux_host_statistics.h"
#include "platform/linux/linux_interface_address_list.h"
#include "platform/linux/linux_interface_statistics.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_load_average.h"
#include "platform/linux/linux_mounted_volumes.h"
#include "platform/linux/linux_numeric_name_service.h"
#include "platform/linux/linux_power_sources.h"
#include "platform/linux/linux_process_information.h"
#include "platform/linux/linux_process_library.h"
#include "platform/linux/linux_smc_services.h"
#include "platform/linux/linux_timebase.h"
#include "platform/linux/nvidia_management.h"
#include "platform/linux/platform_words.h"
#include "platform/linux/temperature_sensors.h"
#include "providers/cpu_reader.h"
#include "providers/gpu_reader.h"
#include "providers/hardware_temperature_reader.h"
#include "providers/memory_reader.h"
#include "providers/power_reader.h"
#include "providers/storage_reader.h"
#include "providers/system_info_reader.h"

namespace hv::app {

namespace linux = platform::linux;

providers::NetworkServices linuxNetworkServices(const platform::linux::FileRoot& root,
                                                std::shared_ptr<const platform::ProcessInformation> processInformation) {
  using namespace platform::linux;
  // makeLinuxReaders passes its shared instance; the fallback serves callers that want a network
  // reader alone.
  if (!processInformation) processInformation = std::make_shared<LinuxProcessInformation>(root);
  // The order follows the fields of NetworkServices. The address list and the name service take no
  // root, so a different `root` does not redirect them.
  return {std::make_shared<LinuxInterfaceStatistics>(root), std::make_shared<LinuxInterfaceAddressList>(),
          std::make_shared<LinuxNumericNameService>(), std::make_shared<LinuxDynamicStore>(root),
          std::move(processInformation)};
}

providers::ProcessServices linuxProcessServices(const platform::linux::FileRoot& root,
                                                std::shared_ptr<const platform::Clock> clock) {
  using namespace platform::linux;
  // One set of options feeds both services, so the library and the timebase agree on the clock
  // ticks per second. With different rates, process times would be converted at the wrong scale.
  const auto options = ProcessLibraryOptions::current();
  return {std::make_shared<LinuxProcessLibrary>(root, options),
          std::make_shared<LinuxTimebase>(options.clockTicksPerSecond), std::move(clock)};
}

// Reading and resetting go through the one reader returned here, so a caller must keep it between
// reads if it wants differences over time.
std::shared_ptr<providers::ProcessReader> makeLinuxProcessReader(const platform::linux::FileRoot& root,
                                                                 std::shared_ptr<const platform::Clock> clock) {
  const platform::linux::LinuxKernelParameters parameters(root);
  return std::make_shared<providers::ProcessReader>(linuxProcessServices(root, std::move(clock)),
                                                    providers::Sysctl(parameters));
}

sampling::SamplerReaders makeLinuxReaders(const ReaderEnvironment& environment) {
  sampling::SamplerReaders readers;
  const linux::FileRoot& root = environment.root;

  // Services several readers share (each thread-safe).
  auto kernelParameters = std::make_shared<linux::LinuxKernelParameters>(root);
  // Goes to the CPU, memory, system and network readers. Passing it on to the network services
  // keeps them from creating their own.
  auto processInformation = std::make_shared<linux::LinuxProcessInformation>(root);
  // The temperature primitives with their process-wide caches, shared by the
  // CPU and GPU readers.
  auto sensors = std::make_shared<linux::TemperatureSensorCatalog>(root, environment.clock);
  // The SMC and HID services sit on the same sensor catalog, and the one temperature reader goes
  // to both the CPU and the GPU reader. Those two can run on different queues, so what they share
  // must stay thread-safe.
  auto temperatures = std::make_shared<providers::HardwareTemperatureReader>(providers::TemperatureServices{
      kernelParameters, std::make_shared<linux::LinuxSMCServices>(sensors),
      std::make_shared<linux::LinuxHIDEventSystem>(sensors), environment.clock});

  // Each provider binds its reader below, in sampler order:
  // cpu, memory, network, system, processes, gpu, storage, power.
  auto cpu = std::make_shared<providers::CPUReader>(providers::CPUReaderServices{
      std::make_shared<linux::LinuxHostStatistics>(root), std::make_shared<linux::LinuxLoadAverage>(root),
      kernelParameters, processInformation, temperatures});
  // Captured by value: the local pointer ends with this function, while the operation runs later.
  readers.cpu = [cpu] { return cpu->read(); };
  // Must capture the reader that `readers.cpu` uses. A reset on a second reader would leave the
  // old baseline in place for the next read.
  readers.resetCPU = [cpu] { cpu->resetDeltas(); };

  // Has its own host statistics object, separate from the CPU reader's, while the kernel
  // parameters and process information are shared.
  auto memory = std::make_shared<providers::MemoryReader>(std::make_shared<linux::LinuxHostStatistics>(root),
                                                          kernelParameters, processInformation);
  readers.memory = [memory] { return memory->read(); };

  auto system = std::make_shared<providers::SystemInfoReader>(providers::SystemInfoReader::Services{
      kernelParameters, processInformation, environment.clock, linux::platformWords()});
  readers.systemInfo = [system] { return system->read(); };

  auto network = std::make_shared<providers::NetworkReader>(linuxNetworkServices(root, processInformation));
  // Both arguments come from the caller on every read, so a changed point-to-point choice takes
  // effect without building a new reader.
  readers.network = [network](bool includePointToPoint, double uptime) {
    return network->read(includePointToPoint, uptime);
  };
  readers.resetNetwork = [network] { network->resetBaselines(); };

  auto processes = makeLinuxProcessReader(root, environment.clock);
  readers.processes = [processes] { return processes->read(); };
  // Like the CPU and network resets, this clears differences kept between reads. The remaining
  // providers get no reset operation here.
  readers.resetProcesses = [processes] { processes->resetDeltas(); };

  // One graphics object fills two of the GPU reader's services, so both work from the same
  // instance, including its NVIDIA access.
  auto graphics = std::make_shared<linux::LinuxGraphics>(root, std::make_shared<linux::LoadedNvidiaManagement>());
  auto gpus = std::make_shared<providers::GPUReader>(
      providers::GPUReader::Services{graphics, graphics, temperatures, environment.clock});
  readers.gpus = [gpus] { return gpus->read(); };

  // The mounted volumes take their system calls as a separate object, so these can be replaced
  // apart from the root.
  auto storage = std::make_shared<providers::StorageReader>(
      std::make_shared<linux::LinuxMountedVolumes>(root, std::make_shared<linux::LiveVolumeSystemCalls>()));
  readers.volumes = [storage] { return storage->read(); };

  auto powerSources = std::make_shared<linux::LinuxPowerSources>(root);
  // PowerReader::read is called without a reader object, so the lambda keeps only the power
  // sources alive.
  readers.power = [powerSources] { return providers::PowerReader::read(*powerSources); };
  return readers;
}

}  // namespace hv::app
