/*
 * Asks procfs for the host name first, then the system call, and gives an empty string when both
 * fail.
 */
#include "platform/linux/linux_host_name_source.h"

#include <unistd.h>

#include <array>
#include <cstring>

namespace hv::platform::linux {

LinuxHostNameSource::LinuxHostNameSource(FileRoot root) : root_(std::move(root)) {}

std::string LinuxHostNameSource::hostName() {
  if (auto value = root_.readValue("/proc/sys/kernel/hostname")) return *value;
  std::array<char, 256> buffer{};
  // The last byte stays zero, ending even a truncated name.
  if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
  return std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
}

}  // namespace hv::platform::linux
