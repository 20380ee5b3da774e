#pragma once

// The composition of the Linux application: which reader, over which Linux
// service, backs each provider of the sampler.

#include <memory>

#include "platform/clock.h"
#include "platform/linux/file_root.h"
#include "providers/network_reader.h"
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
providers::NetworkServices linuxNetworkServices(const platform::linux::FileRoot& root);

}  // namespace hv::app
