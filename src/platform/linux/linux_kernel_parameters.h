#pragma once

// The kernel parameters the readers ask for by name, answered from procfs and
// sysfs under a FileRoot. Each query reads its source afresh (the parameters
// are facts the callers read once), so a text value can differ between a
// size probe and the read exactly as the query protocol allows.
//
// Names served (anything else is notFound):
//   machdep.cpu.brand_string  text   /proc/cpuinfo "model name"
//   hw.model                  text   /sys/class/dmi/id/product_name, else
//                                    /proc/device-tree/model
//   kern.osversion            text   /proc/sys/kernel/osrelease
//   hw.logicalcpu             int32  online processors: /sys/devices/system/
//                                    cpu/online, else the cpuN lines of
//                                    /proc/stat
//   hw.physicalcpu            int32  distinct (package, core) pairs of
//                                    /sys/devices/system/cpu/cpuN/topology
//   hw.optional.arm64         int32  1 when the architecture is aarch64
//   kern.maxproc              int32  /proc/sys/kernel/pid_max
//   hw.cpufrequency           uint64 cpufreq base_frequency, else
//                                    cpuinfo_max_freq, of the first processor
//                                    that has one (kHz × 1000)
//   hw.memsize                uint64 /proc/meminfo MemTotal × 1024
//   hw.tbfrequency            uint64 USER_HZ (clock ticks per second): the
//                                    rate of the CPU times in the task
//                                    record, which carries /proc/[pid]/stat
//                                    utime + stime in those ticks unscaled
// sysctl.proc_translated is never served: there is no translation layer.
//
// Thread-safe: holds only its root and options.

#include <string>

#include "platform/kernel_parameters.h"
#include "platform/linux/file_root.h"

namespace hv::platform::linux {

struct KernelParameterOptions {
  // The machine architecture ("x86_64", "aarch64", ...); defaults to the
  // architecture this build runs on. Tests set it to read a captured tree of
  // another machine.
  std::string architecture = buildArchitecture();
  // Clock ticks per second of the task record's CPU times; defaults to the
  // running system's USER_HZ.
  std::uint64_t clockTicksPerSecond = userHz();

  static std::string buildArchitecture();
  static std::uint64_t userHz();
};

class LinuxKernelParameters final : public KernelParameters {
 public:
  explicit LinuxKernelParameters(FileRoot root, KernelParameterOptions options = {});

  int valueByName(std::string_view name, void* value, std::size_t& length) const override;

 private:
  FileRoot root_;
  KernelParameterOptions options_;
};

}  // namespace hv::platform::linux
