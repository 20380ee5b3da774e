#include "app/linux_readers.h"

namespace hv::app {

sampling::SamplerReaders makeLinuxReaders(const ReaderEnvironment& environment) {
  sampling::SamplerReaders readers;
  (void)environment;
  // Each provider binds its reader below, in sampler order:
  // cpu, memory, network, system, processes, gpu, storage, power.
  return readers;
}

}  // namespace hv::app
