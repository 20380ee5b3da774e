// /proc/self/mountinfo and the mount tools' utab from any bytes. The input is
// split at its first 0xFF byte: mountinfo before, utab after.

#include <cstdint>
#include <string_view>

#include "platform/linux/mount_info.h"

using namespace hv::platform::linux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  const auto split = all.find('\xFF');
  const std::string_view mountinfo = all.substr(0, split);
  const std::string_view utab = split == std::string_view::npos ? std::string_view() : all.substr(split + 1);
  for (const MountInfoEntry& e : parseMountInfo(mountinfo)) {
    // No field is ever empty, and a decoded field is never longer than its text.
    if (e.mountPoint.empty() || e.root.empty() || e.fileSystemType.empty() || e.source.empty()) __builtin_trap();
    if (e.mountPoint.size() > mountinfo.size()) __builtin_trap();
    (void)e.hasOption("ro");
    (void)e.hasOption("x-gvfs-hide");
  }
  for (const MountUserOptions& u : parseMountUserOptions(utab)) {
    if (u.mountPoint.empty()) __builtin_trap();
  }
  const std::string decoded = unescapeMountField(mountinfo);
  if (decoded.size() > mountinfo.size()) __builtin_trap();
  return 0;
}
