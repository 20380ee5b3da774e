#pragma once

// The host name: /proc/sys/kernel/hostname under the FileRoot, or
// gethostname(2) when the tree has no such file. Thread-safe.

#include "platform/host_name_source.h"
#include "platform/linux/file_root.h"

namespace hv::platform::linux {

class LinuxHostNameSource final : public HostNameSource {
 public:
  explicit LinuxHostNameSource(FileRoot root);
  std::string hostName() override;

 private:
  FileRoot root_;
};

}  // namespace hv::platform::linux
