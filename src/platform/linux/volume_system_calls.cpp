/*
 * Answers capacity and directory-access queries directly from the system, reporting failure as an
 * absent value or false.
 */
#include "platform/linux/volume_system_calls.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace hv::platform::linux {

namespace {

// Clamps to the 64-bit maximum, so an oversized product cannot wrap round to a small one.
std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
  std::uint64_t out = 0;
  if (__builtin_mul_overflow(a, b, &out)) return std::numeric_limits<std::uint64_t>::max();
  return out;
}

}  // namespace

std::optional<FileSystemCapacity> LiveVolumeSystemCalls::capacity(const std::string& path) const {
  struct statvfs st {};
  int rc = 0;
  // A signal can interrupt statvfs, so EINTR retries; any other error ends the loop.
  do {
    rc = ::statvfs(path.c_str(), &st);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return std::nullopt;
  // Block counts are in f_frsize units; f_bsize stands in when that is zero.
  const std::uint64_t unit = st.f_frsize ? st.f_frsize : st.f_bsize;
  return FileSystemCapacity{saturatingProduct(st.f_blocks, unit), saturatingProduct(st.f_bavail, unit)};
}

bool LiveVolumeSystemCalls::canEnterDirectory(const std::string& path) const {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return ::access(path.c_str(), X_OK) == 0;
}

}  // namespace hv::platform::linux
