#include "app/linux_readers.h"

#include "platform/linux/linux_dynamic_store.h"
#include "platform/linux/linux_host_name_source.h"
#include "platform/linux/linux_interface_address_list.h"
#include "platform/linux/linux_interface_statistics.h"
#include "platform/linux/linux_kernel_parameters.h"
#include "platform/linux/linux_numeric_name_service.h"
#include "platform/linux/linux_process_library.h"
#include "platform/linux/linux_timebase.h"

namespace hv::app {

providers::NetworkServices linuxNetworkServices(const platform::linux::FileRoot& root) {
  using namespace platform::linux;
  return {std::make_shared<LinuxInterfaceStatistics>(root), std::make_shared<LinuxInterfaceAddressList>(),
          std::make_shared<LinuxNumericNameService>(), std::make_shared<LinuxDynamicStore>(root),
          std::make_shared<LinuxHostNameSource>(root)};
}

providers::ProcessServices linuxProcessServices(const platform::linux::FileRoot& root,
                                                std::shared_ptr<const platform::Clock> clock) {
  using namespace platform::linux;
  const auto options = ProcessLibraryOptions::current();
  return {std::make_shared<LinuxProcessLibrary>(root, options),
          std::make_shared<LinuxTimebase>(options.clockTicksPerSecond), std::move(clock)};
}

std::shared_ptr<providers::ProcessReader> makeLinuxProcessReader(const platform::linux::FileRoot& root,
                                                                 std::shared_ptr<const platform::Clock> clock) {
  const platform::linux::LinuxKernelParameters parameters(root);
  return std::make_shared<providers::ProcessReader>(linuxProcessServices(root, std::move(clock)),
                                                    providers::Sysctl(parameters));
}

sampling::SamplerReaders makeLinuxReaders(const ReaderEnvironment& environment) {
  sampling::SamplerReaders readers;
  // Each provider binds its reader below, in sampler order:
  // cpu, memory, network, system, processes, gpu, storage, power.
  auto network = std::make_shared<providers::NetworkReader>(linuxNetworkServices(environment.root));
  readers.network = [network](bool includePointToPoint, double uptime) {
    return network->read(includePointToPoint, uptime);
  };
  readers.resetNetwork = [network] { network->resetBaselines(); };
  auto processes = makeLinuxProcessReader(environment.root, environment.clock);
  readers.processes = [processes] { return processes->read(); };
  readers.resetProcesses = [processes] { processes->resetDeltas(); };
  return readers;
}

}  // namespace hv::app
