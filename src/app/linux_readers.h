#pragma once

// The composition of the Linux application: which reader, over which Linux
// service, backs each provider of the sampler.

#include <memory>

#include "platform/clock.h"
#include "platform/linux/file_root.h"
#include "platform/process_information.h"
#include "providers/network_reader.h"
#include "providers/process_reader.h"
#include "sampling/sampler_readers.h"

namespace hv::app {

struct ReaderEnvironment {
  // Root of every file-based source ("/" or --sysroot DIR).
  platform::linux::FileRoot root;
  std::shared_ptr<const platform::Clock> clock;
};

// Binds every provider that this build can read on Linux. Each reader is
// created here and captured by its operation; the sampler then touches it
// only on its provider's queue.
sampling::SamplerReaders makeLinuxReaders(const ReaderEnvironment& environment);

// The Linux services behind one network reader, reading files under `root`.
// The host name comes from `processInformation` (one of its own under the
// root when none is given).
providers::NetworkServices linuxNetworkServices(
    const platform::linux::FileRoot& root,
    std::shared_ptr<const platform::ProcessInformation> processInformation = nullptr);
// The Linux services behind one process reader.
providers::ProcessServices linuxProcessServices(const platform::linux::FileRoot& root,
                                                std::shared_ptr<const platform::Clock> clock);
// A process reader over the Linux services, its fixed values read through
// the kernel parameters under `root`.
std::shared_ptr<providers::ProcessReader> makeLinuxProcessReader(const platform::linux::FileRoot& root,
                                                                 std::shared_ptr<const platform::Clock> clock);

}  // namespace hv::app
